/*
 * Runs the menus of one canvas: Start reads the level file and then opens the panel that
 * Parameters::EntryPointStatus asks for. A level button's event reaches GoToLevel, which goes
 * through StartLoadingLevel to the Loading routine, and that routine ends by loading the scene
 * "Game". Page, selected level and entry point are kept in Parameters, so they outlast this
 * component. Of the two loaders, loadScene holds the selected level and preview_ reads levels for
 * the grid's buttons. Panels are switched through Show, which tells observers of each one that
 * appears.
 */
#include "Script/MainMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Script/AdsController.h"
#include "Script/ConnectPGS.h"
#include "Script/LevelPreview.h"
#include "Script/LoaderScene.h"
#include "Script/Parameters.h"
#include "Script/SaveData.h"
#include "Script/ScrBtnLevel.h"
#include "Script/Texts.h"
#include "Script/WidgetPaths.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Resources.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace {

// Halves go to the even neighbour, as the progress bar and the cell sizes round.
float RoundHalfEven(float value) {
    // nearbyint follows the current rounding mode, to nearest even unless changed: 2.5 gives 2 and
    // 3.5 gives 4.
    return std::nearbyint(value);
}

// Looks the object up on every call. Without the object or its controller the answer is false, so
// Loading does not wait in a scene that has no advertisements.
bool AdvertisementOnScreen() {
    const rb::GameObject* ads = rb::GameObject::Find(widgets::kAds);
    const AdsController* controller = ads ? ads->GetComponent<AdsController>() : nullptr;
    return controller && controller->advertisementOnScreen;
}

}  // namespace

MainMenu::MainMenu(const Desc& desc) : desc_(desc) {}

// Defined here because the header only forward-declares LoaderScene, and unique_ptr needs the
// complete type to delete it.
MainMenu::~MainMenu() = default;

void MainMenu::OnEnable() {
    subscriptions_.Add(ScrBtnLevel::onClickSelectLEvel, this, &MainMenu::GoToLevel);
    subscriptions_.Add(ConnectPGS::onLoginOk, this, &MainMenu::EnableScoreButton);
    subscriptions_.Add(SaveData::onSavedElsewhere, this, &MainMenu::ShowSavedElsewhere);
}

void MainMenu::OnDisable() {
    subscriptions_.Clear();
}

void MainMenu::Start() {
    // Everything is hidden first, so that the panel chosen below really changes state: Show raises
    // onPanelShown only on a change.
    for (const auto* panel : {&desc_.pnl_Welcome, &desc_.pnl_Livelli, &desc_.pnl_Comingsoon, &desc_.pnl_Menu,
                              &desc_.pnl_loading, &desc_.pnl_retray, &desc_.btn_score})
        Show(*panel, false);

    if (Parameters::EntryPointStatus == -1) {
        Show(desc_.pnl_retray, true);
        // Set before the switch, which therefore takes case 1 in this same call, and the next
        // opening of the menu does not retry again.
        Parameters::EntryPointStatus = 1;
        // Takes effect after this frame; the steps below still run.
        rb::SceneManager::LoadScene("Game");
    }

    loadScene = std::make_unique<LoaderScene>();
    const std::int32_t levels = loadScene->CountLevel();
    if (const auto& error = loadScene->lastError()) {
        // Makes BuildLevelGrid stop after clearing the grid, so that no level is offered.
        levelFileUnreadable_ = true;
        ShowError("The levels cannot be read.<br>" + error->ToString());
    }
    numeroLivelli = levels;
    page = Parameters::page;
    // Comes before ShowPoints, which prints SaveData::totalPoints.
    SaveData::LoadValue(levels);
    ShowPoints();
    // From here on an index, no longer the count. With 20 levels it is 19 and numTotPage is 19 / 8
    // = 2, so the pages are 0 to 2; with 16 levels it is 15 and the last page is 1.
    numeroLivelli = levels > 0 ? levels - 1 : 0;
    numTotPage = numeroLivelli / numButtonForPage;

    switch (Parameters::EntryPointStatus) {
        case 0:
            Show(desc_.pnl_Welcome, true);
            StartCoroutine(Welcome());
            // The welcome panel comes once: the next menu starts at the main menu.
            Parameters::EntryPointStatus = 1;
            break;
        case 1:
            StartMenu();
            break;
        case 2:
            GotoMenuLevel();
            break;
        default:
            break;
    }
}

