#pragma once
// The widgets: texts, images, buttons, sliders and progress bars. Each is a component on an
// object with a RectTransform under a Canvas; the renderer draws them from this state, and
// UiInput (or a test) presses them through the pointer handlers of platform/core/Input.h.
//
//   auto& pause = bar.AddChild({.name = "btn_pause"});
//   pause.Add<rb::RectTransform>({.sizeDelta = {120, 120}});
//   pause.Add<rb::Image>({.sprite = "Sprite/btn_pause"});
//   pause.Add<rb::Button>().onClick.Add(engine, &GameEngine::GotoPause);
//
//   auto& label = pause.AddChild({.name = "Text"});
//   label.Add<rb::RectTransform>().StretchToParent();
//   label.Add<rb::Text>({.text = "Min Points: 20<br>Time: 90", .fontSize = 40});
//
// Pictures are named by resources path ("Sprite/btn_cam_m"); the renderer loads them and
// reports a path it cannot find. A button's picture is the Image on the button's object.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/math/Math.h"
#include "platform/ui/WidgetEvent.h"

namespace rb {

// Text and Image: something drawn in the widget's rectangle, in a colour. A raycast target
// catches the pointers that land on it, so that nothing drawn below it is pressed.
class Graphic : public Component {
  public:
    Color color = colors::White;
    bool raycastTarget = true;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextDesc {
    std::string text;
    int fontSize = 32;  // canvas units from one line to the next
    Color color = colors::Black;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    // Rich text breaks lines at "<br>" as well as at '\n'; plain text shows "<br>" as written.
    bool richText = true;
    // Labels usually sit on a button or a panel that handles the pointer itself.
    bool raycastTarget = false;
    // In the fixed-width face kept for codes and links (UiFont::kCodeAtlasPath), whose characters are
    // each told apart (0 and O, 1, l and I) and line up in columns; it has printable ASCII only.
    bool code = false;
};

class Text : public Graphic {
  public:
    using Desc = TextDesc;
    explicit Text(const Desc& desc = {});

    // The string exactly as set, markup included.
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // The lines to draw, top to bottom.
    std::vector<std::string> lines() const;

    int fontSize;
    TextAnchor alignment;
    bool bold;
    bool richText;
    bool code;

  private:
    std::string text_;
};

// Simple stretches the picture over the rectangle; Sliced keeps its `sliceBorder` edges at their
// size and stretches only the middle (panels and bars of any size from one small picture).
enum class ImageType { Simple, Filled, Sliced };

// How a filled image shows its fill amount: a bar growing from one edge, or a pie growing
// clockwise (or not) from the top.
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: from the left (Start) or the right (End); Vertical: from the bottom or the top.
enum class FillOrigin { Start, End };

struct ImageDesc {
    std::string sprite;  // empty: a plain rectangle in the colour
    Color color = colors::White;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    bool fillClockwise = true;
    float fillAmount = 1;
    bool preserveAspect = false;
    bool raycastTarget = true;
    // Sliced: the picture's pixels at each edge that are drawn unstretched, one canvas unit each.
    float sliceBorder = 0;
    // Without a picture: the rectangle's corners are rounded by this many canvas units.
    float cornerRadius = 0;
};

class Image : public Graphic {
  public:
    using Desc = ImageDesc;
    explicit Image(const Desc& desc = {});

    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string path) { sprite_ = std::move(path); }

    // Clamped to 0..1; a value that is not a number leaves the fill as it was.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    ImageType type;
    FillMethod fillMethod;
    FillOrigin fillOrigin;
    bool fillClockwise;
    bool preserveAspect;
    float sliceBorder;
    float cornerRadius;

  private:
    std::string sprite_;
    float fillAmount_ = 1;
};

struct ButtonDesc {
    bool interactable = true;
};

// onPress and onRelease follow the pointer (the run button is held); onClick needs the press
// and the release on the same button. A pressed button is drawn sunk and darker, and stays so for
// kPressLingerSeconds after it is let go, so that the quickest tap is seen. With several fingers on it, the
// press lasts until the last one lets go. A button that is not interactable takes no press and no click, but
// a press it took earlier still ends with onRelease when the pointer lets go, or when the button is
// deactivated, so a held control is never left stuck down.
class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
  public:
    using Desc = ButtonDesc;
    explicit Button(const Desc& desc = {}) : interactable_(desc.interactable) {}

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Pressed and not yet released (by every pointer that pressed it).
    bool pressed() const { return presses_ > 0; }
    // Drawn pressed: pressed, or let go less than kPressLingerSeconds ago.
    bool looksPressed() const { return presses_ > 0 || pressLookLeft_ > 0; }

    static constexpr float kPressLingerSeconds = 0.08f;
    // How far a pressed button sinks about its centre.
    static constexpr float kPressedScale = 0.95f;

    WidgetEvent<> onClick;
    WidgetEvent<> onPress;
    WidgetEvent<> onRelease;

    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnPointerClick() override;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    bool interactable_;
    int presses_ = 0;
    float pressLookLeft_ = 0;  // seconds of real time
};

// Widgets that follow a held pointer across the canvas (a slider's handle). UiInput calls
// OnDrag right after the press, and again whenever the pressing pointer moves.
class DragHandler {
  public:
    virtual void OnDrag(Vector2 canvasPoint) = 0;

  protected:
    ~DragHandler() = default;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

struct SliderDesc {
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    bool interactable = true;
};

class Slider : public Component, public PointerDownHandler, public DragHandler {
  public:
    using Desc = SliderDesc;
    explicit Slider(const Desc& desc = {});

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    // Where the value sits between min and max, 0..1.
    float normalizedValue() const;

    // Clamped to the range (and rounded when whole numbers are asked for); onValueChanged is
    // raised once when the value changes, not when it stays. Not-a-number is ignored.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetNormalizedValue(float fraction);
    // A range given upside down is put the right way round; the value is clamped into it.
    void SetRange(float minValue, float maxValue);

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

    WidgetEvent<float> onValueChanged;

    bool wholeNumbers;
    SliderDirection direction;

    void OnPointerDown() override {}
    // Moves the value to the point's place along the slider's rectangle.
    void OnDrag(Vector2 canvasPoint) override;

  private:
    float Constrain(float value) const;

    float min_;
    float max_;
    float value_;
    bool interactable_;
};

enum class ProgressShape { Linear, Circular };

struct ProgressBarDesc {
    ProgressShape shape = ProgressShape::Linear;
    float value = 0;  // percent
};

// A bar (or ring) showing a value in percent. It drives the Image on its own object (added
// before it): a filled image, horizontal for a linear bar and radial from the top for a circular one.
class ProgressBar : public Component {
  public:
    using Desc = ProgressBarDesc;
    explicit ProgressBar(const Desc& desc = {});

    ProgressShape shape() const { return shape_; }
    float value() const { return value_; }
    // Clamped to 0..100; not-a-number is ignored.
    void SetValue(float percent);

  protected:
    void Awake() override;

  private:
    void ApplyToImage() const;

    ProgressShape shape_;
    float value_ = 0;
};

}  // namespace rb
