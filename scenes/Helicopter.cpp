#include "scenes/Helicopter.h"

#include <cmath>

#include "Script/GhostFlight.h"
#include "Script/Move.h"
#include "Script/WidgetPaths.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Resources.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/render/Lighting.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WorldText.h"
#include "scenes/SoundTemplates.h"

namespace {

using rb::Color;
using rb::Meshes;

constexpr Color kBodyRed{0.85f, 0.16f, 0.12f, 1};
constexpr Color kGlass{0.55f, 0.8f, 0.95f, 1};
constexpr Color kSteel{0.35f, 0.37f, 0.4f, 1};
constexpr Color kRotorGrey{0.2f, 0.2f, 0.22f, 1};
constexpr Color kArmYellow{0.95f, 0.75f, 0.1f, 1};
constexpr Color kCharred{0.13f, 0.12f, 0.11f, 1};
constexpr Color kScorched{0.42f, 0.14f, 0.08f, 1};

// Built on the first helicopter and shared by the helicopters of later scenes.
rb::MeshRef Shared(const char* name, rb::MeshRef (*build)()) {
    // Created on the first call and kept until the process ends. The name is the key, so each
    // shape needs its own: two builders under one name would end up sharing a mesh.
    static rb::MeshCache meshes;
    return meshes.Get(name, build).mesh;
}

// Models face +z with y up; the cabin's centre is the origin.
rb::MeshRef IntactBody() {
    // The collision box in BuildAccrocco is cut to this model. Along z the box runs from -1.7 to
    // 0.6, the model from the fin's rear edge at -1.675 to the nose at 0.45 * 1.25 = 0.5625;
    // below, the box ends at -0.525 and the skids at -0.53. Resize one and the other has to
    // follow.
    return Meshes::Merge({
        {.mesh = Meshes::Sphere(0.45f), .scale = {0.9f, 0.85f, 1.25f}, .color = kBodyRed},
        {.mesh = Meshes::Sphere(0.3f),
         .position = {0, 0.1f, 0.3f},
         .scale = {1.1f, 0.8f, 1},
         .color = kGlass},
        {.mesh = Meshes::Box(0.14f, 0.14f, 1.2f), .position = {0, 0.12f, -1.0f}, .color = kBodyRed},
        {.mesh = Meshes::Box(0.05f, 0.4f, 0.25f), .position = {0, 0.3f, -1.55f}, .color = kBodyRed},
        {.mesh = Meshes::Box(0.03f, 0.55f, 0.07f), .position = {0.07f, 0.3f, -1.55f}, .color = kRotorGrey},
        {.mesh = Meshes::Cylinder(0.05f, 0.25f), .position = {0, 0.45f, 0}, .color = kSteel},
        // skids and struts
        {.mesh = Meshes::Box(0.06f, 0.06f, 1.2f), .position = {0.3f, -0.5f, 0}, .color = kSteel},
        {.mesh = Meshes::Box(0.06f, 0.06f, 1.2f), .position = {-0.3f, -0.5f, 0}, .color = kSteel},
        {.mesh = Meshes::Box(0.04f, 0.22f, 0.04f), .position = {0.26f, -0.38f, 0.3f}, .color = kSteel},
        {.mesh = Meshes::Box(0.04f, 0.22f, 0.04f), .position = {-0.26f, -0.38f, 0.3f}, .color = kSteel},
        {.mesh = Meshes::Box(0.04f, 0.22f, 0.04f), .position = {0.26f, -0.38f, -0.3f}, .color = kSteel},
        {.mesh = Meshes::Box(0.04f, 0.22f, 0.04f), .position = {-0.26f, -0.38f, -0.3f}, .color = kSteel},
    });
}

rb::MeshRef Rotor() {
    // A mesh apart from the body, so that its object can turn on its own. Hub and blades are
    // centred on the origin, so a turn about y keeps the hub in place while the tips sweep a
    // radius of 1.2.
    return Meshes::Merge({
        {.mesh = Meshes::Cylinder(0.09f, 0.08f), .color = kSteel},
        {.mesh = Meshes::Box(2.4f, 0.03f, 0.12f), .color = kRotorGrey},
        {.mesh = Meshes::Box(0.12f, 0.03f, 2.4f), .color = kRotorGrey},
    });
}

// Burnt black, rolled on its side, the tail broken off and bent, a skid torn loose, a blade snapped.
rb::MeshRef WreckBody() {
    // The broken blades are merged in here, so the wreck has no rotor object of its own to turn.
    return Meshes::Merge({
        {.mesh = Meshes::Sphere(0.45f),
         .position = {0, -0.15f, 0},
         .rotation = {8, 0, 38},
         .scale = {0.9f, 0.7f, 1.2f},
         .color = kCharred},
        {.mesh = Meshes::Sphere(0.28f),
         .position = {0.12f, -0.05f, 0.3f},
         .rotation = {0, 0, 38},
         .scale = {1, 0.6f, 0.9f},
         .color = kScorched},
        {.mesh = Meshes::Box(0.14f, 0.14f, 0.6f),
         .position = {0.1f, -0.2f, -0.7f},
         .rotation = {0, 12, 30},
         .color = kCharred},
        {.mesh = Meshes::Box(0.14f, 0.14f, 0.6f),
         .position = {0.45f, -0.42f, -1.25f},
         .rotation = {-20, 55, 80},
         .color = kScorched},
        {.mesh = Meshes::Box(0.05f, 0.35f, 0.22f),
         .position = {0.7f, -0.5f, -1.45f},
         .rotation = {0, 40, 95},
         .color = kCharred},
        {.mesh = Meshes::Box(0.06f, 0.06f, 1.2f),
         .position = {-0.35f, -0.55f, 0.05f},
         .rotation = {0, 8, 0},
         .color = kSteel},
        {.mesh = Meshes::Box(0.06f, 0.06f, 1.1f),
         .position = {0.5f, -0.6f, 0.4f},
         .rotation = {0, -35, 15},
         .color = kSteel},
        {.mesh = Meshes::Box(1.1f, 0.03f, 0.12f),
         .position = {-0.2f, 0.25f, 0.1f},
         .rotation = {0, 20, 38},
         .color = kRotorGrey},
        {.mesh = Meshes::Box(0.7f, 0.03f, 0.12f),
         .position = {-0.75f, -0.55f, -0.4f},
         .rotation = {10, -60, 5},
         .color = kRotorGrey},
    });
}

// The pivot's ball and the rod from it down to the cabin's inner side, in the pivot's frame.
rb::MeshRef PivotAndArm() {
    const float armLength = std::sqrt(kArmReach * kArmReach + kHeliDrop * kHeliDrop) - 0.45f;
    const float armSlope = rb::Degrees(rb::Atan2(kHeliDrop, kArmReach));
    const rb::Vector3 armDirection =
        rb::Vector3{0, -kHeliDrop, kArmReach} / std::sqrt(kArmReach * kArmReach + kHeliDrop * kHeliDrop);
    return Meshes::Merge({
        {.mesh = Meshes::Sphere(0.25f), .color = kSteel},
        {.mesh = Meshes::Box(0.09f, 0.09f, armLength),
         .position = armDirection * (armLength / 2),
         .rotation = {armSlope, 0, 0},
         .color = kArmYellow},
    });
}

// Where BuildAccrocco hangs the helicopter below the pivot, and its rotor above the cabin.
constexpr rb::Vector3 kHeliOnPivot{0, -kHeliDrop, kArmReach};
constexpr rb::Vector3 kHeliTurn{0, 90, 0};
constexpr float kRotorAbove = 0.6f;

// The ghost's arm and helicopter, rotor at rest, as one mesh: one draw call a camera.
rb::MeshRef GhostModel() {
    return Meshes::Merge({
        {.mesh = Shared("pivot", PivotAndArm)},
        {.mesh = Shared("helicopter", IntactBody), .position = kHeliOnPivot, .rotation = kHeliTurn},
        {.mesh = Shared("heliarm", Rotor),
         .position = {0, kRotorAbove - kHeliDrop, kArmReach},
         .rotation = kHeliTurn},
    });
}

constexpr Color kGhostTint{0.85f, 0.93f, 1, 0.4f};

}  // namespace

