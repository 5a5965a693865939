#pragma once
// Shorthands the scene builders share for laying out their widgets in the look of scenes/Look.h.
//
//   GameObject& help = Widget(menu, {.name = "btn_help", .position = {0, -180}, .size = {400, kTouchSide}});
//   TextButton(help, "Help", kMenuSecondButton).onClick.Add(&menu, &MainMenu::GoToHelp);
//   Label(Widget(menu, {.name = "txt_info", .size = {1000, 80}}), "Points: 0", {.fontSize = 56});

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/Look.h"

struct WidgetDesc {
    const char* name;
    rb::Vector2 anchor{0.5f, 0.5f};  // pinned to this point of the parent, with the pivot there too
    rb::Vector2 position{0, 0};
    rb::Vector2 size{100, 100};
    bool active = true;
    // With larger text, grows as one with its place (a box of texts, a group of buttons): RectTransform.h.
    bool growsWithText = false;
};

// A child of `parent` with a fixed size, pinned as `desc` says.
rb::GameObject& Widget(rb::GameObject& parent, const WidgetDesc& desc);

// A child of `parent` laid out by `rect` in full, for what WidgetDesc cannot say (stretched along one side).
rb::GameObject& Widget(rb::GameObject& parent, rb::GameObjectDesc object,
                       const rb::RectTransform::Desc& rect);

// A canvas of the game's screens, laid out for 1920x1080 and kept whole on any shape of screen, its texts
// and touch targets at the player's scale (Settings::textScale).
rb::GameObject& AddScreenCanvas(rb::Scene& scene, const char* name);

// A child of `parent` that fills it, less `inset` on every side. Stretched over a canvas, it fills the
// whole screen and keeps its own children in the safe area.
rb::GameObject& Stretched(rb::GameObject& parent, const char* name, float inset = 0);

// How long a scene or a panel takes to come in: look::kFadeSeconds, none with reduced motion.
float FadeSeconds();

// The last child of `canvas` so far: black over the whole screen, clearing in FadeSeconds(), so that the
// scene comes in out of black. It takes no pointer.
rb::GameObject& AddSceneFade(rb::GameObject& canvas);

struct LabelStyle {
    int fontSize;
    rb::Color color = rb::colors::White;
    bool bold = false;
    rb::TextAnchor alignment = rb::TextAnchor::MiddleCenter;
};

// A text on `object`, which takes no pointer.
rb::Text& Label(rb::GameObject& object, std::string text, const LabelStyle& style);

struct ButtonStyle {
    rb::Color color;
    float cornerRadius;
    LabelStyle caption;
};

// `object` made a button: a rounded rectangle in the style's colour, its caption on a child "Text" that
// fills it.
rb::Button& TextButton(rb::GameObject& object, std::string caption, const ButtonStyle& style);

// The menus' and the guide's buttons.
inline constexpr ButtonStyle kMenuButton{
    .color = palette::kButton,
    .cornerRadius = look::kButtonRadius,
    .caption = {.fontSize = look::kButtonText, .color = palette::kTextOnLight, .bold = true}};
inline constexpr ButtonStyle kMenuSecondButton{
    .color = palette::kSecondButton,
    .cornerRadius = look::kButtonRadius,
    .caption = {.fontSize = look::kButtonText, .color = palette::kTextOnLight, .bold = true}};
// A button of the popups' window.
inline constexpr ButtonStyle kWindowButton{
    .color = palette::kWindowButton,
    .cornerRadius = look::kButtonRadius,
    .caption = {.fontSize = look::kBodyText, .color = palette::kText, .bold = true}};
