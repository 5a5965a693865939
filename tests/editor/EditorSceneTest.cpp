#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Script/GameEngine.h"
#include "Script/Parameters.h"
#include "editor/EditorSession.h"
#include "editor/LevelFile.h"
#include "editor/ShareCode.h"
#include "editor/UserLevels.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "scenes/EditorScene.h"
#include "scenes/EditorScreen.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "scenes/UiBuild.h"
#include "tests/harness/Harness.h"

namespace {

using Nome = Bersaglio::Nome;

// The screen is the canvas' own size, so a screen pixel is a canvas unit (y down instead of up). The circle's
// centre stands 460 units left of the screen's and its targets 380 from it.
rb::Vector2 OnCircle(float degrees, float radius = 380) {
    const float radians = degrees * 3.14159265f / 180.0f;
    return {960 - 460 + radius * std::cos(radians), 540 - radius * std::sin(radians)};
}

class EditorSceneTest : public testing::Test {
  protected:
    void SetUp() override {
        RegisterScenes();
        rb::Preferences::Use(prefs);
        rb::Canvas::SetScreenSize({1920, 1080});
        ASSERT_TRUE(h.LoadScene(kEditorScene));
        h.Frame();
    }
    void TearDown() override { rb::Preferences::UseDefault(); }

    EditorScreen& screen() { return *h.Get<EditorScreen>("Canvas"); }
    const rb::LevelEditor& level() { return rb::EditorSession(); }
    std::string Shown(const char* path) { return h.Get<rb::Text>(path)->text(); }

