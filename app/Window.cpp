/*
 * Opens the window, runs the game in it with picture and sound, and takes the drawing side down
 * again when the loop ends. Until the loop starts, a failure prints its reason and returns false
 * with exitCode untouched; true means that the loop ran. Each pass polls events, ticks the engine
 * with the measured time, updates the audio, presents the window and then looks at the reasons to
 * stop.
 */
#include <SDL.h>

#include <algorithm>
#include <exception>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/FrameDrawer.h"
#include "app/Runners.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/render/WindowContext.h"

bool RunInWindow(rb::Engine& engine, const AppOptions& options, int& exitCode) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "rotorbit: no display (%s)\n", SDL_GetError());
        return false;
    }
    // SDL falls back to its offscreen driver when there is no display; a window there shows nobody anything.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    // With SDL_VIDEODRIVER set, such a driver was asked for by name and is accepted.
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "rotorbit: no display found\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    std::string error;
    std::unique_ptr<rb::WindowContext> window = rb::WindowContext::Create("Rotorbit", 1280, 720, &error);
    if (!window) {
        std::fprintf(stderr, "rotorbit: cannot open a window with OpenGL ES 3 (%s)\n", error.c_str());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    std::unique_ptr<FrameDrawer> drawer;
    try {
        drawer = std::make_unique<FrameDrawer>();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "rotorbit: the GL driver refuses the renderer (%s)\n", failure.what());
        // The window goes before the video subsystem it was made with, here as at the end of the
        // function.
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    if (window->rendererName().find("llvmpipe") != std::string::npos ||
        window->rendererName().find("softpipe") != std::string::npos)
        std::fprintf(stderr, "rotorbit: drawing on a software renderer (%s): expect a low frame rate\n",
                     window->rendererName().c_str());
    // The drawable is read every frame: a resized window, or one moved to a screen of another density,
    // is drawn at its new size from the next frame on.
    engine.SetRenderer(
        [&] { drawer->Draw(engine.scene(), window->drawableWidth(), window->drawableHeight()); });
    const std::unique_ptr<rb::AudioDevice> audio = rb::OpenAudioDevice(rb::AudioMixer::Main());
    FrameStats stats;

    Uint64 previous = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    double elapsed = 0;
    bool running = true;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) running = false;

        const Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a dragged window, a debugger) counts as one slow frame, not a burst of catch-up.
        const float frameSeconds = std::min(static_cast<float>((now - previous) / ticksPerSecond), 0.1f);
        previous = now;
        // Adds up the capped frame times: a stall of 3 s brings the limit of options.seconds just
        // 0.1 s nearer.
        elapsed += frameSeconds;

        const auto tickStart = std::chrono::steady_clock::now();
        engine.Tick(frameSeconds);
        audio->Update(frameSeconds);
        const double tickSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - tickStart).count();
        // The tick's time includes the drawing, so that share is taken out: a tick of 10 ms with 4
        // ms of drawing counts as 6 and 4.
        if (options.stats)
            stats.Add(drawer->counts(), tickSeconds - drawer->cpuSeconds(), drawer->cpuSeconds());
        window->Present();

        // Tested after the frame, so a quit lets the current frame finish and be presented.
        if (engine.quitRequested() || rb::QuitRequested()) running = false;
        if (options.seconds > 0 && elapsed >= options.seconds) running = false;
    }
    if (options.stats) stats.Print(stderr, window->drawableWidth(), window->drawableHeight());
    // The renderer refers to the local drawer and window, so the engine must let go of it before
    // they are destroyed.
    engine.SetRenderer(nullptr);
    // Before the window, because the drawer's GL objects belong to the window's context.
    drawer.reset();
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    exitCode = 0;
    return true;
}
