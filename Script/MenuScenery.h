#pragma once
// MenuScenery: the world behind the menus in slow motion. The helicopter circles on its arm, rising and
// sinking a little, its rotor turning, while the camera drifts round the circle at a distance, looking
// at the mast. With reduced motion in the settings everything holds the pose of the first frame, and
// takes it again as soon as the setting is turned on. Real time drives it, and it draws on no random
// numbers, so nothing of the game depends on it.
//
//   root.Add<MenuScenery>({.pivot = sphere, .rotor = heliarm, .camera = cameraObject});

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

class MenuScenery : public rb::Component {
  public:
    struct Desc {
        rb::Handle<rb::GameObject> pivot;   // the arm's pivot: its yaw is the place on the circle
        rb::Handle<rb::GameObject> rotor;   // turns about its up axis
        rb::Handle<rb::GameObject> camera;  // placed and turned to look at the mast
        rb::Vector3 center{0, 0, 0};        // the foot of the mast
    };
    explicit MenuScenery(const Desc& desc) : desc_(desc) {}

    // A lap of the helicopter, and of the camera, in seconds.
    static constexpr float kLapSeconds = 30;
    static constexpr float kCameraLapSeconds = 120;

    // Seconds of motion shown so far: 0 while still.
    float seconds() const { return seconds_; }

  protected:
    void Start() override;
    void Update() override;

  private:
    void Pose() const;

    Desc desc_;
    float seconds_ = 0;
};
