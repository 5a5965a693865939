/*
 * Builds the four target templates out of primitive shapes merged into coloured meshes, and
 * registers their builders under the paths they are copied by. The builders share AddModel, which
 * takes a mesh from one cache and puts the shadow, renderer, Base and collider around it. The enum
 * value drives that step: its name is both the object's name and the cache key, and it selects the
 * collider in levels/TargetKinds.h. The collider is not measured from the mesh, so a change of
 * shape here has to be matched there. Effects, text and ground marks are added as named children.
 */
#include "scenes/TargetTemplates.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Script/Base.h"
#include "Script/Bersaglio.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "Script/WidgetPaths.h"
#include "levels/TargetKinds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/physics/Physics.h"
#include "platform/render/Lighting.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WorldText.h"

namespace {

using rb::Color;
using rb::Meshes;
using rb::MeshRef;
using rb::Vector3;
using N = Bersaglio::Nome;

namespace paint {
// Channels run from 0 to 1, with alpha 1 for opaque. They colour parts inside the merged meshes,
// and some serve several models: Tyre also paints the barrel's hoops, the balloon's ropes, the
// propeller and the bonus's hand, so a change to it shows on those too.
constexpr Color Bark{0.45f, 0.29f, 0.15f, 1};
constexpr Color Leaves{0.20f, 0.58f, 0.22f, 1};
constexpr Color DarkLeaves{0.13f, 0.45f, 0.18f, 1};
constexpr Color Stone{0.55f, 0.54f, 0.52f, 1};
constexpr Color DarkStone{0.40f, 0.39f, 0.38f, 1};
constexpr Color Tyre{0.12f, 0.12f, 0.13f, 1};
constexpr Color Glass{0.55f, 0.75f, 0.90f, 1};
constexpr Color FireRed{0.85f, 0.12f, 0.10f, 1};
constexpr Color Police{0.15f, 0.25f, 0.65f, 1};
constexpr Color Truck{0.95f, 0.60f, 0.10f, 1};
constexpr Color Sky{0.30f, 0.55f, 0.90f, 1};
constexpr Color Cloud{0.95f, 0.96f, 0.98f, 1};
constexpr Color Marking{0.35f, 0.35f, 0.38f, 1};
constexpr Color Gold{1.0f, 0.80f, 0.15f, 1};
}  // namespace paint

// Every copy of a template shares its models' meshes, built on the first copy.
rb::MeshCache& Models() {
    // One cache serves the four templates, so its keys must be unique across them: AddModel uses
    // the target names, and BuildMobile adds "OnOff", "Enemy" and "BaseAsta". Two shapes under one
    // key would both show the mesh that was built first.
    static rb::MeshCache models;
    return models;
}

// How the helicopter's touch on a model is seen: a switchable target is solid, so a touch is a collision
// with its point; every other model is a trigger, whose contact lasts while the helicopter stays inside.
enum class Contact { Trigger, Solid };

// The model's collider, as levels/TargetKinds.h gives it for its kind.
void AddCollider(rb::GameObject& model, Bersaglio::Nome nome, Contact contact) {
    const rb::ModelCollider& collider = rb::TargetKindOf(nome).collider;
    const bool trigger = contact == Contact::Trigger;
    // The table gives a full size, while a sphere takes a radius, so size.x is read as the
    // diameter: a size.x of 1.6 gives a radius of 0.8, and y and z are ignored. A box takes the
    // size as it is.
    if (collider.sphere)
        model.Add<rb::SphereCollider>(
            {.center = collider.center, .radius = collider.size.x * 0.5f, .isTrigger = trigger});
    else
        model.Add<rb::BoxCollider>({.center = collider.center, .size = collider.size, .isTrigger = trigger});
}

// A target model: named after its Bersaglio::Nome value, tagged, with its contact component, its own
// material and its kind's collider; its mesh is built by `build` once for all copies.
template <class Build>
rb::GameObject& AddModel(rb::GameObject& parent, Bersaglio::Nome nome, Build&& build,
                         Contact contact = Contact::Trigger, Vector3 position = {0, 0, 0}) {
    // The name serves as cache key and as object name, so `build` must give the same mesh whenever
    // it is passed for the same `nome`: later copies get the cached one whatever the new function
    // would build.
    const std::string name(StrBersaglioExtensions::NameOf(nome));
    const rb::CachedMesh& mesh = Models().Get(name, std::forward<Build>(build));
    rb::GameObject& model = parent.AddChild({.name = name, .tag = "Bersaglio", .position = position});
    // A soft shadow on the ground under the model tells its height and where it stands on the circle.
    const rb::Vector3 size = mesh.bounds().size();
    // The wider of the two ground dimensions sets the radius, and 0.45 instead of 0.5 keeps the
    // shadow slightly inside the outline: the landing pad, 2.4 across, gets 1.08 against its own
    // radius of 1.2.
    model.Add<rb::BlobShadow>({.radius = 0.45f * std::max(size.x, size.z)});
    // The colour belongs to this copy's renderer and not to the shared mesh, so tinting one copy
    // leaves the others as they are.
    model.Add<rb::MeshRenderer>({.mesh = mesh.mesh, .color = rb::colors::White});
    model.Add<Base>();
    AddCollider(model, nome, contact);
    return model;
}

// The effect gets its own child object, so `position` is relative to the model and the effect
// moves with it. Settings with playOnAwake false leave it idle until something plays it.
void AddEffect(rb::GameObject& parent, const char* name, rb::ParticleSettings settings, Vector3 position) {
    parent.AddChild({.name = name, .position = position}).Add<rb::ParticleSystem>(settings);
}

// Four cylinders turned 90 degrees about x, so that their axes run across the vehicle, with
// centres one radius up so that they touch the ground. For length 1.8 and width 0.9 they stand at
// x = ±0.576 and z = ±0.45, half of their 0.2 thickness outside the body. They carry no colour:
// the caller paints the merged set as one part.
MeshRef Wheels(float length, float width, float radius) {
    const float x = length * 0.32f, z = width * 0.5f;
    return Meshes::Merge({
        {.mesh = Meshes::Cylinder(radius, 0.2f), .position = {x, radius, z}, .rotation = {90, 0, 0}},
        {.mesh = Meshes::Cylinder(radius, 0.2f), .position = {-x, radius, z}, .rotation = {90, 0, 0}},
        {.mesh = Meshes::Cylinder(radius, 0.2f), .position = {x, radius, -z}, .rotation = {90, 0, 0}},
        {.mesh = Meshes::Cylinder(radius, 0.2f), .position = {-x, radius, -z}, .rotation = {90, 0, 0}},
    });
}

// Vehicles are long along their x axis: facing the centre, they lie along their circle.
MeshRef Car(Color body, float length, float height, float width) {
    // The body starts at 0.2, the height of the axles, and takes half of `height`; the cabin takes
    // the next 0.4 and stands exactly on it. With height 0.8 the body spans 0.2 to 0.6 and the
    // cabin 0.6 to 0.92, so the roof is at 0.2 + 0.9 * height. The police car and the fire engine
    // place their roof parts by that figure.
    return Meshes::Merge({
        {.mesh = Meshes::Box(length, height * 0.5f, width),
         .position = {0, 0.2f + height * 0.25f, 0},
         .color = body},
        {.mesh = Meshes::Box(length * 0.5f, height * 0.4f, width * 0.9f),
         .position = {-0.05f, 0.2f + height * 0.7f, 0},
         .color = paint::Glass},
        {.mesh = Wheels(length, width, 0.2f), .color = paint::Tyre},
    });
}

void BuildFisso(rb::GameObject& root) {
    root.Add<Bersaglio>();

    auto& pad = AddModel(root, N::Fisso_Base, [] {
        // The disc's top is at 0.15, and the marking bars, 0.02 thick and centred at 0.16, lie on
        // it from 0.15 to 0.17. Placed any lower they would sink into the disc. The disc has no
        // part colour, unlike the bars.
        return Meshes::Merge({
            {.mesh = Meshes::Cylinder(1.2f, 0.15f, 24), .position = {0, 0.075f, 0}},
            {.mesh = Meshes::Box(0.12f, 0.02f, 0.9f), .position = {-0.3f, 0.16f, 0}, .color = paint::Marking},
            {.mesh = Meshes::Box(0.12f, 0.02f, 0.9f), .position = {0.3f, 0.16f, 0}, .color = paint::Marking},
            {.mesh = Meshes::Box(0.6f, 0.02f, 0.12f), .position = {0, 0.16f, 0}, .color = paint::Marking},
        });
    });
    // Both of the pad's effects start idle, and they are separate children so that one can play
    // without the other.
    AddEffect(pad, "fx_canland",
              rb::particles::Sparkles({.playOnAwake = false, .color = rb::Color{0.75f, 1, 0.55f, 1}}),
              {0, 0.2f, 0});
    AddEffect(pad, "fx_endlevel", rb::particles::Sparkles({.playOnAwake = false, .scale = 2}), {0, 0.3f, 0});

    // Both stones reach below y = 0 so that no gap shows under their round sides: the large one is
    // 0.7 * 0.8 = 0.56 from centre to foot but is centred at 0.45, and the small one is centred at
    // 0.3 with a radius of 0.45.
    AddModel(root, N::Fisso_Roccia, [] {
        return Meshes::Merge({
            {.mesh = Meshes::Sphere(0.7f),
             .position = {0, 0.45f, 0},
             .scale = {1.2f, 0.8f, 1},
             .color = paint::Stone},
            {.mesh = Meshes::Sphere(0.45f), .position = {0.55f, 0.3f, 0.3f}, .color = paint::DarkStone},
        });
    });

    AddModel(root, N::Fisso_Albero, [] {
        return Meshes::Merge({
            {.mesh = Meshes::Cylinder(0.18f, 1.2f), .position = {0, 0.6f, 0}, .color = paint::Bark},
            {.mesh = Meshes::Cone(0.9f, 1.4f), .position = {0, 1.6f, 0}, .color = paint::DarkLeaves},
            {.mesh = Meshes::Cone(0.65f, 1.2f), .position = {0, 2.5f, 0}, .color = paint::Leaves},
        });
    });

    // The hoops' ring radius of 0.41 is just over the barrel's 0.4, so they stand out from its
    // side instead of vanishing into it.
    auto& barrel = AddModel(root, N::Fisso_BidoneFire, [] {
        return Meshes::Merge({
            {.mesh = Meshes::Cylinder(0.4f, 1.0f), .position = {0, 0.5f, 0}, .color = paint::FireRed},
            {.mesh = Meshes::Torus(0.41f, 0.04f), .position = {0, 0.3f, 0}, .color = paint::Tyre},
            {.mesh = Meshes::Torus(0.41f, 0.04f), .position = {0, 0.7f, 0}, .color = paint::Tyre},
        });
    });
    // The barrel's rim is at 1.0, so the flames start just above it.
    AddEffect(barrel, "fire", rb::particles::Fire(), {0, 1.05f, 0});

    // Each log is 1 long and tilted 35 degrees about a centre 0.35 up, so it reaches about 0.5 *
    // cos 35° = 0.41 above and below that centre. Its foot therefore sinks some 0.06 into the
    // ground, inside the ring of stones.
    auto& bonfire = AddModel(root, N::Fisso_FaloFire, [] {
        return Meshes::Merge({
            {.mesh = Meshes::Torus(0.6f, 0.12f), .position = {0, 0.1f, 0}, .color = paint::DarkStone},
            {.mesh = Meshes::Cylinder(0.08f, 1.0f),
             .position = {0.15f, 0.35f, 0},
             .rotation = {0, 0, 35},
             .color = paint::Bark},
            {.mesh = Meshes::Cylinder(0.08f, 1.0f),
             .position = {-0.15f, 0.35f, 0},
             .rotation = {0, 0, -35},
             .color = paint::Bark},
            {.mesh = Meshes::Cylinder(0.08f, 1.0f),
             .position = {0, 0.35f, 0.15f},
             .rotation = {-35, 0, 0},
             .color = paint::Bark},
        });
    });
    AddEffect(bonfire, "fire", rb::particles::Fire({.scale = 1.3f}), {0, 0.4f, 0});
}

// Switchable targets stand on a wider circle than the helicopter's: their roots face the centre, and the
// models stand this far in front of them, where the helicopter passes.
constexpr float kMobileInset = 2.0f;

// A pole of its kind's height with a ball on its top, painted wholly by its material.
void AddPole(rb::GameObject& models, Bersaglio::Nome nome) {
    // The height comes from the same table entry as the collider, which keeps the drawn pole and
    // the solid one under one source. The lambda below captures it by value.
    const float height = rb::TargetKindOf(nome).poleHeight;
    AddModel(
        models, nome,
        [height] {
            // The cylinder is centred on its origin, so lifting it by half its height puts its
            // foot on the ground. The ball overlaps the top by 0.1 to leave no gap: a pole of
            // height 3 has its ball from 2.9 to 3.5. Neither part has a colour, so the renderer's
            // colour decides the look.
            return Meshes::Merge({
                {.mesh = Meshes::Cylinder(0.12f, height), .position = {0, height * 0.5f, 0}},
                {.mesh = Meshes::Sphere(0.3f), .position = {0, height + 0.2f, 0}},
            });
        },
        Contact::Solid);
}

// The models, the marks and the pole's base hang from three separate children that share
// kMobileInset, so they stay on one vertical axis; moving only one would pull the rings away from
// the pole. With the root on a 9-unit circle and facing the centre, that axis is at 9 - 2 = 7
// units.
void BuildMobile(rb::GameObject& root) {
    root.Add<Bersaglio>();

    auto& models = root.AddChild({.name = "Models", .position = {0, 0, kMobileInset}});
    AddPole(models, N::Mobile_AstaBassa);
    AddPole(models, N::Mobile_AstaMedia);
    AddPole(models, N::Mobile_AstaAlta);
    // The tree is solid like the poles, and the lower ball of leaves, from 0.8 to 2.4, swallows
    // the top of the trunk, which ends at 1.0.
    AddModel(
        models, N::Mobile_Albero,
        [] {
            return Meshes::Merge({
                {.mesh = Meshes::Cylinder(0.15f, 1.0f), .position = {0, 0.5f, 0}, .color = paint::Bark},
                {.mesh = Meshes::Sphere(0.8f), .position = {0, 1.6f, 0}, .color = paint::Leaves},
                {.mesh = Meshes::Sphere(0.55f), .position = {0.35f, 2.2f, 0.1f}, .color = paint::DarkLeaves},
            });
        },
        Contact::Solid);

    // Raised by 0.06, the tube radius of the on/off ring, so that ring rests on the ground. The
    // marks are concentric and do not overlap: the base reaches 0.45, the on/off ring spans 0.64
    // to 0.76 and the enemy ring 0.81 to 0.99, so both rings can be seen at once.
    auto& marks = root.AddChild({.name = widgets::kTargetMarks, .position = {0, 0.06f, kMobileInset}});
    marks.AddChild({.name = widgets::kOnOff})
        .Add<rb::MeshRenderer>({.mesh = Models().Get("OnOff", [] { return Meshes::Torus(0.7f, 0.06f); }).mesh,
                                .color = rb::colors::Yellow,
                                .emission = rb::colors::Yellow});
    // The cone is turned upside down above the ring at z = 0.9, on the side facing the centre.
    // Emission in the same red keeps the marker bright where the scene's light is weak, as with
    // the yellow ring.
    auto& enemy = marks.AddChild({.name = widgets::kEnemy});
    enemy.Add<rb::MeshRenderer>({.mesh = Models()
                                             .Get("Enemy",
                                                  [] {
                                                      return Meshes::Merge({
                                                          {.mesh = Meshes::Torus(0.9f, 0.09f)},
                                                          {.mesh = Meshes::Cone(0.25f, 0.5f),
                                                           .position = {0, 0.5f, 0.9f},
                                                           .rotation = {180, 0, 0}},
                                                      });
                                                  })
                                             .mesh,
                                 .color = rb::colors::Red,
                                 .emission = rb::colors::Red});

    // Centred on the ground, so half of its 0.12 height is buried and a disc 0.06 high shows
    // around the pole's foot.
    root.AddChild({.name = "BaseAsta", .position = {0, 0, kMobileInset}})
        .Add<rb::MeshRenderer>(
            {.mesh = Models().Get("BaseAsta", [] { return Meshes::Cylinder(0.45f, 0.12f, 20); }).mesh,
             .color = rb::colors::Gray});
}

// The envelope is a unit sphere stretched to 1.15 in height. Each gold ring is turned upright and
// crosses it as two opposite gores, so turns of 0, 60 and 120 degrees give six evenly spaced ones.
// After the turn a ring's z scale acts vertically, and 1.02 by 1.17 keeps it just outside the
// envelope's 1 by 1.15. The four ropes run from inside the basket, whose top is at 0.4, up into
// the burner; at 0.28 from the axis they fit within its radius of 0.3.
MeshRef BalloonModel() {
    return Meshes::Merge({
        {.mesh = Meshes::Sphere(1.0f, 16, 10),
         .position = {0, 2.0f, 0},
         .scale = {1, 1.15f, 1},
         .color = paint::FireRed},
        // Gores from crown to mouth, and the envelope narrowing to the burner.
        {.mesh = Meshes::Torus(1.0f, 0.07f, 24, 4),
         .position = {0, 2.0f, 0},
         .rotation = {90, 0, 0},
         .scale = {1.02f, 1, 1.17f},
         .color = paint::Gold},
        {.mesh = Meshes::Torus(1.0f, 0.07f, 24, 4),
         .position = {0, 2.0f, 0},
         .rotation = {90, 60, 0},
         .scale = {1.02f, 1, 1.17f},
         .color = paint::Gold},
        {.mesh = Meshes::Torus(1.0f, 0.07f, 24, 4),
         .position = {0, 2.0f, 0},
         .rotation = {90, 120, 0},
         .scale = {1.02f, 1, 1.17f},
         .color = paint::Gold},
        {.mesh = Meshes::Cone(0.72f, 0.7f, 16),
         .position = {0, 1.05f, 0},
         .rotation = {180, 0, 0},
         .color = paint::FireRed},
        {.mesh = Meshes::Cylinder(0.3f, 0.15f), .position = {0, 0.72f, 0}, .color = paint::Gold},
        {.mesh = Meshes::Box(0.03f, 0.45f, 0.03f), .position = {0.2f, 0.5f, 0.2f}, .color = paint::Tyre},
        {.mesh = Meshes::Box(0.03f, 0.45f, 0.03f), .position = {-0.2f, 0.5f, 0.2f}, .color = paint::Tyre},
        {.mesh = Meshes::Box(0.03f, 0.45f, 0.03f), .position = {0.2f, 0.5f, -0.2f}, .color = paint::Tyre},
        {.mesh = Meshes::Box(0.03f, 0.45f, 0.03f), .position = {-0.2f, 0.5f, -0.2f}, .color = paint::Tyre},
        {.mesh = Meshes::Box(0.5f, 0.4f, 0.5f), .position = {0, 0.2f, 0}, .color = paint::Bark},
    });
}

// The fuselage is an upright cylinder laid along x, from -1 to 1. The nose is at +x, where the
// propeller stands at 1.02, and the tail surfaces are at -0.9.
MeshRef AirplaneModel() {
    return Meshes::Merge({
        {.mesh = Meshes::Cylinder(0.25f, 2.0f),
         .position = {0, 0.4f, 0},
         .rotation = {0, 0, 90},
         .color = rb::colors::White},
        {.mesh = Meshes::Box(0.6f, 0.06f, 2.6f), .position = {0.2f, 0.4f, 0}, .color = paint::Sky},
        {.mesh = Meshes::Box(0.35f, 0.05f, 1.0f), .position = {-0.9f, 0.5f, 0}, .color = paint::Sky},
        {.mesh = Meshes::Box(0.35f, 0.5f, 0.05f), .position = {-0.9f, 0.7f, 0}, .color = paint::Sky},
        {.mesh = Meshes::Box(0.05f, 0.9f, 0.1f), .position = {1.02f, 0.4f, 0}, .color = paint::Tyre},
    });
}

// The load box ends and the cab begins at x = 0.5, and together they run from -1.2 to 1.2, which
// is the length of 2.4 passed to Wheels. The windscreen sticks out 0.06 beyond the cab's front so
// that it is not hidden inside it.
MeshRef TruckModel() {
    return Meshes::Merge({
        {.mesh = Meshes::Box(1.7f, 1.0f, 1.0f), .position = {-0.35f, 0.75f, 0}, .color = paint::Truck},
        {.mesh = Meshes::Box(0.7f, 0.8f, 1.0f), .position = {0.85f, 0.65f, 0}, .color = paint::Sky},
        {.mesh = Meshes::Box(0.1f, 0.35f, 0.8f), .position = {1.21f, 0.8f, 0}, .color = paint::Glass},
        {.mesh = Wheels(2.4f, 1.0f, 0.22f), .color = paint::Tyre},
    });
}

// The door panel is 0.92 wide over a body of 0.9, so 0.01 shows on each side and the two surfaces
// never coincide and flicker. The light bar starts at 0.90, a little below the roof at 0.92, which
// leaves no gap.
MeshRef PoliceCarModel() {
    return Meshes::Merge({
        {.mesh = Car(paint::Police, 1.8f, 0.8f, 0.9f)},
        // White doors and the light bar, red beside blue.
        {.mesh = Meshes::Box(0.8f, 0.25f, 0.92f), .position = {0, 0.45f, 0}, .color = rb::colors::White},
        {.mesh = Meshes::Box(0.15f, 0.12f, 0.25f),
         .position = {-0.05f, 0.96f, 0.13f},
         .color = paint::FireRed},
        {.mesh = Meshes::Box(0.15f, 0.12f, 0.25f),
         .position = {-0.05f, 0.96f, -0.13f},
         .color = rb::Color{0.2f, 0.45f, 1, 1}},
    });
}

// With height 1.0 the roof is at 1.1: the ladder's rails, centred at 1.13 and 0.06 thick, rest on
// it, and so does the blue light. The rungs are 0.35 apart. The band is 0.02 larger than the body
// both ways, so it stands out by 0.01 all round.
MeshRef FireEngineModel() {
    return Meshes::Merge({
        {.mesh = Car(paint::FireRed, 2.2f, 1.0f, 1.0f)},
        // A ladder along the roof, rails and rungs, and a white band.
        {.mesh = Meshes::Box(1.4f, 0.06f, 0.06f),
         .position = {-0.35f, 1.13f, 0.16f},
         .color = rb::colors::White},
        {.mesh = Meshes::Box(1.4f, 0.06f, 0.06f),
         .position = {-0.35f, 1.13f, -0.16f},
         .color = rb::colors::White},
        {.mesh = Meshes::Box(0.05f, 0.05f, 0.32f),
         .position = {-0.95f, 1.13f, 0},
         .color = rb::colors::White},
        {.mesh = Meshes::Box(0.05f, 0.05f, 0.32f), .position = {-0.6f, 1.13f, 0}, .color = rb::colors::White},
        {.mesh = Meshes::Box(0.05f, 0.05f, 0.32f),
         .position = {-0.25f, 1.13f, 0},
         .color = rb::colors::White},
        {.mesh = Meshes::Box(0.05f, 0.05f, 0.32f), .position = {0.1f, 1.13f, 0}, .color = rb::colors::White},
        {.mesh = Meshes::Box(2.22f, 0.08f, 1.02f), .position = {0, 0.55f, 0}, .color = rb::colors::White},
        {.mesh = Meshes::Box(0.15f, 0.12f, 0.4f),
         .position = {0.35f, 1.16f, 0},
         .color = rb::Color{0.2f, 0.45f, 1, 1}},
    });
}

// The puffs overlap into one shape about 2.8 wide, which gives a shadow radius of about 1.26. The
// three lower ones dip up to 0.1 below y = 0.
MeshRef CloudModel() {
    return Meshes::Merge({
        {.mesh = Meshes::Sphere(0.8f), .position = {0, 0.7f, 0}, .color = paint::Cloud},
        {.mesh = Meshes::Sphere(0.6f), .position = {0.8f, 0.55f, 0.1f}, .color = paint::Cloud},
        {.mesh = Meshes::Sphere(0.6f), .position = {-0.8f, 0.55f, -0.1f}, .color = paint::Cloud},
        {.mesh = Meshes::Sphere(0.5f), .position = {0.3f, 1.1f, 0.3f}, .color = paint::Cloud},
    });
}

// The six models share the root's origin and therefore overlap; this builder makes no choice among
// them. They keep AddModel's default contact, a trigger.
void BuildInMovimento(rb::GameObject& root) {
    root.Add<Bersaglio>();
    AddModel(root, N::Mov_Airballoon, BalloonModel);
    AddModel(root, N::Mov_Airplane, AirplaneModel);
    AddModel(root, N::Mov_Camioncar, TruckModel);
    AddModel(root, N::Mov_Policecar, PoliceCarModel);
    AddModel(root, N::Mov_Firecar, FireEngineModel);
    AddModel(root, N::Mov_Cloud, CloudModel);
}

void BuildScore(rb::GameObject& root) {
    root.Add<Bersaglio>();

    // The coin is built around its own centre and not from its foot, so the model is raised by
    // 1.2, and its collider, being on the same object, rises with it. The parts are turned upright
    // to face along z. The hand is 0.1 deep against the disc's 0.08, so it shows on both faces.
    auto& bonus = AddModel(
        root, N::Score_PlusSec,
        [] {
            return Meshes::Merge({
                {.mesh = Meshes::Torus(0.45f, 0.1f), .rotation = {90, 0, 0}, .color = paint::Gold},
                {.mesh = Meshes::Cylinder(0.38f, 0.08f), .rotation = {90, 0, 0}},
                {.mesh = Meshes::Box(0.06f, 0.3f, 0.1f), .position = {0, 0.12f, 0}, .color = paint::Tyre},
            });
        },
        Contact::Trigger, {0, 1.2f, 0});
    // Relative to the raised coin, so the text floats 1.2 + 0.9 = 2.1 above the root. It is left
    // without text here.
    bonus.AddChild({.name = "txt_message", .position = {0, 0.9f, 0}})
        .Add<rb::WorldText>({.color = paint::Gold, .size = 0.45f});
    // Both effects wait to be played and do not loop, so one call gives one burst.
    AddEffect(bonus, "getTime", rb::particles::Sparkles({.playOnAwake = false, .loop = false}), {0, 0, 0});
    AddEffect(bonus, "endTime", rb::particles::Smoke({.playOnAwake = false, .loop = false}), {0, 0, 0});
}

}  // namespace

// These paths are the keys by which the templates are looked up, so a renamed path has to change
// at its callers too.
void RegisterTargetTemplates() {
    rb::Resources::RegisterTemplate("Prefabs/Fisso", BuildFisso);
    rb::Resources::RegisterTemplate("Prefabs/Mobile", BuildMobile);
    rb::Resources::RegisterTemplate("Prefabs/InMovimento", BuildInMovimento);
    rb::Resources::RegisterTemplate("Prefabs/Score", BuildScore);
}
