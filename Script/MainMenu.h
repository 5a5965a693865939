#pragma once
// MainMenu: the home of the game, on the root "Canvas" of the scene "EntryScene". It shows one panel at a
// time: the welcome panel (first opening only, for Parameters::waitSplashhScreenTime seconds), the main
// menu, the level selection and the loading panel. Parameters::EntryPointStatus says where it opens:
// 0 welcome, 1 main menu, 2 level selection (on the page last shown), -1 retry, which loads "Game" again
// at once.
//
//   auto& menu = canvas.Add<MainMenu>({.pnl_Welcome = welcome, .pnl_Menu = menu, ...});
//   playButton.onClick.Add(&menu, &MainMenu::GotoMenuLevel);
//
// The level selection shows eight level buttons a page (template "Prefabs/UI/btn_level"), with the stars
// of each level, the kinds of target it brings in, and the levels not yet unlocked locked. Picking one
// shows the loading panel with the level's header, what it teaches (the headline of its description) and
// the guide's hint about its kinds, asks "/Ads" for an interstitial advertisement, fills the circular bar
// for 3 to 4 seconds and loads "Game". A level file that cannot be read, or a level that cannot be loaded, is
// not offered: the selection says why, naming the file and line, in txt_error.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/Subscriptions.h"
#include "platform/math/Math.h"

namespace rb {
class Button;
class Image;
class ProgressBar;
class Text;
}  // namespace rb
class LoaderScene;

inline constexpr const char* kLevelButtonTemplate = "Prefabs/UI/btn_level";

class MainMenu : public rb::Component {
  public:
    struct Desc {
        rb::Handle<rb::GameObject> pnl_Welcome, pnl_Menu, pnl_Livelli, pnl_Comingsoon, pnl_loading,
            pnl_retray;
        rb::Handle<rb::Text> txt_page;
        rb::Handle<rb::Button> btn_right, btn_left;
        rb::Handle<rb::Text> txt_info;
        rb::Handle<rb::GameObject> btn_score;
        rb::Handle<rb::ProgressBar> pbar;
        rb::Handle<rb::GameObject> grid;
        rb::Handle<rb::Text> txt_waitLivello, txt_waitData;
        rb::Handle<rb::Text> txt_lesson, txt_hint;
        rb::Handle<rb::Image> img_hint;
        rb::Handle<rb::Text> txt_debug;
        rb::Handle<rb::Text> txt_error;
        float widthPercentage = 0;
        float heightPercentage = 0;
        // The sounds a level plays (AudioClips paths): the loading panel waits for any still arriving.
        std::vector<std::string> levelSounds;
    };
    explicit MainMenu(const Desc& desc);
    ~MainMenu() override;

    // For observers of the menu (the headless trace): the name of the panel just shown, or drawn again.
    static inline rb::Event<std::string_view> onPanelShown;

    void StartMenu();
    void GotoMenuLevel();
    void GoToPageLeft();
    void GoToPageRight();
    // Handler of ScrBtnLevel::onClickSelectLEvel; a level is picked once per menu.
    void GoToLevel(std::int32_t level);
    // Shows the loading panel and starts the loading; false, back on the level selection with the reason
    // in txt_error, when the selected level cannot be loaded.
    bool StartLoadingLevel();
    void GoToHelp();
    void AppQuit();
    // Shows the score button only while signed in to the games service; also the handler of
    // ConnectPGS::onLoginOk.
    void EnableScoreButton();
    // Puts the debug text at txt_debug_pos when txt_debug_flag is set, off the screen otherwise.
    void ShowDebug();
    // Sizes the level grid's cells (and spacing) from the screen width and the two percentages.
    void Fix();
    static rb::Vector2 GetMainGameViewSize();
    void BuildLevelGrid();
    // Handler of SaveData::onSavedElsewhere: the points, and the level selection when it is shown, drawn
    // again from the progress another copy of the game saved (the level selection shown anew).
    void ShowSavedElsewhere();

    // State, read-only outside MainMenu.
    std::int32_t page = 0;
    std::int32_t numeroLivelli = 0;  // 0-based index of the last level
    std::int32_t numTotPage = 0;     // 0-based index of the last page
    bool btnGotoLevelIsRun = false;
    float counter = 0;
    const LoaderScene* level() const { return loadScene.get(); }

    static constexpr std::int32_t numButtonForPage = 8;

    rb::Vector2 txt_debug_pos{0, 0};
    bool txt_debug_flag = false;

  protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    rb::Routine Welcome();
    rb::Routine Wait(float seconds);
    rb::Routine Loading();
    void Show(const rb::Handle<rb::GameObject>& panel, bool show);
    void ShowError(const std::string& message);
    void ShowPoints();
    void AppendDebug(std::string_view line);
    // The guide's entries about the kinds of target of level `number`, read once; none when it cannot be.
    const std::vector<int>& KindsOf(std::int32_t number);
    // The lesson and the guide's hint still to show, each once its resource is there.
    void ShowLessonAndHint();

    Desc desc_;
    std::unique_ptr<LoaderScene> loadScene;
    std::unique_ptr<LoaderScene> preview_;
    std::vector<std::optional<std::vector<int>>> kinds_;  // by level, once read
    int hintEntry_ = 0;                  // the guide's entry the loading panel is still to show, 0 for none
    std::optional<std::string> lesson_;  // the headline it is still to show
    bool levelFileUnreadable_ = false;
    rb::Subscriptions subscriptions_;
};
