/*
 * Builds the game's popup as a tree of widgets and gives PnlPopup the handles by which it drives
 * them. BuildPopup makes the backdrop and the window, then the helpers hang the pilot, the rows,
 * the reward and the buttons in it, writing their handles into one shared PnlPopup::Desc that goes
 * to the component once it is filled. The rows on the right are built at one and the same spot,
 * since PnlPopup stacks those it shows. Registration puts the builder under kPopupTemplate, from
 * where the popup is instantiated by name.
 */
#include "scenes/PopupTemplate.h"

#include <string>

#include "Script/AdsControllerRewarded.h"
#include "Script/PnlPopup.h"
#include "Script/Texts.h"
#include "Script/WidgetPaths.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Resources.h"
#include "platform/ui/ImageAnimation.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/SoundTemplates.h"
#include "scenes/UiBuild.h"

namespace {

// The window within the 1920x1080 canvas, whatever the screen's shape: the pilot's panel on the left, the
// rows of what happened stacked on the right, the buttons in a row under both.
constexpr rb::Vector2 kWindowSize{1760, 900};
constexpr float kButtonsHeight = kTouchSide;
constexpr float kSideTop = look::kSpace;
// What the window's height leaves above the buttons: 900 - 3 * 40 - 144 = 636. The three spaces
// are the one above the side parts, the one between them and the buttons, and the one below the
// buttons.
constexpr float kSideHeight = kWindowSize.y - 3 * look::kSpace - kButtonsHeight;
constexpr float kPilotSide = 540;
// The right side's rows, from the pilot's panel to the window's edge.
constexpr float kRowsLeft = look::kSpace + kPilotSide + look::kSection;
// With the rows starting at 40 + 540 + 80 = 660, this is 1760 - 660 - 40 = 1060.
constexpr float kRowsWidth = kWindowSize.x - kRowsLeft - look::kSpace;
// Measured from the window's middle, because Row anchors there: 660 + 530 - 880 = 310 to the right
// of it.
constexpr float kRowsCentre = kRowsLeft + kRowsWidth / 2 - kWindowSize.x / 2;

// Five buttons fill the row: a landing's home, retry, next, watch best and share best.
constexpr rb::Vector2 kButtonSize{312, kButtonsHeight};
constexpr float kStarSide = 120;
// A star not won, faint as palette::kStarMissing is on a dark card, on the light window.
constexpr rb::Color kStarMissingOnWindow{palette::kTextOnLight.r, palette::kTextOnLight.g,
                                         palette::kTextOnLight.b, 0.15f};

// A row of the right side, `height` tall; PnlPopup stacks the rows shown.
rb::GameObject& Row(rb::GameObject& window, const char* name, float width, float height, bool active = true) {
    // Anchored and pivoted at the top centre, so a row narrower than kRowsWidth still sits in the
    // middle of the right side. The y given here is a starting place shared by every row; until
    // PnlPopup moves them, the rows lie over each other.
    return Widget(window, {.name = name, .active = active},
                  {.anchorMin = {0.5f, 1},
                   .anchorMax = {0.5f, 1},
                   .pivot = {0.5f, 1},
                   .anchoredPosition = {kRowsCentre, -kSideTop},
                   .sizeDelta = {width, height}});
}

// The text starts empty and the rb::Text is returned instead of its row, as it is the text that
// the Desc holds a handle to.
rb::Text& RowText(rb::GameObject& window, const char* name, float height, int fontSize,
                  rb::Color color = palette::kTextOnLight, bool bold = false) {
    return Label(Row(window, name, kRowsWidth, height), "",
                 {.fontSize = fontSize, .color = color, .bold = bold});
}

// Pass `active` as false for a button that must stay hidden until PnlPopup shows it, as the
// reward's and the next level's do. The size is fixed for all captions, so a longer translation
// has to fit in 312 units.
rb::Button& PopupButton(rb::GameObject& parent, const char* name, const std::string& caption,
                        const ButtonStyle& style = kWindowButton, bool active = true) {
    return TextButton(Widget(parent, {.name = name, .active = active}, {.sizeDelta = kButtonSize}), caption,
                      style);
}

// A row of three cells, each a star's.
rb::GameObject& StarRow(rb::GameObject& window, const char* name) {
    // Exactly as wide as its cells and the two spaces between them: 3 * 120 + 2 * 40 = 440.
    rb::GameObject& row = Row(window, name, 3 * kStarSide + 2 * look::kSpace, kStarSide);
    row.Add<rb::GridLayoutGroup>({.cellSize = {kStarSide, kStarSide},
                                  .spacing = {look::kSpace, 0},
                                  .childAlignment = rb::TextAnchor::MiddleCenter,
                                  .constraint = rb::GridConstraint::FixedRowCount,
                                  .constraintCount = 1});
    return row;
}

// Takes no presses, being a picture only. The same helper makes the won stars and the faint
// places, which keeps their sizes equal.
rb::GameObject& Star(rb::GameObject& row, const char* name, const char* sprite, rb::Color color) {
    rb::GameObject& star = Widget(row, {.name = name}, {.sizeDelta = {kStarSide, kStarSide}});
    star.Add<rb::Image>({.sprite = sprite, .color = color, .preserveAspect = true, .raycastTarget = false});
    return star;
}

// The stars won, over the places of all three.
void AddStars(rb::GameObject& window, PnlPopup::Desc& ui) {
    // Built before the stars, because later children are drawn over earlier ones. Both rows come
    // from StarRow with the same cells, so each star covers its own place and a star that is
    // hidden leaves the empty one visible.
    rb::GameObject& places = StarRow(window, "pnl_starPlaces");
    for (const char* name : {"img_place1", "img_place2", "img_place3"})
        Star(places, name, "sprite/star_empty", kStarMissingOnWindow);
    ui.pnl_starPlaces = places.handle();
    rb::GameObject& stars = StarRow(window, "pnl_stars");
    ui.pnl_stars = stars.handle();
    // Each star has its own handle, apart from the row's, so that they can come in one after
    // another.
    ui.img_star1 = Star(stars, "img_star1", "sprite/star", palette::kStar).handle();
    ui.img_star2 = Star(stars, "img_star2", "sprite/star", palette::kStar).handle();
    ui.img_star3 = Star(stars, "img_star3", "sprite/star", palette::kStar).handle();
}

// The one row that is built hidden; the badge has to be switched on for a flight that earns it.
void AddNewBest(rb::GameObject& window, PnlPopup::Desc& ui) {
    rb::GameObject& badge = Row(window, "img_newBest", 560, 80, false);
    badge.Add<rb::Image>(
        {.color = palette::kGood, .raycastTarget = false, .cornerRadius = look::kSmallRadius});
    Label(Stretched(badge, "Text"), Tr("New best!"),
          {.fontSize = look::kBodyText, .color = palette::kTextOnLight, .bold = true});
    ui.img_newBest = badge.handle();
}

void AddPilot(rb::GameObject& window, PnlPopup::Desc& ui) {
    rb::GameObject& panel = Widget(window, {.name = "pnl_pilot"},
                                   {.anchorMin = {0, 1},
                                    .anchorMax = {0, 1},
                                    .pivot = {0, 1},
                                    .anchoredPosition = {look::kSpace, -kSideTop},
                                    .sizeDelta = {kPilotSide, kSideHeight}});
    panel.Add<rb::Image>(
        {.color = palette::kWindowInset, .raycastTarget = false, .cornerRadius = look::kCardRadius});
    // A child of the window and not of the panel behind it, so its position repeats the panel's
    // middle: 40 + 270 = 310 from the left and 40 + 318 = 358 down. Being added after the panel,
    // it is drawn over it. A change to the panel's place or size must go through the constants
    // used here too.
    rb::GameObject& pilot =
        Widget(window, {.name = "img_pilota"},
               {.anchorMin = {0, 1},
                .anchorMax = {0, 1},
                .pivot = {0.5f, 0.5f},
                .anchoredPosition = {look::kSpace + kPilotSide / 2, -kSideTop - kSideHeight / 2},
                .sizeDelta = {440, 440}});
    ui.img_pilota = rb::Handle(&pilot.Add<rb::Image>(
        {.sprite = PnlPopup::spritePathWait, .preserveAspect = true, .raycastTarget = false}));
}

// The hourglass that turns while the rewarded advertisement loads, in place of the reward's button.
void AddHourglass(rb::GameObject& reward, PnlPopup::Desc& ui) {
    // Centred on the same point as the reward's button, 50 below the box's middle, so that one can
    // take the other's place. Both start hidden, which leaves the box with its text alone until
    // PnlPopup shows one of them.
    rb::GameObject& hourglassPanel = Widget(reward, {.name = "pnl_clessidra", .active = false},
                                            {.anchoredPosition = {0, -50}, .sizeDelta = {150, 150}});
    ui.pnl_clessidra = hourglassPanel.handle();
    // The ring is added first and lies behind the hourglass; at 150 against 110 it stands out by
    // 20 units on each side.
    rb::GameObject& ring = Widget(hourglassPanel, {.name = "pbar"}, {.sizeDelta = {150, 150}});
    ring.Add<rb::Image>({.sprite = "sprite/ring", .color = palette::kWindowButton});
    ui.pbar = rb::Handle(&ring.Add<rb::ProgressBar>({.shape = rb::ProgressShape::Circular, .value = 100}));
    rb::GameObject& hourglass = Widget(hourglassPanel, {.name = "img_clessidra"}, {.sizeDelta = {110, 110}});
    hourglass.Add<rb::Image>({.sprite = "sprite/clessidra_0", .preserveAspect = true});
    // Four frames at 4 per second make one round of the hourglass last a second. The clip carries
    // the name PnlPopup::clessidraClip, which is how the panel can refer to it.
    ui.img_clessidra = rb::Handle(
        &hourglass.Add<rb::ImageAnimation>({.clips = {{.name = PnlPopup::clessidraClip,
                                                       .frames = {"sprite/clessidra_0", "sprite/clessidra_1",
                                                                  "sprite/clessidra_2", "sprite/clessidra_3"},
                                                       .framesPerSecond = 4}}}));
}

void AddReward(rb::GameObject& window, PnlPopup::Desc& ui) {
    rb::GameObject& reward = Row(window, widgets::kPnlReward, 760, 300);
    reward.Add<rb::Image>({.color = palette::kWindowInset, .cornerRadius = look::kCardRadius});
    ui.pnl_reward = reward.handle();
    // Stretched over the box's width less a space at either side, 760 - 80 = 680, and hung 20
    // below its top edge.
    ui.txt_reward = rb::Handle(&Label(Widget(reward, {.name = "txt_reward"},
                                             {.anchorMin = {0, 1},
                                              .anchorMax = {1, 1},
                                              .pivot = {0.5f, 1},
                                              .anchoredPosition = {0, -look::kGap},
                                              .sizeDelta = {-2 * look::kSpace, 110}}),
                                      "", {.fontSize = look::kBodyText, .color = palette::kTextOnLight}));
    rb::Button& rewardButton = PopupButton(reward, widgets::kBtnPopupReward, Tr("Watch"),
                                           {.color = palette::kRewardButton,
                                            .cornerRadius = look::kButtonRadius,
                                            .caption = kWindowButton.caption},
                                           false);
    // No layout group places this button, unlike those in the bottom row, so its position is set
    // by hand. It spans 128 to 272 below the top of the 300-tall box.
    rewardButton.gameObject().GetComponent<rb::RectTransform>()->anchoredPosition = {0, -50};
    ui.btn_popup_reward = rb::Handle(&rewardButton);
    AddHourglass(reward, ui);
}

void AddButtons(rb::GameObject& window, PnlPopup::Desc& ui) {
    // Stretched along the window's bottom edge, 40 in from the sides and from below, which makes
    // it 1760 - 80 = 1680 wide.
    rb::GameObject& buttons = Widget(window, {.name = widgets::kPnlButtons},
                                     {.anchorMin = {0, 0},
                                      .anchorMax = {1, 0},
                                      .pivot = {0.5f, 0},
                                      .anchoredPosition = {0, look::kSpace},
                                      .sizeDelta = {-2 * look::kSpace, kButtonsHeight}});
    // Five buttons need 5 * 312 + 4 * 20 = 1640 of the 1680 units; a sixth would need 1972. Eight
    // are built here, so a popup must show at most five of them at once.
    buttons.Add<rb::GridLayoutGroup>({.cellSize = kButtonSize,
                                      .spacing = {look::kGap, 0},
                                      .childAlignment = rb::TextAnchor::MiddleCenter,
                                      .constraint = rb::GridConstraint::FixedRowCount,
                                      .constraintCount = 1});
    // The order in which the buttons are added is their order in the row. A landing's five
    // therefore read Home, Retry, Next, Watch best, Share best, with the hidden ones between them
    // left out.
    ui.btn_poup_goToHome = rb::Handle(&PopupButton(buttons, "btn_poup_goToHome", Tr("Home")));
    ui.btn_popup_cancel = rb::Handle(&PopupButton(buttons, widgets::kBtnPopupCancel, Tr("Continue")));
    ui.btn_popup_retray = rb::Handle(&PopupButton(buttons, widgets::kBtnPopupRetray, Tr("Retry")));
    // The way on after a landing: the main action, in the menus' colour of one.
    ui.btn_popup_next = rb::Handle(
        &PopupButton(buttons, widgets::kBtnPopupNext, Tr("Next"),
                     {.color = palette::kButton,
                      .cornerRadius = look::kButtonRadius,
                      .caption = {.fontSize = look::kBodyText, .color = palette::kTextOnLight, .bold = true}},
                     false));
    ui.btn_popup_setAudio = rb::Handle(&PopupButton(buttons, widgets::kBtnPopupSetAudio, Tr("Audio")));
    ui.btn_popup_watch = rb::Handle(&PopupButton(buttons, widgets::kBtnPopupWatch, Tr("Watch best")));
    ui.btn_popup_share = rb::Handle(&PopupButton(buttons, widgets::kBtnPopupShare, Tr("Share best")));
    ui.btn_popup_settings = rb::Handle(&PopupButton(buttons, "btn_popup_settings", Tr("Settings")));
}

}  // namespace

