/*
 * Turns pointer input and settings into the state the widgets are drawn from. Values passed to the
 * numeric setters are clamped, and a not-a-number leaves the old state alone. Pointer calls reach
 * a button as a count of presses and a slider as a fraction of its rectangle; both store the new
 * state before raising an event, so a handler that asks the widget reads current values. A
 * progress bar draws nothing itself and writes its percentage into the Image on the same object.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace rb {

Text::Text(const Desc& desc)
    : fontSize(desc.fontSize),
      alignment(desc.alignment),
      bold(desc.bold),
      richText(desc.richText),
      code(desc.code),
      text_(desc.text) {
    color = desc.color;
    raycastTarget = desc.raycastTarget;
}

// An empty text still gives one empty line, and adjacent breaks keep the empty line between them:
// "a\n\nb" gives "a", "" and "b".
std::vector<std::string> Text::lines() const {
    static constexpr std::string_view kBreakTag = "<br>";
    std::vector<std::string> result(1);
    for (std::size_t i = 0; i < text_.size();) {
        if (text_[i] == '\n') {
            result.emplace_back();
            ++i;
        } else if (richText && std::string_view(text_).substr(i, kBreakTag.size()) == kBreakTag) {
            result.emplace_back();
            i += kBreakTag.size();
        } else {
            result.back() += text_[i++];
        }
    }
    return result;
}

Image::Image(const Desc& desc)
    : type(desc.type),
      fillMethod(desc.fillMethod),
      fillOrigin(desc.fillOrigin),
      fillClockwise(desc.fillClockwise),
      preserveAspect(desc.preserveAspect),
      sliceBorder(desc.sliceBorder),
      cornerRadius(desc.cornerRadius),
      sprite_(desc.sprite) {
    color = desc.color;
    raycastTarget = desc.raycastTarget;
    // Goes through the setter for its clamping; a not-a-number in the description leaves the
    // default of 1.
    SetFillAmount(desc.fillAmount);
}

void Image::SetFillAmount(float amount) {
    if (!std::isnan(amount)) fillAmount_ = Clamp01(amount);
}

void Button::OnPointerDown() {
    if (!interactable_) return;
    // Every finger counts: the press ends when the last one lets go.
    if (presses_++ == 0) onPress.Raise();
}

void Button::OnPointerUp() {
    // An up without a counted press is dropped: the button was not interactable at the down, or
    // OnDisable has already ended the press.
    if (presses_ == 0) return;
    if (--presses_ > 0) return;
    pressLookLeft_ = kPressLingerSeconds;
    onRelease.Raise();
}

void Button::Update() {
    // Counted in unscaled time, so the pressed look also runs out while game time is slowed or
    // stopped.
    if (pressLookLeft_ > 0) pressLookLeft_ -= Time::unscaledDeltaTime();
}

void Button::OnPointerClick() {
    if (interactable_) onClick.Raise();
}

void Button::OnDisable() {
    pressLookLeft_ = 0;
    if (presses_ == 0) return;
    // Zeroed before the event, so the pointer's own up, coming later, finds no press and does not
    // raise onRelease again.
    presses_ = 0;
    onRelease.Raise();
}

// Constrain reads wholeNumbers, min_ and max_ while value_ is being initialised, so the class must
// keep declaring those three before value_.
Slider::Slider(const Desc& desc)
    : wholeNumbers(desc.wholeNumbers),
      direction(desc.direction),
      min_(std::min(desc.minValue, desc.maxValue)),
      max_(std::max(desc.minValue, desc.maxValue)),
      value_(std::isnan(desc.value) ? min_ : Constrain(desc.value)),
      interactable_(desc.interactable) {}

float Slider::Constrain(float value) const {
    value = std::clamp(value, min_, max_);
    return wholeNumbers ? std::round(value) : value;
}

float Slider::normalizedValue() const {
    // An empty range counts as 0 instead of dividing by zero; 5 in 0..20 gives 0.25.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
}

void Slider::SetValue(float value) {
    if (std::isnan(value)) return;
    const float constrained = Constrain(value);
    // Compared after clamping and rounding, so with whole numbers a move from 3.1 to 3.4 stays at
    // 3 and raises nothing.
    if (constrained == value_) return;
    value_ = constrained;
    onValueChanged.Raise(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    if (!std::isnan(value)) value_ = Constrain(value);
}

void Slider::SetNormalizedValue(float fraction) {
    if (!std::isnan(fraction)) SetValue(min_ + (max_ - min_) * Clamp01(fraction));
}

void Slider::SetRange(float minValue, float maxValue) {
    if (std::isnan(minValue) || std::isnan(maxValue)) return;
    min_ = std::min(minValue, maxValue);
    max_ = std::max(minValue, maxValue);
    // Re-clamping through SetValue tells listeners when the range moves the value: 8 in 0..10
    // becomes 5 when the range turns 0..5.
    SetValue(value_);
}

void Slider::OnDrag(Vector2 canvasPoint) {
    if (!interactable_) return;
    const auto* rectTransform = gameObject().GetComponent<RectTransform>();
    if (!rectTransform) return;
    const Rect area = rectTransform->canvasRect();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float length = horizontal ? area.width : area.height;
    if (length <= 0) return;
    float fraction = horizontal ? (canvasPoint.x - area.x) / length : (canvasPoint.y - area.y) / length;
    // Fractions are measured from the left or bottom edge, so the two opposite directions are
    // mirrored: x = 150 on a rectangle starting at 100 and 200 wide is 0.25, or 0.75 from right to
    // left.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        fraction = 1 - fraction;
    SetNormalizedValue(fraction);
}

ProgressBar::ProgressBar(const Desc& desc) : shape_(desc.shape) {
    // The value is only stored here; Awake passes it on to the Image.
    if (!std::isnan(desc.value)) value_ = std::clamp(desc.value, 0.0f, 100.0f);
}

void ProgressBar::SetValue(float percent) {
    if (std::isnan(percent)) return;
    value_ = std::clamp(percent, 0.0f, 100.0f);
    ApplyToImage();
}

void ProgressBar::Awake() {
    ApplyToImage();
}

// Sets the type and fill method again on each call, so changes made to them on the Image last
// until the next SetValue. 40 percent becomes a fill of 0.4; without an Image the value is simply
// kept.
void ProgressBar::ApplyToImage() const {
    auto* image = gameObject().GetComponent<Image>();
    if (!image) return;
    image->type = ImageType::Filled;
    if (shape_ == ProgressShape::Circular) {
        image->fillMethod = FillMethod::Radial360;
        image->fillClockwise = true;
    } else {
        image->fillMethod = FillMethod::Horizontal;
        image->fillOrigin = FillOrigin::Start;
    }
    image->SetFillAmount(value_ / 100);
}

}  // namespace rb
