#pragma once
// The widgets and objects the scene builders name and the game classes, the app and the tests find: each
// name is written here once, and each path is composed of the names at compile time.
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

// Over the Game scene's HUD while a replay is watched: "Canvas/ReplayWatch".
inline constexpr char kReplayWatch[] = "ReplayWatch";
inline constexpr const char* kReplayWatchPath = PathOf<kCanvas, kReplayWatch>;

// Over the Game scene's HUD from the moment of a wreck: "Canvas/pnl_wreck", its word and what hit.
inline constexpr char kPnlWreck[] = "pnl_wreck";
inline constexpr char kTxtWreckCause[] = "txt_cause";
inline constexpr const char* kWreckPath = PathOf<kCanvas, kPnlWreck>;

// The Game scene's audio panel, "Canvas/Pnl_Settings", with its sliders and close button.
inline constexpr char kPnlSettings[] = "Pnl_Settings";
inline constexpr char kSldMaster[] = "sld_master";
inline constexpr char kSldMusic[] = "sld_music";
inline constexpr char kSldEngine[] = "sld_engine";
inline constexpr char kSldFx[] = "sld_fx";
inline constexpr char kBtnClose[] = "btn_close";
inline constexpr char kBtnGhost[] = "btn_ghost";  // the ghost setting, on and off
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
inline constexpr char kBtnPopupRetray[] = "btn_popup_retray";
inline constexpr char kBtnPopupNext[] = "btn_popup_next";    // the next level, after a landing that opened it
inline constexpr char kBtnPopupWatch[] = "btn_popup_watch";  // the level's best flight, after a landing
inline constexpr char kBtnPopupShare[] = "btn_popup_share";  // its link
// A level button's, shown when the level has a kept best flight.
inline constexpr char kBtnLevelWatch[] = "btn_watch";

// The Game scene's objects: the circle's centre, the helicopter on its arm, the scene's cleaner and the
// sound players' mixer, roots all; the object that flies is "Accrocco/sphere/Heli".
inline constexpr char kCenter[] = "Center";
inline constexpr char kAccrocco[] = "Accrocco";
inline constexpr char kArmPivot[] = "sphere";
inline constexpr char kHeli[] = "Heli";
inline constexpr char kClearScene[] = "ClearScene";
inline constexpr char kSoundMixerManager[] = "SoundMixerManager";
inline constexpr const char* kHeliPath = PathOf<kAccrocco, kArmPivot, kHeli>;
inline constexpr const char* kHeliBelowAccrocco = PathOf<kArmPivot, kHeli>;

// A switchable target's marks below its group: the on/off ring and the enemy marker.
inline constexpr char kTargetMarks[] = "Sphere";
inline constexpr char kOnOff[] = "OnOff";
inline constexpr char kEnemy[] = "Enemy";
inline constexpr const char* kOnOffBelowGroup = PathOf<kTargetMarks, kOnOff>;
inline constexpr const char* kEnemyBelowGroup = PathOf<kTargetMarks, kEnemy>;

// The menu's advertising root, and a level button's badges below the button.
inline constexpr char kAds[] = "Ads";
inline constexpr char kBtnLevel[] = "btn_level";
inline constexpr char kLock[] = "Lock";
inline constexpr char kStar1[] = "Star1";
inline constexpr char kStar2[] = "Star2";
inline constexpr char kStar3[] = "Star3";
inline constexpr char kLockPanel[] = "LockPanel";
inline constexpr char kKinds[] = "Kinds";  // the level's kinds of target, one picture each
inline constexpr const char* kLockBelowLevelButton = PathOf<kBtnLevel, kLock>;
inline constexpr const char* kStar1BelowLevelButton = PathOf<kBtnLevel, kStar1>;
inline constexpr const char* kStar2BelowLevelButton = PathOf<kBtnLevel, kStar2>;
inline constexpr const char* kStar3BelowLevelButton = PathOf<kBtnLevel, kStar3>;

