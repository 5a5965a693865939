#pragma once
// The two ways the program runs a game: in a desktop window, or headless.

#include "app/Options.h"

namespace rb {
class Engine;
}

// Runs frames of 1/60 game second as fast as the CPU allows, with no window and no audio device, until
// the options' seconds have passed or the game asks to quit. Returns the process exit code.
int RunHeadless(rb::Engine& engine, const AppOptions& options);

// Opens a window with an OpenGL ES 3 context and runs frames at the display's pace. Returns false,
// having said why on stderr, when no window can be opened; the caller then runs headless.
bool RunInWindow(rb::Engine& engine, const AppOptions& options, int& exitCode);
