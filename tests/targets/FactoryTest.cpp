/*
 * Checks how the target factory hands out slots, remembers which target is the landing pad and
 * lets its targets go, then builds the shipped levels with it. The fixture tests feed hand-made
 * records to Crea and read the outcome back through target, count and baseSlot. The level test
 * does without the fixture: it makes a fresh harness and factory for each level and works out the
 * expected positions itself, from the record alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Script/LoaderScene.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "platform/render/MeshRenderer.h"
#include "tests/targets/TargetScene.h"

namespace {

using Nome = Bersaglio::Nome;
using Tipo = Bersaglio::Tipo;

class Factory : public TargetScene {
  protected:
    void SetUp() override { MakeScene(); }

    // Reads the light as canLand() on the shown model. It checks no pointer on the way, so the
    // slot must hold a live target that has a model.
    bool Lit(std::int32_t slot) const {
        const Bersaglio* target = factory.target(slot)->GetComponent<Bersaglio>();
        return target->model()->GetComponent<Base>()->canLand();
    }
};

TEST_F(Factory, IdsFollowCreationAndSkipEmptyRecords) {
    factory.Crea(Record(Tipo::Fisso, Nome::Fisso_Base, 30));
    // An empty record uses up no slot, so the target after it gets id 1, not 2.
    factory.Crea(StrBersaglio{});
    factory.Crea(Record(Tipo::Mobile, Nome::Mobile_AstaAlta, 60));
    factory.Crea(Record(Tipo::Score, Nome::Score_PlusSec, 90));
    ASSERT_EQ(factory.count(), 3);
    const char* names[] = {"Fisso_Base", "Mobile_AstaAlta", "Score_PlusSec"};
    for (std::int32_t slot = 0; slot < 3; ++slot) {
        const Bersaglio* target = factory.target(slot)->GetComponent<Bersaglio>();
        EXPECT_EQ(target->targetId(), slot);
        EXPECT_EQ(target->model()->name(), names[slot]);
        EXPECT_EQ(target->model()->GetComponent<Base>()->targetId(), slot);
    }
    EXPECT_EQ(factory.target(3), nullptr);
    EXPECT_EQ(factory.baseSlot(), 0);
    EXPECT_EQ(factory.GetBaseAngle(), 30);
}

TEST_F(Factory, TheLastPadCreatedIsThePad) {
    factory.Crea(Record(Tipo::Fisso, Nome::Fisso_Base, 30));
    factory.Crea(Record(Tipo::Fisso, Nome::Fisso_Base, 200));
    // The second pad has taken over from the first; a rock is no pad, so slot 1 and its angle of
    // 200 stay in place.
    factory.Crea(Record(Tipo::Fisso, Nome::Fisso_Roccia, 100));
    EXPECT_EQ(factory.baseSlot(), 1);
    EXPECT_EQ(factory.GetBaseAngle(), 200);
    factory.BaseMakeOn();
    EXPECT_FALSE(Lit(0));
    EXPECT_TRUE(Lit(1));
    factory.BaseMakeOff();
    EXPECT_FALSE(Lit(1));
}

TEST_F(Factory, PadOperationsWithoutAPadDoNothing) {
    factory.Crea(Record(Tipo::Fisso, Nome::Fisso_Roccia, 100));
    EXPECT_EQ(factory.baseSlot(), -1);
    EXPECT_EQ(factory.GetBaseAngle(), 0);
    // The pad slot is -1 here, which must never reach the table as an index.
    factory.BaseMakeOn();
    factory.BaseMakeOff();
    factory.BaseFxEndLevelOn();
    EXPECT_FALSE(Lit(0));
}

TEST_F(Factory, FullTableRefusesMoreTargets) {
    for (int i = 0; i < Bersagli::maxBersagli; ++i)
        factory.Crea(Record(Tipo::Fisso, Nome::Fisso_Roccia, static_cast<float>(i) * 7));
    ::testing::internal::CaptureStderr();
    // Capturing starts only once the table is full, so the message holds what this one refused
    // call prints.
    factory.Crea(Record(Tipo::Fisso, Nome::Fisso_Base, 45));
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("Fisso_Base is not created"), std::string::npos) << message;
    EXPECT_EQ(factory.count(), Bersagli::maxBersagli);
    // The refused pad did not take the last rock's slot.
    EXPECT_EQ(factory.baseSlot(), -1);
    EXPECT_EQ(factory.GetBaseAngle(), 0);
    factory.BaseMakeOn();
    EXPECT_FALSE(Lit(Bersagli::maxBersagli - 1));
}

TEST_F(Factory, DestroyBersagliTakesEveryTargetAtTheEndOfTheFrame) {
    factory.Crea(Record(Tipo::Fisso, Nome::Fisso_Base, 30));
    factory.Crea(Record(Tipo::InMovimento, Nome::Mov_Cloud, 60));
    factory.DestroyBersagli();
    EXPECT_NE(factory.target(0), nullptr);
    // Destruction waits for the end of the frame: the target is still found just above, and one
    // tick empties both slots.
    Step();
    EXPECT_EQ(factory.target(0), nullptr);
    EXPECT_EQ(factory.target(1), nullptr);
    factory.BaseMakeOn();  // the pad has gone: nothing to light
}

// Every level of the shipped level file, built headless: each target on its circle with its own model, and
// the pad known.
TEST(LevelFile, EveryTargetStandsWhereItsRecordSays) {
    LoaderScene loader;
    const std::int32_t levels = loader.CountLevel();
    ASSERT_GT(levels, 0) << (loader.lastError() ? loader.lastError()->ToString() : "");
    for (std::int32_t level = 1; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(loader.LoadLevel(level)) << loader.lastError()->ToString();
        // The harness resets the registries, so the templates have to be registered after it and
        // before the factory exists. Making them anew also keeps one level's targets out of the
        // next.
        rb::Harness harness;
        RegisterTargetTemplates();
        // Raised by 0.5, so a height measured from zero instead of from the centre would fail.
        const rb::Vector3 centre{0, 0.5f, 0};
        harness.scene().CreateRoot({.name = "Center", .position = centre});
        Bersagli factory;
        std::int32_t slot = 0, pad = -1;
        float padAngle = 0;
        for (const StrBersaglio& record : loader.BersagliData) {
            factory.Crea(record);
            // The factory has been given this record too, but it takes no slot, so slot must not
            // advance.
            if (record._Tipo == Tipo::nd) continue;
            const std::string name(StrBersaglioExtensions::NameOf(record._NomeBersaglio));
            SCOPED_TRACE(name + " in slot " + std::to_string(slot));
            const Bersaglio* target = factory.target(slot)->GetComponent<Bersaglio>();
            // Ends the test on a missing model, which the next line would read through.
            ASSERT_NE(target->model(), nullptr);
            EXPECT_EQ(target->model()->name(), name);
            const float orbit = record._Tipo == Tipo::Mobile        ? 9.0f
                                : record._Tipo == Tipo::InMovimento ? 5.9f
                                                                    : 6.8f;
            // Only moving targets use their altitude; the others are expected at the centre's
            // height whatever the record holds.
            const float height = record._Tipo == Tipo::InMovimento ? record._Altitudine : 0;
            // Angle 0 lies on +x and 90 on +z: a fixed target at 90 is expected at (0, 0.5, 6.8).
            const double radians = record._Posizione * 3.14159265358979 / 180;
            const rb::Vector3 at = target->transform().position();
            EXPECT_NEAR(at.x, centre.x + orbit * std::cos(radians), 1e-3);
            EXPECT_NEAR(at.y, centre.y + height, 1e-4);
            EXPECT_NEAR(at.z, centre.z + orbit * std::sin(radians), 1e-3);
            // A later pad overwrites an earlier one, the same rule the factory follows.
            if (record._NomeBersaglio == Nome::Fisso_Base) {
                pad = slot;
                padAngle = record._Posizione;
            }
            ++slot;
        }
        EXPECT_EQ(factory.count(), slot);
        EXPECT_EQ(factory.baseSlot(), pad);
        EXPECT_NE(pad, -1);
        EXPECT_EQ(factory.GetBaseAngle(), padAngle);
        // Lets the finished level run for a second. Nothing is asserted afterwards, so this shows
        // only trouble that arises while it runs.
        harness.Seconds(1);
    }
}

}  // namespace