void BuildGhost(rb::GameObject& root, const BestFlight& flight) {
    auto& sphere =
        root.AddChild({.name = widgets::kArmPivot, .position = {0, kPivotHeight, 0}, .rotation = {0, 90, 0}});
    auto& model = sphere.AddChild({.name = "model"});
    model.Add<rb::MeshRenderer>({.mesh = Shared("ghost", GhostModel), .color = kGhostTint});
    root.Add<GhostFlight>({.pivot = sphere.handle(), .model = model.handle(), .flight = flight});
}

void BuildAccrocco(rb::GameObject& root) {
    auto& mast = root.AddChild({.name = "Mast", .position = {0, kPivotHeight / 2, 0}});
    mast.Add<rb::MeshRenderer>(
        {.mesh = Shared("mast", [] { return Meshes::Cylinder(0.12f, kPivotHeight); }), .color = kSteel});

    // Yaw 90 turns the arm, which reaches along the pivot's +z, onto world +x: circle angle 0. The
    // pivot's ball and the rod from it down to the cabin's inner side turn together: one mesh.
    auto& sphere =
        root.AddChild({.name = widgets::kArmPivot, .position = {0, kPivotHeight, 0}, .rotation = {0, 90, 0}});
    sphere.Add<rb::MeshRenderer>({.mesh = Shared("pivot", PivotAndArm)});

    // The helicopter flies nose first along the pivot's +x, the way the circle angle decreases.
    auto& heli = sphere.AddChild({.name = widgets::kHeli, .position = kHeliOnPivot, .rotation = kHeliTurn});
    heli.Add<rb::KinematicBody>();
    heli.Add<rb::BlobShadow>({.radius = 0.9f, .opacity = 0.5f});
    // One box for cabin and tail: every collider of the body is a contact of its own, so a second box
    // would make a target touched by both switch, score or hold twice.
    heli.Add<rb::BoxCollider>({.center = {0, -0.05f, -0.55f}, .size = {0.8f, 0.95f, 2.3f}});

    auto& helicopter = heli.AddChild({.name = "helicopter"});
    helicopter.Add<rb::MeshRenderer>({.mesh = Shared("helicopter", IntactBody)});
    auto& heliarm = helicopter.AddChild({.name = "heliarm", .position = {0, kRotorAbove, 0}});
    heliarm.Add<rb::MeshRenderer>({.mesh = Shared("heliarm", Rotor)});

    auto& wreck = heli.AddChild({.name = "helicopter_destroyed", .active = false});
    wreck.Add<rb::MeshRenderer>({.mesh = Shared("helicopter_destroyed", WreckBody)});
    auto& fire = wreck.AddChild({.name = "fire", .position = {0, 0.1f, -0.2f}});
    fire.Add<rb::ParticleSystem>(rb::particles::Fire({.scale = 0.6f}));
    // A dark column above the fire, seen from every camera the moment the wreck shows.
    auto& wreckSmoke = wreck.AddChild({.name = "wreck_smoke", .position = {0, 0.5f, -0.2f}});
    wreckSmoke.Add<rb::ParticleSystem>(
        rb::particles::Smoke({.scale = 1.3f, .color = rb::Color{0.12f, 0.12f, 0.13f, 1}}));

    auto& text = heli.AddChild({.name = "txt_message", .position = {0, 1.4f, 0}});
    text.Add<rb::WorldText>({.color = rb::colors::White, .size = 0.5f});

    auto& smoke = heli.AddChild({.name = "smoke", .position = {0, 0.3f, -0.6f}});
    smoke.Add<rb::ParticleSystem>(rb::particles::Smoke({.playOnAwake = false, .scale = 0.7f}));

    root.Add<Move>({
        .sphere = sphere.handle(),
        .heliarm = heliarm.handle(),
        .helicopter = helicopter.handle(),
        .helicopter_destroyed = wreck.handle(),
        .engineSoundClip = rb::AudioClips::Load(sounds::engine),
        .destroySoundClip = rb::AudioClips::Load(sounds::crash),
        .collisionSoundClip = rb::AudioClips::Load(sounds::collision),
        .collisionSoundClip01 = rb::AudioClips::Load(sounds::cloud),
    });
}

