/*
 * Plays through the entry scene as a player would: Parameters::EntryPointStatus picks the opening
 * panel, clicks move on from there, and the tests read panels, texts and buttons back. Preferences
 * and level files are prepared before the scene opens, because the level buttons and the points
 * are built from them. The state in Parameters outlives a scene, which lets the selection reopen
 * on its last page and the game scene learn the chosen level. Picking a level shows the loading
 * panel and asks for an advertisement, and the game loads when both are done. Time passes by
 * running frames, so waits are exact.
 */
#include <cmath>

#include <glm/geometric.hpp>

#include "Script/AdsController.h"
#include "Script/ConnectPGS.h"
#include "Script/LoaderScene.h"
#include "Script/SaveData.h"
#include "platform/core/SceneManager.h"
#include "platform/services/DemoAdvertising.h"
#include "platform/services/DemoGamesService.h"
#include "platform/services/GamesService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "tests/menus/MenuFixture.h"

namespace {

constexpr const char* kRight = "Canvas/pnl_livelli/btn_right";
constexpr const char* kLeft = "Canvas/pnl_livelli/btn_left";
constexpr const char* kPage = "Canvas/pnl_livelli/txt_page";

// Both ends are included: Numbers(9, 16) gives eight labels and Numbers(17, 17) one.
std::vector<std::string> Numbers(int first, int last) {
    std::vector<std::string> numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(std::to_string(n));
    return numbers;
}

class MainMenuTest : public MenuFixture {
  protected:
    // Every copy of the template is named "btn_level": the page's buttons are told apart by their place.
    void Pick(std::size_t index) {
        // An ASSERT in a helper leaves the helper but not the test, so after a bad index the test
        // runs on without a click.
        const std::vector<ScrBtnLevel*> buttons = Buttons();
        ASSERT_LT(index, buttons.size());
        rb::SendPointerClick(buttons[index]->gameObject());
    }
};

TEST_F(MainMenuTest, TheOpeningFollowsTheEntryPointStatus) {
    struct Case {
        int status;
        const char* panel;
        int statusAfter;
    };
    // Status 0 is spent by its own opening: it becomes 1, so the welcome panel is not shown again
    // on the next visit. Statuses 1 and 2 stay as they are.
    for (const Case& c : {Case{0, "Canvas/pnl_Welcome", 1}, Case{1, "Canvas/pnl_Menu", 1},
                          Case{2, "Canvas/pnl_livelli", 2}}) {
        SCOPED_TRACE(c.status);
        Open(c.status);
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_EQ(Parameters::EntryPointStatus, c.statusAfter);
        // The panels are counted because a panel left open under the expected one would pass the
        // check above.
        int panels = 0;
        for (const char* panel : {"Canvas/pnl_Welcome", "Canvas/pnl_Menu", "Canvas/pnl_livelli",
                                  "Canvas/pnl_Comingsoon", "Canvas/pnl_loading", "Canvas/pnl_retray"})
            panels += Shown(panel) ? 1 : 0;
        EXPECT_EQ(panels, 1) << "one panel at a time";
        EXPECT_FALSE(Shown("Canvas/pnl_Menu/btn_score")) << "signed out: no score button";
    }
}

TEST_F(MainMenuTest, TheWelcomePanelGivesWayToTheMenuAfterFourSeconds) {
    prefs.SetInt("points1", 30);
    prefs.SetInt("points2", 12);
    Open(0);
    // The two steps, 3.9 and then 0.2 seconds, put the checks on either side of the four-second
    // mark.
    h.Seconds(3.9f);
    EXPECT_TRUE(Shown("Canvas/pnl_Welcome"));
    h.Seconds(0.2f);
    EXPECT_FALSE(Shown("Canvas/pnl_Welcome"));
    EXPECT_TRUE(Shown("Canvas/pnl_Menu"));
    // The points of the levels are summed: 30 + 12 = 42.
    EXPECT_EQ(Text("Canvas/pnl_Menu/txt_info"), "Points: 42");
}

TEST_F(MainMenuTest, LevelsComeEightAPageWithTheirIndicator) {
    struct Case {
        int levels;
        std::vector<std::vector<std::string>> pages;
    };
    // Sixteen levels must fill two pages without an empty third, and the seventeenth opens a page
    // of its own. A file with no levels still gives one page, with the single button 1.
    const Case cases[] = {
        {16, {Numbers(1, 8), Numbers(9, 16)}},
        {17, {Numbers(1, 8), Numbers(9, 16), Numbers(17, 17)}},
        {8, {Numbers(1, 8)}},
        {0, {Numbers(1, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        // The page is kept from one opening to the next, so each case has to start again from the
        // first.
        Parameters::page = 0;
        Open(2, LevelFile(c.levels));
        const int pages = static_cast<int>(c.pages.size());
        for (int page = 0; page < pages; ++page) {
            if (page > 0) {
                ASSERT_TRUE(h.Click(kRight));
            }
            EXPECT_EQ(Labels(), c.pages[static_cast<std::size_t>(page)]);
            EXPECT_EQ(Text(kPage), std::to_string(page + 1) + "/" + std::to_string(pages));
            EXPECT_EQ(Parameters::page, page);
        }
    }
}

TEST_F(MainMenuTest, ThePageButtonsAtTheEndsRebuildTheSamePage) {
    Open(2, LevelFile(17));
    // The pointers are kept for comparison with the buttons of the rebuilt grid and are not
    // dereferenced afterwards.
    const std::vector<ScrBtnLevel*> first = Buttons();
    ASSERT_TRUE(h.Click(kLeft));
    EXPECT_EQ(Labels(), Numbers(1, 8));
    EXPECT_NE(Buttons(), first) << "the grid is built again";
    EXPECT_EQ(Text(kPage), "1/3");

    ASSERT_TRUE(h.Click(kRight));
    ASSERT_TRUE(h.Click(kRight));
    // A frame passes here so that the buttons replaced so far are removed before the click past
    // the last page.
    h.Frame();
    ASSERT_TRUE(h.Click(kRight));
    EXPECT_EQ(Labels(), Numbers(17, 17));
    EXPECT_EQ(Text(kPage), "3/3");
    h.Frame();
    // Replaced buttons leave at the end of a frame, so the count is taken after one: just level 17
    // remains.
    EXPECT_EQ(Buttons().size(), 1u) << "the old buttons are gone";
}

TEST_F(MainMenuTest, UnlockedLevelsShowTheirStarsAndTheOthersAreLocked) {
    prefs.SetInt("MaxUnlockLevel", 3);
    prefs.SetInt("stars1", 2);
    prefs.SetInt("stars2", 3);
    prefs.SetInt("stars4", 1);  // a star without the unlock, as an older save might hold
    prefs.SetInt("stars3", 9);  // out of range: the nearest picture
    Open(2);
    const std::vector<ScrBtnLevel*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 8u);
    // The first three levels are unlocked. Their stars of 2, 3 and 9 give pictures 2, 3 and 3, the
    // 9 being held to the highest. Level 4 has a star but lies beyond MaxUnlockLevel, so it shows
    // the lock.
    const char* pictures[] = {"Sprite/btn_level_2", "Sprite/btn_level_3", "Sprite/btn_level_3"};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const bool unlocked = i < 3;
        // A button counts its level from 0, while the label, the star keys and selectedLevel count
        // from 1.
        EXPECT_EQ(buttons[i]->level, static_cast<int>(i));
        EXPECT_EQ(buttons[i]->btn->interactable(), unlocked);
        EXPECT_EQ(buttons[i]->gameObject().GetComponent<rb::Image>()->sprite(),
                  unlocked ? pictures[i] : "Sprite/btn_level_lock");
    }

    ASSERT_FALSE(buttons[3]->btn->interactable());
    EXPECT_FALSE(Shown("Canvas/pnl_loading"));
    h.Click("Canvas/pnl_livelli/Grid/btn_level");  // the first, unlocked one
    EXPECT_EQ(Parameters::selectedLevel, 1);
}

// Another tab's landing, taken into the store while this one shows its screens, is drawn at once.
TEST_F(MainMenuTest, AnotherCopysSaveRedrawsTheLevelSelectionAndThePoints) {
    Open(1);
    prefs.SetInt("points1", 10);
    // Writing the preferences alone stands for the other copy's save. This call is what has the
    // open panel drawn again, and the points are right without a frame in between.
    SaveData::TakeInSavedElsewhere();
    EXPECT_EQ(Text("Canvas/pnl_Menu/txt_info"), "Points: 10");

    ASSERT_TRUE(h.Click("Canvas/pnl_Menu/btn_play"));
    ASSERT_FALSE(Buttons()[1]->btn->interactable());
    prefs.SetInt("MaxUnlockLevel", 2);
    prefs.SetInt("stars1", 3);
    SaveData::TakeInSavedElsewhere();
    h.Frame();
    // The buttons are fetched again instead of being kept across the redraw, which may have
    // replaced them.
    const std::vector<ScrBtnLevel*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 8u);
    EXPECT_EQ(buttons[0]->gameObject().GetComponent<rb::Image>()->sprite(), "Sprite/btn_level_3");
    EXPECT_TRUE(buttons[1]->btn->interactable()) << "the level the other copy unlocked";
    EXPECT_FALSE(buttons[2]->btn->interactable());
}

TEST_F(MainMenuTest, SetStarShowsTheLockOrOneBadgePerStar) {
    Open(2);
    ScrBtnLevel& button = *Buttons().front();
    rb::Transform& self = button.transform();
    // One digit per badge, in the order lock, lock panel, star 1, star 2, star 3: "00110" means
    // unlocked with two stars.
    auto shown = [&self] {
        std::string badges;
        for (const char* path :
             {"btn_level/Lock", "LockPanel", "btn_level/Star1", "btn_level/Star2", "btn_level/Star3"})
            badges += self.Find(path)->gameObject().activeSelf() ? '1' : '0';
        return badges;
    };
    EXPECT_EQ(shown(), "00000") << "the template hides every badge";
    // The cases run on the same button without a reset, so setStar must also hide what the call
    // before it showed: going from 0 to 1 takes away both lock badges. Zero stars means locked
    // here.
    const std::pair<int, const char*> cases[] = {{0, "11000"}, {1, "00100"}, {2, "00110"}, {3, "00111"}};
    for (const auto& [stars, badges] : cases) {
        button.setStar(stars);
        EXPECT_EQ(shown(), badges) << stars;
    }
}

TEST_F(MainMenuTest, EachLevelShowsItsKindsAndTheLoadingPanelWhatItTeachesWithTheGuidesHintAboutIt) {
    // The comment inside a livello is its lesson. The lesson ends at the first colon or semicolon,
    // and runs of blanks and line breaks shrink to one blank: "First flight: one pole." becomes
    // "First flight", and the comment of level 2 becomes "Traffic and bonus items". Level 3 has no
    // comment and so no lesson.
    const std::string levels = R"(<livelli xmlns="urn:livelli-schema">
      <livello><!-- First flight: one pole. --><numerolivello>1</numerolivello>
        <punteggiominimo>10</punteggiominimo><tempo>30</tempo>
        <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Points>0</_Points></bersaglio>
        <bersaglio><_Tipo>Mobile</_Tipo><_Posizione>90</_Posizione><_Points>10</_Points></bersaglio></livello>
      <livello>
        <!-- Traffic   and bonus
             items; then more. -->
        <numerolivello>2</numerolivello><punteggiominimo>20</punteggiominimo><tempo>90</tempo>
        <bersaglio><_Tipo>Score</_Tipo><_NomeBersaglio>Score_PlusSec</_NomeBersaglio><_Points>5</_Points></bersaglio>
        <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Points>0</_Points></bersaglio>
        <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Airballoon</_NomeBersaglio><_Points>15</_Points></bersaglio>
        <bersaglio><_Tipo>Mobile</_Tipo><_Posizione>45</_Posizione><_Points>10</_Points><_EndSec>5</_EndSec></bersaglio>
        <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Policecar</_NomeBersaglio><_Points>15</_Points></bersaglio>
      </livello>
      <livello><numerolivello>3</numerolivello><punteggiominimo>10</punteggiominimo><tempo>30</tempo>
        <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Points>0</_Points></bersaglio>
        <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_FaloFire</_NomeBersaglio><_Points>0</_Points></bersaglio>
      </livello></livelli>)";
    // English has hints for p08 and p10, Italian for p08 alone. That gap is what makes the Italian
    // case below fall back to the English hint.
    rb::TextResources::Put("guide", R"(<guide xmlns="urn:guide-schema">
      <EN><p08>Enemies push you back.</p08><p10>Bonus items give seconds.</p10></EN>
      <IT><p08>I nemici ti respingono.</p08></IT></guide>)");
    prefs.SetInt("MaxUnlockLevel", 3);
    Open(2, levels);

