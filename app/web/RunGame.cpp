// The browser's runner: the page's canvas is the window, its frames (requestAnimationFrame, through
// emscripten_set_main_loop) drive the engine's tick, and the browser's events are decoded into the
// player's input. The page sizes the canvas; going to the background, or holding the phone upright,
// pauses a level in play and silences it, exactly as losing the window's focus does on the desktop.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "Script/SaveData.h"
#include "Script/Texts.h"
#include "app/FrameDrawer.h"
#include "app/PlayerInput.h"
#include "app/Runners.h"
#include "app/ScriptedPlayer.h"
#include "app/Trace.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/render/WindowContext.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr long kStatsFrames = 600;
// After a stall (the tab in the background) the voices advance by no more than the game does.
constexpr double kLongestAudioFrameSeconds =
    rb::Time::maximumLogicFramesPerTick() * rb::Time::logicFrameSeconds();

// The page's env(safe-area-inset-*) in CSS pixels, left, top, right, bottom, read through a hidden probe
// padded by them.
EM_JS(void, ReadSafeArea, (double* sides), {
    var probe = document.getElementById('rotorbit-safe-area');
    if (!probe) {
        probe = document.createElement('div');
        probe.id = 'rotorbit-safe-area';
        probe.style.cssText =
            'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
            'pointer-events:none;padding:env(safe-area-inset-top) ' +
            'env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
        document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var names = [ 'paddingLeft', 'paddingTop', 'paddingRight', 'paddingBottom' ];
    for (var i = 0; i < 4; i++)
        HEAPF64[(sides >> 3) + i] = parseFloat(style[names[i]]) || 0;
});

// The page's notice that it has no storage, in the player's language (storage.js shows it once told).
EM_JS(void, WordNoStorageNotice, (const char* text), {
    if (Module.rotorbitWordNoStorage) Module.rotorbitWordNoStorage(UTF8ToString(text));
});

// Keeps the screen on while `on` (a level in play), through the Screen Wake Lock where the browser has
// one; the lock the browser drops when the page is hidden is asked for again on the next change.
EM_JS(void, KeepScreenOn, (int on), {
    if (typeof navigator != "object" || !navigator.wakeLock) return;
    if (on) {
        navigator.wakeLock.request('screen')
            .then(function(lock) { Module.rotorbitWakeLock = lock; })
            .catch(function(){});
    } else if (Module.rotorbitWakeLock) {
        Module.rotorbitWakeLock.release().catch(function(){});
        Module.rotorbitWakeLock = null;
    }
});

class WebGame {
  public:
    WebGame(rb::Engine& engine, const AppOptions& options) : engine_(engine), options_(options) {}

    // False, having said why, when the page gives no WebGL 2 context or the driver refuses the renderer.
    bool Start(std::string& error) {
        window_ = rb::WindowContext::Create("Rotorbit", 0, 0, &error);
        if (!window_) return false;
        drawer_ = std::make_unique<FrameDrawer>();
        if (!drawer_->refusal().empty()) {
            error = "the browser's WebGL refuses the renderer: " + drawer_->refusal();
            return false;
        }
        engine_.SetRenderer([this] { drawer_->Draw(engine_.scene(), width_, height_); });
        audio_ = rb::OpenAudioDevice(rb::AudioMixer::Main());
        if (options_.level || !options_.holds.events.empty())
            player_.emplace(options_.holds, options_.rewardViewerChosen);
        if (options_.trace) {
            trace_.emplace(stdout);
            sceneName_ = engine_.scene().name();
            trace_->SceneLoaded(sceneName_);
        }
        // Scripted presses come at logic-frame boundaries, as the headless runner gives them.
        engine_.SetBeforeLogicFrame([this] {
            if (player_) player_->BeforeFrame(engine_.scene());
        });
        engine_.SetAfterLogicFrame([this] {
            AfterLogicFrame();
            return true;
        });
        ListenToPage();
        WordNoStorageNotice(
            Tr("This browser gives the game no storage: progress will not be kept after the page is closed.")
                .c_str());
        previous_ = emscripten_get_now();
        return true;
    }

    void Frame() {
        const double now = emscripten_get_now();
        const double displaySeconds = (now - previous_) / 1000.0;
        previous_ = now;
        MeasureCanvas();
        // Another tab's landing counts here from now on: in the totals, the screens opened next and
        // this tab's own saves.
        if (rb::Preferences::ReloadWhenSavedElsewhere()) SaveData::TakeInSavedElsewhere();

        const auto tickStart = std::chrono::steady_clock::now();
        engine_.Tick(displaySeconds);
        audio_->Update(static_cast<float>(std::min(displaySeconds, kLongestAudioFrameSeconds)));
        const double tickSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - tickStart).count();
        AfterFrame(tickSeconds);
        const bool playing =
            !away_ && !portrait_ && rb::Time::timeScale() > 0 && engine_.scene().name() == "Game";
        if (playing != screenKeptOn_) {
            screenKeptOn_ = playing;
            KeepScreenOn(playing ? 1 : 0);
        }
    }

    // The page went to the background or is being left: play stops and the sound with it.
    void Leave() {
        input_.Suspend();
        away_ = true;
        UpdateSilence();
    }
    void Return() {
        away_ = false;
        UpdateSilence();
    }

    // The centre of the active widget at `path` in CSS pixels of the canvas, as a finger would press it.
    bool WidgetCentre(const char* path, double* centre) const {
        const rb::GameObject* widget = engine_.scene().Find(path);
        if (!widget || !widget->activeInHierarchy()) return false;
        const auto* rect = widget->GetComponent<rb::RectTransform>();
        const rb::Canvas* canvas = nullptr;
        for (const rb::GameObject* at = widget; at && !canvas; at = at->parent())
            canvas = at->GetComponent<rb::Canvas>();
        if (!rect || !canvas) return false;
        const rb::Vector2 pixel = canvas->CanvasToScreen(rect->canvasRect().center());
        centre[0] = pixel.x / pixelsPerCss_.x;
        centre[1] = pixel.y / pixelsPerCss_.y;
        return true;
    }

    // The browser's back: backs out as Escape does. True when the game keeps the page: something took it,
    // or a level is on (which it never leaves), or anything but the main menu shows.
    bool Back() {
        if (input_.Back()) return true;
        const rb::Scene& scene = engine_.scene();
        const rb::GameObject* menu = scene.Find(kMainMenuPath);
        return !(menu && menu->activeInHierarchy());
    }

  private:
    static constexpr const char* kMainMenuPath = "Canvas/pnl_Menu";

    // The canvas' backing store in pixels, and its size on the page in CSS pixels, which the browser's
    // event coordinates are in.
    void MeasureCanvas() {
        emscripten_get_canvas_element_size(kCanvas, &width_, &height_);
        width_ = std::max(width_, 1);
        height_ = std::max(height_, 1);
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        cssWidth = std::max(cssWidth, 1.0);
        cssHeight = std::max(cssHeight, 1.0);
        pixelsPerCss_ = {static_cast<float>(width_ / cssWidth), static_cast<float>(height_ / cssHeight)};
        input_.SetScreenSize({static_cast<float>(width_), static_cast<float>(height_)});
        MeasureSafeArea();
        const bool portrait = cssHeight > cssWidth;
        if (portrait && !portrait_) input_.Suspend();
        if (portrait != portrait_) {
            portrait_ = portrait;
            UpdateSilence();
        }
    }

    // The safe area in canvas pixels, measured every frame, so that it follows a rotation.
    void MeasureSafeArea() {
        double css[4] = {0, 0, 0, 0};
        ReadSafeArea(css);
        rb::Canvas::SetSafeAreaInsets(
            {static_cast<float>(css[0]) * pixelsPerCss_.x, static_cast<float>(css[1]) * pixelsPerCss_.y,
             static_cast<float>(css[2]) * pixelsPerCss_.x, static_cast<float>(css[3]) * pixelsPerCss_.y});
    }

    void UpdateSilence() { audio_->SetPaused(away_ || portrait_); }

    rb::Vector2 FromPage(long x, long y) const {
        return {static_cast<float>(x) * pixelsPerCss_.x, static_cast<float>(y) * pixelsPerCss_.y};
    }

    void AfterLogicFrame() {
        if (trace_ && engine_.scene().name() != sceneName_) {
            sceneName_ = engine_.scene().name();
            trace_->SceneLoaded(sceneName_);
        }
        if (player_ && options_.level && !endPrinted_ && player_->Done(engine_.scene())) {
            endPrinted_ = true;
            std::printf("%s\n", LevelEndLine(engine_.scene()).c_str());
        }
    }

    void AfterFrame(double tickSeconds) {
        if (!firstFrameShown_) {
            firstFrameShown_ = true;
            EM_ASM({
                if (Module.rotorbitFirstFrame) Module.rotorbitFirstFrame();
            });
        }
        if (options_.stats) {
            stats_.Add(drawer_->counts(), tickSeconds - drawer_->cpuSeconds(), drawer_->cpuSeconds());
            if (++statsFrames_ == kStatsFrames) {
                stats_.Print(stdout, width_, height_);
                stats_ = FrameStats();
                statsFrames_ = 0;
            }
        }
    }

    void ListenToPage();
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);

    rb::Engine& engine_;
    const AppOptions& options_;
    std::unique_ptr<rb::WindowContext> window_;
    std::unique_ptr<FrameDrawer> drawer_;
    std::unique_ptr<rb::AudioDevice> audio_;
    PlayerInput input_;
    std::optional<ScriptedPlayer> player_;
    std::optional<LevelTrace> trace_;
    std::string sceneName_;
    FrameStats stats_;
    long statsFrames_ = 0;
    int width_ = 1;
    int height_ = 1;
    rb::Vector2 pixelsPerCss_{1, 1};
    double previous_ = 0;
    bool firstFrameShown_ = false;
    bool endPrinted_ = false;
    bool portrait_ = false;
    bool away_ = false;
    bool screenKeptOn_ = false;
};

