/*
 * Checks what touching each kind of target does: the points it gives, the contact reports it
 * sends, and the colours, effects and landings that follow. A table runs three touches against one
 * target per row, once or more for solid and trigger colliders; the tests after it look at single
 * targets in detail. They set up a scene, make the target, take a physics step so that it reaches
 * its starting state, and then touch its model. What the target sends out gathers in heard until
 * it is cleared.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Script/Strutture/StrBersaglioExtensions.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WorldText.h"
#include "tests/targets/TargetScene.h"

namespace {

using Nome = Bersaglio::Nome;
using Tipo = Bersaglio::Tipo;

StrBersaglio Pole(Nome nome, std::int32_t points, bool onlyOn = false, bool enemy = false) {
    StrBersaglio record = Record(Tipo::Mobile, nome, 0, points);
    record._OnlyOn = onlyOn;
    if (enemy) record._EndSec = 100;  // an enemy from the start for 100 s
    return record;
}

StrBersaglio Bonus(std::int32_t points) {
    StrBersaglio record = Record(Tipo::Score, Nome::Score_PlusSec, 0, points);
    // An end time far beyond the few physics steps a test takes.
    record._EndSec = 100;
    return record;
}

// Three touches, each lasting three physics steps (a contact that begins, then lasts twice).
struct ContactRow {
    // Also becomes the name of the test case, so it has to be unique and made of letters and
    // digits only.
    std::string name;
    StrBersaglio record;
    bool solid;  // both colliders solid; otherwise the probe is a trigger
    // One inner list per touch, holding each points message in order; an empty list means that the
    // touch gives none.
    std::vector<std::vector<std::int32_t>> points;
    int reportsPerTouch;  // reports of a contact that begins
    // A touch of three steps has one beginning and two lasting contacts, hence the 2 in trigger
    // rows that report them. Solid rows all expect 0.
    int staysPerTouch;    // reports of a lasting contact
    // These flags are expected on every report of the row, whether the contact begins or lasts.
    bool destroyer = false, base = false, cloud = false;
    // Collections over all three touches together, not per touch.
    int collections = 0;
};

// Found by googletest when it prints a parameter, so a failure shows the row's name instead of raw
// bytes.
void PrintTo(const ContactRow& row, std::ostream* out) {
    *out << row.name;
}

std::vector<ContactRow> Rows() {
    // A pole switches state at each touch: on for 10 points, off for minus 10, on again for 10.
    const std::vector<std::vector<std::int32_t>> toggles{{10}, {-10}, {10}};
    // An _OnlyOn pole stays on after the first touch, so later touches change nothing and give
    // nothing.
    const std::vector<std::vector<std::int32_t>> once10{{10}, {}, {}};
    const std::vector<std::vector<std::int32_t>> none{{}, {}, {}};
    // Pays at the first and third touch and skips the second, unlike the tree rows, which pay at
    // every touch or once.
    const std::vector<std::vector<std::int32_t>> alternate{{3}, {}, {3}};
    const std::vector<std::vector<std::int32_t>> every{{3}, {3}, {3}};
    const std::vector<std::vector<std::int32_t>> once{{3}, {}, {}};
    // The trailing values are positional: destroyer, base, cloud, collections. The Pad row ends in
    // false, true and so expects base reports; the Bonus row needs three times false before its
    // single collection. An enemy pole differs by collider: solid, it reports and gives no points;
    // as a trigger, it switches like a plain pole and reports nothing.
    std::vector<ContactRow> rows = {
        {"Pole", Pole(Nome::Mobile_AstaAlta, 10), true, toggles, 0, 0},
        {"PoleTrigger", Pole(Nome::Mobile_AstaBassa, 10), false, toggles, 0, 2},
        {"PoleOnlyOn", Pole(Nome::Mobile_AstaMedia, 10, true), true, once10, 0, 0},
        {"PoleOnlyOnTrigger", Pole(Nome::Mobile_AstaMedia, 10, true), false, once10, 0, 2},
        {"EnemyPole", Pole(Nome::Mobile_AstaAlta, 10, false, true), true, none, 1, 0},
        {"EnemyPoleTrigger", Pole(Nome::Mobile_AstaAlta, 10, false, true), false, toggles, 0, 0},
        {"EnemyTree", Pole(Nome::Mobile_Albero, 3, false, true), true, none, 1, 0},
        {"Tree", Pole(Nome::Mobile_Albero, 3), true, every, 0, 0},
        {"TreeTrigger", Pole(Nome::Mobile_Albero, 3), false, every, 0, 2},
        {"TreeOnlyOn", Pole(Nome::Mobile_Albero, 3, true), true, once, 0, 0},
        {"Pad", Record(Tipo::Fisso, Nome::Fisso_Base, 0, 3), false, alternate, 1, 2, false, true},
        {"PadSolid", Record(Tipo::Fisso, Nome::Fisso_Base, 0, 3), true, alternate, 1, 0, false, true},
        {"Rock", Record(Tipo::Fisso, Nome::Fisso_Roccia, 0, 3), false, alternate, 1, 2},
        {"RockSolid", Record(Tipo::Fisso, Nome::Fisso_Roccia, 0, 3), true, alternate, 1, 0},
        {"FixedTree", Record(Tipo::Fisso, Nome::Fisso_Albero, 0, 3), false, every, 1, 2},
        {"Barrel", Record(Tipo::Fisso, Nome::Fisso_BidoneFire, 0, 3), false, alternate, 1, 2, true},
        {"BonfireSolid", Record(Tipo::Fisso, Nome::Fisso_FaloFire, 0, 3), true, alternate, 1, 0, true},
        {"Balloon", Record(Tipo::InMovimento, Nome::Mov_Airballoon, 0, 3), false, once, 1, 2},
        {"Airplane", Record(Tipo::InMovimento, Nome::Mov_Airplane, 0, 3), false, once, 1, 2},
        {"Truck", Record(Tipo::InMovimento, Nome::Mov_Camioncar, 0, 3), false, once, 1, 2},
        {"PoliceCarSolid", Record(Tipo::InMovimento, Nome::Mov_Policecar, 0, 3), true, once, 1, 0},
        {"FireEngine", Record(Tipo::InMovimento, Nome::Mov_Firecar, 0, 3), false, once, 1, 2, true},
        {"Cloud", Record(Tipo::InMovimento, Nome::Mov_Cloud, 0, 3), false, once, 1, 2, false, false, true},
        {"BonusSolid", Bonus(3), true, once, 1, 0},
        {"Bonus", Bonus(3), false, none, 0, 0, false, false, false, 1},
    };
    return rows;
}

class ContactTable : public TargetScene, public ::testing::WithParamInterface<ContactRow> {};

TEST_P(ContactTable, ThreeTouches) {
    const ContactRow& row = GetParam();
    // The probe is a trigger exactly when the row is not solid, and the model's collider is set to
    // match below, so the same kind of record can be tested both ways.
    MakeScene({0, 0, 0}, !row.solid);
    Bersaglio& target = Make(row.record);
    rb::GameObject& model = *target.model();
    model.GetComponent<rb::Collider>()->isTrigger = !row.solid;
    Step();

    int collections = 0;
    for (std::size_t touch = 0; touch < row.points.size(); ++touch) {
        SCOPED_TRACE("touch " + std::to_string(touch + 1));
        // Cleared for each touch, so points and reports are compared touch by touch, while
        // collections add up outside the loop.
        heard.Clear();
        Touch(model);
        // Compares number, order and values, so an extra message fails as surely as a wrong one.
        EXPECT_EQ(heard.points, row.points[touch]);
        int begins = 0, stays = 0;
        for (const Heard::Report& report : heard.reports) {
            (report.stay ? stays : begins)++;
            EXPECT_EQ(report.name, model.name());
            EXPECT_EQ(report.destroyer, row.destroyer);
            EXPECT_EQ(report.base, row.base);
            EXPECT_EQ(report.cloud, row.cloud);
        }
        EXPECT_EQ(begins, row.reportsPerTouch);
        EXPECT_EQ(stays, row.staysPerTouch);
        // Holds for the pad rows too, because nothing here lights the pad.
        EXPECT_EQ(heard.landings, 0);
        collections += static_cast<int>(heard.scores.size());
        for (const auto& [id, points] : heard.scores) {
            EXPECT_EQ(id, target.targetId());
            EXPECT_EQ(points, row.record._Points);
        }
    }
    EXPECT_EQ(collections, row.collections);
}

// Makes one test per row, so a failing target is named and the others still run.
INSTANTIATE_TEST_SUITE_P(WhatAContactDoes, ContactTable, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<ContactRow>& info) { return info.param.name; });

class Contacts : public TargetScene {};

// The path starts at the given object; the result is null when there is no such child.
rb::GameObject* Below(rb::GameObject& from, const char* path) {
    rb::Transform* found = from.transform().Find(path);
    return found ? &found->gameObject() : nullptr;
}

// Dereferences the renderer, so the object has to carry one itself.
rb::Material& MaterialOf(rb::GameObject& object) {
    return object.GetComponent<rb::MeshRenderer>()->material();
}

TEST_F(Contacts, PolePaintsItsStateAndItsBase) {
    MakeScene();
    Bersaglio& pole = Make(Pole(Nome::Mobile_AstaBassa, 10));
    rb::GameObject& model = *pole.model();
    rb::GameObject& onOff = *Below(pole.gameObject(), "Sphere/OnOff");
    Step();
    // The starting state, off, is red and unlit with the effect hidden, while the pole's base is
    // green and lit from the beginning.
    EXPECT_EQ(MaterialOf(model).color(), rb::colors::Red);
    EXPECT_FALSE(MaterialOf(model).isEmissive());
    EXPECT_FALSE(onOff.activeSelf());
    EXPECT_FALSE(Below(pole.gameObject(), "Sphere/Enemy")->activeSelf());
    rb::Material& poleBase = MaterialOf(*Below(pole.gameObject(), "BaseAsta"));
    EXPECT_EQ(poleBase.color(), rb::colors::Green);
    EXPECT_TRUE(poleBase.isEmissive());

    Touch(model);
    EXPECT_EQ(MaterialOf(model).color(), rb::colors::Green);
    EXPECT_TRUE(MaterialOf(model).isEmissive());
    EXPECT_TRUE(onOff.activeSelf());
    // A solid contact gives its points where the shapes met: the probe stood inside the pole's box.
    ASSERT_EQ(heard.pointsAt.size(), 1u);
    // The collider's centre is given in the model's own space, so it is converted to world space
    // before it is compared with the reported point.
    const rb::Vector3 touched = model.transform().TransformPoint(model.GetComponent<rb::Collider>()->center);
    EXPECT_LT(glm::length(heard.pointsAt[0] - touched), 1e-4f);

    // The second touch switches the pole off again and has to undo the colour, the glow and the
    // effect together.
    Touch(model);
    EXPECT_EQ(MaterialOf(model).color(), rb::colors::Red);
    EXPECT_FALSE(MaterialOf(model).isEmissive());
    EXPECT_FALSE(onOff.activeSelf());
}

TEST_F(Contacts, OnlyOnPoleShowsNoEffectAndEnemyKeepsItsColour) {
    MakeScene();
    Bersaglio& onlyOn = Make(Pole(Nome::Mobile_AstaBassa, 10, true));
    Bersaglio& enemy = Make([] {
        StrBersaglio record = Pole(Nome::Mobile_AstaAlta, 10, false, true);
        // Half a lap away from the other pole at 0, so touching one does not also touch the other.
        record._Posizione = 180;
        return record;
    }());
    Step();
    Touch(*onlyOn.model());
    EXPECT_EQ(MaterialOf(*onlyOn.model()).color(), rb::colors::Green);
    // The pole is on, as its green shows, but the effect that an ordinary pole turns on stays
    // hidden.
    EXPECT_FALSE(Below(onlyOn.gameObject(), "Sphere/OnOff")->activeSelf());

    EXPECT_TRUE(Below(enemy.gameObject(), "Sphere/Enemy")->activeSelf());
    Touch(*enemy.model());
    // A touched enemy stays red and shows no effect: it does not switch as an ordinary pole would.
    EXPECT_EQ(MaterialOf(*enemy.model()).color(), rb::colors::Red);
    EXPECT_FALSE(Below(enemy.gameObject(), "Sphere/OnOff")->activeSelf());
}

TEST_F(Contacts, TriggerContactGivesItsPointsAtTheOrigin) {
    MakeScene({0, 0, 0}, true);
    Bersaglio& pole = Make(Pole(Nome::Mobile_AstaMedia, 10));
    Step();
    Touch(*pole.model());
    // The solid pole places its points where the shapes met; a trigger contact reports them at (0,
    // 0, 0) instead.
    EXPECT_EQ(heard.pointsAt, std::vector<rb::Vector3>{rb::Vector3(0, 0, 0)});
}

TEST_F(Contacts, TreesKeepTheirColours) {
    MakeScene();
    Bersaglio& tree = Make(Pole(Nome::Mobile_Albero, 5));
    Step();
    const rb::Color before = MaterialOf(*tree.model()).color();
    Touch(*tree.model());
    // Two touches, so a tree that switched on and one that switched back off would both have had
    // the chance to change its look.
    Touch(*tree.model());
    EXPECT_EQ(MaterialOf(*tree.model()).color(), before);
    EXPECT_FALSE(MaterialOf(*tree.model()).isEmissive());
}

TEST_F(Contacts, PadAllowsLandingOnlyWhileLit) {
    MakeScene();
    Bersaglio& pad = Make(Record(Tipo::Fisso, Nome::Fisso_Base, 40, 0));
    rb::GameObject& model = *pad.model();
    auto* canLand = Below(model, "fx_canland")->GetComponent<rb::ParticleSystem>();
    auto* endLevel = Below(model, "fx_endlevel")->GetComponent<rb::ParticleSystem>();
    Step();
    EXPECT_FALSE(canLand->isPlaying());
    // Touching the unlit pad is allowed but must not count as a landing.
    Touch(model);
    EXPECT_EQ(heard.landings, 0);

    // The pad is lit through the factory and not by a touch; colour, glow and the landing effect
    // change with it.
    factory.BaseMakeOn();
    EXPECT_EQ(MaterialOf(model).color(), (rb::Color{0, 0.9f, 0, 1}));
    EXPECT_TRUE(MaterialOf(model).isEmissive());
    EXPECT_TRUE(canLand->isPlaying());
    Touch(model);
    Touch(model);
    // Both touches count, so landing does not alternate as the pad's points do. The list was never
    // cleared, so this is also the total so far.
    EXPECT_EQ(heard.landings, 2);
    // Landing goes with the report that names the pad.
    EXPECT_TRUE(heard.reports.front().base);

    factory.BaseMakeOff();
    EXPECT_EQ(MaterialOf(model).color(), rb::colors::White);
    EXPECT_FALSE(MaterialOf(model).isEmissive());
    EXPECT_FALSE(canLand->isPlaying());
    Touch(model);
    // Still the earlier total: once the light is off, the third touch adds no landing.
    EXPECT_EQ(heard.landings, 2);

    EXPECT_FALSE(endLevel->isPlaying());
    // Works on an unlit pad as well, since the light was switched off above.
    factory.BaseFxEndLevelOn();
    EXPECT_TRUE(endLevel->isPlaying());
}

TEST_F(Contacts, BonusLabelAndCollectionEffect) {
    MakeScene({0, 0, 0}, true);
    StrBersaglio record = Bonus(4);
    record._Message = "+4";
    Bersaglio& bonus = Make(record);
    rb::GameObject& model = *bonus.model();
    // Read before any physics step: the label has its text as soon as Make returns.
    EXPECT_EQ(Below(model, "txt_message")->GetComponent<rb::WorldText>()->text, "+4");
    Step();
    Touch(model);
    EXPECT_TRUE(Below(model, "getTime")->GetComponent<rb::ParticleSystem>()->isPlaying());
    // Collecting only marks the bonus for removal; its model is still there, which lets the effect
    // checked above play.
    EXPECT_TRUE(model.GetComponent<Base>()->waitingDestroy());
}

}  // namespace
