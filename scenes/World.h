#pragma once
// The world a level is played in, and the cameras that watch it.
//
//   AddWorld(scene, centre);
//   auto& cameras = AddGameCameras(scene, {.helicopter = heli, .center = centre,
//                                          .mainButton = btnCamM, .secondaryButton = btnCamS});
//
// The world is scenery only, with no colliders: the sun with the sky and fog colours, the ground
// with the flight circle traced on it, the footing of the central mast, and trees, rocks, farms,
// hills and far mountains outside the targets' circles (beyond 13 units from the centre).

#include "Script/CameraManagement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/ui/Widgets.h"

// Adds the roots "Sun" and "World" around the circle's centre (on the ground, y = 0).
void AddWorld(rb::Scene& scene, rb::Vector3 center = {0, 0, 0});

struct GameCamerasDesc {
    rb::Handle<rb::GameObject> helicopter = nullptr;  // the object that flies: "Accrocco/sphere/Heli"
    rb::Vector3 center{0, 0, 0};
    rb::Handle<rb::Button> mainButton = nullptr;       // "btn_cam_m" of the HUD
    rb::Handle<rb::Button> secondaryButton = nullptr;  // "btn_cam_s"
};

// The cameras in button order, children of the root "Cameras":
//   0 "Camera_Main"   outside the circle, behind and above the helicopter, the circle ahead in view
//   1 "Camera_Chase"  close behind the helicopter, looking where it flies
//   2 "Camera_Side"   high up on the outer side of the helicopter, the whole circle below it
// Each keeps its place relative to the helicopter's position on the circle, frame by frame. The
// root carries the CameraManagement that chooses between them, which it returns.
CameraManagement& AddGameCameras(rb::Scene& scene, const GameCamerasDesc& desc);

inline constexpr const char* kMainCameraName = "Camera_Main";
inline constexpr const char* kChaseCameraName = "Camera_Chase";
inline constexpr const char* kSideCameraName = "Camera_Side";