std::optional<PlayerInput::Key> KeyOf(const char* code) {
    if (!std::strcmp(code, "Space") || !std::strcmp(code, "ArrowUp")) return PlayerInput::Key::Run;
    if (!std::strcmp(code, "KeyP") || !std::strcmp(code, "Escape")) return PlayerInput::Key::Back;
    if (!std::strcmp(code, "KeyC")) return PlayerInput::Key::MainCamera;
    if (!std::strcmp(code, "KeyV")) return PlayerInput::Key::SecondaryCamera;
    if (!std::strcmp(code, "KeyM")) return PlayerInput::Key::Audio;
    if (!std::strcmp(code, "ShiftLeft") || !std::strcmp(code, "ShiftRight"))
        return PlayerInput::Key::Modifier;
    return std::nullopt;
}

// Every finger is a pointer of its own. Taken touches are not also turned into mouse clicks by the
// browser, so no tap counts twice.
EM_BOOL WebGame::OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& game = *static_cast<WebGame*>(self);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        const rb::Vector2 at = game.FromPage(touch.targetX, touch.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                game.input_.FingerDown(touch.identifier, at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                game.input_.FingerMove(touch.identifier, at);
                break;
            default:
                game.input_.FingerUp(touch.identifier, at);
                break;
        }
    }
    return EM_TRUE;
}