    // Collects the pictures of the active children, as the row also has hidden ones when a level
    // has fewer kinds.
    auto kinds = [](ScrBtnLevel& button) {
        std::vector<std::string> pictures;
        rb::GameObject& row = button.gameObject().transform().Find("Kinds")->gameObject();
        for (std::size_t i = 0; i < row.childCount(); ++i)
            if (row.child(i).activeSelf())
                pictures.push_back(row.child(i).GetComponent<rb::Image>()->sprite());
        return pictures;
    };
    const std::vector<ScrBtnLevel*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(kinds(*buttons[0]), std::vector<std::string>{"Sprite/guide_02"})
        << "a pole; the pad is no kind";
    EXPECT_EQ(kinds(*buttons[1]),
              (std::vector<std::string>{"Sprite/guide_06", "Sprite/guide_08", "Sprite/guide_10"}))
        << "in the guide's order, the two vehicles once, the pole with an enemy period an enemy";
    // Fisso_Base adds nothing, as in level 1, so the one picture comes from Fisso_FaloFire.
    EXPECT_EQ(kinds(*buttons[2]), std::vector<std::string>{"Sprite/guide_05"});

    struct Case {
        const char* language;
        std::size_t pick;
        const char* lesson;
        const char* hint;  // empty: no hint, nor its picture
        const char* picture;
    };
    // Level 2 has kinds with hints for both p08 and p10, and p10 is the one shown. In Italian the
    // hint stays about p10, in English, rather than switching to the p08 that is translated.
    // Levels 1 and 3 have kinds without an entry in this guide, so they get neither hint nor
    // picture.
    for (const Case& c :
         {Case{"EN", 1, "Traffic and bonus items", "Bonus items give seconds.", "Sprite/guide_10"},
          Case{"IT", 1, "Traffic and bonus items", "Bonus items give seconds.", "Sprite/guide_10"},
          Case{"EN", 0, "First flight", "", ""}, Case{"EN", 2, "", "", ""}}) {
        SCOPED_TRACE(std::string(c.language) + " level " + std::to_string(c.pick + 1));
        // The language is set before the scene opens, because the texts are chosen while it is
        // built.
        rb::SetSystemLanguage(c.language);
        Open(2, levels);
        Pick(c.pick);
        EXPECT_EQ(Text("Canvas/pnl_loading/txt_lesson"), c.lesson);
        EXPECT_EQ(Text("Canvas/pnl_loading/pnl_hint/txt_hint"), c.hint);
        rb::GameObject* picture = h.Find("Canvas/pnl_loading/pnl_hint/img_hint");
        EXPECT_EQ(picture != nullptr, *c.picture != 0);
        if (picture) {
            EXPECT_EQ(picture->GetComponent<rb::Image>()->sprite(), c.picture);
        }
    }
    rb::SetSystemLanguage("EN");
}

