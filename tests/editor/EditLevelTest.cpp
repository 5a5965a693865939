/*
 * Exercises the level editor without any screen: operations go in through Add, Move, Edit,
 * SetHeader and Delete, and the resulting level, the undo history and the problem list are read
 * back. A new editor already holds the landing pad as target 0, so the first target added is
 * number 1. Refusals are reported by the return value, false or, for Add, -1, and must leave both
 * level and history untouched.
 */
#include "editor/EditLevel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using rb::LevelEditor;
using rb::LevelProblem;
using rb::Snap;
using Nome = Bersaglio::Nome;
using Tipo = Bersaglio::Tipo;

TEST(LevelEditor, AnglesGoRoundTheCircleAndSnapToFiveDegrees) {
    // Results lie from 0 up to but not including 360. Snapping takes the nearest multiple of five,
    // halves going up (47.5 to 50), and then wraps, so 358 becomes 360 and ends at 0. With
    // Snap::Off only the wrap applies: -0.5 becomes 359.5.
    struct Case {
        float angle;
        Snap snap;
        float expected;
    } cases[] = {
        {47, Snap::On, 45}, {47.5f, Snap::On, 50},     {358, Snap::On, 0},         {-10, Snap::On, 350},
        {725, Snap::On, 5}, {92.5f, Snap::Off, 92.5f}, {-0.5f, Snap::Off, 359.5f}, {360, Snap::Off, 0},
    };
    for (const Case& c : cases) {
        LevelEditor editor;
        int pole = editor.Add(Nome::Mobile_AstaMedia, 0);
        editor.Move(pole, c.angle, c.snap);
        EXPECT_FLOAT_EQ(editor.target(pole)._Posizione, c.expected) << c.angle;
    }
}

