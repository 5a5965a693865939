#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/FrameDrawer.h"
#include "app/Runners.h"
#include "app/native/AppInput.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/device/BackgroundProgram.h"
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

// After a stall (a dragged window, a debugger) the voices advance by no more than the game does.
constexpr double kLongestAudioFrameSeconds =
    rb::Time::maximumLogicFramesPerTick() * rb::Time::logicFrameSeconds();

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

// SDL's video with a window and a GL ES 3 context on a real display, and the drawer made in it; null,
// having said why, when there is none. The video subsystem stays for the rest of the program (see
// WindowContext).
class GameWindow {
  public:
    static std::unique_ptr<GameWindow> Open(const rb::SdlLibrary& sdl);
    ~GameWindow() {
        drawer.reset();
        context.reset();
    }
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    const rb::SdlLibrary& sdl;
    std::unique_ptr<rb::WindowContext> context;
    std::unique_ptr<FrameDrawer> drawer;
    SDL_Window* window = nullptr;

  private:
    explicit GameWindow(const rb::SdlLibrary& library) : sdl(library) {}
};

std::unique_ptr<GameWindow> GameWindow::Open(const rb::SdlLibrary& sdl) {
    if (sdl.InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "rotorbit: no display (%s)\n", sdl.GetError());
        return nullptr;
    }
    std::unique_ptr<GameWindow> opened(new GameWindow(sdl));
    // SDL falls back to its offscreen driver when there is no display; a window there shows nobody anything.
    const std::string_view driver = sdl.GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "rotorbit: no display found\n");
        return nullptr;
    }
    std::string error;
    opened->context = rb::WindowContext::Create("Rotorbit", 1280, 720, &error);
    if (!opened->context) {
        std::fprintf(stderr, "rotorbit: cannot open a window with OpenGL ES 3 (%s)\n", error.c_str());
        return nullptr;
    }
    opened->drawer = std::make_unique<FrameDrawer>();
    if (const std::string& refusal = opened->drawer->refusal(); !refusal.empty()) {
        std::fprintf(stderr, "rotorbit: the GL driver refuses the renderer (%s)\n", refusal.c_str());
        return nullptr;
    }
    const std::string& renderer = opened->context->rendererName();
    if (renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos)
        std::fprintf(stderr, "rotorbit: drawing on a software renderer (%s): expect a low frame rate\n",
                     renderer.c_str());
    opened->window = sdl.GL_GetCurrentWindow();
    SetWindowIcon(sdl, opened->window);
    return opened;
}

// The window's events since the last frame, handed to the input; false once the window is closed.
// Away from the window (or in the background) the game is paused and silent; back, the sound returns,
// and play waits for the player's tap on the pause popup.
bool HandleWindowEvents(GameWindow& game, AppInput& input, rb::AudioDevice& audio) {
    const rb::SdlLibrary& sdl = game.sdl;
    const auto suspend = [&] {
        input.Suspend();
        audio.SetPaused(true);
    };
    if (AppInput::TakeBackgroundNote()) suspend();
    int pointsWide = 0, pointsHigh = 0;
    sdl.GetWindowSize(game.window, &pointsWide, &pointsHigh);
    input.SetWindowSize({static_cast<float>(pointsWide), static_cast<float>(pointsHigh)},
                        {static_cast<float>(game.context->drawableWidth()),
                         static_cast<float>(game.context->drawableHeight())});
    bool open = true;
    SDL_Event event;
    while (sdl.PollEvent(&event)) {
        switch (input.Handle(event)) {
            case AppInput::Action::Quit:
                open = false;
                break;
            case AppInput::Action::ToggleFullscreen:
                sdl.SetWindowFullscreen(game.window, (sdl.GetWindowFlags(game.window) & SDL_WINDOW_FULLSCREEN)
                                                         ? 0
                                                         : SDL_WINDOW_FULLSCREEN_DESKTOP);
                break;
            case AppInput::Action::Suspend:
                suspend();
                break;
            case AppInput::Action::Resume:
                audio.SetPaused(false);
                break;
            case AppInput::Action::None:
                break;
        }
    }
    return open;
}

}  // namespace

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
    const std::unique_ptr<GameWindow> game = GameWindow::Open(sdl);
    if (!game) return false;
    rb::SetClipboard([&sdl](const std::string& text) { return sdl.SetClipboardText(text.c_str()) == 0; });
    // The drawable is read every frame: a resized window, or one moved to a screen of another density,
    // is drawn at its new size from the next frame on.
    engine.SetRenderer([&] {
        game->drawer->Draw(engine.scene(), game->context->drawableWidth(), game->context->drawableHeight());
    });
    const std::unique_ptr<rb::AudioDevice> audio = rb::OpenAudioDevice(rb::AudioMixer::Main());
    FrameStats stats;
    AppInput::WatchForBackground();
    const bool vsync = sdl.GL_GetSwapInterval() != 0;
    const double displayFrameSeconds = DisplayFrameSeconds(sdl, game->window);

    Uint64 previous = sdl.GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(sdl.GetPerformanceFrequency());
    bool running = true;
    while (running) {
        const Uint64 frameStart = sdl.GetPerformanceCounter();
        running = HandleWindowEvents(*game, input, *audio);

        const Uint64 now = sdl.GetPerformanceCounter();
        const double displaySeconds = static_cast<double>(now - previous) / ticksPerSecond;
        previous = now;

        const auto tickStart = std::chrono::steady_clock::now();
        engine.Tick(displaySeconds);
        audio->Update(static_cast<float>(std::min(displaySeconds, kLongestAudioFrameSeconds)));
        rb::BackgroundProgram::FollowStopped();
        const double tickSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - tickStart).count();
        if (options.stats)
            stats.Add(game->drawer->counts(), tickSeconds - game->drawer->cpuSeconds(),
                      game->drawer->cpuSeconds());
        game->context->Present();
        if (!vsync) {
            const double spent =
                static_cast<double>(sdl.GetPerformanceCounter() - frameStart) / ticksPerSecond;
            if (spent < displayFrameSeconds)
                sdl.Delay(static_cast<Uint32>((displayFrameSeconds - spent) * 1000));
        }

        if (rb::QuitRequested()) running = false;
        if (options.seconds > 0 && rb::Time::unscaledTime() >= options.seconds) running = false;
    }
    if (options.stats) stats.Print(stderr, game->context->drawableWidth(), game->context->drawableHeight());
    engine.SetRenderer(nullptr);
    exitCode = 0;
    rb::SetClipboard({});
    return true;
}
