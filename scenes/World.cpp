/*
 * Builds the scenery of a level and the cameras that move round with the helicopter. The helpers
 * append coloured mesh parts to one list, which AddWorld merges into a single cached mesh around
 * the origin and then places at the circle's centre. Most positions come from OnCircle, as an
 * angle and a radius, varied by a generator with a fixed seed. AddGameCameras gives each camera a
 * follower that turns the helicopter's position back into an angle on that circle and places the
 * camera from it.
 */
#include "scenes/World.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace {

using rb::Color;
using rb::Meshes;
using rb::MeshPart;
using rb::MeshRef;
using rb::Vector3;

namespace paint {
constexpr Color Grass{0.50f, 0.76f, 0.34f, 1};
constexpr Color Meadow{0.58f, 0.82f, 0.38f, 1};
constexpr Color Track{0.88f, 0.80f, 0.58f, 1};
constexpr Color TrackEdge{0.96f, 0.94f, 0.86f, 1};
constexpr Color Concrete{0.78f, 0.77f, 0.74f, 1};
constexpr Color Hazard{1.0f, 0.78f, 0.12f, 1};
constexpr Color Bark{0.46f, 0.31f, 0.18f, 1};
constexpr Color Pine{0.16f, 0.50f, 0.30f, 1};
constexpr Color PineLight{0.24f, 0.60f, 0.32f, 1};
constexpr Color Foliage{0.36f, 0.66f, 0.24f, 1};
constexpr Color Autumn{0.90f, 0.62f, 0.20f, 1};
constexpr Color Boulder{0.70f, 0.64f, 0.54f, 1};  // sandstone, unlike the grey rock targets
constexpr Color Wall{0.97f, 0.93f, 0.84f, 1};
constexpr Color Barn{0.76f, 0.22f, 0.17f, 1};
constexpr Color Roof{0.58f, 0.22f, 0.16f, 1};
constexpr Color RoofDark{0.33f, 0.30f, 0.32f, 1};
constexpr Color Window{0.40f, 0.62f, 0.85f, 1};
constexpr Color Hill{0.42f, 0.68f, 0.32f, 1};
constexpr Color HillFar{0.47f, 0.66f, 0.45f, 1};
constexpr Color Mountain{0.56f, 0.62f, 0.72f, 1};
constexpr Color Snow{0.97f, 0.98f, 1.0f, 1};
}  // namespace paint