TEST_F(MainMenuTest, TheWorldBehindTheMenusMovesWithRealTimeAndStandsStillWithReducedMotion) {
    Open(1);
    rb::GameObject* pivot = h.Find("Showpiece/sphere");
    rb::GameObject* camera = h.Find("Camera_Menu");
    ASSERT_NE(pivot, nullptr);
    ASSERT_NE(camera, nullptr);
    const rb::Quaternion firstTurn = pivot->transform().rotation();
    const rb::Vector3 firstPlace = camera->transform().position();

    // With a time scale of 0 the game clock stands still, so whatever moves during these 60 frames
    // runs on real time. The scale goes back to 1 before the checks, so a failed one cannot leave
    // the clock stopped.
    rb::Time::SetTimeScale(0);
    h.Frames(60);
    rb::Time::SetTimeScale(1);
    EXPECT_GT(rb::Angle(pivot->transform().rotation(), firstTurn), 5) << "a paused clock moves it still";
    EXPECT_GT(glm::length(camera->transform().position() - firstPlace), 0.2f);

    // Switching the preference on must do two things: put the pose back where it started within a
    // frame, and then hold it. The return is compared with a tolerance of one degree, because some
    // movement may already have taken place when the first pose was read. The hold is compared
    // exactly.
    prefs.SetInt("reducedmotion", 1);
    h.Frame();
    EXPECT_LT(rb::Angle(pivot->transform().rotation(), firstTurn), 1) << "back to the pose it started in";
    const rb::Quaternion stillTurn = pivot->transform().rotation();
    const rb::Vector3 stillPlace = camera->transform().position();
    h.Frames(60);
    EXPECT_EQ(pivot->transform().rotation(), stillTurn);
    EXPECT_EQ(camera->transform().position(), stillPlace);
}

