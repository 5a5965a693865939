#pragma once
// The ways the program runs a game. Each platform's app folder gives RunGame; the desktop's runs in a
// window or headless, the browser's hands the engine's tick to the page's frame loop.

#include <optional>

#include "app/Options.h"

namespace rb {
class Engine;
}

// The program argv[0] names when that is not the game, run to its end: the browser's build is one program
// that a Web Worker also starts as levelsolve (see BackgroundProgram). Its exit code; nullopt for the game,
// and always on the desktop, whose tools are programs of their own.
std::optional<int> RunNamedProgram(int argc, char** argv);

// Runs the game whose first scene the engine has loaded, as the options say. Returns the process exit
// code; in the browser it does not return, the page's frames driving the game from then on.
int RunGame(rb::Engine& engine, const AppOptions& options);

// Runs display frames at the options' rate (logic frames of 1/60 game second) as fast as the CPU allows, with
// no window and no audio device, until the options' seconds have passed or the game asks to quit. Returns the
// process exit code.
int RunHeadless(rb::Engine& engine, const AppOptions& options);

// --ghost-track: flies the replay's level headless, as RunHeadless flies it, to its end, and prints its
// GhostTrack line: the pose of the arm's pivot after each fixed step. The desktop's, node's and the
// browser's Web Worker (for GhostFlight) alike. Returns the process exit code.
int FlyGhostTrack(rb::Engine& engine, const AppOptions& options);

// Opens a window with an OpenGL ES 3 context and runs frames at the display's pace. Returns false,
// having said why on stderr, when no window can be opened; the caller then runs headless.
bool RunInWindow(rb::Engine& engine, const AppOptions& options, int& exitCode);