// The same scenery every time, whatever the game's random seed.
class Scatter {
  public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    float Next01() {
        // A linear congruential step, whose unsigned product is meant to wrap modulo 2 to the 32.
        // The low bits of such a state repeat soonest, so the shift drops 8 of them; the 24 left
        // fit a float exactly and give values from 0 up to, but not including, 1.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    float Between(float low, float high) { return low + (high - low) * Next01(); }

  private:
    std::uint32_t state_;
};

// 0 degrees lies along +x and 90 along +z: 90 with radius 10 and height 2 gives the centre plus
// (0, 2, 10). OrbitFollower::Follow undoes this with Atan2(z, x), so the two must keep the same
// convention.
Vector3 OnCircle(Vector3 center, float degrees, float radius, float height = 0) {
    const rb::SineCosineF a = rb::SinCos(rb::Radians(degrees));
    return center + Vector3{radius * a.cos, height, radius * a.sin};
}

MeshRef PineTree() {
    return Meshes::Merge({
        {.mesh = Meshes::Cylinder(0.22f, 1.0f, 6), .position = {0, 0.5f, 0}, .color = paint::Bark},
        {.mesh = Meshes::Cone(1.3f, 2.0f, 7), .position = {0, 1.9f, 0}, .color = paint::Pine},
        {.mesh = Meshes::Cone(0.95f, 1.7f, 7), .position = {0, 2.9f, 0}, .color = paint::PineLight},
    });
}

MeshRef RoundTree(Color leaves) {
    return Meshes::Merge({
        {.mesh = Meshes::Cylinder(0.2f, 1.4f, 6), .position = {0, 0.7f, 0}, .color = paint::Bark},
        {.mesh = Meshes::Sphere(1.1f, 7, 5), .position = {0, 2.1f, 0}, .color = leaves},
        {.mesh = Meshes::Sphere(0.7f, 7, 5), .position = {0.5f, 2.6f, 0.3f}, .color = leaves},
    });
}

// Stands on y = 0, as the walls are raised by half their height. The windows are 0.05 thick and
// centred at 1.11 on walls whose faces are at 1.1, so they stand out by 0.035; flush with the wall
// they would flicker.
MeshRef House(Color walls, Color roof) {
    // A three-sided cylinder lying along x makes the gable roof.
    return Meshes::Merge({
        {.mesh = Meshes::Box(3.0f, 1.8f, 2.2f), .position = {0, 0.9f, 0}, .color = walls},
        {.mesh = Meshes::Cylinder(1.55f, 3.3f, 3),
         .position = {0, 2.45f, 0},
         .rotation = {0, 0, 90},
         .scale = {0.75f, 1, 1},
         .color = roof},
        {.mesh = Meshes::Box(0.35f, 0.8f, 0.35f), .position = {0.8f, 3.0f, 0.4f}, .color = paint::RoofDark},
        {.mesh = Meshes::Box(0.5f, 0.5f, 0.05f), .position = {-0.7f, 1.1f, 1.11f}, .color = paint::Window},
        {.mesh = Meshes::Box(0.5f, 0.5f, 0.05f), .position = {0.7f, 1.1f, 1.11f}, .color = paint::Window},
        {.mesh = Meshes::Box(0.5f, 0.5f, 0.05f), .position = {-0.7f, 1.1f, -1.11f}, .color = paint::Window},
        {.mesh = Meshes::Box(0.5f, 0.5f, 0.05f), .position = {0.7f, 1.1f, -1.11f}, .color = paint::Window},
    });
}

// Scenery placed around the centre: trees in loose groves, boulders and farms outside the targets'
// circles, hills behind them and mountains on the horizon.
void AddScenery(std::vector<MeshPart>& parts) {
    // Everything below draws from this one sequence in turn, so changing a loop's count or its
    // number of draws also moves the scenery placed after it.
    Scatter scatter(20240611u);
    const MeshRef pine = PineTree();
    const MeshRef oak = RoundTree(paint::Foliage);
    const MeshRef autumn = RoundTree(paint::Autumn);
    const Vector3 origin{0, 0, 0};

    // Groves: a few trees each, so that the ring reads as countryside rather than a plantation.
    constexpr int kGroves = 14;
    for (int g = 0; g < kGroves; ++g) {
        const float groveAngle = 360.0f * static_cast<float>(g) / kGroves + scatter.Between(-8, 8);
        const float groveRadius = scatter.Between(16, 34);
        // The draw is below 1, so the cast gives 0 to 3 and a grove has 2 to 5 trees: a draw of
        // 0.6 gives 2.4, cut to 2, hence 4 trees.
        const int trees = 2 + static_cast<int>(scatter.Next01() * 4);
        for (int t = 0; t < trees; ++t) {
            const float angle = groveAngle + scatter.Between(-7, 7);
            // With the grove's own 16 to 34, a tree stands 13 to 38 from the centre, outside the
            // meadow disc of radius 12.5.
            const float radius = groveRadius + scatter.Between(-3, 4);
            const float size = scatter.Between(0.8f, 1.4f);
            const float pick = scatter.Next01();
            // About half the trees are pines, 35 in 100 are green round trees and 15 in 100 autumn
            // ones. The merged meshes bring their own colours, so none is set here.
            parts.push_back({.mesh = pick < 0.5f ? pine : (pick < 0.85f ? oak : autumn),
                             .position = OnCircle(origin, angle, radius),
                             .rotation = {0, scatter.Between(0, 360), 0},
                             .scale = {size, size * scatter.Between(0.9f, 1.2f), size}});
        }
    }

    // The scale leaves a half-height of 0.32 to 0.64 while the centre is only 0.2 above the
    // ground, so the boulders are partly sunk and do not seem to float.
    const MeshRef boulder = Meshes::Sphere(0.8f, 6, 4);
    for (int i = 0; i < 12; ++i)
        parts.push_back(
            {.mesh = boulder,
             .position = OnCircle(origin, scatter.Between(0, 360), scatter.Between(14, 30), 0.2f),
             .rotation = {scatter.Between(0, 40), scatter.Between(0, 360), 0},
             .scale = {scatter.Between(0.6f, 1.5f), scatter.Between(0.4f, 0.8f), scatter.Between(0.6f, 1.3f)},
             .color = paint::Boulder});

    struct Farm {
        float angle, radius, turn;
        Color walls, roof;
    };
    // Placed by hand without the generator, so a farm can be moved without disturbing the rest.
    // The numbers are degrees round the circle, distance from the centre and the house's turn in
    // degrees.
    const Farm farms[] = {{35, 30, 20, paint::Wall, paint::Roof},
                          {160, 36, -35, paint::Barn, paint::RoofDark},
                          {250, 28, 70, paint::Wall, paint::RoofDark}};
    for (const Farm& farm : farms)
        parts.push_back({.mesh = House(farm.walls, farm.roof),
                         .position = OnCircle(origin, farm.angle, farm.radius),
                         .rotation = {0, farm.turn, 0}});

    // A unit sphere, so the scale gives the hill's size directly. Sinking the centre by 0.15 of
    // the size leaves a low dome: size 30 with a height factor of 0.3 has its top at 9 - 4.5 =
    // 4.5.
    const MeshRef hill = Meshes::Sphere(1, 10, 5);
    for (int i = 0; i < 16; ++i) {
        const float size = scatter.Between(22, 40);
        const bool far = i % 2 == 1;
        parts.push_back(
            {.mesh = hill,
             .position = OnCircle(origin, 22.5f * static_cast<float>(i) + scatter.Between(-6, 6),
                                  far ? scatter.Between(120, 150) : scatter.Between(75, 95), -size * 0.15f),
             .scale = {size, size * scatter.Between(0.25f, 0.4f), size * scatter.Between(0.7f, 1)},
             .color = far ? paint::HillFar : paint::Hill});
    }

    // Both cones are as high as their radius, so their slopes agree. The cap spans 0.21 to 0.51
    // while the mountain's tip is at 0.5, so the snow lies just outside the rock and covers it.
    const MeshRef peak = Meshes::Merge({
        {.mesh = Meshes::Cone(1, 1, 7), .color = paint::Mountain},
        {.mesh = Meshes::Cone(0.3f, 0.3f, 7), .position = {0, 0.36f, 0}, .color = paint::Snow},
    });
    for (int i = 0; i < 11; ++i) {
        const float height = scatter.Between(45, 80);
        parts.push_back({.mesh = peak,
                         .position = OnCircle(origin, 33 * static_cast<float>(i) + scatter.Between(-10, 10),
                                              scatter.Between(210, 240), height * 0.5f - 2),
                         .rotation = {0, scatter.Between(0, 360), 0},
                         .scale = {height * scatter.Between(0.8f, 1.2f), height, height}});
    }
}

// The flight circle: a sandy track with pale edges, on which the targets stand.
void AddTrack(std::vector<MeshPart>& parts) {
    constexpr float kRadius = 6.8f;
    // The rings are squashed nearly flat and stacked so that their tops differ: the meadow's is at
    // 0.008, the track's at 0.01 + 0.017 = 0.027 and the edges' at 0.015 + 0.024 = 0.039. At equal
    // heights they would flicker.
    parts.insert(parts.end(), {
                                  {.mesh = Meshes::Torus(kRadius, 0.85f, 64, 8),
                                   .position = {0, 0.01f, 0},
                                   .scale = {1, 0.02f, 1},
                                   .color = paint::Track},
                                  {.mesh = Meshes::Torus(kRadius + 0.85f, 0.08f, 64, 4),
                                   .position = {0, 0.015f, 0},
                                   .scale = {1, 0.3f, 1},
                                   .color = paint::TrackEdge},
                                  {.mesh = Meshes::Torus(kRadius - 0.85f, 0.08f, 64, 4),
                                   .position = {0, 0.015f, 0},
                                   .scale = {1, 0.3f, 1},
                                   .color = paint::TrackEdge},
                              });
}

// The footing of the mast the arm turns on: a stepped concrete plinth with a hazard band.
void AddPylon(std::vector<MeshPart>& parts) {
    // The upper cylinders start slightly inside the ones below, so no gap shows. The hazard band
    // is 0.02 wider in radius than the step it wraps; with equal radii the two surfaces would
    // coincide.
    parts.insert(
        parts.end(),
        {
            {.mesh = Meshes::Cylinder(1.5f, 0.3f, 8), .position = {0, 0.15f, 0}, .color = paint::Concrete},
            {.mesh = Meshes::Cylinder(0.9f, 0.35f, 8), .position = {0, 0.47f, 0}, .color = paint::Concrete},
            {.mesh = Meshes::Cylinder(0.92f, 0.12f, 8), .position = {0, 0.5f, 0}, .color = paint::Hazard},
            {.mesh = Meshes::Cylinder(0.3f, 1.4f, 8), .position = {0, 1.3f, 0}, .color = paint::Concrete},
        });
}

// Keeps a camera at a fixed place relative to the helicopter's position on its circle: `behind`
// degrees back along its travel (which goes towards decreasing angles), looking at a point `ahead`
// degrees further on. Heights follow the helicopter's by the given fractions.
struct OrbitView {
    float behind = 0;
    float radius = 10;
    float height = 5;
    // 0 holds the camera at its height and 1 lifts it as much as the helicopter: height 5.5, a
    // fraction of 0.5 and a helicopter 4 up put it at 7.5.
    float heightFollow = 0;
    float ahead = 0;
    float lookRadius = 6.8f;
    float lookHeight = 1;
    float lookFollow = 0;
};

// Uses the target's direction from the centre and its height, but not its distance, so the camera
// keeps to its own radius whatever the helicopter's is.
class OrbitFollower : public rb::Component {
  public:
    OrbitFollower(rb::Handle<rb::GameObject> target, Vector3 center, OrbitView view)
        : target_(std::move(target)), center_(center), view_(view) {}

