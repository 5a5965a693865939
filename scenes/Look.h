#pragma once
// The game's one visual language, which every screen's builder takes its colours, text sizes, spacing,
// corners and motion from, so that a new screen looks like the others. docs/look.md shows them in use.
//
//   box.Add<rb::Image>({.color = palette::kCard, .cornerRadius = look::kCardRadius});
//   Label(title, Tr("Settings"), {.fontSize = look::kHeadingText, .bold = true});
//
// Sizes are canvas units of the 1920x1080 screen canvas.

#include "platform/math/Math.h"
#include "platform/ui/Widgets.h"

// The smallest side of anything pressed: 48 CSS pixels (about 9 mm) on a phone held in landscape, whose
// 1080 canvas units are some 360 CSS pixels. Text is at least kSmallestText, 12 CSS pixels.
inline constexpr float kTouchSide = 144;
inline constexpr int kSmallestText = 36;

namespace palette {
// The menus' field where no world is drawn behind them (the guide, the editor), and the loading panel's.
inline constexpr rb::Color kSky{0.16f, 0.45f, 0.75f, 1};
// A panel that hides what is under it (the settings, the editor's boxes).
inline constexpr rb::Color kPanel{0.1f, 0.14f, 0.22f, 1};
// A card over the moving world: the world shows through, the text on it stays readable.
inline constexpr rb::Color kCard{0.1f, 0.14f, 0.22f, 0.72f};
// A small box on a card or on the world (a level's cell, the HUD's boxes).
inline constexpr rb::Color kTile{0.08f, 0.1f, 0.14f, 0.55f};
inline constexpr rb::Color kButton{0.98f, 0.8f, 0.2f, 1};  // the main action
inline constexpr rb::Color kSecondButton{0.92f, 0.94f, 0.97f, 1};
inline constexpr rb::Color kError{1, 0.55f, 0.45f, 1};
// Under a panel or popup over the screen.
inline constexpr rb::Color kBackdrop{0, 0, 0, 0.6f};

// Text on the dark panels and cards, and what is said second on them.
inline constexpr rb::Color kText{1, 1, 1, 1};
inline constexpr rb::Color kTextQuiet{0.78f, 0.84f, 0.92f, 1};
// Text on the light buttons and on the popups' window.
inline constexpr rb::Color kTextOnLight{0, 0, 0, 1};

// The popups' window and what sits on it.
inline constexpr rb::Color kWindow{0.95f, 0.93f, 0.86f, 1};
inline constexpr rb::Color kWindowInset{0.85f, 0.9f, 0.95f, 1};
inline constexpr rb::Color kWindowButton{0.2f, 0.45f, 0.75f, 1};
inline constexpr rb::Color kRewardButton{0.9f, 0.55f, 0.1f, 1};

// What happened: stars won and a new best, and a wreck.
inline constexpr rb::Color kStar{1, 0.84f, 0.2f, 1};
inline constexpr rb::Color kStarMissing{1, 1, 1, 0.25f};
inline constexpr rb::Color kGood{0.35f, 0.85f, 0.4f, 1};
inline constexpr rb::Color kDanger{0.95f, 0.3f, 0.2f, 1};
}  // namespace palette

namespace look {

// Text sizes, from the smallest allowed to the loading panel's level number.
inline constexpr int kSmallText = kSmallestText;  // captions, a cell's notes, the HUD's labels
inline constexpr int kBodyText = 44;              // rows of a panel, the popups' buttons
inline constexpr int kButtonText = 48;            // the menus' buttons
inline constexpr int kLeadText = 56;              // a panel's message, the menu's points
inline constexpr int kHeadingText = 64;           // a card's or a panel's title
inline constexpr int kTitleText = 84;             // a screen's title
inline constexpr int kDisplayText = 110;          // one big word or number

// Spacing: between the parts of one thing, between things, from the screen's (safe) edge, and between
// the groups of a screen.
inline constexpr float kGap = 20;
inline constexpr float kSpace = 40;
inline constexpr float kEdge = 40;
inline constexpr float kSection = 80;

// Corner radii: badges and small controls, a value's button, the menus' buttons, cards and panels, the
// popups' window.
inline constexpr float kSmallRadius = 20;
inline constexpr float kControlRadius = 28;
inline constexpr float kButtonRadius = 36;
inline constexpr float kCardRadius = 40;
inline constexpr float kWindowRadius = 48;

// Motion, in seconds of real time: nothing waits for it, a press is taken the moment it lands.
inline constexpr float kFadeSeconds = 0.25f;  // a scene or a panel coming in (at most 0.3 s)
// Every button sinks under the finger, and stays so this long after it is let go: the engine draws it.
inline constexpr float kPressSeconds = rb::Button::kPressLingerSeconds;
inline constexpr float kPressScale = rb::Button::kPressedScale;
inline constexpr float kStaggerSeconds = 0.3f;  // between things that come in one after another (stars)

}  // namespace look
