#pragma once
// Camera: a view of the scene drawn into a rectangle of the screen. The renderer draws every
// enabled camera on an active object, in increasing `depth`, so a camera of higher depth lies over
// the ones below it. The camera looks along its object's forward (+z) axis, with its up (+y) up.
//
//   auto& chase = heli.AddChild({.name = "CamChase", .position = {0, 2, -6}, .rotation = {12, 0, 0}});
//   auto& camera = chase.Add<rb::Camera>({.fieldOfView = 55});
//   camera.rect = {0, 0, 0.2f, 0.2f};  // lower-left inset
//   camera.depth = 1;

#include <glm/mat4x4.hpp>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rb {

// Normalised screen coordinates with the origin at the lower-left corner: (0, 0, 1, 1) is the
// whole screen.
struct ViewportRect {
    float x = 0;
    float y = 0;
    float width = 1;
    float height = 1;
    bool operator==(const ViewportRect&) const = default;
};

enum class CameraBackground {
    Sky,         // the light's sky gradient, horizon to zenith
    SolidColor,  // clearColor
    DepthOnly,   // keeps what lower cameras drew
};

struct CameraDesc {
    float fieldOfView = 60;  // vertical, in degrees
    float nearClip = 0.3f;
    float farClip = 500;
    float depth = 0;
    ViewportRect rect = {};
    CameraBackground background = CameraBackground::Sky;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
};

class Camera : public Component {
  public:
    using Desc = CameraDesc;
    explicit Camera(const Desc& desc = {});

    float fieldOfView;
    float nearClip;
    float farClip;
    float depth;
    ViewportRect rect = {};
    CameraBackground background;
    Color clearColor;
    // Turns the drawn view by these pitch, yaw and roll degrees about the camera's own axes (a shake):
    // only DrawnViewMatrix sees it, the view the game reasons with keeps still.
    Vector3 drawnShake{0, 0, 0};

    glm::mat4 ViewMatrix() const;
    // The view as drawn, from the camera's drawn pose between the last two logic frames, shaken by
    // drawnShake.
    glm::mat4 DrawnViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // The camera's pixel rectangle on a screen of the given size: x, y, width, height.
    glm::ivec4 PixelRect(int screenWidth, int screenHeight) const;
    // Where a world point is drawn on a screen of the given size: x and y in pixels from the
    // lower-left corner of the screen, z its distance ahead of the camera (negative: behind it).
    Vector3 WorldToScreenPoint(Vector3 world, int screenWidth, int screenHeight) const;
};

}  // namespace rb
