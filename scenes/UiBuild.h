#pragma once
// Shorthands the scene builders share for laying out their widgets, and the colours they share.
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

// The smallest side of anything pressed: 48 CSS pixels (about 9 mm) on a phone held in landscape, whose
// 1080 canvas units are some 360 CSS pixels. Text is at least kSmallestText, 12 CSS pixels.
constexpr float kTouchSide = 144;
constexpr int kSmallestText = 36;

// The menus', the guide's and the editor's colours.
namespace palette {
inline constexpr rb::Color kSky{0.16f, 0.45f, 0.75f, 1};
inline constexpr rb::Color kPanel{0.1f, 0.14f, 0.22f, 1};
inline constexpr rb::Color kButton{0.98f, 0.8f, 0.2f, 1};  // the main action
inline constexpr rb::Color kSecondButton{0.92f, 0.94f, 0.97f, 1};
inline constexpr rb::Color kError{1, 0.55f, 0.45f, 1};
// Under a panel or popup over the screen.
inline constexpr rb::Color kBackdrop{0, 0, 0, 0.6f};
}  // namespace palette

struct WidgetDesc {
    const char* name;
    rb::Vector2 anchor{0.5f, 0.5f};  // pinned to this point of the parent, with the pivot there too
    rb::Vector2 position{0, 0};
    rb::Vector2 size{100, 100};
    bool active = true;
};

// A child of `parent` with a fixed size, pinned as `desc` says.
rb::GameObject& Widget(rb::GameObject& parent, const WidgetDesc& desc);

// A child of `parent` laid out by `rect` in full, for what WidgetDesc cannot say (stretched along one side).
rb::GameObject& Widget(rb::GameObject& parent, rb::GameObjectDesc object,
                       const rb::RectTransform::Desc& rect);

// A canvas of the game's screens, laid out for 1920x1080 and kept whole on any shape of screen.
rb::GameObject& AddScreenCanvas(rb::Scene& scene, const char* name);

// A child of `parent` that fills it, less `inset` on every side. Stretched over a canvas, it fills the
// whole screen and keeps its own children in the safe area.
rb::GameObject& Stretched(rb::GameObject& parent, const char* name, float inset = 0);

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
    .cornerRadius = 36,
    .caption = {.fontSize = 48, .color = rb::colors::Black, .bold = true}};
inline constexpr ButtonStyle kMenuSecondButton{
    .color = palette::kSecondButton,
    .cornerRadius = 36,
    .caption = {.fontSize = 48, .color = rb::colors::Black, .bold = true}};
