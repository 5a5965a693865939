#pragma once
// The world's light: one DirectionalLight (the sun, shining along its object's forward axis) with
// the ambient light, the sky colours and the distance fog. With none in the scene the renderer
// uses a default light. BlobShadow puts a soft dark disc on the ground under its object, smaller
// and fainter the higher the object is, so that heights can be judged.
//
//   auto& sun = root.AddChild({.name = "Sun", .rotation = {50, -30, 0}});
//   sun.Add<rb::DirectionalLight>({.intensity = 1.1f, .fogEnd = 120});
//   heli.Add<rb::BlobShadow>({.radius = 0.8f});

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rb {

struct DirectionalLightDesc {
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 0.85f;
    Color ambient{0.42f, 0.46f, 0.54f, 1};
    Color skyZenith{0.32f, 0.58f, 0.92f, 1};
    Color skyHorizon{0.78f, 0.88f, 0.97f, 1};
    // Fog fades distant surfaces into fogColor between fogStart and fogEnd (world units from the camera).
    bool fog = true;
    Color fogColor{0.78f, 0.88f, 0.97f, 1};
    float fogStart = 60;
    float fogEnd = 220;
};

class DirectionalLight : public Component {
  public:
    using Desc = DirectionalLightDesc;
    explicit DirectionalLight(const Desc& desc = {}) : settings(desc) {}

    DirectionalLightDesc settings;

    // The direction the light travels in, in world space.
    Vector3 direction() const;
};

struct BlobShadowDesc {
    float radius = 0.6f;     // radius of the disc when the object stands on the ground
    float groundHeight = 0;  // world height of the ground the disc lies on
    float opacity = 0.45f;   // darkness on the ground; fades out towards fadeHeight
    float fadeHeight = 25;
};

class BlobShadow : public Component {
  public:
    using Desc = BlobShadowDesc;
    explicit BlobShadow(const Desc& desc = {}) : settings(desc) {}

    BlobShadowDesc settings;
};

}  // namespace rb