void MainMenu::StartMenu() {
    Show(desc_.pnl_Welcome, false);
    Show(desc_.pnl_Livelli, false);
    Show(desc_.pnl_Menu, true);
    ConnectPGS::Login();
    // Sets the button for the sign-in state of this moment; a login that completes later reaches
    // the same method through onLoginOk.
    EnableScoreButton();
}

void MainMenu::GotoMenuLevel() {
    Parameters::EntryPointStatus = 2;
    // Built before the panel is shown, so that observers of onPanelShown find the grid already
    // filled.
    BuildLevelGrid();
    Show(desc_.pnl_Welcome, false);
    Show(desc_.pnl_Livelli, true);
    Show(desc_.pnl_Menu, false);
}

void MainMenu::GoToPageLeft() {
    if (page > 0) --page;
    BuildLevelGrid();
}

void MainMenu::GoToPageRight() {
    if (page < numTotPage) ++page;
    BuildLevelGrid();
}

void MainMenu::BuildLevelGrid() {
    // Lets the next MainMenu open on this page, as Start reads it back.
    Parameters::page = page;
    if (desc_.txt_page)
        desc_.txt_page->SetText(std::to_string(page + 1) + "/" + std::to_string(numTotPage + 1));
    rb::GameObject* grid = desc_.grid.get();
    if (!grid) return;
    // The rising index relies on Destroy leaving the list of children as it is during the loop; if
    // children left at once, every second one would be skipped.
    for (std::size_t i = 0; i < grid->childCount(); ++i)
        rb::Destroy(grid->child(i));
    if (levelFileUnreadable_) return;

    const rb::Template button = rb::Resources::LoadTemplate(kLevelButtonTemplate);
    const std::int32_t first = numButtonForPage * page;
    // The last page may be short: with 20 levels, page 2 has first 16 and end min(24, 20) = 20, so
    // four buttons.
    const std::int32_t end = std::min(first + numButtonForPage, numeroLivelli + 1);
    const std::int32_t unlocked = SaveData::GetMaxUnlockLevel();
    for (std::int32_t b = first; b < end; ++b) {
        rb::GameObject* copy = rb::Instantiate(button, grid);
        if (!copy) return;
        if (auto* script = copy->GetComponent<ScrBtnLevel>()) {
            // b counts from 0, while stars and kinds are asked by level number, from 1. With
            // unlocked at 3, the buttons 0 to 2, levels 1 to 3, are open.
            script->Init(b, SaveData::GetStarsOfLevel(b + 1), b < unlocked);
            script->ShowKinds(KindsOf(b + 1));
        }
    }
}

// Fills the cache on first use, growing it to the level asked for; a number below 1 shares the
// slot of level 1. The reference returned holds only until a later call makes kinds_ grow.
const std::vector<int>& MainMenu::KindsOf(std::int32_t number) {
    const auto index = static_cast<std::size_t>(std::max(number, 1) - 1);
    if (index >= kinds_.size()) kinds_.resize(index + 1);
    std::optional<std::vector<int>>& kinds = kinds_[index];
    // An empty optional means not read yet. A level that fails to load is stored as an empty list,
    // so it is not tried again on each redraw.
    if (!kinds) {
        // A loader of its own, since LoadLevel replaces its loader's results and would overwrite
        // the selected level that level() gives out.
        if (!preview_) preview_ = std::make_unique<LoaderScene>();
        kinds = preview_->LoadLevel(number) ? GuideEntriesOf(preview_->BersagliData) : std::vector<int>{};
    }
    return *kinds;
}

void MainMenu::ShowLessonAndHint() {
    // Called once by StartLoadingLevel and then on each frame of Loading. While Lesson gives
    // nothing, lesson_ stays set and the next call asks again.
    if (lesson_)
        if (const std::optional<std::string> lesson = Lesson(*lesson_)) {
            if (desc_.txt_lesson) desc_.txt_lesson->SetText(*lesson);
            lesson_.reset();
        }
    if (hintEntry_ == 0 || rb::TextResources::StillArriving("guide.xml")) return;
    const int entry = hintEntry_;
    // Cleared before the text is looked at, so that an entry without text is not asked for on
    // every frame.
    hintEntry_ = 0;
    const std::string hint = GuideEntryText(entry);
    if (hint.empty() || !desc_.txt_hint) return;
    desc_.txt_hint->SetText(hint);
    if (desc_.img_hint) {
        desc_.img_hint->SetSprite(GuidePicture(entry));
        desc_.img_hint->gameObject().SetActive(true);
    }
}