    void Tap(rb::Vector2 at) {
        input.PointerDown(0, at);
        h.Frame();
        input.PointerUp(0, at);
        h.Frame();
    }
    void Drag(rb::Vector2 from, rb::Vector2 to) {
        input.PointerDown(0, from);
        h.Frame();
        input.PointerMove(0, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        h.Frame();
        input.PointerMove(0, to);
        h.Frame();
    }

    rb::MemoryPreferences prefs;
    rb::Harness h;
    rb::UiInput input;
};

TEST_F(EditorSceneTest, AddMoveEditDeleteUndoAndRedoByTouch) {
    ASSERT_EQ(level().count(), 1);  // the pad
    ASSERT_TRUE(h.Click("Canvas/pnl_palette/kind_Mobile_AstaAlta"));
    Tap(OnCircle(92));  // a free place: the chosen kind is added there, snapped
    ASSERT_EQ(level().count(), 2);
    EXPECT_EQ(level().target(1)._NomeBersaglio, Nome::Mobile_AstaAlta);
    EXPECT_FLOAT_EQ(level().target(1)._Posizione, 90);
    EXPECT_EQ(screen().selected(), 1);
    EXPECT_TRUE(h.Find("Canvas/pnl_circle/target_1"));

    // Dragged round, the angle shows while the finger moves; the target moves when it lets go.
    Drag(OnCircle(90), OnCircle(143));
    EXPECT_EQ(Shown("Canvas/txt_angle"), "145 deg");
    EXPECT_FLOAT_EQ(level().target(1)._Posizione, 90);
    input.PointerUp(0, OnCircle(143));
    h.Frame();
    EXPECT_FLOAT_EQ(level().target(1)._Posizione, 145);

    // With a second finger held anywhere, or a modifier key, it goes where the finger lets go.
    input.PointerDown(1, {1900, 1060});
    Drag(OnCircle(145), OnCircle(152));
    input.PointerUp(0, OnCircle(152));
    input.PointerUp(1, {1900, 1060});
    h.Frame();
    EXPECT_NEAR(level().target(1)._Posizione, 152, 0.01);
    rb::Input::SetKey(rb::Key::Shift, true);
    Drag(OnCircle(152), OnCircle(143));
    input.PointerUp(0, OnCircle(143));
    rb::Input::SetKey(rb::Key::Shift, false);
    h.Frame();
    EXPECT_NEAR(level().target(1)._Posizione, 143, 0.01);
    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_undo"));
    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_undo"));
    EXPECT_FLOAT_EQ(level().target(1)._Posizione, 145);

    // A press on the pad selects it instead of adding a pole on it.
    Tap(OnCircle(3));
    EXPECT_EQ(level().count(), 2);
    EXPECT_EQ(screen().selected(), 0);
    Tap(OnCircle(145));
    EXPECT_EQ(screen().selected(), 1);
    EXPECT_EQ(Shown("Canvas/pnl_fields/txt_field"), "Kind: High pole")
        << "a field by its name, not its record's";
    EXPECT_EQ(h.Get<rb::Image>("Canvas/pnl_palette/kind_Mobile_AstaAlta")->color,
              h.Get<rb::Image>("Canvas/pnl_circle/target_1")->color)
        << "the chosen kind is marked as the selected target is";
    EXPECT_NE(h.Get<rb::Image>("Canvas/pnl_palette/kind_Mobile_AstaBassa")->color,
              h.Get<rb::Image>("Canvas/pnl_palette/kind_Mobile_AstaAlta")->color);

    // A tap on a free place with a target selected only lets it go.
    Tap(OnCircle(250));
    EXPECT_EQ(level().count(), 2);
    EXPECT_EQ(screen().selected(), -1);
    Tap(OnCircle(145));
    ASSERT_EQ(screen().selected(), 1);

    while (screen().fieldName() != "_Points")
        ASSERT_TRUE(h.Click("Canvas/pnl_fields/btn_next"));
    ASSERT_TRUE(h.Click("Canvas/pnl_fields/btn_plus"));
    EXPECT_EQ(level().target(1)._Points, 15);
    EXPECT_EQ(Shown("Canvas/pnl_fields/txt_field"), "Points: 15");

    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_undo"));
    EXPECT_EQ(level().target(1)._Points, 10);
    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_undo"));
    EXPECT_FLOAT_EQ(level().target(1)._Posizione, 90);
    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_redo"));
    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_redo"));
    EXPECT_FLOAT_EQ(level().target(1)._Posizione, 145);
    EXPECT_EQ(level().target(1)._Points, 15);

    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_delete"));
    EXPECT_EQ(level().count(), 1);
    EXPECT_FALSE(h.Find("Canvas/pnl_circle/target_1"));
    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_undo"));
    EXPECT_EQ(level().count(), 2);
}

// A level keeps its one landing pad: the pad's kind adds no second one.
TEST_F(EditorSceneTest, TheLevelKeepsItsOnePadAndShowsItsProblems) {
    ASSERT_TRUE(h.Click("Canvas/pnl_palette/kind_Fisso_Base"));
    Tap(OnCircle(180));
    EXPECT_EQ(rb::EditorSession().count(), 1);
    EXPECT_EQ(Shown("Canvas/pnl_circle/target_0/Text"), "Pad");
    // With nothing selected the level's own values and problems show.
    EXPECT_EQ(Shown("Canvas/pnl_fields/txt_field"), "Minimum points: 0 (max 0)");
    EXPECT_NE(Shown("Canvas/pnl_circle/txt_problem").find("the maximum score is 0"), std::string::npos);
    EXPECT_EQ(h.Get<rb::Text>("Canvas/pnl_circle/txt_problem")->color, palette::kError);
    // Only the minimum has a ceiling; without problems the line is not drawn as one.
    rb::EditorSession().SetHeader(rb::HeaderField::Time, 45);
    ASSERT_TRUE(h.Click("Canvas/pnl_fields/btn_next"));
    EXPECT_EQ(Shown("Canvas/pnl_fields/txt_field"), "Time: 45 s");
    Tap(OnCircle(3));
    EXPECT_EQ(Shown("Canvas/pnl_circle/txt_problem"), "No problems");
    EXPECT_EQ(h.Get<rb::Text>("Canvas/pnl_circle/txt_problem")->color, rb::colors::White);
}

// The campaign's first level made in the editor, played at once, flown round and landed with the
// playtest's schedule; home from the success popup comes back to the editor with the level as it was, and
// nothing was saved to the campaign's progress.
TEST_F(EditorSceneTest, ALevelEditedPlayedAndLandedComesBackToTheEditor) {
    rb::LevelEditor& editor = rb::EditorSession();
    editor.SetHeader(rb::HeaderField::Minimum, 20);
    editor.SetHeader(rb::HeaderField::Time, 90);
    ASSERT_TRUE(h.Click("Canvas/pnl_palette/kind_Mobile_AstaBassa"));
    for (float angle : {320.0f, 240.0f, 160.0f}) {
        if (screen().selected() >= 0) Tap(OnCircle(angle));  // lets the pole before go
        Tap(OnCircle(angle));
    }
    for (int pole = 1; pole <= 3; ++pole) {
        editor.Edit(pole, "_BaseColor", rb::Color{0, 0, 1, 1});
        editor.Edit(pole, "_OnlyOn", true);
    }
    const rb::EditableLevel edited = editor.level();
    ASSERT_EQ(edited.targets.size(), 4u);

    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_play"));
    h.Frame();
    ASSERT_EQ(h.scene().name(), "Game");
    const std::vector<std::pair<float, float>> holds = {
        {0.0f, 3.2f},   {5.3f, 6.6f},   {8.0f, 9.2f},   {10.5f, 11.7f}, {13.1f, 14.4f},
        {15.8f, 17.0f}, {18.3f, 19.5f}, {20.9f, 22.2f}, {23.6f, 24.8f}, {26.1f, 27.3f},
        {28.7f, 30.0f}, {31.4f, 32.6f}, {33.9f, 34.4f}};
    const float start = rb::Time::time();
    for (const auto& [from, to] : holds) {
        while (rb::Time::time() - start + 1e-4f < from)
            h.Frame();
        h.Press(kRunButtonPath);
        while (rb::Time::time() - start + 1e-4f < to)
            h.Frame();
        h.Release(kRunButtonPath);
    }
    h.Seconds(8);  // the landing, and the success popup after it
    const GameEngine* game = h.scene().FindObjectOfType<GameEngine>();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->state().isInEndGameOK);
    EXPECT_EQ(game->state().points, 30);
    EXPECT_FALSE(game->state().wrecked);
    ASSERT_TRUE(h.Click("Canvas/pnl_popup/pnl_window/pnl_buttons/btn_poup_goToHome"));
    h.Frame();
    h.Frame();
    EXPECT_EQ(h.scene().name(), kEditorScene);
    EXPECT_EQ(rb::EditorSession().level(), edited);
    EXPECT_EQ(h.Find("Canvas/pnl_circle/target_3") != nullptr, true);
    EXPECT_FALSE(prefs.HasKey("stars1"));
    EXPECT_FALSE(prefs.HasKey("points1"));
}

// The Levels panel saves the level beside the preferences, lists it, opens it again over an edited one
// and removes it; Share shows the link, whose code is the level.
TEST_F(EditorSceneTest, TheLevelsPanelSavesOpensRemovesAndShares) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "editor-levels";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    rb::UserLevels::UseDefaultFolder(folder.string() + "/");
    ASSERT_TRUE(h.Click("Canvas/pnl_palette/kind_Mobile_AstaBassa"));
    Tap(OnCircle(200));
    const rb::EditableLevel made = level().level();

    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_levels"));
    EXPECT_EQ(Shown("Canvas/pnl_levels/txt_name"), "This level is not saved yet");
    EXPECT_FALSE(h.Find("Canvas/pnl_levels/row_0"));
    ASSERT_TRUE(h.Click("Canvas/pnl_levels/btn_save"));
    EXPECT_TRUE(std::filesystem::exists(folder / "level-Level_1.xml"));
    EXPECT_EQ(Shown("Canvas/pnl_levels/txt_name"), "This level: Level 1");
    EXPECT_EQ(Shown("Canvas/pnl_levels/row_0/btn_open_0/Text"), "Level 1");

