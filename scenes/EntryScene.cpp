#include "scenes/EntryScene.h"

#include <iterator>
#include <string>

#include "Script/AdsController.h"
#include "Script/ConnectPGS.h"
#include "Script/MainMenu.h"
#include "Script/ScrBtnLevel.h"
#include "Script/Texts.h"
#include "Script/WidgetPaths.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/SettingsPanel.h"
#include "scenes/SoundTemplates.h"
#include "scenes/UiBuild.h"

namespace {

using rb::Color;
using rb::GameObject;
using rb::Vector2;

using namespace palette;

constexpr Color kRingTrack{1, 1, 1, 0.25f};

// A full-screen panel with a background that takes every press, so nothing below it can be pressed.
GameObject& Panel(GameObject& canvas, const char* name, Color background) {
    GameObject& panel = Stretched(canvas, name);
    panel.Add<rb::Image>({.color = background});
    return panel;
}

GameObject& Logo(GameObject& parent, const WidgetDesc& desc) {
    GameObject& logo = Widget(parent, desc);
    logo.Add<rb::Image>({.sprite = "Sprite/logo", .preserveAspect = true, .raycastTarget = false});
    return logo;
}

void AddWelcome(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& welcome = Panel(canvas, "pnl_Welcome", kSky);
    Logo(welcome, {.name = "img_logo", .position = {0, 110}, .size = {1280, 320}});
    Label(Widget(welcome, {.name = "txt_subtitle", .position = {0, -120}, .size = {1600, 100}}),
          Tr("Fly round the circle, touch the targets, land on the lit pad"), {.fontSize = 52});
    ui.pnl_Welcome = welcome.handle();
}

struct MenuButtons {
    rb::Button* play;
    rb::Button* help;
    rb::Button* quit;
    rb::Button* news;
    rb::Button* score;
    rb::Button* create;
    rb::Button* settings;
};

MenuButtons AddMainMenu(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& menu = Panel(canvas, "pnl_Menu", kSky);
    ui.pnl_Menu = menu.handle();
    Logo(menu, {.name = "img_logo", .anchor = {0.5f, 1}, .position = {0, -40}, .size = {960, 240}});
    GameObject& info =
        Widget(menu, {.name = "txt_info", .anchor = {0.5f, 1}, .position = {0, -270}, .size = {1000, 80}});
    ui.txt_info = rb::Handle(&Label(info, Tr("Points: {0}", {"0"}), {.fontSize = 56}));

    MenuButtons buttons{};
    buttons.play = &TextButton(Widget(menu, {.name = "btn_play", .position = {0, 20}, .size = {560, 150}}),
                               Tr("Play"), kMenuButton);
    // Where the program cannot end itself, Help stands alone under Play.
    const float helpX = rb::CanQuit() ? -300.0f : 0.0f;
    buttons.help =
        &TextButton(Widget(menu, {.name = "btn_help", .position = {helpX, -180}, .size = {400, kTouchSide}}),
                    Tr("Help"), kMenuSecondButton);
    buttons.quit =
        &TextButton(Widget(menu, {.name = "btn_quit", .position = {300, -180}, .size = {400, kTouchSide}}),
                    Tr("Quit"), kMenuSecondButton);
    buttons.quit->gameObject().SetActive(rb::CanQuit());
    buttons.news = &TextButton(
        Widget(menu, {.name = "btn_news", .anchor = {0, 0}, .position = {40, 40}, .size = {400, kTouchSide}}),
        Tr("News"), kMenuSecondButton);
    buttons.score = &TextButton(
        Widget(menu,
               {.name = "btn_score", .anchor = {1, 0}, .position = {-40, 40}, .size = {480, kTouchSide}}),
        Tr("Leaderboard"), kMenuSecondButton);
    ui.btn_score = buttons.score->gameObject().handle();
    buttons.settings = &TextButton(
        Widget(menu,
               {.name = "btn_settings", .anchor = {1, 1}, .position = {-40, -40}, .size = {400, kTouchSide}}),
        Tr("Settings"), kMenuSecondButton);
    buttons.create =
        &TextButton(Widget(menu, {.name = "btn_create", .position = {0, -360}, .size = {400, kTouchSide}}),
                    Tr("Create"), kMenuSecondButton);
    return buttons;
}

struct LevelButtons {
    rb::Button* left;
    rb::Button* right;
    rb::Button* back;
};

// Four columns and two rows of level buttons, with the page arrows just beside them on any screen width;
// Fix would size the cells as 10% of a 1920-pixel screen.
LevelButtons AddLevelSelection(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& levels = Panel(canvas, widgets::kPnlLivelli, kSky);
    ui.pnl_Livelli = levels.handle();
    Label(
        Widget(levels, {.name = "txt_title", .anchor = {0.5f, 1}, .position = {0, -40}, .size = {1400, 120}}),
        Tr("Choose a level"), {.fontSize = 84, .bold = true});

    const Vector2 gridSize{1320, 600};
    GameObject& grid = Widget(levels, {.name = widgets::kGrid, .position = {0, 10}, .size = gridSize});
    grid.Add<rb::GridLayoutGroup>({.cellSize = {270, 270},
                                   .spacing = {80, 60},
                                   .childAlignment = rb::TextAnchor::MiddleCenter,
                                   .constraint = rb::GridConstraint::FixedColumnCount,
                                   .constraintCount = 4});
    ui.grid = grid.handle();

    LevelButtons buttons{};
    const Vector2 arrowSize{150, 220};
    const float arrowX = gridSize.x / 2 + 70 + arrowSize.x / 2;
    buttons.left =
        &TextButton(Widget(levels, {.name = "btn_left", .position = {-arrowX, 10}, .size = arrowSize}), "<",
                    kMenuSecondButton);
    buttons.right =
        &TextButton(Widget(levels, {.name = "btn_right", .position = {arrowX, 10}, .size = arrowSize}), ">",
                    kMenuSecondButton);
    ui.btn_left = rb::Handle(buttons.left);
    ui.btn_right = rb::Handle(buttons.right);
    GameObject& pageText = Widget(
        levels, {.name = widgets::kTxtPage, .anchor = {0.5f, 0}, .position = {0, 60}, .size = {300, 90}});
    ui.txt_page = rb::Handle(&Label(pageText, "1/1", {.fontSize = 60, .bold = true}));
    buttons.back = &TextButton(
        Widget(
            levels,
            {.name = widgets::kBtnBack, .anchor = {0, 0}, .position = {40, 40}, .size = {300, kTouchSide}}),
        Tr("Back"), kMenuSecondButton);
    GameObject& error =
        Widget(levels, {.name = "txt_error", .anchor = {0.5f, 0}, .position = {0, 160}, .size = {1500, 130}});
    ui.txt_error = rb::Handle(&Label(error, "", {.fontSize = 38, .color = kError, .bold = true}));
    return buttons;
}

rb::Button& AddComingSoon(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& news = Panel(canvas, "pnl_Comingsoon", kBackdrop);
    GameObject& box = Widget(news, {.name = "pnl_box", .size = {1100, 560}});
    box.Add<rb::Image>({.color = kPanel, .cornerRadius = 40});
    Label(Widget(box, {.name = "txt_news", .position = {0, 80}, .size = {1000, 300}}),
          Tr("32 levels to fly, and new ones are coming soon:<br>more targets, more clouds, more stars!"),
          {.fontSize = 52});
    rb::Button& close = TextButton(
        Widget(box,
               {.name = "btn_close", .anchor = {0.5f, 0}, .position = {0, 50}, .size = {360, kTouchSide}}),
        Tr("OK"), kMenuButton);
    ui.pnl_Comingsoon = news.handle();
    return close;
}

void AddLoading(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& loading = Panel(canvas, "pnl_loading", kSky);
    // The whole ring, faint, behind the part the bar has filled.
    Widget(loading, {.name = "pbar_track", .position = {-360, 0}, .size = {420, 420}})
        .Add<rb::Image>({.sprite = "sprite/ring", .color = kRingTrack, .raycastTarget = false});
    GameObject& ring = Widget(loading, {.name = "pbar", .position = {-360, 0}, .size = {420, 420}});
    ring.Add<rb::Image>({.sprite = "sprite/ring", .color = kButton});
    ui.pbar = rb::Handle(&ring.Add<rb::ProgressBar>({.shape = rb::ProgressShape::Circular}));
    GameObject& level =
        Widget(loading, {.name = "txt_waitLivello", .position = {300, 150}, .size = {800, 140}});
    ui.txt_waitLivello = rb::Handle(&Label(level, Tr("Level"), {.fontSize = 110, .bold = true}));
    GameObject& data = Widget(loading, {.name = "txt_waitData", .position = {300, -90}, .size = {800, 260}});
    ui.txt_waitData = rb::Handle(&Label(data, "", {.fontSize = 60}));
    ui.pnl_loading = loading.handle();
}

void AddRetry(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& retry = Panel(canvas, "pnl_retray", kSky);
    Label(Widget(retry, {.name = "txt_retray", .size = {1600, 200}}), "Once more!",
          {.fontSize = 120, .bold = true});
    ui.pnl_retray = retry.handle();
}

void AddDebugText(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& debug = Widget(
        canvas, {.name = "txt_debug", .anchor = {0, 0}, .position = {-1000, -1000}, .size = {600, 400}});
    ui.txt_debug = rb::Handle(&debug.Add<rb::Text>({.text = "", .fontSize = 28, .color = rb::colors::White}));
}

void BuildEntry(rb::Scene& scene) {
    scene.CreateRoot({.name = widgets::kAds}).Add<AdsController>();

    GameObject& canvas = AddScreenCanvas(scene, widgets::kCanvas);
    MainMenu::Desc ui{.widthPercentage = 0.1f,
                      .heightPercentage = 0.1f,
                      .levelSounds = {std::begin(sounds::level), std::end(sounds::level)}};
    AddWelcome(canvas, ui);
    const MenuButtons menuButtons = AddMainMenu(canvas, ui);
    const LevelButtons levelButtons = AddLevelSelection(canvas, ui);
    rb::Button& closeNews = AddComingSoon(canvas, ui);
    AddLoading(canvas, ui);
    AddRetry(canvas, ui);
    AddDebugText(canvas, ui);
    AddSettingsPanel(canvas);
    MainMenu& menu = canvas.Add<MainMenu>(ui);

    menuButtons.play->onClick.Add(&menu, &MainMenu::GotoMenuLevel);
    menuButtons.help->onClick.Add(&menu, &MainMenu::GoToHelp);
    menuButtons.quit->onClick.Add(&menu, &MainMenu::AppQuit);
    menuButtons.score->onClick.Add([] { ConnectPGS::ShowLeaderBoardUI(); });
    menuButtons.create->onClick.Add([] { rb::SceneManager::LoadScene("Editor"); });
    menuButtons.settings->onClick.Add([&canvas] { SettingsScreen::ShowIn(canvas.scene()); });
    const rb::Handle<GameObject> news = ui.pnl_Comingsoon;
    menuButtons.news->onClick.Add([news] {
        if (news) news->SetActive(true);
    });
    closeNews.onClick.Add([news] {
        if (news) news->SetActive(false);
    });
    levelButtons.left->onClick.Add(&menu, &MainMenu::GoToPageLeft);
    levelButtons.right->onClick.Add(&menu, &MainMenu::GoToPageRight);
    levelButtons.back->onClick.Add(&menu, &MainMenu::StartMenu);
}

void BuildLevelButton(GameObject& root) {
    root.Add<rb::RectTransform>({.sizeDelta = {270, 270}});
    root.Add<rb::Image>({.sprite = "Sprite/btn_level_lock", .preserveAspect = true});
    rb::Button& button = root.Add<rb::Button>();
    ScrBtnLevel& script =
        root.Add<ScrBtnLevel>({.imgsprite = {"Sprite/btn_level_0", "Sprite/btn_level_1", "Sprite/btn_level_2",
                                             "Sprite/btn_level_3", "Sprite/btn_level_lock"}});
    button.onClick.Add(&script, &ScrBtnLevel::Click);

    GameObject& number = Widget(root, {.name = "Text", .position = {0, 20}, .size = {200, 130}});
    Label(number, "1", {.fontSize = 96, .bold = true});

    GameObject& badges = Stretched(root, widgets::kBtnLevel);
    Widget(
        badges,
        {.name = widgets::kLock, .anchor = {0.5f, 0}, .position = {0, 20}, .size = {80, 80}, .active = false})
        .Add<rb::Image>({.sprite = "Sprite/lock", .preserveAspect = true, .raycastTarget = false});
    const char* stars[] = {widgets::kStar1, widgets::kStar2, widgets::kStar3};
    for (int star = 1; star <= 3; ++star) {
        Widget(badges, {.name = stars[star - 1],
                        .anchor = {0.5f, 0},
                        .position = {static_cast<float>(star - 2) * 75, 20},
                        .size = {70, 70},
                        .active = false})
            .Add<rb::Image>({.sprite = "Sprite/star", .preserveAspect = true, .raycastTarget = false});
    }
    GameObject& lockPanel = root.AddChild({.name = widgets::kLockPanel, .active = false});
    lockPanel.Add<rb::RectTransform>().StretchToParent();
    lockPanel.Add<rb::Image>({.color = {0, 0, 0, 0.35f}, .raycastTarget = false});
    GameObject& watch = Widget(root, {.name = widgets::kBtnLevelWatch,
                                      .anchor = {1, 1},
                                      .position = {-6, -6},
                                      .size = {110, 70},
                                      .active = false});
    TextButton(watch, "Watch",
               {.color = palette::kSecondButton,
                .cornerRadius = 20,
                .caption = {.fontSize = 30, .color = rb::colors::Black, .bold = true}})
        .onClick.Add(&script, &ScrBtnLevel::Watch);
}

}  // namespace

void RegisterEntryScene() {
    rb::Resources::RegisterTemplate(kLevelButtonTemplate, BuildLevelButton);
    rb::SceneManager::Register(kEntryScene, BuildEntry);
}
