#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <cstdio>

#include "app/Runners.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"

namespace {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

}  // namespace

bool RunInWindow(rb::Engine& engine, const AppOptions& options, int& exitCode) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "rotorbit: no display (%s)\n", SDL_GetError());
        return false;
    }
    // SDL falls back to its offscreen driver when there is no display; a window there shows nobody anything.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "rotorbit: no display found\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    std::unique_ptr<SDL_Window, WindowDeleter> window(
        SDL_CreateWindow("Rotorbit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        std::fprintf(stderr, "rotorbit: cannot open a window (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window.get());
    if (!context) {
        std::fprintf(stderr, "rotorbit: no OpenGL ES 3 context (%s)\n", SDL_GetError());
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    const std::unique_ptr<rb::AudioDevice> audio = rb::OpenAudioDevice(rb::AudioMixer::Main());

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
        elapsed += frameSeconds;

        engine.Tick(frameSeconds);
        audio->Update(frameSeconds);
        SDL_GL_SwapWindow(window.get());

        if (engine.quitRequested() || rb::QuitRequested()) running = false;
        if (options.seconds > 0 && elapsed >= options.seconds) running = false;
    }
    SDL_GL_DeleteContext(context);
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    exitCode = 0;
    return true;
}