TEST_F(MainMenuTest, PickingALevelShowsItsHeaderAndLoadsTheGameAfterThreeToFourSeconds) {
    const std::string levels = R"(<livelli xmlns="urn:livelli-schema">
      <livello><numerolivello>1</numerolivello><punteggiominimo>10</punteggiominimo><tempo>30</tempo>
        <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Points>0</_Points></bersaglio>
        <bersaglio><_Tipo>Mobile</_Tipo><_Posizione>90</_Posizione><_Points>10</_Points></bersaglio></livello>
      <livello><numerolivello>2</numerolivello><punteggiominimo>20</punteggiominimo><tempo>90</tempo>
        <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Points>0</_Points></bersaglio>
        <bersaglio><_Tipo>Mobile</_Tipo><_Posizione>45</_Posizione><_Points>10</_Points></bersaglio>
        <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Airballoon</_NomeBersaglio><_Points>15</_Points></bersaglio>
        <bersaglio><_Tipo>Score</_Tipo><_NomeBersaglio>Score_PlusSec</_NomeBersaglio><_Points>5</_Points></bersaglio>
      </livello></livelli>)";
    prefs.SetInt("MaxUnlockLevel", 2);
    Open(2, levels);
    Pick(1);
    EXPECT_EQ(Parameters::selectedLevel, 2);
    EXPECT_TRUE(Shown("Canvas/pnl_loading"));
    EXPECT_FALSE(Shown("Canvas/pnl_livelli"));
    EXPECT_EQ(Text("Canvas/pnl_loading/txt_waitLivello"), "Level 2");
    // The maximum is the sum of the targets without the Score item: 0 + 10 + 15 = 25, not 30. The
    // second bersaglio list is made so that counting the bonus would show.
    EXPECT_EQ(Text("Canvas/pnl_loading/txt_waitData"), "Min Points: 20<br>Max Points: 25<br>Time: 90");
    EXPECT_EQ(h.Get<rb::Text>("Canvas/pnl_loading/txt_waitData")->lines(),
              (std::vector<std::string>{"Min Points: 20", "Max Points: 25", "Time: 90"}));
    // Without a network installed the advertisement opens and closes at once, so both lines are
    // there right after the pick.
    EXPECT_EQ(Text("Canvas/txt_debug"), "Show ADS\nClose ADS\n");
    EXPECT_TRUE(h.Find("/Ads")->GetComponent<AdsController>()->isInExecution)
        << "the advertisement was asked for";

    // Raises the event directly, as the level buttons are hidden by now. Index 0 would select
    // level 1; the selection, the loaded level and the debug text must stay as they were, so no
    // second advertisement is asked for.
    ScrBtnLevel::onClickSelectLEvel.Raise(0);
    EXPECT_EQ(Parameters::selectedLevel, 2) << "a second pick changes nothing";
    EXPECT_EQ(menu->level()->LivelloData._numero, 2);
    EXPECT_EQ(Text("Canvas/txt_debug"), "Show ADS\nClose ADS\n");

    auto* bar = h.Get<rb::ProgressBar>("Canvas/pnl_loading/pbar");
    float last = 0;
    int frames = 0;
    // The limit of 300 frames ends the loop if the game never loads. The bar belongs to the entry
    // scene, so it is read while that scene is current and not after the change.
    while (h.scene().name() == kEntryScene && frames < 300) {
        EXPECT_GE(bar->value(), last);
        EXPECT_EQ(bar->value(), std::round(bar->value())) << "whole percents";
        last = bar->value();
        h.Frame();
        ++frames;
    }
    EXPECT_EQ(last, 100);
    // At 60 frames a second, three to four seconds are 180 to 240 frames; the two extra ones leave
    // room for the scene change.
    EXPECT_GE(frames, 3 * 60);
    EXPECT_LE(frames, 4 * 60 + 2);
    EXPECT_EQ(h.scene().name(), "Game");
    EXPECT_EQ(Parameters::selectedLevel, 2);
}

