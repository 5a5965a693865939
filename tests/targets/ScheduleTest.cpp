/*
 * Checks when bonus items appear, vanish and return, and when poles turn into enemies. A test
 * makes a target from its start, end and repeat times, moves the game to chosen moments with At
 * and compares the state there; samples sit just before and just after each expected change. The
 * frames counter ties this together: it holds the game time already run, so whatever advances game
 * time has to keep it up to date.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/targets/TargetScene.h"

namespace {

using Nome = Bersaglio::Nome;
using Tipo = Bersaglio::Tipo;

// An item that is vanishing is still drawn but can no longer be collected.
enum class Item { hidden, collectable, vanishing };

// Lets a failed comparison print the state by name instead of as raw bytes.
void PrintTo(Item item, std::ostream* out) {
    *out << (item == Item::hidden ? "hidden" : item == Item::collectable ? "collectable" : "vanishing");
}

struct Sample {
    float at;
    Item state;
};

// Schedules run in game seconds on the harness's 60 frames per second.
class Schedule : public TargetScene {
  protected:
    // The probe's collider is a trigger here, unlike in the fixture's default scene.
    void SetUp() override { MakeScene({0, 0, 0}, true); }

    int frames = 0;
    // Takes an absolute time and runs only the difference: At(1.9) then At(2.1) goes from frame
    // 114 to 126, so 12 frames. Times must not go backwards. Rounding to the nearest frame keeps a
    // product just below a whole number from losing one.
    void At(float seconds) {
        const int target = static_cast<int>(std::lround(seconds * 60));
        harness.Frames(target - frames);
        frames = target;
    }

    Bersaglio& Bonus(float s, float e, float r) {
        StrBersaglio record = Record(Tipo::Score, Nome::Score_PlusSec, 0, 5);
        record._StartSec = s;
        record._EndSec = e;
        record._RepeatAfterSec = r;
        return Make(record);
    }
    Bersaglio& Pole(float s, float e, float r) {
        StrBersaglio record = Record(Tipo::Mobile, Nome::Mobile_AstaMedia, 0, 5);
        record._StartSec = s;
        record._EndSec = e;
        record._RepeatAfterSec = r;
        return Make(record);
    }

    static Item State(const Bersaglio& bonus) {
        const rb::GameObject& model = *bonus.model();
        // Tested first, because a hidden model counts as hidden whatever its Base reports.
        if (!model.activeSelf()) return Item::hidden;
        return model.GetComponent<Base>()->waitingDestroy() ? Item::vanishing : Item::collectable;
    }
    static bool IsEnemy(const Bersaglio& pole) { return pole.model()->GetComponent<Base>()->isEnemy; }

    // The probe stands on the bonus item for a few frames.
    void Collect(const Bersaglio& bonus) {
        probe->transform().SetPosition(bonus.model()->transform().position());
        harness.Frames(3);
        // These frames pass in game time too; left out, every later At would land 3 frames late.
        frames += 3;
        probe->transform().SetPosition(kAway);
    }
};

// Vanishing takes about half a second after the end at 10, and a repeat time of 0 means the item
// never comes back, as the sample at 40 shows.
TEST_F(Schedule, BonusShownFromStartToEndThenGoneForGood) {
    Bersaglio& bonus = Bonus(2, 10, 0);
    for (const Sample& sample : std::vector<Sample>{{0.1f, Item::hidden},
                                                    {1.9f, Item::hidden},
                                                    {2.1f, Item::collectable},
                                                    {9.9f, Item::collectable},
                                                    {10.1f, Item::vanishing},
                                                    {10.4f, Item::vanishing},
                                                    {10.6f, Item::hidden},
                                                    {40, Item::hidden}}) {
        At(sample.at);
        EXPECT_EQ(State(bonus), sample.state) << "at " << sample.at;
    }
}

TEST_F(Schedule, BonusComesBackAfterEachPause) {
    // The pause runs from the moment the item is gone: 10 + 0.5 + 5 = 15.5. The second showing
    // lasts the full 10 s of the end time, not the 8 s between start and end, so it ends at 25.5;
    // the third begins at 25.5 + 0.5 + 5 = 31.
    Bersaglio& bonus = Bonus(2, 10, 5);
    for (const Sample& sample : std::vector<Sample>{{10.6f, Item::hidden},
                                                    {15.3f, Item::hidden},
                                                    {15.7f, Item::collectable},
                                                    {25.3f, Item::collectable},
                                                    {25.7f, Item::vanishing},
                                                    {25.9f, Item::vanishing},
                                                    {26.2f, Item::hidden},
                                                    {30.8f, Item::hidden},
                                                    {31.2f, Item::collectable}}) {
        At(sample.at);
        EXPECT_EQ(State(bonus), sample.state) << "at " << sample.at;
    }
}

TEST_F(Schedule, CollectedBonusScoresOnceAndNeverReturns) {
    Bersaglio& bonus = Bonus(2, 10, 5);
    At(4);
    Collect(bonus);
    // The model is still there while it vanishes, so the probe meets it a second time, and this
    // must not score again.
    Collect(bonus);
    EXPECT_EQ(heard.scores, (std::vector<std::pair<std::int32_t, std::int32_t>>{{bonus.targetId(), 5}}));
    At(4.3f);
    EXPECT_NE(State(bonus), Item::hidden);
    At(4.5f);
    EXPECT_EQ(State(bonus), Item::hidden);
    // Long past the 5 s repeat time: being collected ends the schedule for good.
    At(60);
    EXPECT_EQ(State(bonus), Item::hidden);
    EXPECT_EQ(heard.scores.size(), 1u);
}

TEST_F(Schedule, CollectingOneBonusLeavesTheOthers) {
    Bersaglio& first = Bonus(0, 10, 0);
    // On the far side of the circle, so the probe cannot touch both items at once.
    StrBersaglio record = Record(Tipo::Score, Nome::Score_PlusSec, 180, 5);
    record._EndSec = 10;
    Bersaglio& second = Make(record);
    At(1);
    Collect(first);
    At(2);
    EXPECT_EQ(State(first), Item::hidden);
    EXPECT_EQ(State(second), Item::collectable);
}

TEST_F(Schedule, VanishingBonusCannotBeCollected) {
    Bersaglio& bonus = Bonus(0, 3, 0);
    At(3.2f);
    ASSERT_EQ(State(bonus), Item::vanishing);
    // Takes 3 frames, from 3.2 to 3.25, so the item is still vanishing for the whole contact.
    Collect(bonus);
    EXPECT_TRUE(heard.scores.empty());
}

TEST_F(Schedule, PoleIsAnEnemyForItsPeriodsOnly) {
    // The first period is 3 to 8. Later ones follow a pause of 4 and last the full 8 s of the end
    // time, not 8 - 3 = 5: 12 to 20, then 24 to 32.
    Bersaglio& pole = Pole(3, 8, 4);
    const struct {
        float at;
        bool enemy;
    } samples[] = {{2.9f, false},  {3.1f, true},  {7.9f, true},  {8.1f, false},
                   {11.9f, false}, {12.1f, true}, {19.9f, true}, {20.1f, false},
                   {23.9f, false}, {24.1f, true}, {31.9f, true}, {32.1f, false}};
    for (const auto& sample : samples) {
        At(sample.at);
        EXPECT_EQ(IsEnemy(pole), sample.enemy) << "at " << sample.at;
        // The visible marker has to change together with the flag, or the player would see the
        // wrong state.
        EXPECT_EQ(pole.gameObject().transform().Find("Sphere/Enemy")->gameObject().activeSelf(), sample.enemy)
            << "at " << sample.at;
    }
}

// The enemy cycle repeats on E - S > 0, not on R: without a pause it is an enemy again at once, and an end
// before the start leaves it an enemy for good from the start on.
TEST_F(Schedule, PoleWithoutPauseOrEndingFirstStaysAnEnemy) {
    Bersaglio& noPause = Pole(2, 5, 0);
    StrBersaglio record = Record(Tipo::Mobile, Nome::Mobile_AstaAlta, 180, 5);
    record._StartSec = 6;
    record._EndSec = 3;
    record._RepeatAfterSec = 4;
    Bersaglio& endFirst = Make(record);
    for (float at : {1.9f, 2.1f, 5.1f, 9.0f, 20.0f}) {
        // 5.1 and 9 lie past the first pole's end at 5, where a gap would show. For the second
        // pole 9 and 20 lie past its start at 6, and its end at 3 is never acted on.
        At(at);
        EXPECT_EQ(IsEnemy(noPause), at > 2) << "at " << at;
        EXPECT_EQ(IsEnemy(endFirst), at > 6) << "at " << at;
    }
    At(40);
    EXPECT_TRUE(IsEnemy(endFirst));
}

TEST_F(Schedule, PoleWithoutAnEndIsNeverAnEnemy) {
    // An end of 0 gives no enemy period at all, unlike the end of 3 before a start of 6 in the
    // test above.
    Bersaglio& pole = Pole(1, 0, 1);
    for (float at : {0.5f, 1.5f, 3.0f, 10.0f}) {
        At(at);
        EXPECT_FALSE(IsEnemy(pole)) << "at " << at;
    }
}

TEST_F(Schedule, FrozenGameTimeHoldsEverySchedule) {
    Bersaglio& pole = Pole(1, 5, 0);
    Bersaglio& bonus = Bonus(1, 5, 0);
    At(0.5f);
    rb::Time::SetTimeScale(0);
    // Called directly and left out of the frames counter, because no game time passes. The 600
    // frames would be 10 s at normal speed, well past both start and end.
    harness.Frames(600);
    EXPECT_FALSE(IsEnemy(pole));
    EXPECT_EQ(State(bonus), Item::hidden);
    // The scale is set through a static call and not through the fixture, so it has to be put back
    // before time can run again.
    rb::Time::SetTimeScale(1);
    At(1.1f);
    EXPECT_TRUE(IsEnemy(pole));
    EXPECT_EQ(State(bonus), Item::collectable);
}

}  // namespace