EM_BOOL WebGame::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& game = *static_cast<WebGame*>(self);
    const rb::Vector2 at = game.FromPage(event->targetX, event->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (event->button == 0) game.input_.MouseDown(at);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (event->button == 0) game.input_.MouseUp(at);
            break;
        default:
            game.input_.MouseMove(at);
            break;
    }
    return EM_FALSE;
}

// The page's own keys (F11, reload, the browser's shortcuts) stay the browser's.
EM_BOOL WebGame::OnKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    auto& game = *static_cast<WebGame*>(self);
    const std::optional<PlayerInput::Key> key = KeyOf(event->code);
    if (!key || event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        if (!event->repeat) game.input_.KeyDown(*key);
    } else {
        game.input_.KeyUp(*key);
    }
    return EM_TRUE;
}

EM_BOOL WebGame::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    auto& game = *static_cast<WebGame*>(self);
    if (event->hidden)
        game.Leave();
    else
        game.Return();
    return EM_FALSE;
}

std::unique_ptr<WebGame> theGame;

// The page shows why the game cannot start, in place of a canvas that stays blank.
EM_JS(void, ShowFailure, (const char* reason), {
    if (Module.onAbort) Module.onAbort(UTF8ToString(reason));
});

}  // namespace

// Called from hooks.js. The page is being left, or frozen in the back-forward cache.
extern "C" EMSCRIPTEN_KEEPALIVE void rotorbit_page_hidden() {
    if (theGame) theGame->Leave();
}