    void Start() override { Follow(); }
    void Update() override { Follow(); }

  private:
    void Follow() {
        // Without a target the camera stays where it last was.
        if (!target_) return;
        const Vector3 at = target_->transform().position();
        const float angle = rb::Degrees(rb::Atan2(at.z - center_.z, at.x - center_.x));
        const float height = at.y - center_.y;
        rb::Transform& t = transform();
        // Travel lowers the angle, so `behind` is added and `ahead` subtracted: with the
        // helicopter at 90 degrees the main camera stands at 118 and looks towards 35. The
        // position is set first because LookAt aims from where the camera then stands.
        t.SetPosition(OnCircle(center_, angle + view_.behind, view_.radius,
                               view_.height + view_.heightFollow * height));
        t.LookAt(OnCircle(center_, angle - view_.ahead, view_.lookRadius,
                          view_.lookHeight + view_.lookFollow * height));
    }

    rb::Handle<rb::GameObject> target_;
    Vector3 center_;
    OrbitView view_;
};

}  // namespace

void AddWorld(rb::Scene& scene, Vector3 center) {
    // The fog has the colour of the sky's horizon, so that distant scenery fades into it; change
    // the two together.
    scene.CreateRoot({.name = "Sun", .rotation = {48, -35, 0}})
        .Add<rb::DirectionalLight>({.color = {1, 0.96f, 0.88f, 1},
                                    .intensity = 0.8f,
                                    .ambient = {0.50f, 0.54f, 0.62f, 1},
                                    .skyZenith = {0.30f, 0.56f, 0.92f, 1},
                                    .skyHorizon = {0.80f, 0.89f, 0.97f, 1},
                                    .fogColor = {0.80f, 0.89f, 0.97f, 1},
                                    .fogStart = 45,
                                    .fogEnd = 300});

    // The ground, the track, the mast's footing and the scenery never move: one mesh, one draw
    // call, built once for every level the program plays.
    static rb::MeshCache models;
    // The build takes nothing from the arguments, so the one mesh serves any centre, which the
    // root's position applies below. Anything that differs between levels must stay out of this
    // function, or later levels would show the first one's.
    const rb::CachedMesh& land = models.Get("world", [] {
        std::vector<MeshPart> parts = {
            {.mesh = Meshes::Cylinder(320, 0.2f, 48), .position = {0, -0.1f, 0}, .color = paint::Grass},
            {.mesh = Meshes::Cylinder(12.5f, 0.008f, 48), .position = {0, 0.004f, 0}, .color = paint::Meadow},
        };
        AddTrack(parts);
        AddPylon(parts);
        AddScenery(parts);
        return Meshes::Merge(parts);
    });
    scene.CreateRoot({.name = "World", .position = center}).Add<rb::MeshRenderer>({.mesh = land.mesh});
}