// Expects a fresh `root`: it adds the RectTransform, the backdrop and the PnlPopup to it.
void BuildPopup(rb::GameObject& root) {
    root.Add<rb::RectTransform>().StretchToParent();
    root.GetComponent<rb::RectTransform>()->fullScreen = true;
    // Left as a raycast target, unlike the decorative images in the window, so that presses beside
    // the window stop here and don't reach the game's widgets below.
    root.Add<rb::Image>({.color = palette::kBackdrop});

    rb::GameObject& window = Widget(root, {.name = widgets::kPnlWindow}, {.sizeDelta = kWindowSize});
    window.Add<rb::Image>({.color = palette::kWindow, .cornerRadius = look::kWindowRadius});

    // The rows get the same top and height as the pilot's panel. Their built heights add up to 890
    // even without gaps, the two star rows counted once, against 636 available, so not all of them
    // can stand at full height together.
    PnlPopup::Desc ui{
        .rowsTop = kSideTop, .rowsHeight = kSideHeight, .rowGap = look::kGap, .linkFontSize = kSmallestText};
    AddPilot(window, ui);
    ui.txt_level =
        rb::Handle(&RowText(window, "txt_level", 50, look::kSmallText, palette::kWindowButton, true));
    ui.txt_title =
        rb::Handle(&RowText(window, "txt_title", 100, look::kTitleText, palette::kTextOnLight, true));
    ui.txt_message = rb::Handle(&RowText(window, "txt_message", 80, look::kLeadText));
    ui.txt_detail = rb::Handle(&RowText(window, "txt_detail", 100, look::kBodyText, palette::kDanger));
    AddStars(window, ui);
    AddNewBest(window, ui);
    AddReward(window, ui);
    ui.txt_figures = rb::Handle(&RowText(window, "txt_figures", 60, look::kBodyText));
    AddButtons(window, ui);
    ui.starClip = rb::AudioClips::Load(sounds::star);
    // At 0.3 s between stars, the third comes in 0.6 s after the first.
    ui.starInterval = look::kStaggerSeconds;

    // Added when `ui` is complete: a handle filled in after this line would not be in the Desc
    // given here.
    root.Add<PnlPopup>(ui);
    // Added after the panel, so that it updates after it: the panel hides the hourglass on the frame
    // after the controller's answer.
    root.AddChild({.name = widgets::kAdReward}).Add<AdsControllerRewarded>();
}

// Must have run before anything loads kPopupTemplate.
void RegisterPopupTemplate() {
    rb::Resources::RegisterTemplate(kPopupTemplate, BuildPopup);
}