TEST(LevelEditor, EveryOperationIsUndoneAndRedone) {
    LevelEditor editor;
    // states[i] is the level after i operations, with the new level at 0. Each operation below
    // must be followed by its snapshot, or the undo and redo walks compare the wrong steps.
    std::vector<rb::EditableLevel> states{editor.level()};
    int pole = editor.Add(Nome::Mobile_AstaAlta, 90);
    states.push_back(editor.level());
    ASSERT_TRUE(editor.Move(pole, 181));
    states.push_back(editor.level());
    ASSERT_TRUE(editor.Edit(pole, "_Points", std::int32_t{25}));
    states.push_back(editor.level());
    ASSERT_TRUE(editor.SetHeader(rb::HeaderField::Minimum, 20));
    states.push_back(editor.level());
    const int rock = editor.Add(Nome::Fisso_Roccia, 200);
    states.push_back(editor.level());
    ASSERT_TRUE(editor.Delete(rock));
    states.push_back(editor.level());

    // No call sets the maximum; the editor derives it from the targets. The pole's 25 points
    // remain, and the deleted rock adds nothing.
    EXPECT_EQ(editor.level().header._punteggioMassimo, 25);
    // Six operations give six undos back to states[0]; the seventh, after the loop, must fail.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(editor.Undo());
        EXPECT_EQ(editor.level(), states[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_FALSE(editor.Undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(editor.Redo());
        EXPECT_EQ(editor.level(), states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(editor.Redo());

    // A new operation after an undo drops what could have been redone.
    editor.Undo();
    editor.Move(pole, 10);
    EXPECT_FALSE(editor.CanRedo());
}

TEST(LevelEditor, RefusedEditsChangeNothingAndLeaveNoStep) {
    LevelEditor editor;
    int balloon = editor.Add(Nome::Mov_Airballoon, 90);
    int bonus = editor.Add(Nome::Score_PlusSec, 180);
    // Taken after both Adds, when the pad is 0, the balloon 1 and the bonus 2, so targets 7 and 9
    // do not exist.
    const rb::EditableLevel before = editor.level();
    struct Case {
        int target;
        const char* field;
        rb::FieldValue value;
    } cases[] = {
        {balloon, "_EndSec", 3.0f},                 // a field its kind does not read
        {balloon, "_Altitudine", std::int32_t{3}},  // of the wrong type
        {balloon, "_Altitudine", std::numeric_limits<float>::infinity()},
        {balloon, "_NomeBersaglio", Nome::Fisso_Roccia},  // a name of another kind
        {balloon, "_Points", std::int32_t{10}},           // the value it already has
        {bonus, "_Message", std::string("a\nb")},
        {bonus, "_Message", std::string(LevelEditor::maxMessage + 1, 'x')},
        {0, "_NomeBersaglio", Nome::Mov_Cloud},
        {7, "_Points", std::int32_t{1}},  // no such target
    };
    for (const Case& c : cases)
        EXPECT_FALSE(editor.Edit(c.target, c.field, c.value)) << c.field;
    EXPECT_FALSE(editor.Edit(balloon, "_RotateVelocity", 0.0f));
    EXPECT_FALSE(editor.Edit(0, "_Points", std::int32_t{0}));
    EXPECT_FALSE(editor.SetHeader(rb::HeaderField::Time, 0));
    EXPECT_FALSE(editor.Move(9, 10));
    EXPECT_FALSE(editor.Delete(-1));
    // A level keeps its one landing pad.
    EXPECT_FALSE(editor.Delete(0));
    // Giving the pad another name would take it away just as deleting it would, so both are
    // refused, as is adding a second one.
    EXPECT_FALSE(editor.Edit(0, "_NomeBersaglio", Nome::Fisso_Roccia));
    EXPECT_EQ(editor.Add(Nome::Fisso_Base, 90), -1);
    // NaN compares unequal even to itself, so a check that relies on equality alone would not
    // catch it.
    EXPECT_FALSE(editor.Edit(balloon, "_Posizione", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(editor.level(), before);

    // Two undos take back the two Adds; if any refused call had left a step, CanUndo would still
    // be true.
    editor.Undo();
    editor.Undo();
    EXPECT_FALSE(editor.CanUndo());
}

TEST(LevelEditor, ALevelHoldsFiftyTargets) {
    LevelEditor editor;
    // The pad counts towards the limit, so the loop adds one rock fewer than maxTargets. The
    // assertion inside also ends the test if an Add is refused early, since the count would then
    // stop growing and the loop would never finish.
    while (editor.count() < LevelEditor::maxTargets)
        ASSERT_GE(editor.Add(Nome::Fisso_Roccia, static_cast<float>(editor.count() * 7)), 0);
    EXPECT_EQ(editor.Add(Nome::Fisso_Roccia, 3), -1);
    EXPECT_EQ(editor.count(), LevelEditor::maxTargets);
}

TEST(LevelEditor, NewTargetsCarryTheirKindAndOnlyItsFields) {
    // Walks the names by number from 0, which relies on Score_PlusSec being the last; a name
    // placed after it would go unchecked.
    for (int n = 0; n <= static_cast<int>(Nome::Score_PlusSec); ++n) {
        auto nome = static_cast<Nome>(n);
        StrBersaglio target = rb::NewTarget(nome, 30);
        EXPECT_NE(target._Tipo, Tipo::nd) << n;
        EXPECT_EQ(rb::KindOf(nome), target._Tipo) << n;
        EXPECT_FLOAT_EQ(target._Posizione, 30) << n;
    }
}

// Problems carry levelcheck's words, each on the target it concerns.
TEST(LevelEditor, ProblemsAreLevelchecksOnTheirTargets) {
    LevelEditor editor;
    // Asks for the problems afresh on each call, so it sees the edits made in between. Target -1
    // stands for the level as a whole, and the words need only be part of the message.
    auto has = [&](int target, const std::string& words) {
        std::vector<LevelProblem> problems = editor.Problems();
        return std::any_of(problems.begin(), problems.end(), [&](const LevelProblem& p) {
            return p.target == target && p.message.find(words) != std::string::npos;
        });
    };
    EXPECT_TRUE(has(-1, "the maximum score is 0"));

    int pole = editor.Add(Nome::Mobile_AstaBassa, 90);
    int balloon = editor.Add(Nome::Mov_Airballoon, 270);
    // Edit accepts values that make a faulty level, such as a period from 4 to 2; they are
    // reported by Problems, not refused.
    editor.Edit(pole, "_StartSec", 4.0f);
    editor.Edit(pole, "_EndSec", 2.0f);
    editor.Edit(balloon, "_Altitudine", 9.0f);
    EXPECT_TRUE(has(pole, "the enemy period ends (_EndSec 2) before it begins"));
    EXPECT_TRUE(has(balloon, "flies above the helicopter"));
    // The pole brings points, so the complaint that held for the bare pad must be gone.
    EXPECT_FALSE(has(-1, "the maximum score is 0"));
}

}  // namespace