TEST_F(MainMenuTest, TheInterstitialKeepsTheScreenUntilThePlayerClosesItAndTheLevelStartsThen) {
    // The constructor installs the network and the destructor brings back the default one, so even
    // an ASSERT that ends the test early leaves no pointer to a destroyed network. It is created
    // before the scene opens.
    struct InstalledNetwork {
        rb::DemoAdvertising network{{.latencySeconds = 0.2f}};
        InstalledNetwork() { rb::Advertising::Use(network); }
        ~InstalledNetwork() { rb::Advertising::UseDefault(); }
    } ads;
    Open(2);
    // Half a second is longer than the network's latency of 0.2, so an advertisement is ready by
    // the time a level is picked.
    h.Seconds(0.5f);
    Pick(0);
    h.Frames(2);
    ASSERT_NE(h.Get<rb::DemoAdOverlay>("DemoAdvertisement"), nullptr) << "shown over the loading panel";

    // Loading takes four seconds at most, so after 4.5 the advertisement is the one thing that
    // still holds the scene.
    h.Seconds(4.5f);
    EXPECT_EQ(h.scene().name(), kEntryScene) << "the bar is full, the advertisement still counts down";
    const rb::DemoAdOverlay* overlay = h.Get<rb::DemoAdOverlay>("DemoAdvertisement");
    ASSERT_NE(overlay, nullptr);
    EXPECT_GT(overlay->secondsLeft(), 0);
    EXPECT_TRUE(Shown("Canvas/pnl_loading"));

    // These seconds take the wait past the countdown. Its end makes the overlay closable but must
    // not close it.
    h.Seconds(3);
    EXPECT_EQ(h.scene().name(), kEntryScene) << "an interstitial stays until it is closed";
    ASSERT_NE(h.Get<rb::DemoAdOverlay>("DemoAdvertisement"), nullptr);
    ASSERT_TRUE(h.Click("DemoAdvertisement/CloseButton"));
    h.Frames(3);
    EXPECT_EQ(h.scene().name(), "Game");
}