    ASSERT_TRUE(h.Click("Canvas/pnl_levels/btn_share"));
    EXPECT_EQ(Shown("Canvas/pnl_levels/txt_link"), "Code printed on the standard output");
    const std::string readable = Shown("Canvas/pnl_levels/txt_code");
    ASSERT_EQ(readable.rfind("#level=", 0), 0u) << readable;
    EXPECT_TRUE(h.Get<rb::Text>("Canvas/pnl_levels/txt_code")->code) << "drawn in the code face";
    std::string link = readable;
    std::erase(link, ' ');
    EXPECT_EQ(rb::ReadableLink(link), readable);
    std::string copied;
    rb::SetClipboard([&copied](const std::string& text) {
        copied = text;
        return true;
    });
    ASSERT_TRUE(h.Click("Canvas/pnl_levels/btn_share"));
    EXPECT_EQ(Shown("Canvas/pnl_levels/txt_link"), "Code copied");
    EXPECT_EQ("#level=" + copied, link) << "the code alone on the clipboard, whole";
    rb::SetClipboard({});
    std::string error;
    std::optional<rb::EditableLevel> shared = rb::DecodeShareCode(link.substr(7), error);
    ASSERT_TRUE(shared) << error;
    EXPECT_EQ(*shared, made);

    ASSERT_TRUE(h.Click("Canvas/pnl_levels/btn_close"));
    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_delete"));
    ASSERT_NE(level().level(), made);
    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_levels"));
    ASSERT_TRUE(h.Click("Canvas/pnl_levels/row_0/btn_open_0"));
    EXPECT_EQ(level().level(), made);
    EXPECT_FALSE(h.Find("Canvas/pnl_levels"));  // closed on opening

    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_levels"));
    ASSERT_TRUE(h.Click("Canvas/pnl_levels/row_0/btn_remove_0"));
    EXPECT_FALSE(std::filesystem::exists(folder / "level-Level_1.xml"));
    EXPECT_FALSE(h.Find("Canvas/pnl_levels/row_0"));
    EXPECT_EQ(Shown("Canvas/pnl_levels/txt_name"), "This level is not saved yet");
}