// The popup's window, its reward area and its row of buttons, and the rewarded advertisement's
// controller below the popup.
inline constexpr char kPnlWindow[] = "pnl_window";
inline constexpr char kPnlReward[] = "pnl_reward";
inline constexpr char kPnlButtons[] = "pnl_buttons";
inline constexpr char kBtnPopupReward[] = "btn_popup_reward";
inline constexpr char kAdReward[] = "AdReward";
inline constexpr const char* kRewardButtonBelowPopup = PathOf<kPnlWindow, kPnlReward, kBtnPopupReward>;
inline constexpr const char* kContinueButtonBelowPopup = PathOf<kPnlWindow, kPnlButtons, kBtnPopupCancel>;

// The Editor scene's widgets below "Canvas", which the tests and the browser's hooks find by path
// (scenes/EditorScene.h says what each does).
inline constexpr char kPnlCircle[] = "pnl_circle";
inline constexpr char kTxtCentre[] = "txt_centre";
inline constexpr char kTxtAngle[] = "txt_angle";
inline constexpr char kBtnProve[] = "btn_prove";
inline constexpr char kBtnReplay[] = "btn_replay";
inline constexpr char kTxtProve[] = "txt_prove";
inline constexpr char kPnlPalette[] = "pnl_palette";
inline constexpr char kPnlFields[] = "pnl_fields";
inline constexpr char kTxtField[] = "txt_field";
inline constexpr char kBtnPrev[] = "btn_prev";
inline constexpr char kBtnMinus[] = "btn_minus";
inline constexpr char kBtnPlus[] = "btn_plus";
inline constexpr char kBtnNext[] = "btn_next";
inline constexpr char kTxtProblem[] = "txt_problem";
inline constexpr char kPnlCommands[] = "pnl_commands";
inline constexpr char kBtnUndo[] = "btn_undo";
inline constexpr char kBtnRedo[] = "btn_redo";
inline constexpr char kBtnDelete[] = "btn_delete";
inline constexpr char kBtnPlay[] = "btn_play";
inline constexpr char kBtnLevels[] = "btn_levels";
inline constexpr char kPnlLevels[] = "pnl_levels";
inline constexpr char kTxtName[] = "txt_name";
inline constexpr char kBtnSave[] = "btn_save";
inline constexpr char kBtnShare[] = "btn_share";
inline constexpr char kTxtLink[] = "txt_link";
inline constexpr char kTxtCode[] = "txt_code";
// The levels' panel's pages, as the level selection's: btn_left, txt_page ("1/3"), btn_right.
inline constexpr char kBtnPageLeft[] = "btn_left";
inline constexpr char kBtnPageRight[] = "btn_right";
inline constexpr char kPnlArrival[] = "pnl_arrival";
inline constexpr char kTxtArrival[] = "txt_arrival";
inline constexpr char kBtnArrivalPlay[] = "btn_arrival_play";
inline constexpr char kBtnArrivalEdit[] = "btn_arrival_edit";
// Numbered from 0: "target_N" on the circle, "kind_<Nome>" on the palette, "row_N" with "btn_open_N" and
// "btn_remove_N" on the levels' panel.
inline constexpr char kTargetIconPrefix[] = "target_";
inline constexpr char kKindPrefix[] = "kind_";
inline constexpr char kLevelRowPrefix[] = "row_";
inline constexpr char kBtnOpenPrefix[] = "btn_open_";
inline constexpr char kBtnRemovePrefix[] = "btn_remove_";

// The widget at `path` from the roots (active only), or below `parent` (inactive too), for `finder`. One
// that is not there is reported on stderr, once per scene and path, and gives nullptr.
rb::GameObject* Find(const rb::Component& finder, std::string_view path);
rb::GameObject* FindBelow(const rb::Component& finder, const rb::Transform& parent, std::string_view path);

}  // namespace widgets