void BuildShowpiece(rb::GameObject& root) {
    root.AddChild({.name = "Mast", .position = {0, kPivotHeight / 2, 0}})
        .Add<rb::MeshRenderer>(
            {.mesh = Shared("mast", [] { return Meshes::Cylinder(0.12f, kPivotHeight); }), .color = kSteel});
    auto& sphere =
        root.AddChild({.name = widgets::kArmPivot, .position = {0, kPivotHeight, 0}, .rotation = {0, 90, 0}});
    sphere.Add<rb::MeshRenderer>({.mesh = Shared("pivot", PivotAndArm)});
    auto& heli = sphere.AddChild({.name = widgets::kHeli, .position = kHeliOnPivot, .rotation = kHeliTurn});
    heli.Add<rb::BlobShadow>({.radius = 0.9f, .opacity = 0.5f});
    auto& helicopter = heli.AddChild({.name = "helicopter"});
    helicopter.Add<rb::MeshRenderer>({.mesh = Shared("helicopter", IntactBody)});
    helicopter.AddChild({.name = "heliarm", .position = {0, kRotorAbove, 0}})
        .Add<rb::MeshRenderer>({.mesh = Shared("heliarm", Rotor)});
}

void RegisterHelicopterTemplate() {
    rb::Resources::RegisterTemplate(kAccroccoTemplate, BuildAccrocco);
}
