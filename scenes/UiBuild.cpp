/*
 * Creates the pieces that screens are put together from: canvases, placed or stretched rectangles,
 * labels, buttons and the fade at a scene's start. Objects come first and content second: Widget
 * or Stretched makes the rectangle, then Label or TextButton fills the object it is given. Text
 * scale and fade time are read from the settings at the moment of building.
 */
#include "scenes/UiBuild.h"

#include <utility>

#include "Script/Settings.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fade.h"

rb::GameObject& Widget(rb::GameObject& parent, const WidgetDesc& desc) {
    // One point serves as both anchors and as pivot, so the position is an offset between matching
    // points: anchor (1, 0.5) with position (-20, 0) keeps the right edge 20 units inside the
    // parent's.
    return Widget(parent, {.name = desc.name, .active = desc.active},
                  {.anchorMin = desc.anchor,
                   .anchorMax = desc.anchor,
                   .pivot = desc.anchor,
                   .anchoredPosition = desc.position,
                   .sizeDelta = desc.size,
                   .growsWithText = desc.growsWithText});
}

rb::GameObject& Widget(rb::GameObject& parent, rb::GameObjectDesc object,
                       const rb::RectTransform::Desc& rect) {
    rb::GameObject& child = parent.AddChild(std::move(object));
    child.Add<rb::RectTransform>(rect);
    return child;
}

rb::GameObject& Stretched(rb::GameObject& parent, const char* name, float inset) {
    rb::GameObject& object = parent.AddChild({.name = name});
    auto& rect = object.Add<rb::RectTransform>();
    rect.StretchToParent(inset);
    // True only directly under a canvas; a caption stretched over its button stays inside the
    // button's rectangle.
    rect.fullScreen = parent.GetComponent<rb::Canvas>() != nullptr;
    return object;
}

rb::GameObject& AddScreenCanvas(rb::Scene& scene, const char* name) {
    rb::GameObject& canvas = scene.CreateRoot({.name = name});
    canvas.Add<rb::Canvas>({.referenceResolution = {1920, 1080},
                            .match = rb::CanvasMatch::Expand,
                            .textScale = Settings::Load().textScale()});
    return canvas;
}

float FadeSeconds() {
    // Zero length still builds the fade, so callers need no separate case.
    return Settings::Load().reducedMotion ? 0.0f : look::kFadeSeconds;
}

rb::GameObject& AddSceneFade(rb::GameObject& canvas) {
    rb::GameObject& cover = Stretched(canvas, "img_fade");
    // Not a raycast target, so presses reach the widgets beneath the cover.
    cover.Add<rb::Image>({.color = rb::colors::Black, .raycastTarget = false});
    cover.Add<rb::Fade>({.from = 1, .to = 0, .seconds = FadeSeconds()});
    return cover;
}

rb::Text& Label(rb::GameObject& object, std::string text, const LabelStyle& style) {
    return object.Add<rb::Text>({.text = std::move(text),
                                 .fontSize = style.fontSize,
                                 .color = style.color,
                                 .alignment = style.alignment,
                                 .bold = style.bold});
}

rb::Button& TextButton(rb::GameObject& object, std::string caption, const ButtonStyle& style) {
    object.Add<rb::Image>({.color = style.color, .cornerRadius = style.cornerRadius});
    rb::Button& button = object.Add<rb::Button>();
    // The caption sits on a stretched child, apart from the background image, and follows the
    // button's size.
    Label(Stretched(object, "Text"), std::move(caption), style.caption);
    return button;
}