TEST_F(MainMenuTest, TheLevelSelectionReopensOnThePageLastShown) {
    Open(1, LevelFile(20));
    ASSERT_TRUE(h.Click("Canvas/pnl_Menu/btn_play"));
    // Play stores status 2, and with it the reload below opens on the level selection instead of
    // the menu.
    EXPECT_EQ(Parameters::EntryPointStatus, 2);
    ASSERT_TRUE(h.Click(kRight));
    ASSERT_TRUE(h.Click(kRight));

    // The game scene goes back to the selection after a level.
    ASSERT_TRUE(h.LoadScene(kEntryScene));
    h.Frame();
    EXPECT_TRUE(Shown("Canvas/pnl_livelli"));
    // Twenty levels make pages of 8, 8 and 4, and two clicks lead to the third, with levels 17 to
    // 20.
    EXPECT_EQ(Text(kPage), "3/3");
    EXPECT_EQ(Labels(), Numbers(17, 20));
}

// Kept outside the test because RecordPanel is a plain function without captures. The same
// function can then be handed to Remove, which a fresh lambda could not.
std::vector<std::string> panelsShown;
void RecordPanel(std::string_view name) {
    panelsShown.emplace_back(name);
}

TEST_F(MainMenuTest, RetryLoadsTheGameAgainAtOnce) {
    // The list outlives a test, so it is emptied first. The listener is added before the scene
    // loads, since the panels are shown during its opening.
    panelsShown.clear();
    MainMenu::onPanelShown.Add(RecordPanel);
    rb::TextResources::Put("levels", LevelFile(3));
    Parameters::selectedLevel = 3;
    // Status -1 asks for a retry. The scene is loaded here step by step, so that nothing stands
    // between the listener and the first panel.
    Parameters::EntryPointStatus = -1;
    ASSERT_TRUE(h.LoadScene(kEntryScene));
    h.Frame();
    // The listener goes before the checks, so that later tests don't add to the list.
    MainMenu::onPanelShown.Remove(RecordPanel);
    EXPECT_EQ(panelsShown, (std::vector<std::string>{"pnl_retray", "pnl_Menu"}))
        << "the opening steps still run, as for the main menu";
    EXPECT_EQ(Parameters::EntryPointStatus, 1);
    EXPECT_EQ(h.scene().name(), "Game") << "loaded at the end of the first frame";
    EXPECT_EQ(Parameters::selectedLevel, 3);
}