// Saved levels beyond the six rows are on further pages, in natural order; a row opens the level of its
// page.
TEST_F(EditorSceneTest, TheLevelsPanelPagesItsLevelsInNaturalOrder) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "editor-pages";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    rb::UserLevels::UseDefaultFolder(folder.string() + "/");
    rb::UserLevels saved;
    std::string error;
    for (int n = 1; n <= 13; ++n) {
        rb::EditableLevel numbered = rb::NewLevel();
        numbered.header._tempo = n;
        ASSERT_TRUE(saved.Save("Level " + std::to_string(n), numbered, error)) << error;
    }
    ASSERT_TRUE(h.Click("Canvas/pnl_commands/btn_levels"));
    EXPECT_EQ(Shown("Canvas/pnl_levels/txt_page"), "1/3");
    EXPECT_EQ(Shown("Canvas/pnl_levels/row_5/btn_open_5/Text"), "Level 6");
    ASSERT_TRUE(h.Click("Canvas/pnl_levels/btn_left"));  // no page before the first
    EXPECT_EQ(Shown("Canvas/pnl_levels/txt_page"), "1/3");
    ASSERT_TRUE(h.Click("Canvas/pnl_levels/btn_right"));
    EXPECT_EQ(Shown("Canvas/pnl_levels/txt_page"), "2/3");
    EXPECT_EQ(Shown("Canvas/pnl_levels/row_0/btn_open_0/Text"), "Level 7");
    EXPECT_EQ(Shown("Canvas/pnl_levels/row_3/btn_open_3/Text"), "Level 10");
    ASSERT_TRUE(h.Click("Canvas/pnl_levels/btn_right"));
    ASSERT_TRUE(h.Click("Canvas/pnl_levels/btn_right"));  // no page after the last
    EXPECT_EQ(Shown("Canvas/pnl_levels/txt_page"), "3/3");
    EXPECT_EQ(Shown("Canvas/pnl_levels/row_0/btn_open_0/Text"), "Level 13");
    EXPECT_FALSE(h.Find("Canvas/pnl_levels/row_1"));

    // Removing the last page's one level shows the page before; a row opens the level it shows.
    ASSERT_TRUE(h.Click("Canvas/pnl_levels/row_0/btn_remove_0"));
    EXPECT_EQ(Shown("Canvas/pnl_levels/txt_page"), "2/2");
    ASSERT_TRUE(h.Click("Canvas/pnl_levels/row_4/btn_open_4"));
    EXPECT_EQ(level().level().header._tempo, 11);
    EXPECT_EQ(rb::EditorSessionName(), "Level 11");
}