// Called from hooks.js on the browser's back: 1 when the game kept the page, 0 when the page may go back.
extern "C" EMSCRIPTEN_KEEPALIVE int rotorbit_back() {
    return !theGame || theGame->Back() ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int rotorbit_widget_centre(const char* path, double* centre) {
    return theGame && theGame->WidgetCentre(path, centre) ? 1 : 0;
}

// The text the active widget at `path` shows; empty when there is none there, or it shows no text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rotorbit_widget_text(const char* path) {
    static std::string text;
    const rb::GameObject* widget =
        rb::Engine::exists() ? rb::SceneManager::activeScene().Find(path) : nullptr;
    const auto* label = widget && widget->activeInHierarchy() ? widget->GetComponent<rb::Text>() : nullptr;
    text = label ? label->text() : std::string();
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* rotorbit_level_state() {
    static std::string line;
    line = rb::Engine::exists() ? LevelEndLine(rb::SceneManager::activeScene()) : std::string("{}");
    return line.c_str();
}

// The local rotation of the active object at `path`, "[w,x,y,z]" to the last bit; "null" when there is
// none there.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rotorbit_rotation(const char* path) {
    static std::string text;
    const rb::GameObject* object =
        rb::Engine::exists() ? rb::SceneManager::activeScene().Find(path) : nullptr;
    if (!object || !object->activeInHierarchy()) return "null";
    const rb::Quaternion rotation = object->transform().localRotation();
    char parts[64] = {};
    std::snprintf(parts, sizeof parts, "[%.9g,%.9g,%.9g,%.9g]", static_cast<double>(rotation.w),
                  static_cast<double>(rotation.x), static_cast<double>(rotation.y),
                  static_cast<double>(rotation.z));
    text = parts;
    return text.c_str();
}

void WebGame::ListenToPage() {
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &WebGame::OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &WebGame::OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &WebGame::OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &WebGame::OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &WebGame::OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, &WebGame::OnMouse);
    emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, &WebGame::OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebGame::OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebGame::OnKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebGame::OnVisibility);
}

int RunGame(rb::Engine& engine, const AppOptions& options) {
    // A ghost's track, flown in a Web Worker for GhostFlight.
    if (options.ghostTrack) return FlyGhostTrack(engine, options);
    if (options.headless || !options.prefs.empty() || !options.resources.empty())
        std::fprintf(stderr,
                     "rotorbit: screenshots, taps, --prefs and --resources are for the desktop build; "
                     "the browser ignores them\n");
    theGame = std::make_unique<WebGame>(engine, options);
    std::string error;
    if (!theGame->Start(error)) {
        std::fprintf(stderr, "rotorbit: %s\n", error.c_str());
        ShowFailure(error.c_str());
        theGame.reset();
        return 1;
    }
    EM_ASM({
        Module.rotorbitRunning = true;
        if (Module.rotorbitGuardHistory) Module.rotorbitGuardHistory();
    });
    // Never returns: from here on the page's frames run the game, and main's objects stay alive.
    emscripten_set_main_loop([] { theGame->Frame(); }, 0, 1);
    return 0;
}