void MainMenu::ShowSavedElsewhere() {
    ShowPoints();
    if (!desc_.pnl_Livelli || !desc_.pnl_Livelli->activeSelf()) return;
    BuildLevelGrid();
    // The panel is already active, so Show would raise nothing; the event is raised directly,
    // after the redraw.
    onPanelShown.Raise(desc_.pnl_Livelli->name());
}

void MainMenu::ShowPoints() {
    if (desc_.txt_info) desc_.txt_info->SetText(Tr("Points: {0}", {std::to_string(SaveData::totalPoints)}));
}

void MainMenu::GoToLevel(std::int32_t level) {
    // Drops further picks while a level is loading. The flag is cleared again only when the load
    // fails.
    if (btnGotoLevelIsRun) return;
    btnGotoLevelIsRun = true;
    // The event carries an index from 0 and the loader wants a number from 1: button 4 selects
    // level 5.
    Parameters::selectedLevel = level + 1;
    AppendDebug("Show ADS\n");
    // No advertisement is asked for when the level fails to load. Otherwise Loading has been
    // started by now, and it waits for the advertisement to close.
    if (!StartLoadingLevel()) return;
    if (rb::GameObject* ads = rb::GameObject::Find(widgets::kAds))
        if (auto* controller = ads->GetComponent<AdsController>()) controller->Show();
}

// Needs Start to have run, as loadScene is created there. The level is loaded here to check it and
// to fill the panel.
bool MainMenu::StartLoadingLevel() {
    AppendDebug("Close ADS\n");
    Show(desc_.pnl_loading, true);
    Show(desc_.pnl_Livelli, false);
    if (desc_.pbar) desc_.pbar->SetValue(90);

    const std::int32_t selected = Parameters::selectedLevel;
    if (!loadScene->LoadLevel(selected)) {
        const auto& error = loadScene->lastError();
        ShowError("Level " + std::to_string(selected) + " cannot be loaded.<br>" +
                  (error ? error->ToString() : "The level file does not hold it."));
        Show(desc_.pnl_loading, false);
        Show(desc_.pnl_Livelli, true);
        // Lets the player pick another level after the failure.
        btnGotoLevelIsRun = false;
        return false;
    }

    if (desc_.txt_waitLivello) desc_.txt_waitLivello->SetText(Tr("Level {0}", {std::to_string(selected)}));
    const StrLivello& header = loadScene->LivelloData;
    if (desc_.txt_waitData)
        desc_.txt_waitData->SetText(
            Tr("Min Points: {0}<br>Max Points: {1}<br>Time: {2}",
               {std::to_string(header._punteggioMinimo), std::to_string(header._punteggioMassimo),
                std::to_string(header._tempo)}));
    const std::string headline = Headline(loadScene->Descrizione);
    lesson_.reset();
    if (!headline.empty()) lesson_ = headline;
    // The hint tells of the level's last kind in the guide's order, the rarest in the campaign.
    const std::vector<int> entries = GuideEntriesOf(loadScene->BersagliData);
    hintEntry_ = entries.empty() ? 0 : entries.back();
    // Blanked first, because ShowLessonAndHint writes only what is there and already available;
    // otherwise an earlier level's text or picture could remain.
    if (desc_.txt_lesson) desc_.txt_lesson->SetText("");
    if (desc_.txt_hint) desc_.txt_hint->SetText("");
    if (desc_.img_hint) desc_.img_hint->gameObject().SetActive(false);
    ShowLessonAndHint();
    StartCoroutine(Loading());
    return true;
}

void MainMenu::GoToHelp() {
    rb::SceneManager::LoadScene("Guide");
}

void MainMenu::AppQuit() {
    rb::RequestQuit();
}

void MainMenu::EnableScoreButton() {
    if (desc_.btn_score) desc_.btn_score->SetActive(ConnectPGS::IsAuthenticated());
}