CameraManagement& AddGameCameras(rb::Scene& scene, const GameCamerasDesc& desc) {
    struct View {
        const char* name;
        float fieldOfView;
        OrbitView orbit;
    };
    // This order becomes the order of the CameraManagement's list, so moving a view changes the
    // index it has there. The side view leaves `behind`, `ahead` and both follow fractions at 0:
    // it stays abreast of the helicopter, at a constant 13 above the centre.
    const View views[] = {
        {kMainCameraName,
         55,
         {.behind = 28,
          .radius = 13.5f,
          .height = 5.5f,
          .heightFollow = 0.5f,
          .ahead = 55,
          .lookRadius = 5,
          .lookHeight = 0.5f,
          .lookFollow = 0.4f}},
        {kChaseCameraName,
         60,
         {.behind = 24,
          .radius = 8.2f,
          .height = 1.6f,
          .heightFollow = 1,
          .ahead = 22,
          .lookRadius = 6.2f,
          .lookHeight = 0.2f,
          .lookFollow = 1}},
        {kSideCameraName, 50, {.radius = 21, .height = 13, .lookRadius = 2, .lookHeight = 0}},
    };

    rb::GameObject& root = scene.CreateRoot({.name = "Cameras"});
    CameraManagementDesc cameras{._btn_m = desc.mainButton, ._btn_s = desc.secondaryButton};
    for (const View& view : views) {
        rb::GameObject& object = root.AddChild({.name = view.name});
        auto& camera =
            object.Add<rb::Camera>({.fieldOfView = view.fieldOfView, .nearClip = 0.3f, .farClip = 600});
        object.Add<OrbitFollower>(desc.helicopter, desc.center, view.orbit);
        cameras._cam.emplace_back(&camera);
    }
    // Added last, since the component is given the finished list of cameras.
    return root.Add<CameraManagement>(cameras);
}
