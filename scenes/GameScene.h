#pragma once
// The scene "Game", where one level is played, and the touch marker template "Prefabs/Touch".
//
//   RegisterGameScene();                 // once, with the other templates
//   Parameters::selectedLevel = 3;
//   rb::SceneManager::LoadScene(kGameScene);
//
// Roots: "Center" (the circle's centre, at the origin), "Accrocco" (the helicopter on its arm),
// "Canvas" (the HUD, the audio panel "Pnl_Settings" and the level controller GameEngine), "ClearScene",
// the sound players "SoundFxManager", "SoundEngineManager", "SoundMusicManager", "SoundMixerManager",
// and the world and its cameras.
//
// The HUD, under "Canvas/Pnl_Game/pnl_info": the run button "btn_run" (held: the arm rises) with its
// stick image "img_cloche", "btn_pause", "btn_audioSettings", the camera buttons
// "pnl_Camera/btn_cam_main" and "pnl_Camera/btn_cam_secondary", and the texts "lbl_time/txt_time",
// "lbl_point/txt_point" and "pnl_level/txt_level". "Pnl_Settings" covers the screen while shown: the
// sliders "sld_master", "sld_music", "sld_engine", "sld_fx" (0 to 1, the mixer's gains) and the close
// button "btn_close".

#include "Script/WidgetPaths.h"

inline constexpr const char* kGameScene = "Game";
inline constexpr const char* kTouchTemplate = "Prefabs/Touch";
using widgets::kAudioButtonPath;
using widgets::kAudioCloseButtonPath;
using widgets::kPauseButtonPath;
using widgets::kRunButtonPath;

// The touch marker's height, in world units: it stands centred on the point where points changed.
inline constexpr float kTouchMarkerHeight = 0.8f;

// Registers "Game" and "Prefabs/Touch". The scene copies the templates of the helicopter, the targets,
// the sound players and the popup, which are registered on their own.
void RegisterGameScene();