TEST_F(MainMenuTest, AnUnreadableLevelFileIsToldInsteadOfOffered) {
    // The closing livelli on the third line comes while livello is still open, so the parser stops
    // there and the message must carry ":3".
    Open(2, "<livelli xmlns=\"urn:livelli-schema\">\n<livello>\n</livelli>\n");
    EXPECT_TRUE(Buttons().empty());
    const std::string error = Text("Canvas/pnl_livelli/txt_error");
    EXPECT_NE(error.find("levels"), std::string::npos) << error;
    EXPECT_NE(error.find(":3"), std::string::npos) << "the line: " << error;
}

TEST_F(MainMenuTest, ALevelThatCannotBeLoadedKeepsTheSelectionOpen) {
    std::string levels = LevelFile(3);
    // Changes the first match, which is in level 1, and leaves the other levels loadable. The 27
    // is the length of the text being replaced: 12 for the opening tag, 2 for the number and 13
    // for the closing tag. LevelFile has to contain this exact text, because replace throws when
    // find comes back empty-handed. The comma makes the number unreadable.
    levels.replace(levels.find("<_Posizione>90</_Posizione>"), 27, "<_Posizione>1,5</_Posizione>");
    prefs.SetInt("MaxUnlockLevel", 3);
    Open(2, levels);
    Pick(0);
    EXPECT_TRUE(Shown("Canvas/pnl_livelli"));
    EXPECT_FALSE(Shown("Canvas/pnl_loading"));
    const std::string error = Text("Canvas/pnl_livelli/txt_error");
    EXPECT_NE(error.find("Level 1 cannot be loaded"), std::string::npos) << error;
    EXPECT_NE(error.find("levels:2:"), std::string::npos) << error;
    // A level that fails to load must not cost the player an advertisement.
    EXPECT_FALSE(h.Find("/Ads")->GetComponent<AdsController>()->isInExecution);

    Pick(1);
    EXPECT_TRUE(Shown("Canvas/pnl_loading")) << "another level can still be picked";
    EXPECT_EQ(Parameters::selectedLevel, 2);
}

