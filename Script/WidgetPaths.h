#pragma once
// The widgets the scene builders name and the game classes, the app and the tests find: each name is
// written here once, and each path is composed of the names at compile time.
//
//   Widget(info, {.name = widgets::kBtnRun, ...});                   // scenes/
//   rb::GameObject::Find(widgets::kRunButtonPath);                   // "Canvas/Pnl_Game/pnl_info/btn_run"
//   canvas.transform().Find(widgets::kTimeTextBelowCanvas);          // "Pnl_Game/pnl_info/lbl_time/txt_time"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace rb {
class Component;
class GameObject;
class Transform;
}  // namespace rb

namespace widgets {

namespace detail {

template <const char*... Names>
constexpr std::size_t kJoinedSize = ((std::char_traits<char>::length(Names) + 1) + ...);

template <const char*... Names>
constexpr std::array<char, kJoinedSize<Names...>> Join() {
    std::array<char, kJoinedSize<Names...>> out{};
    std::size_t at = 0;
    auto append = [&](const char* name) {
        if (at != 0) out[at++] = '/';
        for (; *name; ++name)
            out[at++] = *name;
    };
    (append(Names), ...);
    return out;
}

template <const char*... Names>
inline constexpr std::array<char, kJoinedSize<Names...>> kJoined = Join<Names...>();

}  // namespace detail

// "A/B/C" from the names A, B and C; NUL-terminated.
template <const char*... Names>
inline constexpr const char* PathOf = detail::kJoined<Names...>.data();

inline constexpr char kCanvas[] = "Canvas";

// The Game scene's HUD, "Canvas/Pnl_Game/pnl_info".
inline constexpr char kPnlGame[] = "Pnl_Game";
inline constexpr char kPnlInfo[] = "pnl_info";
inline constexpr char kBtnRun[] = "btn_run";
inline constexpr char kImgCloche[] = "img_cloche";
inline constexpr char kBtnPause[] = "btn_pause";
inline constexpr char kBtnAudioSettings[] = "btn_audioSettings";
inline constexpr char kPnlCamera[] = "pnl_Camera";
inline constexpr char kBtnCamMain[] = "btn_cam_main";
inline constexpr char kBtnCamSecondary[] = "btn_cam_secondary";
inline constexpr char kLblTime[] = "lbl_time";
inline constexpr char kTxtTime[] = "txt_time";
inline constexpr char kLblPoint[] = "lbl_point";
inline constexpr char kTxtPoint[] = "txt_point";
inline constexpr char kPnlLevel[] = "pnl_level";
inline constexpr char kTxtLevel[] = "txt_level";

inline constexpr const char* kRunButtonPath = PathOf<kCanvas, kPnlGame, kPnlInfo, kBtnRun>;
inline constexpr const char* kRunStickPath = PathOf<kCanvas, kPnlGame, kPnlInfo, kBtnRun, kImgCloche>;
inline constexpr const char* kPauseButtonPath = PathOf<kCanvas, kPnlGame, kPnlInfo, kBtnPause>;
inline constexpr const char* kAudioButtonPath = PathOf<kCanvas, kPnlGame, kPnlInfo, kBtnAudioSettings>;
inline constexpr const char* kMainCameraButtonPath =
    PathOf<kCanvas, kPnlGame, kPnlInfo, kPnlCamera, kBtnCamMain>;
inline constexpr const char* kSecondaryCameraButtonPath =
    PathOf<kCanvas, kPnlGame, kPnlInfo, kPnlCamera, kBtnCamSecondary>;
inline constexpr const char* kTimeTextPath = PathOf<kCanvas, kPnlGame, kPnlInfo, kLblTime, kTxtTime>;
inline constexpr const char* kPointTextPath = PathOf<kCanvas, kPnlGame, kPnlInfo, kLblPoint, kTxtPoint>;
inline constexpr const char* kLevelTextPath = PathOf<kCanvas, kPnlGame, kPnlInfo, kPnlLevel, kTxtLevel>;
// The same texts below the canvas, where GameEngine finds them.
inline constexpr const char* kTimeTextBelowCanvas = PathOf<kPnlGame, kPnlInfo, kLblTime, kTxtTime>;
inline constexpr const char* kPointTextBelowCanvas = PathOf<kPnlGame, kPnlInfo, kLblPoint, kTxtPoint>;
inline constexpr const char* kLevelTextBelowCanvas = PathOf<kPnlGame, kPnlInfo, kPnlLevel, kTxtLevel>;

// The Game scene's audio panel, "Canvas/Pnl_Settings", with its sliders and close button.
inline constexpr char kPnlSettings[] = "Pnl_Settings";
inline constexpr char kSldMaster[] = "sld_master";
inline constexpr char kSldMusic[] = "sld_music";
inline constexpr char kSldEngine[] = "sld_engine";
inline constexpr char kSldFx[] = "sld_fx";
inline constexpr char kBtnClose[] = "btn_close";
inline constexpr const char* kAudioCloseButtonPath = PathOf<kCanvas, kPnlSettings, kBtnClose>;

// The menu's level selection, "Canvas/pnl_livelli".
inline constexpr char kPnlLivelli[] = "pnl_livelli";
inline constexpr char kGrid[] = "Grid";
inline constexpr char kTxtPage[] = "txt_page";
inline constexpr char kBtnBack[] = "btn_back";
inline constexpr const char* kLevelGridBelowCanvas = PathOf<kPnlLivelli, kGrid>;
inline constexpr const char* kLevelGridPath = PathOf<kCanvas, kPnlLivelli, kGrid>;
inline constexpr const char* kLevelPagePath = PathOf<kCanvas, kPnlLivelli, kTxtPage>;

// The popup's buttons that keys press.
inline constexpr char kBtnPopupCancel[] = "btn_popup_cancel";
inline constexpr char kBtnPopupSetAudio[] = "btn_popup_setAudio";

// The widget at `path` from the roots (active only), or below `parent` (inactive too), for `finder`. One
// that is not there is reported on stderr, once per scene and path, and gives nullptr.
rb::GameObject* Find(const rb::Component& finder, std::string_view path);
rb::GameObject* FindBelow(const rb::Component& finder, const rb::Transform& parent, std::string_view path);

}  // namespace widgets
