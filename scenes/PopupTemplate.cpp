#include "scenes/PopupTemplate.h"

#include <string>

#include "Script/AdsControllerRewarded.h"
#include "Script/PnlPopup.h"
#include "Script/Texts.h"
#include "Script/WidgetPaths.h"
#include "platform/core/Resources.h"
#include "platform/ui/ImageAnimation.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/UiBuild.h"

namespace {

constexpr rb::Color kWindow{0.95f, 0.93f, 0.86f, 1};
constexpr rb::Color kRewardArea{0.85f, 0.9f, 0.95f, 1};
constexpr rb::Color kButton{0.2f, 0.45f, 0.75f, 1};
constexpr rb::Color kRewardButton{0.9f, 0.55f, 0.1f, 1};

// Buttons are a touch target tall; four of them still fit the window's row.
constexpr rb::Vector2 kButtonSize{270, kTouchSide};

// A text of the window, across its width less `margin` and `height` tall, `top` units below its top.
rb::Text& WindowText(rb::GameObject& parent, const char* name, float top, float margin, float height,
                     int fontSize, bool bold = false) {
    return Label(Widget(parent, {.name = name},
                        {.anchorMin = {0, 1},
                         .anchorMax = {1, 1},
                         .pivot = {0.5f, 1},
                         .anchoredPosition = {0, -top},
                         .sizeDelta = {-margin, height}}),
                 "", {.fontSize = fontSize, .color = rb::colors::Black, .bold = bold});
}

rb::Button& PopupButton(rb::GameObject& parent, const char* name, const std::string& caption, rb::Color color,
                        bool active = true) {
    return TextButton(Widget(parent, {.name = name, .active = active}, {.sizeDelta = kButtonSize}), caption,
                      {.color = color, .cornerRadius = 36, .caption = {.fontSize = 44, .bold = true}});
}

rb::GameObject& Star(rb::GameObject& row, const char* name) {
    rb::GameObject& star = Widget(row, {.name = name}, {.sizeDelta = {110, 110}});
    star.Add<rb::Image>({.sprite = "sprite/star", .color = rb::colors::Yellow, .preserveAspect = true});
    return star;
}

void AddStars(rb::GameObject& window, PnlPopup::Desc& ui) {
    rb::GameObject& stars = Widget(window, {.name = "pnl_stars"},
                                   {.anchorMin = {0.5f, 1},
                                    .anchorMax = {0.5f, 1},
                                    .pivot = {0.5f, 1},
                                    .anchoredPosition = {0, -240},
                                    .sizeDelta = {400, 120}});
    stars.Add<rb::GridLayoutGroup>({.cellSize = {110, 110},
                                    .spacing = {20, 0},
                                    .childAlignment = rb::TextAnchor::MiddleCenter,
                                    .constraint = rb::GridConstraint::FixedRowCount,
                                    .constraintCount = 1});
    ui.img_star1 = Star(stars, "img_star1").handle();
    ui.img_star2 = Star(stars, "img_star2").handle();
    ui.img_star3 = Star(stars, "img_star3").handle();
}

void AddPilot(rb::GameObject& window, PnlPopup::Desc& ui) {
    rb::GameObject& pilot = Widget(window, {.name = "img_pilota"},
                                   {.anchorMin = {0, 0.5f},
                                    .anchorMax = {0, 0.5f},
                                    .pivot = {0, 0.5f},
                                    .anchoredPosition = {60, -20},
                                    .sizeDelta = {300, 300}});
    ui.img_pilota =
        rb::Handle(&pilot.Add<rb::Image>({.sprite = PnlPopup::spritePathWait, .preserveAspect = true}));
}

// The hourglass that turns while the rewarded advertisement loads, in place of the reward's button.
void AddHourglass(rb::GameObject& reward, PnlPopup::Desc& ui) {
    rb::GameObject& hourglassPanel = Widget(reward, {.name = "pnl_clessidra", .active = false},
                                            {.anchoredPosition = {0, -60}, .sizeDelta = {150, 150}});
    ui.pnl_clessidra = hourglassPanel.handle();
    rb::GameObject& ring = Widget(hourglassPanel, {.name = "pbar"}, {.sizeDelta = {150, 150}});
    ring.Add<rb::Image>({.sprite = "sprite/ring", .color = kButton});
    ui.pbar = rb::Handle(&ring.Add<rb::ProgressBar>({.shape = rb::ProgressShape::Circular, .value = 100}));
    rb::GameObject& hourglass = Widget(hourglassPanel, {.name = "img_clessidra"}, {.sizeDelta = {110, 110}});
    hourglass.Add<rb::Image>({.sprite = "sprite/clessidra_0", .preserveAspect = true});
    ui.img_clessidra = rb::Handle(
        &hourglass.Add<rb::ImageAnimation>({.clips = {{.name = PnlPopup::clessidraClip,
                                                       .frames = {"sprite/clessidra_0", "sprite/clessidra_1",
                                                                  "sprite/clessidra_2", "sprite/clessidra_3"},
                                                       .framesPerSecond = 4}}}));
}

void AddReward(rb::GameObject& window, PnlPopup::Desc& ui) {
    rb::GameObject& reward = Widget(window, {.name = widgets::kPnlReward},
                                    {.anchorMin = {1, 0.5f},
                                     .anchorMax = {1, 0.5f},
                                     .pivot = {1, 0.5f},
                                     .anchoredPosition = {-60, -20},
                                     .sizeDelta = {520, 320}});
    reward.Add<rb::Image>({.color = kRewardArea, .cornerRadius = 32});
    ui.pnl_reward = reward.handle();
    ui.txt_reward = rb::Handle(&WindowText(reward, "txt_reward", 20, 40, 110, 44));
    rb::Button& rewardButton =
        PopupButton(reward, widgets::kBtnPopupReward, Tr("Watch"), kRewardButton, false);
    rewardButton.gameObject().GetComponent<rb::RectTransform>()->anchoredPosition = {0, -60};
    ui.btn_popup_reward = rb::Handle(&rewardButton);
    AddHourglass(reward, ui);
}

void AddButtons(rb::GameObject& window, PnlPopup::Desc& ui) {
    rb::GameObject& buttons = Widget(window, {.name = widgets::kPnlButtons},
                                     {.anchorMin = {0, 0},
                                      .anchorMax = {1, 0},
                                      .pivot = {0.5f, 0},
                                      .anchoredPosition = {0, 40},
                                      .sizeDelta = {-80, kButtonSize.y}});
    buttons.Add<rb::GridLayoutGroup>({.cellSize = kButtonSize,
                                      .spacing = {40, 0},
                                      .childAlignment = rb::TextAnchor::MiddleCenter,
                                      .constraint = rb::GridConstraint::FixedRowCount,
                                      .constraintCount = 1});
    ui.btn_poup_goToHome = rb::Handle(&PopupButton(buttons, "btn_poup_goToHome", Tr("Home"), kButton));
    ui.btn_popup_cancel =
        rb::Handle(&PopupButton(buttons, widgets::kBtnPopupCancel, Tr("Continue"), kButton));
    ui.btn_popup_retray = rb::Handle(&PopupButton(buttons, "btn_popup_retray", Tr("Retry"), kButton));
    ui.btn_popup_setAudio =
        rb::Handle(&PopupButton(buttons, widgets::kBtnPopupSetAudio, Tr("Audio"), kButton));
    ui.btn_popup_watch =
        rb::Handle(&PopupButton(buttons, widgets::kBtnPopupWatch, Tr("Watch best"), kButton));
    ui.btn_popup_share =
        rb::Handle(&PopupButton(buttons, widgets::kBtnPopupShare, Tr("Share best"), kButton));
    ui.btn_popup_settings = rb::Handle(&PopupButton(buttons, "btn_popup_settings", Tr("Settings"), kButton));
}

}  // namespace

void BuildPopup(rb::GameObject& root) {
    root.Add<rb::RectTransform>().StretchToParent();
    root.GetComponent<rb::RectTransform>()->fullScreen = true;
    root.Add<rb::Image>({.color = palette::kBackdrop});

    rb::GameObject& window = Widget(root, {.name = widgets::kPnlWindow}, {.sizeDelta = {1300, 780}});
    window.Add<rb::Image>({.color = kWindow, .cornerRadius = 48});

    PnlPopup::Desc ui;
    ui.txt_title = rb::Handle(&WindowText(window, "txt_title", 30, 80, 100, 80, true));
    ui.txt_message = rb::Handle(&WindowText(window, "txt_message", 140, 80, 80, 56));
    AddStars(window, ui);
    AddPilot(window, ui);
    AddReward(window, ui);
    AddButtons(window, ui);

    root.Add<PnlPopup>(ui);
    // Added after the panel, so that it updates after it: the panel hides the hourglass on the frame
    // after the controller's answer.
    root.AddChild({.name = widgets::kAdReward}).Add<AdsControllerRewarded>();
}

void RegisterPopupTemplate() {
    rb::Resources::RegisterTemplate(kPopupTemplate, BuildPopup);
}
