#include "scenes/EntryScene.h"

#include <iterator>
#include <string>

#include "Script/AdsController.h"
#include "Script/ConnectPGS.h"
#include "Script/MainMenu.h"
#include "Script/MenuScenery.h"
#include "Script/ScrBtnLevel.h"
#include "Script/Settings.h"
#include "Script/Texts.h"
#include "Script/WidgetPaths.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fade.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/Helicopter.h"
#include "scenes/SettingsPanel.h"
#include "scenes/SoundTemplates.h"
#include "scenes/UiBuild.h"
#include "scenes/World.h"

namespace {

using rb::Color;
using rb::GameObject;
using rb::Vector2;

using namespace palette;

constexpr Color kRingTrack{1, 1, 1, 0.25f};
constexpr Color kClear = rb::colors::Clear;
// A level button's side.
constexpr float kLevelCell = 300;

// A level's tile: its number and, once the level has a best flight, Watch side by side at the top, the
// stars (or the lock) in a row under them, the pictures of the level's kinds of target in a row along the
// bottom; the tile's pictures draw their stars and lock in that row. Watch keeps clear of the tile's
// centre, where a finger picks the level, and is a finger's size: with larger text the grid lets a tile
// grow only into the spacing, as far as kLargerTextScale across its wider columns' gaps, a little less
// down its rows'.
constexpr float kWatchWidth = kTouchSide;
constexpr float kWatchInset = 3;  // from the tile's upper right corner
constexpr float kLargerColumnGap = kLevelCell * (Settings::kLargerTextScale - 1);
constexpr float kRowsGrowth = (kLevelCell + look::kSpace) / kLevelCell;
constexpr float kLargerWatchHeight = 160;
constexpr int kLargerWatchText = 40;
static_assert(kWatchInset + kWatchWidth < kLevelCell / 2);
static_assert(kLargerWatchHeight * kRowsGrowth >= kTouchSide * Settings::kLargerTextScale);
static_assert(kLargerWatchText * kRowsGrowth >= kSmallestText * Settings::kLargerTextScale);
constexpr float kBadgesY = -44;  // the centre of the stars' row, from the tile's centre
constexpr float kStarStep = 64;

// A full-screen panel over the world, with a see-through background that takes every press, so nothing
// below it can be pressed; it fades in whenever it is shown.
GameObject& Panel(GameObject& canvas, const char* name, Color background = kClear) {
    GameObject& panel = Stretched(canvas, name);
    panel.Add<rb::Image>({.color = background});
    panel.Add<rb::Fade>({.seconds = FadeSeconds()});
    return panel;
}

// A translucent card laid out as `desc` says, drawn under what is put on it.
GameObject& Card(GameObject& parent, const WidgetDesc& desc, Color color = kCard) {
    GameObject& card = Widget(parent, desc);
    card.Add<rb::Image>({.color = color, .raycastTarget = false, .cornerRadius = look::kCardRadius});
    return card;
}

GameObject& Logo(GameObject& parent, const WidgetDesc& desc) {
    GameObject& logo = Widget(parent, desc);
    // The picture keeps its proportions inside the box, and presses pass through it to whatever is
    // behind.
    logo.Add<rb::Image>({.sprite = "Sprite/logo", .preserveAspect = true, .raycastTarget = false});
    return logo;
}

void AddWelcome(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& welcome = Panel(canvas, "pnl_Welcome");
    Logo(welcome, {.name = "img_logo", .position = {0, 110}, .size = {1280, 320}});
    GameObject& subtitle =
        Card(welcome, {.name = "pnl_subtitle", .position = {0, -120}, .size = {1680, 140}});
    Label(Widget(subtitle, {.name = "txt_subtitle", .size = {1600, 100}}),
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

// The main menu's column of a card, at the screen's left, leaves the right for the world and the
// helicopter; centre y and width of each widget in it.
constexpr float kColumnWidth = 640;
constexpr float kColumnInner = 560;

GameObject& InColumn(GameObject& menu, const char* name, float y, Vector2 size, float shift = 0) {
    return Widget(menu, {.name = name,
                         .anchor = {0, 0.5f},
                         .position = {look::kEdge + (kColumnWidth - size.x) / 2 + shift, y},
                         .size = size});
}

// A button of the column: with larger text as wide as it is without, taller and in larger letters.
GameObject& ButtonInColumn(GameObject& menu, const char* name, float y, Vector2 size, float shift = 0) {
    GameObject& button = InColumn(menu, name, y, size, shift);
    button.GetComponent<rb::RectTransform>()->sizeDelta.x = size.x / Settings::Load().textScale();
    return button;
}

MenuButtons AddMainMenu(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& menu = Panel(canvas, "pnl_Menu");
    ui.pnl_Menu = menu.handle();
    // With larger text the buttons under Play come further apart and the card reaches lower, News going
    // beside the Leaderboard.
    const bool larger = Settings::Load().largerText;
    const float helpY = larger ? -79 : -50;
    const float createY = larger ? -275 : -218;
    // From 40 units under the top to clear above the News button in the lower corner.
    InColumn(menu, "pnl_card", larger ? 55 : 92, {kColumnWidth, larger ? 890.0f : 816.0f})
        .Add<rb::Image>({.color = kCard, .raycastTarget = false, .cornerRadius = look::kCardRadius});
    InColumn(menu, "img_logo", 398, {580, 145})
        .Add<rb::Image>({.sprite = "Sprite/logo", .preserveAspect = true, .raycastTarget = false});
    InColumn(menu, "pnl_info", 266, {kColumnInner - 40, 80})
        .Add<rb::Image>({.color = kTile, .raycastTarget = false, .cornerRadius = look::kSmallRadius});
    GameObject& info = InColumn(menu, "txt_info", 266, {kColumnInner, 80});
    ui.txt_info = rb::Handle(&Label(info, Tr("Points: {0}", {"0"}), {.fontSize = look::kLeadText}));

    MenuButtons buttons{};
    buttons.play =
        &TextButton(ButtonInColumn(menu, "btn_play", 121, {kColumnInner, 150}), Tr("Play"), kMenuButton);
    // Where the program cannot end itself, Help takes the whole row.
    const float half = (kColumnInner - look::kGap) / 2;
    const float halfShift = (half + look::kGap) / 2;
    buttons.help =
        &TextButton(rb::CanQuit() ? ButtonInColumn(menu, "btn_help", helpY, {half, kTouchSide}, -halfShift)
                                  : ButtonInColumn(menu, "btn_help", helpY, {kColumnInner, kTouchSide}),
                    Tr("Help"), kMenuSecondButton);
    buttons.quit = &TextButton(ButtonInColumn(menu, "btn_quit", helpY, {half, kTouchSide}, halfShift),
                               Tr("Quit"), kMenuSecondButton);
    buttons.quit->gameObject().SetActive(rb::CanQuit());
    buttons.create = &TextButton(ButtonInColumn(menu, "btn_create", createY, {kColumnInner, kTouchSide}),
                                 Tr("Create"), kMenuSecondButton);
    buttons.news = &TextButton(
        Widget(menu, larger ? WidgetDesc{.name = "btn_news",
                                         .anchor = {1, 0},
                                         .position = {-40 - 480 * Settings::kLargerTextScale - 40, 40},
                                         .size = {400, kTouchSide}}
                            : WidgetDesc{.name = "btn_news",
                                         .anchor = {0, 0},
                                         .position = {40, 40},
                                         .size = {400, kTouchSide}}),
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
    return buttons;
}

struct LevelButtons {
    rb::Button* left;
    rb::Button* right;
    rb::Button* back;
};

// Four columns and two rows of level buttons on a card, with the page arrows just beside it on any screen
// width.
LevelButtons AddLevelSelection(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& levels = Panel(canvas, widgets::kPnlLivelli);
    ui.pnl_Livelli = levels.handle();
    GameObject& title =
        Card(levels, {.name = "pnl_title", .anchor = {0.5f, 1}, .position = {0, -30}, .size = {1000, 130}});
    Label(Widget(title, {.name = "txt_title", .size = {960, 120}}), Tr("Choose a level"),
          {.fontSize = look::kTitleText, .bold = true});

    // With larger text the grid a little lower, clear of Back in the upper corner.
    const bool larger = Settings::Load().largerText;
    const float gridY = larger ? -60 : 0;
    // With larger text the columns further apart, so that a tile and its Watch grow to their full size.
    const float columnGap = larger ? kLargerColumnGap : look::kSpace;
    const Vector2 gridSize{4 * kLevelCell + 3 * columnGap, 2 * kLevelCell + look::kSpace};
    Card(levels, {.name = "pnl_card",
                  .position = {0, gridY},
                  .size = {gridSize.x + 2 * look::kSpace, gridSize.y + 2 * look::kSpace}});
    GameObject& grid = Widget(levels, {.name = widgets::kGrid, .position = {0, gridY}, .size = gridSize});
    grid.Add<rb::GridLayoutGroup>({.cellSize = {kLevelCell, kLevelCell},
                                   .spacing = {columnGap, look::kSpace},
                                   .childAlignment = rb::TextAnchor::MiddleCenter,
                                   .constraint = rb::GridConstraint::FixedColumnCount,
                                   .constraintCount = 4});
    ui.grid = grid.handle();

    LevelButtons buttons{};
    const Vector2 arrowSize{150, 220};
    const float arrowX = gridSize.x / 2 + look::kSpace + look::kGap + arrowSize.x / 2;
    buttons.left =
        &TextButton(Widget(levels, {.name = "btn_left", .position = {-arrowX, gridY}, .size = arrowSize}),
                    "<", kMenuSecondButton);
    buttons.right =
        &TextButton(Widget(levels, {.name = "btn_right", .position = {arrowX, gridY}, .size = arrowSize}),
                    ">", kMenuSecondButton);
    ui.btn_left = rb::Handle(buttons.left);
    ui.btn_right = rb::Handle(buttons.right);
    GameObject& pageText =
        Card(levels, {.name = widgets::kTxtPage, .anchor = {0.5f, 0}, .position = {0, 40}, .size = {240, 90}},
             kTile);
    ui.txt_page = rb::Handle(&Label(pageText, "1/1", {.fontSize = 60, .bold = true}));
    // With larger text, Back in the upper corner, clear of the grid's grown buttons.
    buttons.back = &TextButton(Widget(levels, {.name = widgets::kBtnBack,
                                               .anchor = {0, larger ? 1.0f : 0.0f},
                                               .position = {40, larger ? -40.0f : 40.0f},
                                               .size = {300, kTouchSide}}),
                               Tr("Back"), kMenuSecondButton);
    GameObject& error =
        Widget(levels, {.name = "txt_error", .anchor = {0.5f, 0}, .position = {0, 160}, .size = {1500, 130}});
    ui.txt_error = rb::Handle(&Label(error, "", {.fontSize = 38, .color = kError, .bold = true}));
    return buttons;
}

rb::Button& AddComingSoon(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& news = Panel(canvas, "pnl_Comingsoon", kBackdrop);
    GameObject& box = Widget(news, {.name = "pnl_box", .size = {1100, 560}});
    box.Add<rb::Image>({.color = kPanel, .cornerRadius = look::kCardRadius});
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

// The level's number, figures and headline beside the ring on a card, and the guide's hint under them.
void AddLoading(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& loading = Panel(canvas, "pnl_loading");
    Card(loading, {.name = "pnl_card", .size = {1680, 840}});
    // The whole ring, faint, behind the part the bar has filled.
    Widget(loading, {.name = "pbar_track", .position = {-540, 90}, .size = {400, 400}})
        .Add<rb::Image>({.sprite = "sprite/ring", .color = kRingTrack, .raycastTarget = false});
    GameObject& ring = Widget(loading, {.name = "pbar", .position = {-540, 90}, .size = {400, 400}});
    ring.Add<rb::Image>({.sprite = "sprite/ring", .color = kButton});
    ui.pbar = rb::Handle(&ring.Add<rb::ProgressBar>({.shape = rb::ProgressShape::Circular}));
    GameObject& level =
        Widget(loading, {.name = "txt_waitLivello", .position = {200, 300}, .size = {1000, 130}});
    ui.txt_waitLivello =
        rb::Handle(&Label(level, Tr("Level"), {.fontSize = look::kDisplayText, .bold = true}));
    GameObject& lesson = Widget(loading, {.name = "txt_lesson", .position = {200, 160}, .size = {1000, 150}});
    ui.txt_lesson =
        rb::Handle(&Label(lesson, "", {.fontSize = look::kBodyText, .color = kButton, .bold = true}));
    GameObject& data = Widget(loading, {.name = "txt_waitData", .position = {200, -30}, .size = {1000, 200}});
    ui.txt_waitData = rb::Handle(&Label(data, "", {.fontSize = 60}));

    GameObject& hint = Card(loading, {.name = "pnl_hint", .position = {0, -290}, .size = {1600, 200}}, kTile);
    GameObject& picture = Widget(hint, {.name = "img_hint",
                                        .anchor = {0, 0.5f},
                                        .position = {look::kSpace, 0},
                                        .size = {140, 140},
                                        .active = false});
    ui.img_hint = rb::Handle(&picture.Add<rb::Image>(
        {.sprite = "Sprite/guide_00", .preserveAspect = true, .raycastTarget = false}));
    Label(Widget(hint, {.name = "txt_hint"},
                 {.anchorMin = {0, 0},
                  .anchorMax = {1, 1},
                  .pivot = {0, 0.5f},
                  .anchoredPosition = {2 * look::kSpace + 140, 0},
                  .sizeDelta = {-(3 * look::kSpace + 140), -look::kGap}}),
          "", {.fontSize = kSmallestText, .color = kTextQuiet, .alignment = rb::TextAnchor::MiddleLeft});
    ui.txt_hint = rb::Handle(hint.transform().Find("txt_hint")->gameObject().GetComponent<rb::Text>());
    ui.pnl_loading = loading.handle();
}

void AddRetry(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& retry = Panel(canvas, "pnl_retray");
    Card(retry, {.name = "pnl_card", .size = {1200, 280}});
    Label(Widget(retry, {.name = "txt_retray", .size = {1600, 200}}), "Once more!",
          {.fontSize = 120, .bold = true});
    ui.pnl_retray = retry.handle();
}

// The box is 600 by 400 and starts 1000 units left of and below the corner, so it reaches no
// further than x = -400 and never enters the canvas, though the text stays active and can be
// written.
void AddDebugText(GameObject& canvas, MainMenu::Desc& ui) {
    GameObject& debug = Widget(
        canvas, {.name = "txt_debug", .anchor = {0, 0}, .position = {-1000, -1000}, .size = {600, 400}});
    ui.txt_debug = rb::Handle(&debug.Add<rb::Text>({.text = "", .fontSize = 28, .color = rb::colors::White}));
}

// The levels' countryside behind the menus, the helicopter circling on its arm and the camera drifting
// round it.
void AddMenuWorld(rb::Scene& scene) {
    AddWorld(scene);
    GameObject& showpiece = scene.CreateRoot({.name = "Showpiece"});
    BuildShowpiece(showpiece);
    GameObject& camera = scene.CreateRoot({.name = "Camera_Menu"});
    camera.Add<rb::Camera>({.fieldOfView = 50});
    rb::Transform* pivot = showpiece.transform().Find(widgets::kArmPivot);
    rb::Transform* rotor =
        showpiece.transform().Find(std::string(widgets::kHeliBelowAccrocco) + "/helicopter/heliarm");
    showpiece.Add<MenuScenery>({.pivot = pivot ? pivot->gameObject().handle() : nullptr,
                                .rotor = rotor ? rotor->gameObject().handle() : nullptr,
                                .camera = camera.handle()});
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

    AddSceneFade(canvas);
    AddMenuWorld(scene);
}

void BuildLevelButton(GameObject& root) {
    root.Add<rb::RectTransform>({.sizeDelta = {kLevelCell, kLevelCell}});
    root.Add<rb::Image>({.sprite = "Sprite/btn_level_lock", .preserveAspect = true});
    rb::Button& button = root.Add<rb::Button>();
    ScrBtnLevel& script =
        root.Add<ScrBtnLevel>({.imgsprite = {"Sprite/btn_level_0", "Sprite/btn_level_1", "Sprite/btn_level_2",
                                             "Sprite/btn_level_3", "Sprite/btn_level_lock"}});
    button.onClick.Add(&script, &ScrBtnLevel::Click);

    GameObject& number =
        Widget(root, {.name = "Text", .anchor = {0, 1}, .position = {12, -6}, .size = {138, 140}});
    Label(number, "1", {.fontSize = 80, .bold = true});

    GameObject& badges = Stretched(root, widgets::kBtnLevel);
    Widget(badges, {.name = widgets::kLock, .position = {0, kBadgesY}, .size = {64, 64}, .active = false})
        .Add<rb::Image>({.sprite = "Sprite/lock", .preserveAspect = true, .raycastTarget = false});
    const char* stars[] = {widgets::kStar1, widgets::kStar2, widgets::kStar3};
    for (int star = 1; star <= 3; ++star) {
        Widget(badges, {.name = stars[star - 1],
                        .position = {static_cast<float>(star - 2) * kStarStep, kBadgesY},
                        .size = {56, 56},
                        .active = false})
            .Add<rb::Image>({.sprite = "Sprite/star", .preserveAspect = true, .raycastTarget = false});
    }
    // Eight places, one for each kind the guide tells of.
    GameObject& kinds = Widget(root, {.name = widgets::kKinds, .position = {0, -103}, .size = {264, 48}});
    kinds.Add<rb::GridLayoutGroup>({.cellSize = {48, 48},
                                    .spacing = {4, 0},
                                    .childAlignment = rb::TextAnchor::MiddleCenter,
                                    .constraint = rb::GridConstraint::FixedRowCount,
                                    .constraintCount = 1});
    for (int place = 0; place < 8; ++place)
        Widget(kinds, {.name = "img_kind", .size = {48, 48}, .active = false})
            .Add<rb::Image>({.preserveAspect = true, .raycastTarget = false, .cornerRadius = 0});
    GameObject& lockPanel = root.AddChild({.name = widgets::kLockPanel, .active = false});
    lockPanel.Add<rb::RectTransform>().StretchToParent();
    lockPanel.Add<rb::Image>({.color = {0, 0, 0, 0.35f}, .raycastTarget = false});
    const bool larger = Settings::Load().largerText;
    GameObject& watch = Widget(root, {.name = widgets::kBtnLevelWatch,
                                      .anchor = {1, 1},
                                      .position = {-kWatchInset, -kWatchInset},
                                      .size = {kWatchWidth, larger ? kLargerWatchHeight : kTouchSide},
                                      .active = false});
    TextButton(watch, Tr("Watch"),
               {.color = palette::kSecondButton,
                .cornerRadius = look::kButtonRadius,
                .caption = {.fontSize = larger ? kLargerWatchText : kSmallestText,
                            .color = palette::kTextOnLight,
                            .bold = true}})
        .onClick.Add(&script, &ScrBtnLevel::Watch);
}

}  // namespace

// Call this before loading the scene or creating a level button, as both are found by the names
// registered here.
void RegisterEntryScene() {
    rb::Resources::RegisterTemplate(kLevelButtonTemplate, BuildLevelButton);
    rb::SceneManager::Register(kEntryScene, BuildEntry);
}
