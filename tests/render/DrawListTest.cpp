#include <gtest/gtest.h>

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
        if (!desc.mesh) desc.mesh = rb::Meshes::Box(1, 1, 1);
        rb::GameObject& object = scene().CreateRoot({.name = name, .position = position});
        object.Add<rb::MeshRenderer>(desc);
        return object;
    }
    rb::Engine engine;
};

TEST_F(DrawListTest, BakesVisibleMeshesIntoWorldSpaceBatchesByKind) {
    Box("plain", {10, 0, 0});
    Box("glass", {0, 0, 5}, {.color = {1, 1, 1, 0.5f}});
    Box("hidden", {0, 0, 0}).SetActive(false);
    Box("switched off", {0, 0, 0}).GetComponent<rb::MeshRenderer>()->SetEnabled(false);
    scene().CreateRoot({.name = "no mesh"}).Add<rb::MeshRenderer>();
    rb::GameObject& parent =
        scene().CreateRoot({.name = "parent", .position = {0, 3, 0}, .scale = {2, 2, 2}});
    parent.AddChild({.name = "child", .position = {1, 0, 0}})
        .Add<rb::MeshRenderer>({.mesh = rb::Meshes::Box(1, 1, 1), .emission = rb::colors::Red});

    DrawList frame;
    frame.Collect(scene());
    ASSERT_EQ(frame.opaque.size(), 2u * 36);
    ASSERT_EQ(frame.transparentMeshes.size(), 1u);
    EXPECT_EQ(frame.transparent.size(), 36u);
    EXPECT_NEAR(frame.transparentMeshes[0].center.z, 5, 1e-4f);

    auto bounds = [](const std::vector<rb::LitVertex>& vertices, std::size_t first, std::size_t count) {
        rb::Bounds b{vertices[first].position, vertices[first].position};
        for (std::size_t i = first; i < first + count; ++i) {
            b.min = glm::min(b.min, vertices[i].position);
            b.max = glm::max(b.max, vertices[i].position);
        }
        return b;
    };
    const rb::Bounds plain = bounds(frame.opaque, 0, 36);
    EXPECT_NEAR(plain.center().x, 10, 1e-4f);
    const rb::Bounds child = bounds(frame.opaque, 36, 36);
    EXPECT_NEAR(child.center().x, 2, 1e-4f) << "the parent's scale moves and grows the child";
    EXPECT_NEAR(child.size().y, 2, 1e-4f);
    EXPECT_NEAR(child.center().y, 3, 1e-4f);

    EXPECT_EQ(frame.opaque[0].emission, 0u);
    EXPECT_EQ(frame.opaque[36].emission, rb::PackColor(rb::colors::Red));
}

TEST_F(DrawListTest, ColourAndGlowBothFollowTheModelsPaint) {
    // A white deck with a grey marking, as on the landing pad, lit green.
    const rb::MeshRef pad = rb::Meshes::Merge({
        {.mesh = rb::Meshes::Box(2, 0.2f, 2)},
        {.mesh = rb::Meshes::Box(0.5f, 0.02f, 0.5f), .position = {0, 0.11f, 0}, .color = rb::colors::Gray},
    });
    const rb::Color green{0, 0.8f, 0, 1};
    Box("pad", {0, 0, 0}, {.mesh = pad, .color = green, .emission = green});

    DrawList frame;
    frame.Collect(scene());
    ASSERT_EQ(frame.opaque.size(), 72u);
    EXPECT_EQ(frame.opaque[0].color, rb::PackColor(green));
    EXPECT_EQ(frame.opaque[0].emission, rb::PackColor(green));
    const rb::Color darker{0, 0.4f, 0, 1};
    EXPECT_EQ(frame.opaque[36].color, rb::PackColor(darker));
    EXPECT_EQ(frame.opaque[36].emission, rb::PackColor(darker))
        << "the marking glows less and stays readable";
}

