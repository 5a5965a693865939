/*
 * Plays the game in an SDL window with an OpenGL ES 3 context, from opening it to tearing it down.
 * The setup goes in stages, SDL, then the window, then the drawer, and each stage that fails
 * undoes the earlier ones. After that, every pass of the loop feeds events to the input, ticks the
 * engine, which draws through the callback set here, updates the audio and presents the picture.
 * Input, audio and drawer are locals shared by the loop and its lambdas.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/FrameDrawer.h"
#include "app/Runners.h"
#include "app/native/AppInput.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/render/WindowContext.h"
#include "platform/sdl/Sdl.h"
#include "platform/ui/draw/Pictures.h"

namespace {

// The icon is optional: without a window, a picture or a surface the game simply runs on without
// it.
void SetWindowIcon(const rb::SdlLibrary& sdl, SDL_Window* window) {
    const std::optional<rb::Pictures::Pixels> icon = rb::Pictures::Read("icon");
    if (!window || !icon) return;
    // The surface borrows the icon's pixels instead of copying them, so it must be freed before
    // `icon` goes out of scope. A row is width * 4 bytes, so a picture 64 pixels wide has a pitch
    // of 256. SDL takes a non-const pointer, hence the cast.
    SDL_Surface* surface =
        sdl.CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon->rgba.data()), icon->width,
                                           icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    sdl.SetWindowIcon(window, surface);
    sdl.FreeSurface(surface);
}

// Without vsync the frames are held to the display's rate, so that a fast machine does not spin.
double DisplayFrameSeconds(const rb::SdlLibrary& sdl, SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = window ? sdl.GetWindowDisplayIndex(window) : 0;
    // A failed display lookup gives a negative index, which becomes display 0. SDL reports a
    // refresh rate of 0 when it is unknown, and 60 Hz is assumed then; a 144 Hz display gives
    // about 0.0069 s.
    if (sdl.GetCurrentDisplayMode(std::max(display, 0), &mode) != 0 || mode.refresh_rate <= 0)
        return 1.0 / 60;
    return 1.0 / mode.refresh_rate;
}

}  // namespace

// False means no window could be used and `exitCode` is untouched, so RunGame goes on to its
// headless demonstration. Once the loop has run, the result is true and `exitCode` is 0.
bool RunInWindow(rb::Engine& engine, const AppOptions& options, int& exitCode) {
    std::string whyNot;
    const rb::SdlLibrary* sdlLibrary = rb::Sdl(&whyNot);
    if (!sdlLibrary) {
        std::fprintf(stderr, "rotorbit: no display (%s)\n", whyNot.c_str());
        return false;
    }
    const rb::SdlLibrary& sdl = *sdlLibrary;
    // Before the video subsystem starts: touches must not come as mouse clicks too.
    AppInput input;
    if (sdl.InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "rotorbit: no display (%s)\n", sdl.GetError());
        return false;
    }
    // SDL falls back to its offscreen driver when there is no display; a window there shows nobody anything.
    const std::string_view driver = sdl.GetCurrentVideoDriver();
    // A driver named in SDL_VIDEODRIVER was asked for, so even an offscreen one is accepted then.
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "rotorbit: no display found\n");
        sdl.QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    std::string error;
    std::unique_ptr<rb::WindowContext> window = rb::WindowContext::Create("Rotorbit", 1280, 720, &error);
    if (!window) {
        std::fprintf(stderr, "rotorbit: cannot open a window with OpenGL ES 3 (%s)\n", error.c_str());
        sdl.QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // The drawer is made after the window because it needs the window's GL context. If its
    // constructor throws, the window is destroyed before the video subsystem it belongs to is shut
    // down.
    std::unique_ptr<FrameDrawer> drawer;
    try {
        drawer = std::make_unique<FrameDrawer>();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "rotorbit: the GL driver refuses the renderer (%s)\n", failure.what());
        window.reset();
        sdl.QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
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
    SDL_Window* sdlWindow = sdl.GL_GetCurrentWindow();
    SetWindowIcon(sdl, sdlWindow);
    AppInput::WatchForBackground();
    // Any nonzero interval counts as vsync, including -1, SDL's adaptive sync.
    const bool vsync = sdl.GL_GetSwapInterval() != 0;
    const double displayFrameSeconds = DisplayFrameSeconds(sdl, sdlWindow);
    // Away from the window (or in the background) the game is paused and silent; back, the sound
    // returns, and play waits for the player's tap on the pause popup.
    const auto suspend = [&] {
        input.Suspend();
        audio->SetPaused(true);
    };

    Uint64 previous = sdl.GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(sdl.GetPerformanceFrequency());
    double elapsed = 0;
    bool running = true;
    while (running) {
        const Uint64 frameStart = sdl.GetPerformanceCounter();
        // Handled before the events are polled, so a Resume waiting in the queue comes after this
        // suspend and turns the sound back on.
        if (AppInput::TakeBackgroundNote()) suspend();
        int pointsWide = 0, pointsHigh = 0;
        sdl.GetWindowSize(sdlWindow, &pointsWide, &pointsHigh);
        // The first size is in window points, the second in pixels. They differ on a high-density
        // screen, where 1280x720 points may be 2560x1440 pixels.
        input.SetWindowSize(
            {static_cast<float>(pointsWide), static_cast<float>(pointsHigh)},
            {static_cast<float>(window->drawableWidth()), static_cast<float>(window->drawableHeight())});
        SDL_Event event;
        while (sdl.PollEvent(&event)) {
            switch (input.Handle(event)) {
                case AppInput::Action::Quit:
                    running = false;
                    break;
                case AppInput::Action::ToggleFullscreen:
                    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so
                    // this test also recognises the mode set here and switches back.
                    sdl.SetWindowFullscreen(sdlWindow, (sdl.GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN)
                                                           ? 0
                                                           : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    break;
                case AppInput::Action::Suspend:
                    suspend();
                    break;
                case AppInput::Action::Resume:
                    audio->SetPaused(false);
                    break;
                case AppInput::Action::None:
                    break;
            }
        }

        const Uint64 now = sdl.GetPerformanceCounter();
        // A long stall (a dragged window, a debugger) counts as one slow frame, not a burst of catch-up.
        const float frameSeconds = std::min(static_cast<float>((now - previous) / ticksPerSecond), 0.1f);
        previous = now;
        // Adds up the capped times, so a stall of 3 s counts as 0.1 s towards the limit in
        // `options.seconds`.
        elapsed += frameSeconds;

        const auto tickStart = std::chrono::steady_clock::now();
        engine.Tick(frameSeconds);
        audio->Update(frameSeconds);
        const double tickSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - tickStart).count();
        // Drawing happens inside engine.Tick, so the drawer's CPU time is taken out of the
        // measured time: a tick of 5 ms with 2 ms of drawing is recorded as 3 ms and 2 ms.
        if (options.stats)
            stats.Add(drawer->counts(), tickSeconds - drawer->cpuSeconds(), drawer->cpuSeconds());
        window->Present();
        if (!vsync) {
            // Measured from the top of the pass, so events, tick and Present all count. At 60 Hz a
            // pass that took 10 ms leaves 6.67 ms, which the cast cuts to a delay of 6 ms.
            const double spent =
                static_cast<double>(sdl.GetPerformanceCounter() - frameStart) / ticksPerSecond;
            if (spent < displayFrameSeconds)
                sdl.Delay(static_cast<Uint32>((displayFrameSeconds - spent) * 1000));
        }

        if (rb::QuitRequested()) running = false;
        // A limit of 0 or less lets the game run until the player or the game itself quits.
        if (options.seconds > 0 && elapsed >= options.seconds) running = false;
    }
    if (options.stats) stats.Print(stderr, window->drawableWidth(), window->drawableHeight());
    // The engine outlives this function, while the callback refers to the local drawer and window,
    // so it is detached first. The drawer then goes while its GL context still exists, the window
    // after it, and the video subsystem last.
    engine.SetRenderer(nullptr);
    drawer.reset();
    window.reset();
    sdl.QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    exitCode = 0;
    return true;
}