TEST_F(MainMenuTest, TheScoreButtonShowsOnceSignedIn) {
    // The cancelled sign-in runs through the same steps, to show that the button follows the
    // outcome and not the time passed.
    for (auto outcome : {rb::DemoGamesSettings::SignIn::Ok, rb::DemoGamesSettings::SignIn::Cancel}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        rb::DemoGamesService games(
            {.signIn = outcome, .leaderboardId = std::string(ConnectPGS::leaderboardId)});
        rb::GamesService::Use(games);
        Open(1);
        EXPECT_FALSE(Shown("Canvas/pnl_Menu/btn_score"));
        // Signing in takes a while, so the button is checked right after opening and again 1.5
        // seconds later.
        h.Seconds(1.5f);
        const bool signedIn = outcome == rb::DemoGamesSettings::SignIn::Ok;
        EXPECT_EQ(Shown("Canvas/pnl_Menu/btn_score"), signedIn);
        if (signedIn) {
            ASSERT_TRUE(h.Click("Canvas/pnl_Menu/btn_score"));
            h.Frame();
            EXPECT_TRUE(Shown("/DemoLeaderboard"));
        }
        rb::GamesService::UseDefault();
    }
}

TEST_F(MainMenuTest, HelpLeadsToTheGuideAndBackToTheMenu) {
    Open(1);
    ASSERT_TRUE(h.Click("Canvas/pnl_Menu/btn_help"));
    // The click asks for the scene and the change comes with the frame. The next frame lets the
    // guide build its screen before its back button is clicked.
    h.Frame();
    ASSERT_EQ(h.scene().name(), "Guide");
    h.Frame();
    ASSERT_TRUE(h.Click("Canvas/btn_back"));
    h.Frames(2);
    EXPECT_EQ(h.scene().name(), kEntryScene);
    EXPECT_TRUE(Shown("Canvas/pnl_Menu"));
}

TEST_F(MainMenuTest, FixSizesTheCellsFromTheScreenWidth) {
    Open(2);
    struct Case {
        float width;
        float cell;
    };
    // 10% of the width, 80% of that below 1000 pixels; halves round to even.
    for (const Case& c : {Case{1920, 192}, Case{800, 64}, Case{1025, 102}, Case{1035, 104}}) {
        // Fix reads the screen size when it is called, so the size is set first. The height stays
        // at 1080 throughout, which leaves the width as the one thing that changes the cells.
        rb::Canvas::SetScreenSize({c.width, 1080});
        menu->Fix();
        const auto* grid = h.Get<rb::GridLayoutGroup>("Canvas/pnl_livelli/Grid");
        EXPECT_EQ(grid->cellSize, (rb::Vector2{c.cell, c.cell})) << c.width;
        EXPECT_EQ(grid->spacing, grid->cellSize);
        EXPECT_TRUE(grid->enabled());
    }
}

}  // namespace