// Opened on a shared link, the editor offers its level to play at once; on a damaged link it says why,
// offers nothing to play and keeps the level it had.
TEST_F(EditorSceneTest, ASharedLinkOffersItsLevelAndADamagedOneSaysWhy) {
    rb::EditableLevel sharedLevel = rb::NewLevel();
    sharedLevel.targets.push_back(rb::NewTarget(Nome::Mobile_AstaMedia, 60));
    sharedLevel.header._punteggioMassimo = rb::MaximumScore(sharedLevel.targets);
    const std::string code = rb::EncodeShareCode(sharedLevel);

    const rb::EditableLevel before = level().level();
    rb::OpenSharedCode(code.substr(0, code.size() - 4));
    ASSERT_TRUE(h.LoadScene(kEditorScene));
    h.Frame();
    ASSERT_TRUE(h.Find("Canvas/pnl_arrival"));
    EXPECT_FALSE(h.Find("Canvas/pnl_arrival/btn_arrival_play"));
    EXPECT_NE(Shown("Canvas/pnl_arrival/txt_arrival").find("the level link is damaged"), std::string::npos);
    EXPECT_EQ(level().level(), before);
    ASSERT_TRUE(h.Click("Canvas/pnl_arrival/btn_arrival_edit"));
    EXPECT_FALSE(h.Find("Canvas/pnl_arrival"));

    rb::OpenSharedCode(code);
    ASSERT_TRUE(h.LoadScene(kEditorScene));
    h.Frame();
    EXPECT_EQ(level().level(), sharedLevel);
    EXPECT_NE(Shown("Canvas/pnl_arrival/txt_arrival").find("A shared level"), std::string::npos);
    ASSERT_TRUE(h.Click("Canvas/pnl_arrival/btn_arrival_play"));
    h.Frame();
    EXPECT_EQ(h.scene().name(), "Game");
    EXPECT_EQ(Parameters::playtestLevel, rb::WriteLevel(sharedLevel).text);
}

