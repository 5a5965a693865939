/*
 * Checks the render components through what they report, without drawing a frame: material colours
 * and keywords, particle counts and positions, and the matrices and screen points of cameras.
 * Components other than bare materials are added to objects in the scene of a local engine, so the
 * references the tests hold are good while that engine lives. Particles are moved on either by
 * calling Simulate with exact times, or by stepping the engine, which brings in the global time
 * scale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace {

using rb::Color;
using rb::Material;

TEST(Material, ColoursAndTheEmissionKeyword) {
    Material material;
    EXPECT_EQ(material.GetColor("_Color"), rb::colors::White);
    EXPECT_EQ(material.GetColor("_Unknown"), rb::colors::Black);
    EXPECT_FALSE(material.isEmissive());

    const Color green{0, 0.9f, 0, 1};
    material.SetColor("_Color", green);
    material.EnableKeyword("_EMISSION");
    // Enabled a second time on purpose: keywords behave as a set and not as a counter, so the one
    // disable below has to be enough.
    material.EnableKeyword("_EMISSION");
    EXPECT_TRUE(material.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(material.emissionColor(), green)
        << "without _EmissionColor the surface glows in its own colour";

    material.SetColor("_EmissionColor", rb::colors::Yellow);
    EXPECT_EQ(material.emissionColor(), rb::colors::Yellow);
    EXPECT_EQ(material.GetColor("_Color"), green);

    material.DisableKeyword("_EMISSION");
    EXPECT_FALSE(material.IsKeywordEnabled("_EMISSION")) << "enabled twice, one disable turns it off";
    // Disabling a keyword that is already off must be harmless.
    material.DisableKeyword("_EMISSION");
}

TEST(MeshRenderer, EachRendererOwnsItsMaterialAndMayStartGlowing) {
    rb::Engine engine;
    rb::GameObject& root = engine.scene().CreateRoot({.name = "root"});
    auto& plain = root.AddChild({.name = "a"}).Add<rb::MeshRenderer>({.color = rb::colors::Red});
    auto& glowing = root.AddChild({.name = "b"})
                        .Add<rb::MeshRenderer>({.color = rb::colors::Red, .emission = rb::colors::Orange});
    plain.material().SetColor("_Color", rb::colors::Blue);

    // Both renderers started from the same red, so a material shared between them would now be
    // blue here.
    EXPECT_EQ(glowing.material().color(), rb::colors::Red);
    EXPECT_FALSE(plain.material().isEmissive());
    EXPECT_TRUE(glowing.material().isEmissive());
    EXPECT_EQ(glowing.material().emissionColor(), rb::colors::Orange);
}

// GoogleTest builds a new fixture for each test, so every particle test starts with its own engine
// and an empty scene.
class ParticleSystemTest : public testing::Test {
  protected:
    // The object stands away from the origin, at (5, 1, 0), so that a test can tell world
    // positions from positions relative to the emitter. The reference returned belongs to the
    // fixture's engine.
    rb::ParticleSystem& Add(rb::ParticleSettings settings) {
        return engine.scene()
            .CreateRoot({.name = "fx", .position = {5, 1, 0}})
            .Add<rb::ParticleSystem>(settings);
    }
    rb::Engine engine;
};

TEST_F(ParticleSystemTest, PlayEmitsAtItsRateAndStopLetsTheLiveParticlesFade) {
    auto& fx = Add({.emissionRate = 10, .burst = 3, .lifetime = 1, .speed = 2, .playOnAwake = false});
    EXPECT_FALSE(fx.isPlaying());
    fx.Simulate(1);
    EXPECT_TRUE(fx.particles().empty()) << "nothing comes before Play";

    fx.Play();
    EXPECT_TRUE(fx.isPlaying());
    // Play itself emits the burst: no time has been simulated yet.
    EXPECT_EQ(fx.particles().size(), 3u) << "the burst";
    for (int i = 0; i < 5; ++i)
        fx.Simulate(0.1f);
    // Five steps of 0.1 s at 10 a second add 5 to the burst of 3, which makes 8. Adding up 0.1f
    // may fall just short of the last one, so 7 passes too.
    EXPECT_GE(fx.particles().size(), 7u);
    EXPECT_LE(fx.particles().size(), 8u);
    for (const rb::Particle& p : fx.particles()) {
        EXPECT_GE(p.position.y, 1.0f) << "particles travel up from the object";
        // The farthest a particle can be after 0.5 s at speed 2, with room for a speed a quarter
        // above the setting: 2 * 1.25 * 0.5 = 1.25, plus 0.01 for rounding.
        EXPECT_LT(glm::distance(p.position, rb::Vector3{5, 1, 0}), 2 * 1.25f * 0.5f + 0.01f);
    }

    fx.Stop();
    EXPECT_FALSE(fx.isPlaying());
    const std::size_t alive = fx.particles().size();
    fx.Simulate(0.05f);
    EXPECT_EQ(fx.particles().size(), alive) << "stopping emits no more but keeps the live ones";
    // Two seconds outlast the lifetime of 1, so the particles left alive by Stop must all have
    // gone.
    fx.Simulate(2);
    EXPECT_TRUE(fx.particles().empty());
}

TEST_F(ParticleSystemTest, AOneShotEffectEndsByItselfOnceItsLastParticleHasGone) {
    auto& fx =
        Add({.emissionRate = 20, .lifetime = 0.5f, .loop = false, .duration = 0.25f, .playOnAwake = false});
    fx.Play();
    fx.Simulate(0.2f);
    EXPECT_TRUE(fx.isPlaying());
    // This step crosses the end of emission at 0.25 s, and just its first 0.05 s may emit. The
    // total is 20 * 0.25 = 5, where the whole 0.4 s would give 8. The oldest particle is still
    // younger than its lifetime of 0.5.
    fx.Simulate(0.2f);
    EXPECT_TRUE(fx.isPlaying()) << "emission is over, but particles are still alive";
    const std::size_t emitted = fx.particles().size();
    EXPECT_EQ(emitted, 5u) << "emits for its duration only";
    fx.Simulate(1);
    EXPECT_FALSE(fx.isPlaying());
}

TEST_F(ParticleSystemTest, PlaysOnAwakeCapsItsParticlesAndChangesColourAndSizeOverLife) {
    auto& fx = Add({.emissionRate = 1000,
                    .lifetime = 2,
                    .startSize = 1,
                    .endSize = 3,
                    .startColor = rb::colors::White,
                    .endColor = {1, 0, 0, 0},
                    .maxParticles = 50});
    EXPECT_TRUE(fx.isPlaying());
    // A second at this rate asks for 1000 particles and none is old enough to die, so the count
    // rests on the cap alone.
    fx.Simulate(1);
    EXPECT_EQ(fx.particles().size(), 50u);
    // Made by hand, not taken from the system: age 1 of 2 is a fraction of 0.5, so size goes from
    // 1 to 3 through 2, and green, blue and alpha from 1 to 0 through 0.5.
    const rb::Particle halfway{.age = 1, .lifetime = 2};
    EXPECT_FLOAT_EQ(fx.SizeOf(halfway), 2);
    EXPECT_EQ(fx.ColorOf(halfway), (Color{1, 0.5f, 0.5f, 0.5f}));
}

TEST_F(ParticleSystemTest, TheGameClockDrivesItAndAPauseFreezesIt) {
    auto& fx = Add(rb::particles::Smoke());
    engine.StepFrame(0.5f);
    const std::size_t afterHalfASecond = fx.particles().size();
    EXPECT_GT(afterHalfASecond, 0u);
    // The time scale is global and outlives this engine, so it is set back to 1 at the end, or
    // later tests would run with time stopped.
    rb::Time::SetTimeScale(0);
    const rb::Vector3 before = fx.particles().front().position;
    engine.StepFrame(0.5f);
    EXPECT_EQ(fx.particles().size(), afterHalfASecond);
    EXPECT_EQ(fx.particles().front().position, before);
    rb::Time::SetTimeScale(1);
}

TEST(Camera, ProjectsWorldPointsIntoItsViewportRectangle) {
    rb::Engine engine;
    // At the origin looking along +z: the point straight ahead lands in the middle of its rectangle.
    auto& main = engine.scene().CreateRoot({.name = "main"}).Add<rb::Camera>();
    auto& inset = engine.scene().CreateRoot({.name = "inset"}).Add<rb::Camera>({.rect = {0, 0, 0.2f, 0.2f}});

    const rb::Vector3 ahead = main.WorldToScreenPoint({0, 0, 10}, 1000, 500);
    EXPECT_NEAR(ahead.x, 500, 0.5f);
    EXPECT_NEAR(ahead.y, 250, 0.5f);
    // z is the distance along the view in world units, not a depth between 0 and 1; a point behind
    // the camera gets a negative one.
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    // The inset is 0.2 * 1000 = 200 pixels wide from the left edge, so its middle is at 100.
    EXPECT_NEAR(inset.WorldToScreenPoint({0, 0, 10}, 1000, 500).x, 100, 0.5f);

    // Left-handed: +x is to the right, +y up, on the screen.
    const rb::Vector3 rightUp = main.WorldToScreenPoint({1, 1, 10}, 1000, 500);
    EXPECT_GT(rightUp.x, 500);
    EXPECT_GT(rightUp.y, 250);
    EXPECT_LT(main.WorldToScreenPoint({0, 0, -3}, 1000, 500).z, 0) << "behind the camera";

    EXPECT_EQ(inset.PixelRect(1000, 500), glm::ivec4(0, 0, 200, 100));
}

// A shake turns the picture only: what the game reads of the camera stays where the camera is.
TEST(Camera, AShakeTurnsTheDrawnViewAlone) {
    rb::Engine engine;
    auto& camera = engine.scene().CreateRoot({.name = "main"}).Add<rb::Camera>();
    const glm::mat4 still = camera.DrawnViewMatrix();
    camera.drawnShake = {0, 2, 0};
    const glm::vec4 ahead = camera.DrawnViewMatrix() * glm::vec4(0, 0, 10, 1);
    // The shake is in degrees. Two degrees about the vertical axis move a point 10 ahead by 10 *
    // sin(2°), about 0.35, to the left.
    EXPECT_NEAR(ahead.x, -10 * std::sin(rb::Radians(2.0f)), 1e-4f) << "turned right, the point moves left";
    EXPECT_NE(camera.DrawnViewMatrix(), still);
    EXPECT_EQ(camera.ViewMatrix(), still);
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 0, 10}, 1000, 500).x, 500, 0.5f);
}

}  // namespace
