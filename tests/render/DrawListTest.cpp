/*
 * Checks what is gathered from a scene for one frame before anything is drawn. DrawList::Collect()
 * sorts visible meshes into instanced batches and a transparent list, and takes cameras, shadows
 * and particles along. CameraDrawList::Collect() then builds, from that list and one camera, the
 * parts that depend on the viewpoint: sorted transparent meshes, blended particles and text. The
 * tests place objects at known spots, collect, and read positions back out of the instance data
 * with Place().
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/Resources.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WorldText.h"

namespace {

using rb::DrawList;
using rb::Vector3;

class DrawListTest : public testing::Test {
  protected:
    rb::Scene& scene() { return engine.scene(); }
    rb::GameObject& Box(const char* name, Vector3 position, rb::MeshRendererDesc desc = {}) {
        // A box without a given mesh gets a new one of its own. Batches go by mesh identity and
        // not by shape, so it never joins a batch of the shared box.
        if (!desc.mesh) desc.mesh = rb::Meshes::Box(1, 1, 1);
        rb::GameObject& object = scene().CreateRoot({.name = name, .position = position});
        object.Add<rb::MeshRenderer>(desc);
        return object;
    }
    rb::Engine engine;
};

// Where an instance puts a point of its mesh.
Vector3 Place(const rb::MeshInstance& instance, Vector3 point) {
    const glm::vec4 p{point, 1};
    // The rows form a 3x4 matrix, and the 1 added to the point brings in each row's last number as
    // the offset. A row of 1, 0, 0, 10 puts the mesh's origin at x = 10.
    return {glm::dot(instance.rows[0], p), glm::dot(instance.rows[1], p), glm::dot(instance.rows[2], p)};
}

TEST_F(DrawListTest, GathersVisibleMeshesAsInstancesBatchedByMesh) {
    const rb::MeshRef shared = rb::Meshes::Box(1, 1, 1);
    Box("plain", {10, 0, 0}, {.mesh = shared});
    // The same shape as the shared box but another mesh, hence the second batch.
    Box("other mesh", {0, 0, -5});
    // An alpha below one sends it to the transparent list, although it uses the shared mesh.
    Box("glass", {0, 0, 5}, {.mesh = shared, .color = {1, 1, 1, 0.5f}});
    // This object and the next two must leave no trace: one is inactive, one has its renderer off,
    // and one has no mesh.
    Box("hidden", {0, 0, 0}, {.mesh = shared}).SetActive(false);
    Box("switched off", {0, 0, 0}, {.mesh = shared}).GetComponent<rb::MeshRenderer>()->SetEnabled(false);
    scene().CreateRoot({.name = "no mesh"}).Add<rb::MeshRenderer>();
    // The child sits at local x = 1 under a parent scaled by 2 and raised by 3, so it lands at (2,
    // 3, 0) and its unit height becomes 2.
    rb::GameObject& parent =
        scene().CreateRoot({.name = "parent", .position = {0, 3, 0}, .scale = {2, 2, 2}});
    parent.AddChild({.name = "child", .position = {1, 0, 0}})
        .Add<rb::MeshRenderer>({.mesh = shared, .emission = rb::colors::Red});

    DrawList frame;
    frame.Collect(scene());
    ASSERT_EQ(frame.batches.size(), 2u);
    ASSERT_EQ(frame.instances.size(), 3u);
    const rb::MeshBatch& boxes = frame.batches[0];
    EXPECT_EQ(boxes.mesh, shared);
    EXPECT_EQ(boxes.first, 0u);
    EXPECT_EQ(boxes.count, 2u) << "every object drawing the shared mesh is one instance of one batch";
    // Instances lie batch by batch, not in order of creation: the plain box and the child fill
    // places 0 and 1, and the other mesh follows at 2.
    EXPECT_EQ(frame.batches[1].first, 2u);
    EXPECT_EQ(frame.batches[1].count, 1u);

    ASSERT_EQ(frame.transparent.size(), 1u);
    EXPECT_NEAR(frame.transparent[0].center.z, 5, 1e-4f);
    EXPECT_EQ(frame.transparent[0].instance.tint, rb::PackColor16({1, 1, 1, 0.5f}));

    const rb::MeshInstance& plain = frame.instances[0];
    const rb::MeshInstance& child = frame.instances[1];
    EXPECT_NEAR(Place(plain, {0, 0, 0}).x, 10, 1e-4f);
    EXPECT_NEAR(Place(child, {0, 0, 0}).x, 2, 1e-4f) << "the parent's scale moves and grows the child";
    EXPECT_NEAR(Place(child, {0, 0.5f, 0}).y - Place(child, {0, -0.5f, 0}).y, 2, 1e-4f);
    EXPECT_NEAR(Place(child, {0, 0, 0}).y, 3, 1e-4f);

    EXPECT_EQ(plain.tint, rb::PackColor16(rb::colors::White));
    EXPECT_EQ(plain.glow, (std::array<std::uint16_t, 4>{})) << "no glow without the emission keyword";
    EXPECT_EQ(child.glow, rb::PackColor16(rb::colors::Red));
}

TEST_F(DrawListTest, MirroredInstancesAreBatchedApartFromTheirMesh) {
    const rb::MeshRef shared = rb::Meshes::Box(1, 1, 1);
    Box("left", {-2, 0, 0}, {.mesh = shared});
    // One negative scale turns the mesh inside out and reverses the winding of its triangles, so
    // it cannot share a batch with unmirrored instances. The half turn below leaves the winding as
    // it is.
    scene()
        .CreateRoot({.name = "mirror", .position = {2, 0, 0}, .scale = {-1, 1, 1}})
        .Add<rb::MeshRenderer>({.mesh = shared});
    scene().CreateRoot({.name = "turned", .rotation = {0, 180, 0}}).Add<rb::MeshRenderer>({.mesh = shared});

    DrawList frame;
    frame.Collect(scene());
    ASSERT_EQ(frame.batches.size(), 2u);
    EXPECT_FALSE(frame.batches[0].mirrored);
    EXPECT_EQ(frame.batches[0].count, 2u) << "a turn is no mirror";
    EXPECT_TRUE(frame.batches[1].mirrored);
    EXPECT_EQ(frame.batches[1].count, 1u);
}

TEST_F(DrawListTest, EachCollectShowsTheMeshesAsTheyAreNowWhatTheyWereBefore) {
    const rb::MeshRef shared = rb::Meshes::Box(1, 1, 1);
    rb::GameObject& moving = Box("moving", {0, 0, 0}, {.mesh = shared});
    rb::GameObject& glowing = Box("glowing", {5, 0, 0}, {.mesh = shared});
    Box("still", {-5, 0, 0}, {.mesh = shared});
    // The same list is collected into three times, because leftovers from an earlier frame would
    // show only on reuse.
    DrawList frame;
    frame.Collect(scene());
    ASSERT_EQ(frame.instances.size(), 3u);
    // A copy and not a reference, since the next Collect() rewrites the instances.
    const rb::MeshInstance still = frame.instances[2];

    moving.transform().SetPosition({0, 2, 0});
    rb::Material& material = glowing.GetComponent<rb::MeshRenderer>()->material();
    material.SetColor("_Color", rb::colors::Red);
    material.EnableKeyword("_EMISSION");
    frame.Collect(scene());
    ASSERT_EQ(frame.instances.size(), 3u);
    EXPECT_NEAR(Place(frame.instances[0], {0, 0, 0}).y, 2, 1e-4f) << "moved up with its object";
    EXPECT_EQ(frame.instances[1].tint, rb::PackColor16(rb::colors::Red));
    // The material has no emission colour of its own, so the glow takes the red just set as its
    // colour.
    EXPECT_EQ(frame.instances[1].glow, rb::PackColor16(rb::colors::Red));
    EXPECT_EQ(frame.instances[2], still) << "what did not change reads the same, so it is not sent again";

    material.DisableKeyword("_EMISSION");
    rb::Destroy(moving);
    // The tick lets the destruction take effect before the next object is added. The glowing box
    // then moves up from place 1 to 0, and the new one comes last, at 2.
    engine.Tick(1.0f / 60);
    Box("new", {0, -3, 0}, {.mesh = shared});
    frame.Collect(scene());
    ASSERT_EQ(frame.instances.size(), 3u);
    EXPECT_EQ(frame.instances[0].glow, (std::array<std::uint16_t, 4>{}))
        << "the glow is gone with its keyword";
    EXPECT_NEAR(Place(frame.instances[2], {0, 0, 0}).y, -3, 1e-4f) << "a new object is drawn where it stands";
}

TEST_F(DrawListTest, CamerasComeInDepthOrderAndOnlyWhenEnabled) {
    // Created out of depth order, so the sorted result cannot come from the order of creation. The
    // camera that is switched off shares its depth with the middle one and must still be missing.
    auto& high = scene().CreateRoot({.name = "high"}).Add<rb::Camera>({.depth = 2});
    auto& low = scene().CreateRoot({.name = "low"}).Add<rb::Camera>({.depth = -1});
    auto& off = scene().CreateRoot({.name = "off"}).Add<rb::Camera>({.depth = 0});
    auto& middle = scene().CreateRoot({.name = "middle"}).Add<rb::Camera>({.depth = 0});
    off.SetEnabled(false);

    DrawList frame;
    frame.Collect(scene());
    EXPECT_EQ(frame.cameras, (std::vector<const rb::Camera*>{&low, &middle, &high}));
}

TEST_F(DrawListTest, BlobShadowsShrinkAndFadeWithHeightAndVanishHighUp) {
    rb::GameObject& heli = scene().CreateRoot({.name = "heli"});
    heli.Add<rb::BlobShadow>({.radius = 1, .groundHeight = 0.5f, .opacity = 0.5f, .fadeHeight = 10});
    // Collects into a new list for each height and returns only the shadow's vertices; six of them
    // are two triangles, one flat square.
    auto shadowAt = [&](float height) {
        heli.transform().SetPosition({0, height, 0});
        DrawList frame;
        frame.Collect(scene());
        return frame.shadows;
    };
    const auto onGround = shadowAt(0.5f);
    // Six units above the ground, within the fade height of 10, so the shadow is smaller and
    // fainter but still there. At height 11 it is 10.5 above the ground and past the limit, so
    // nothing is drawn.
    const auto high = shadowAt(6.5f);
    ASSERT_EQ(onGround.size(), 6u);
    ASSERT_EQ(high.size(), 6u);
    EXPECT_NEAR(onGround[0].position.y, 0.52f, 1e-4f) << "lies just above the ground";
    // Vertices 0 and 1 are the ends of one edge along x, so their difference is the shadow's
    // width.
    EXPECT_LT(high[1].position.x - high[0].position.x, onGround[1].position.x - onGround[0].position.x);
    // The shift leaves the top byte of the packed colour, which holds the opacity.
    EXPECT_LT(high[0].color >> 24, onGround[0].color >> 24);
    EXPECT_TRUE(shadowAt(11).empty());
}

TEST_F(DrawListTest, PerCameraPartsFaceTheCameraAndSortFarthestFirst) {
    // The eye looks along +z from z = -10, so a greater z is always farther away. The panes are
    // created out of that order, and one has a mesh of its own.
    rb::GameObject& eye = scene().CreateRoot({.name = "eye", .position = {0, 0, -10}});
    auto& camera = eye.Add<rb::Camera>();
    const rb::MeshRef glass = rb::Meshes::Box(1, 1, 1);
    Box("near glass", {0, 0, 0}, {.mesh = glass, .color = {1, 1, 1, 0.5f}});
    Box("far glass", {0, 0, 20}, {.mesh = glass, .color = {1, 1, 1, 0.5f}});
    Box("middle pane", {0, 0, 10}, {.color = {1, 1, 1, 0.5f}});
    Box("farthest glass", {0, 0, 30}, {.mesh = glass, .color = {1, 1, 1, 0.5f}});
    auto& smoke = scene()
                      .CreateRoot({.name = "smoke"})
                      .Add<rb::ParticleSystem>({.burst = 2, .speed = 0, .radius = 3, .playOnAwake = false});
    // Two particles at rest, scattered within the radius, so their depths differ from run to run
    // and only their order can be checked.
    smoke.Play();
    scene()
        .CreateRoot({.name = "fire"})
        .Add<rb::ParticleSystem>({.burst = 4, .speed = 0, .additive = true, .playOnAwake = false})
        .Play();
    scene()
        .CreateRoot({.name = "label", .position = {0, 2, 0}})
        .Add<rb::WorldText>({.text = "+H", .size = 1});

    DrawList frame;
    // The shared list must be collected before the camera's view, which is built from it.
    frame.Collect(scene());
    std::string error;
    // The folder has to be set before the atlas is read; without glyphs the label would give no
    // text vertices to measure.
    rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
    rb::GlyphAtlas atlas(rb::GlyphAtlas::kAtlasPath, &error);
    ASSERT_FALSE(atlas.empty()) << error;
    rb::CameraDrawList view;
    view.Collect(frame, camera, &atlas);

    ASSERT_EQ(view.transparentInstances.size(), 4u);
    auto depthOf = [&](std::size_t i) { return Place(view.transparentInstances[i], {0, 0, 0}).z; };
    EXPECT_EQ(std::vector<float>({depthOf(0), depthOf(1), depthOf(2), depthOf(3)}),
              std::vector<float>({30, 20, 10, 0}))
        << "farthest first";
    // Order goes before batching, as blending needs the farthest pane drawn first. The glass at 30
    // and 20 forms one batch, the pane at 10 the next, and the glass at 0 needs a third, though
    // its mesh is that of the first.
    ASSERT_EQ(view.transparentBatches.size(), 3u) << "the pane of its own mesh splits the glass";
    EXPECT_EQ(view.transparentBatches[0].count, 2u);
    EXPECT_EQ(view.transparentBatches[0].mesh, glass);
    EXPECT_EQ(view.transparentBatches[1].first, 2u);
    EXPECT_EQ(view.transparentBatches[2].first, 3u);

    ASSERT_EQ(view.blendedParticles.size(), 2u);
    EXPECT_GE(view.blendedParticles[0].center.z, view.blendedParticles[1].center.z);
    // Adding light gives the same sum in any order, so these need no sorting and stay in the
    // shared list.
    EXPECT_EQ(frame.additiveParticles.size(), 4u) << "glowing particles are the same for every camera";

    // Two characters, each a rectangle of two triangles.
    ASSERT_EQ(view.text.size(), 2u * 6);
    float top = -1e9f;
    float bottom = 1e9f;
    for (const rb::SpriteVertex& v : view.text) {
        top = std::max(top, v.position.y);
        bottom = std::min(bottom, v.position.y);
        // The label stands at z = 0 and the camera looks straight along z, so text that faces it
        // lies flat in that plane.
        EXPECT_FLOAT_EQ(v.position.z, 0);
    }
    // The capital's rectangle holds the field's padding below the baseline and as much above.
    const float padding = -atlas.Layout("H", nullptr).at(0).y0 / atlas.capHeight();
    EXPECT_NEAR(bottom + padding, 1.5f, 1e-5f) << "the capital stands from half its size below its object";
    EXPECT_NEAR(top - padding, 2.5f, 1e-5f) << "to half its size above";
}

}  // namespace