// Prove runs the solver in the background while the frames go on, shows that it works and then its answer;
// pressed again while it runs, it cancels.
TEST_F(EditorSceneTest, ProveShowsTheSolversAnswerOrCancels) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("rb_prove_scene_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path solver = folder / "solver";
    std::ofstream(solver) << "#!/bin/sh\n[ -f \"$1\" ] || exit 3\nsleep \"$(cat "
                          << (folder / "delay").string()
                          << ")\"\necho '{\"landed\":true,\"stars\":2.5,\"points\":30,\"hold\":\"0.0-3.2\","
                             "\"forgiveness\":0.96}'\n";
    fs::permissions(solver, fs::perms::owner_all);
    EditorScreen::solverProgram = solver.string();
    EditorScreen::proveFile = (folder / "proving.xml").string();
    for (float angle : {320.0f, 240.0f, 160.0f})
        rb::EditorSession().Add(Nome::Mobile_AstaBassa, angle);  // 30 points to be had

    std::ofstream(folder / "delay") << "0.3";
    ASSERT_TRUE(h.Click("Canvas/btn_prove"));
    EXPECT_EQ(Shown("Canvas/btn_prove/Text"), "Cancel");
    int frames = 0;
    while (Shown("Canvas/txt_prove").rfind("Proving", 0) == 0 && frames < 60 * 20) {
        h.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++frames;
    }
    EXPECT_GT(frames, 1);  // the frames went on while it worked
    EXPECT_EQ(Shown("Canvas/txt_prove"), "Lands: 2.5 stars, 30 points, forgiveness 0.96");
    EXPECT_EQ(Shown("Canvas/btn_prove/Text"), "Prove");
    EXPECT_TRUE(fs::exists(folder / "proving.xml"));

    std::ofstream(folder / "delay") << "30";
    ASSERT_TRUE(h.Click("Canvas/btn_prove"));
    h.Frame();
    ASSERT_TRUE(h.Click("Canvas/btn_prove"));
    EXPECT_EQ(Shown("Canvas/txt_prove"), "Cancelled");
    EXPECT_EQ(Shown("Canvas/btn_prove/Text"), "Prove");

    // An answer no flight of the level could give is not shown, and offers no replay.
    std::ofstream(solver) << "#!/bin/sh\necho '{\"landed\":true,\"stars\":1e400,\"points\":99999999999999,"
                             "\"hold\":\"0.0-3.2\",\"forgiveness\":-nan}'\n";
    ASSERT_TRUE(h.Click("Canvas/btn_prove"));
    for (int frames = 0; Shown("Canvas/txt_prove").rfind("Proving", 0) == 0 && frames < 60 * 20; ++frames) {
        h.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Shown("Canvas/txt_prove"), "the solver's answer could not be read");
    EXPECT_FALSE(h.Find("Canvas/btn_replay"));

    EditorScreen::solverProgram.clear();
    EditorScreen::proveFile.clear();
    fs::remove_all(folder);
}

// The solver's best flight, replayed in the game: the campaign's first level made in the editor, with the
// schedule levelsolve gives for it, lands with every point.
TEST_F(EditorSceneTest, TheProvedFlightIsFlownAgainInTheGame) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("rb_replay_scene_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path solver = folder / "solver";
    std::ofstream(solver)
        << "#!/bin/sh\necho '{\"landed\":true,\"stars\":3,\"points\":30,\"forgiveness\":0.96,\"hold\":"
           "\"0.0-3.2,5.3-6.6,8.0-9.2,10.5-11.7,13.1-14.4,15.8-17.0,18.3-19.5,20.9-22.2,23.6-24.8,26.1-27.3,"
           "28.7-30.0,31.4-32.6,33.9-34.4\"}'\n";
    fs::permissions(solver, fs::perms::owner_all);
    EditorScreen::solverProgram = solver.string();
    EditorScreen::proveFile = (folder / "proving.xml").string();

    rb::LevelEditor& editor = rb::EditorSession();
    editor.SetHeader(rb::HeaderField::Minimum, 20);
    editor.SetHeader(rb::HeaderField::Time, 90);
    for (float angle : {320.0f, 240.0f, 160.0f}) {
        int pole = editor.Add(Nome::Mobile_AstaBassa, angle);
        editor.Edit(pole, "_BaseColor", rb::Color{0, 0, 1, 1});
        editor.Edit(pole, "_OnlyOn", true);
    }
    EXPECT_FALSE(h.Find("Canvas/btn_replay"));  // nothing to replay before a proof
    ASSERT_TRUE(h.Click("Canvas/btn_prove"));
    for (int frames = 0; !h.Find("Canvas/btn_replay") && frames < 60 * 20; ++frames) {
        h.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(h.Click("Canvas/btn_replay"));
    h.Frame();
    ASSERT_EQ(h.scene().name(), "Game");
    h.Seconds(45);
    const GameEngine* game = h.scene().FindObjectOfType<GameEngine>();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->state().isInEndGameOK);
    EXPECT_EQ(game->state().points, 30);

    ASSERT_TRUE(h.Click("Canvas/pnl_popup/pnl_window/pnl_buttons/btn_poup_goToHome"));
    h.Frame();
    h.Frame();
    EXPECT_EQ(h.scene().name(), kEditorScene);
    Parameters::replayInputs.reset();
    EditorScreen::solverProgram.clear();
    EditorScreen::proveFile.clear();
    fs::remove_all(folder);
}

}  // namespace
