/*
 * Builds the popup as a tree of widgets over a dimming backdrop: a framed window with title,
 * message, stars, pilot picture, reward area and a row of buttons. While the tree grows, the
 * handles of the parts that change at run time are gathered in one PnlPopup::Desc, which is given
 * to PnlPopup once it is complete. What the buttons do is not decided here, as no click is bound;
 * the ad controller sits on a child of its own. The small helpers each create an object with its
 * RectTransform and return the part the caller needs.
 */
#include "scenes/PopupTemplate.h"

#include <string>

#include "Script/AdsControllerRewarded.h"
#include "Script/PnlPopup.h"
#include "Script/WidgetPaths.h"
#include "platform/core/Resources.h"
#include "platform/ui/ImageAnimation.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr rb::Color kBackdrop{0, 0, 0, 0.6f};
constexpr rb::Color kWindow{0.95f, 0.93f, 0.86f, 1};
constexpr rb::Color kRewardArea{0.85f, 0.9f, 0.95f, 1};
constexpr rb::Color kButton{0.2f, 0.45f, 0.75f, 1};
constexpr rb::Color kRewardButton{0.9f, 0.55f, 0.1f, 1};

// Buttons are at least 140 units tall, about 9 mm on a phone of 400 dpi held in landscape; four of them
// still fit the window's row.
constexpr rb::Vector2 kButtonSize{270, 140};

// Gives the object its RectTransform before returning it, so callers can add graphics straight
// away and may rely on finding that component.
rb::GameObject& Widget(rb::GameObject& parent, rb::GameObjectDesc desc, rb::RectTransform::Desc rect) {
    rb::GameObject& object = parent.AddChild(std::move(desc));
    object.Add<rb::RectTransform>(rect);
    return object;
}

// Returns the Text and not its object, because the panel's description wants handles to the
// component.
rb::Text& Label(rb::GameObject& parent, std::string name, rb::RectTransform::Desc rect, rb::Text::Desc text) {
    return Widget(parent, {.name = std::move(name)}, rect).Add<rb::Text>(text);
}

// The caption is a child stretched over the button, so it follows the button's size. Passing
// active as false creates the object hidden from the start, with no frame in which it shows.
rb::Button& TextButton(rb::GameObject& parent, std::string name, const char* caption, rb::Color color,
                       bool active = true) {
    rb::GameObject& object =
        Widget(parent, {.name = std::move(name), .active = active}, {.sizeDelta = kButtonSize});
    object.Add<rb::Image>({.color = color, .cornerRadius = 36});
    rb::Button& button = object.Add<rb::Button>();
    rb::GameObject& label = object.AddChild({.name = "Text"});
    label.Add<rb::RectTransform>().StretchToParent();
    label.Add<rb::Text>({.text = caption,
                         .fontSize = 44,
                         .color = rb::colors::White,
                         .alignment = rb::TextAnchor::MiddleCenter,
                         .bold = true});
    return button;
}

// Returns the whole object, unlike Label: PnlPopup is given the stars as objects, not as images.
rb::GameObject& Star(rb::GameObject& row, std::string name) {
    rb::GameObject& star = Widget(row, {.name = std::move(name)}, {.sizeDelta = {110, 110}});
    star.Add<rb::Image>({.sprite = "sprite/star", .color = rb::colors::Yellow, .preserveAspect = true});
    return star;
}

}  // namespace