void MainMenu::ShowDebug() {
    if (!desc_.txt_debug) return;
    const rb::Vector2 place = txt_debug_flag ? txt_debug_pos : rb::Vector2{-1000, -1000};
    rb::GameObject& text = desc_.txt_debug->gameObject();
    if (auto* rect = text.GetComponent<rb::RectTransform>())
        rect->anchoredPosition = place;
    else
        text.transform().SetPosition({place.x, place.y, 0});
}

rb::Vector2 MainMenu::GetMainGameViewSize() {
    return rb::Canvas::screenSize();
}

void MainMenu::Fix() {
    const float w = GetMainGameViewSize().x;
    const float k = w < 1000 ? 0.8f : 1.0f;
    // Both sides come from the width. At a width of 800 and a percentage of 0.1, a side is 800 *
    // 0.1 * 0.8 = 64.
    const rb::Vector2 cell{RoundHalfEven(w * desc_.widthPercentage * k),
                           RoundHalfEven(w * desc_.heightPercentage * k)};
    rb::GameObject* gridObject = widgets::FindBelow(*this, transform(), widgets::kLevelGridBelowCanvas);
    auto* layout = gridObject ? gridObject->GetComponent<rb::GridLayoutGroup>() : nullptr;
    if (!layout) return;
    layout->cellSize = cell;
    layout->spacing = cell;
    // Switched off and on after both sizes are set, so that enabling the layout finds the new
    // values.
    layout->SetEnabled(false);
    layout->SetEnabled(true);
}

rb::Routine MainMenu::Welcome() {
    co_await StartCoroutine(Wait(Parameters::waitSplashhScreenTime));
    StartMenu();
}

rb::Routine MainMenu::Wait(float seconds) {
    // The member counter is shared with Loading, so the two routines must not run at the same
    // time.
    counter = 0;
    while (counter < seconds) {
        counter += rb::Time::deltaTime();
        co_await rb::NextFrame{};
    }
}

// Goes through three waits in order: the timed bar, the level's sounds, then the advertisement.
// The bar shows elapsed time only, not the progress of any load.
rb::Routine MainMenu::Loading() {
    const float seconds = rb::Random::Range(3.0f, 4.0f);
    counter = 0;
    while (counter < seconds) {
        // The last step may pass the end: 3.02 of 3 seconds rounds to 101, which the clamp below
        // brings back to 100.
        counter += rb::Time::deltaTime();
        if (desc_.pbar)
            desc_.pbar->SetValue(std::clamp(RoundHalfEven(100 * counter / seconds), 0.0f, 100.0f));
        // In the browser the lessons and the guide may come in while the bar fills.
        ShowLessonAndHint();
        co_await rb::NextFrame{};
    }
    while (std::any_of(desc_.levelSounds.begin(), desc_.levelSounds.end(), rb::AudioClips::StillArriving))
        co_await rb::NextFrame{};
    // The interstitial shown over the loading panel keeps the screen until it is closed, as a network's
    // own does: the level, whose clock would run unseen under it, starts only then.
    while (AdvertisementOnScreen())
        co_await rb::NextFrame{};
    rb::SceneManager::LoadScene("Game");
}

// An empty handle is ignored, and observers hear only of a panel that goes from hidden to shown.
void MainMenu::Show(const rb::Handle<rb::GameObject>& panel, bool show) {
    if (!panel) return;
    if (panel->activeSelf() != show) {
        panel->SetActive(show);
        if (show) onPanelShown.Raise(panel->name());
    }
}

void MainMenu::ShowError(const std::string& message) {
    std::string plain = message;
    // Console text gets blanks for the line breaks, while the text on screen keeps them. Each
    // search resumes at the blank just written.
    for (std::size_t at = plain.find("<br>"); at != std::string::npos; at = plain.find("<br>", at))
        plain.replace(at, 4, " ");
    std::fprintf(stderr, "rotorbit: %s\n", plain.c_str());
    if (desc_.txt_error) desc_.txt_error->SetText(message);
}

void MainMenu::AppendDebug(std::string_view line) {
    if (desc_.txt_debug) desc_.txt_debug->SetText(desc_.txt_debug->text() + std::string(line));
}