TEST_F(DrawListTest, EachCollectShowsTheMeshesAsTheyAreNowWhatTheyWereBefore) {
    rb::GameObject& moving = Box("moving", {0, 0, 0});
    rb::GameObject& glowing = Box("glowing", {5, 0, 0});
    Box("still", {-5, 0, 0});
    DrawList frame;
    frame.Collect(scene());
    ASSERT_EQ(frame.opaque.size(), 3u * 36);

    moving.transform().SetPosition({0, 2, 0});
    rb::Material& material = glowing.GetComponent<rb::MeshRenderer>()->material();
    material.SetColor("_Color", rb::colors::Red);
    material.EnableKeyword("_EMISSION");
    frame.Collect(scene());
    ASSERT_EQ(frame.opaque.size(), 3u * 36);
    EXPECT_NEAR(frame.opaque[0].position.y, 2, 0.51f) << "moved up with its object";
    EXPECT_EQ(frame.opaque[36].color, rb::PackColor(rb::colors::Red));
    EXPECT_EQ(frame.opaque[36].emission, rb::PackColor(rb::colors::Red));
    EXPECT_NEAR(frame.opaque[72].position.x, -5, 0.51f);

    material.DisableKeyword("_EMISSION");
    rb::Destroy(moving);
    engine.Tick(1.0f / 60);
    Box("new", {0, -3, 0});
    frame.Collect(scene());
    ASSERT_EQ(frame.opaque.size(), 3u * 36);
    EXPECT_EQ(frame.opaque[0].emission, 0u) << "the glow is gone with its keyword";
    EXPECT_LT(frame.opaque[72].position.y, -2.4f) << "a new mesh is baked where it stands";
}

TEST_F(DrawListTest, CamerasComeInDepthOrderAndOnlyWhenEnabled) {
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
    auto shadowAt = [&](float height) {
        heli.transform().SetPosition({0, height, 0});
        DrawList frame;
        frame.Collect(scene());
        return frame.shadows;
    };
    const auto onGround = shadowAt(0.5f);
    const auto high = shadowAt(6.5f);
    ASSERT_EQ(onGround.size(), 6u);
    ASSERT_EQ(high.size(), 6u);
    EXPECT_NEAR(onGround[0].position.y, 0.52f, 1e-4f) << "lies just above the ground";
    EXPECT_LT(high[1].position.x - high[0].position.x, onGround[1].position.x - onGround[0].position.x);
    EXPECT_LT(high[0].color >> 24, onGround[0].color >> 24);
    EXPECT_TRUE(shadowAt(11).empty());
}

TEST_F(DrawListTest, PerCameraPartsFaceTheCameraAndSortFarthestFirst) {
    rb::GameObject& eye = scene().CreateRoot({.name = "eye", .position = {0, 0, -10}});
    auto& camera = eye.Add<rb::Camera>();
    Box("near glass", {0, 0, 0}, {.color = {1, 1, 1, 0.5f}});
    Box("far glass", {0, 0, 20}, {.color = {1, 1, 1, 0.5f}});
    auto& smoke = scene()
                      .CreateRoot({.name = "smoke"})
                      .Add<rb::ParticleSystem>({.burst = 2, .speed = 0, .radius = 3, .playOnAwake = false});
    smoke.Play();
    scene()
        .CreateRoot({.name = "fire"})
        .Add<rb::ParticleSystem>({.burst = 4, .speed = 0, .additive = true, .playOnAwake = false})
        .Play();
    scene()
        .CreateRoot({.name = "label", .position = {0, 2, 0}})
        .Add<rb::WorldText>({.text = "+5", .size = 1});

    DrawList frame;
    frame.Collect(scene());
    std::string error;
    rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
    rb::GlyphAtlas atlas(rb::GlyphAtlas::kAtlasPath, &error);
    ASSERT_FALSE(atlas.empty()) << error;
    rb::CameraDrawList view;
    view.Collect(frame, camera, &atlas);

    ASSERT_EQ(view.transparentOrder.size(), 72u);
    EXPECT_EQ(view.transparentOrder.front(), frame.transparentMeshes[1].first)
        << "the far mesh is drawn first";
    EXPECT_EQ(view.blendedParticles.size(), 2u * 6);
    EXPECT_EQ(view.additiveParticles.size(), 4u * 6);
    auto depth = [&](std::size_t quad) { return view.blendedParticles[quad * 6].position.z; };
    EXPECT_GE(depth(0), depth(1));
    for (const rb::SpriteVertex& v : view.additiveParticles)
        EXPECT_FLOAT_EQ(v.position.z, 0) << "faces the camera";

    ASSERT_EQ(view.text.size(), 2u * 6);
    float top = -1e9f;
    float bottom = 1e9f;
    for (const rb::SpriteVertex& v : view.text) {
        top = std::max(top, v.position.y);
        bottom = std::min(bottom, v.position.y);
        EXPECT_FLOAT_EQ(v.position.z, 0);
    }
    EXPECT_NEAR((top + bottom) * 0.5f, 2, 0.3f) << "centred on its object";
    EXPECT_NEAR(top - bottom, 1, 0.3f) << "as tall as its size";
}

}  // namespace