void BuildPopup(rb::GameObject& root) {
    root.Add<rb::RectTransform>().StretchToParent();
    // Left as a raycast target, which is what stops presses from reaching the widgets beneath;
    // setting raycastTarget to false here would let them through.
    root.Add<rb::Image>({.color = kBackdrop});

    rb::GameObject& window = Widget(root, {.name = "pnl_window"}, {.sizeDelta = {1300, 780}});
    window.Add<rb::Image>({.color = kWindow, .cornerRadius = 48});

    // Filled step by step below. A new widget that the panel has to reach needs its handle stored
    // here before the panel is added at the end.
    PnlPopup::Desc ui;
    ui.txt_title =
        rb::Handle(&Label(window, "txt_title",
                          {.anchorMin = {0, 1},
                           .anchorMax = {1, 1},
                           .pivot = {0.5f, 1},
                           .anchoredPosition = {0, -30},
                           .sizeDelta = {-80, 100}},
                          {.fontSize = 80, .alignment = rb::TextAnchor::MiddleCenter, .bold = true}));
    // Title and message are stacked from the window's top by hand: the title takes 30 to 130, the
    // message 140 to 220, and the stars begin at 240. A taller line means moving those below it.
    ui.txt_message = rb::Handle(&Label(window, "txt_message",
                                       {.anchorMin = {0, 1},
                                        .anchorMax = {1, 1},
                                        .pivot = {0.5f, 1},
                                        .anchoredPosition = {0, -140},
                                        .sizeDelta = {-80, 80}},
                                       {.fontSize = 56, .alignment = rb::TextAnchor::MiddleCenter}));

    rb::GameObject& stars = Widget(window, {.name = "pnl_stars"},
                                   {.anchorMin = {0.5f, 1},
                                    .anchorMax = {0.5f, 1},
                                    .pivot = {0.5f, 1},
                                    .anchoredPosition = {0, -240},
                                    .sizeDelta = {400, 120}});
    // Three stars of 110 with two gaps of 20 need 370 of the row's 400.
    stars.Add<rb::GridLayoutGroup>({.cellSize = {110, 110},
                                    .spacing = {20, 0},
                                    .childAlignment = rb::TextAnchor::MiddleCenter,
                                    .constraint = rb::GridConstraint::FixedRowCount,
                                    .constraintCount = 1});
    // The grid places its children in the order they are added, so these three lines also set the
    // order from left to right.
    ui.img_star1 = Star(stars, "img_star1").handle();
    ui.img_star2 = Star(stars, "img_star2").handle();
    ui.img_star3 = Star(stars, "img_star3").handle();

    rb::GameObject& pilot = Widget(window, {.name = "img_pilota"},
                                   {.anchorMin = {0, 0.5f},
                                    .anchorMax = {0, 0.5f},
                                    .pivot = {0, 0.5f},
                                    .anchoredPosition = {60, -20},
                                    .sizeDelta = {300, 300}});
    // Starts on the waiting picture, whose path belongs to PnlPopup, so the template and the panel
    // cannot disagree about it.
    ui.img_pilota =
        rb::Handle(&pilot.Add<rb::Image>({.sprite = PnlPopup::spritePathWait, .preserveAspect = true}));

    rb::GameObject& reward = Widget(window, {.name = "pnl_reward"},
                                    {.anchorMin = {1, 0.5f},
                                     .anchorMax = {1, 0.5f},
                                     .pivot = {1, 0.5f},
                                     .anchoredPosition = {-60, -20},
                                     .sizeDelta = {520, 320}});
    reward.Add<rb::Image>({.color = kRewardArea, .cornerRadius = 32});
    ui.pnl_reward = reward.handle();
    ui.txt_reward = rb::Handle(&Label(reward, "txt_reward",
                                      {.anchorMin = {0, 1},
                                       .anchorMax = {1, 1},
                                       .pivot = {0.5f, 1},
                                       .anchoredPosition = {0, -20},
                                       .sizeDelta = {-40, 110}},
                                      {.fontSize = 44, .alignment = rb::TextAnchor::MiddleCenter}));
    rb::Button& rewardButton = TextButton(reward, "btn_popup_reward", "Watch", kRewardButton, false);
    // Only the position is changed, the size stays kButtonSize. The lookup cannot come back empty,
    // since TextButton made the object through Widget. The hourglass panel uses the same offset,
    // so the two share one spot, and both start hidden.
    rewardButton.gameObject().GetComponent<rb::RectTransform>()->anchoredPosition = {0, -60};
    ui.btn_popup_reward = rb::Handle(&rewardButton);

    rb::GameObject& hourglassPanel = Widget(reward, {.name = "pnl_clessidra", .active = false},
                                            {.anchoredPosition = {0, -60}, .sizeDelta = {150, 150}});
    ui.pnl_clessidra = hourglassPanel.handle();
    // Added before the hourglass so that it is drawn behind it; at 150 against 110 it leaves a rim
    // of 20 visible all round.
    rb::GameObject& ring = Widget(hourglassPanel, {.name = "pbar"}, {.sizeDelta = {150, 150}});
    ring.Add<rb::Image>({.sprite = "sprite/ring", .color = kButton});
    ui.pbar = rb::Handle(&ring.Add<rb::ProgressBar>({.shape = rb::ProgressShape::Circular, .value = 100}));
    rb::GameObject& hourglass = Widget(hourglassPanel, {.name = "img_clessidra"}, {.sizeDelta = {110, 110}});
    hourglass.Add<rb::Image>({.sprite = "sprite/clessidra_0", .preserveAspect = true});
    // The clip's name comes from PnlPopup, which has to ask for it by the same name. Four frames
    // at 4 per second make one round last a second, and the first frame is the sprite the image
    // already shows.
    ui.img_clessidra = rb::Handle(
        &hourglass.Add<rb::ImageAnimation>({.clips = {{.name = PnlPopup::clessidraClip,
                                                       .frames = {"sprite/clessidra_0", "sprite/clessidra_1",
                                                                  "sprite/clessidra_2", "sprite/clessidra_3"},
                                                       .framesPerSecond = 4}}}));

    rb::GameObject& buttons = Widget(window, {.name = "pnl_buttons"},
                                     {.anchorMin = {0, 0},
                                      .anchorMax = {1, 0},
                                      .pivot = {0.5f, 0},
                                      .anchoredPosition = {0, 40},
                                      .sizeDelta = {-80, kButtonSize.y}});
    // Four buttons of 270 with three gaps of 40 take 1200, and the row is 1300 - 80 = 1220 wide. A
    // fifth button would need a wider window or smaller cells.
    buttons.Add<rb::GridLayoutGroup>({.cellSize = kButtonSize,
                                      .spacing = {40, 0},
                                      .childAlignment = rb::TextAnchor::MiddleCenter,
                                      .constraint = rb::GridConstraint::FixedRowCount,
                                      .constraintCount = 1});
    // The order of these lines is the order in the row. The names of the cancel and audio buttons
    // come from Script/WidgetPaths.h, so rename those there and not here.
    ui.btn_poup_goToHome = rb::Handle(&TextButton(buttons, "btn_poup_goToHome", "Home", kButton));
    ui.btn_popup_cancel = rb::Handle(&TextButton(buttons, widgets::kBtnPopupCancel, "Continue", kButton));
    ui.btn_popup_retray = rb::Handle(&TextButton(buttons, "btn_popup_retray", "Retry", kButton));
    ui.btn_popup_setAudio = rb::Handle(&TextButton(buttons, widgets::kBtnPopupSetAudio, "Audio", kButton));

    // Every handle has to be set by now, as this is where the description is handed over.
    root.Add<PnlPopup>(ui);
    // Added after the panel, so that it updates after it: the panel hides the hourglass on the frame
    // after the controller's answer.
    root.AddChild({.name = "AdReward"}).Add<AdsControllerRewarded>();
}

void RegisterPopupTemplate() {
    rb::Resources::RegisterTemplate(kPopupTemplate, BuildPopup);
}
