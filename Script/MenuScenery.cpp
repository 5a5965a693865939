#include "Script/MenuScenery.h"

#include <cmath>

#include "Script/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace {

// The arm a little raised, breathing up and down by a few degrees.
constexpr float kArmTilt = -14;
constexpr float kArmSwing = 4;
constexpr float kSwingSeconds = 7;
constexpr float kRotorDegreesPerSecond = 900;
// The camera: outside the targets' circle, above the track, looking a little down at the mast.
constexpr float kCameraDistance = 21;
constexpr float kCameraHeight = 6.5f;
constexpr float kLookHeight = 2.2f;
constexpr float kCameraStartDegrees = 205;
// Turned left of the mast, so that the circle shows right of the menus' column.
constexpr float kCameraAside = 16;

float Turn(float seconds, float lapSeconds) {
    return 360 * seconds / lapSeconds;
}

}  // namespace

void MenuScenery::Start() {
    Pose();
}

void MenuScenery::Update() {
    if (Settings::Load().reducedMotion) {
        if (seconds_ != 0) {
            seconds_ = 0;
            Pose();
        }
        return;
    }
    seconds_ += rb::Time::unscaledDeltaTime();
    Pose();
}

void MenuScenery::Pose() const {
    // The helicopter flies nose first towards decreasing angles of the circle.
    const float angle = -Turn(seconds_, kLapSeconds);
    const float swing = rb::Sin(rb::Radians(Turn(seconds_, kSwingSeconds)));
    if (desc_.pivot)
        desc_.pivot->transform().SetLocalRotation(rb::Euler(kArmTilt + kArmSwing * swing, 90 - angle, 0));
    if (desc_.rotor)
        desc_.rotor->transform().SetLocalRotation(
            rb::Euler(0, std::fmod(kRotorDegreesPerSecond * seconds_, 360.0f), 0));
    if (desc_.camera) {
        const rb::SineCosineF at =
            rb::SinCos(rb::Radians(kCameraStartDegrees + Turn(seconds_, kCameraLapSeconds)));
        rb::Transform& camera = desc_.camera->transform();
        camera.SetPosition(desc_.center +
                           rb::Vector3{kCameraDistance * at.cos, kCameraHeight, kCameraDistance * at.sin});
        camera.LookAt(desc_.center + rb::Vector3{0, kLookHeight, 0});
        camera.Rotate(rb::axes::Up, -kCameraAside, rb::Space::World);
    }
}
