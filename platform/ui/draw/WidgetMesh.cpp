/*
 * Turns the active widgets under each enabled root canvas into one list of coloured triangles and
 * the batches that split it by picture page. Build picks and sorts the root canvases, and Visit
 * walks each tree with a Look, the running scale, offset and tint, passed by value from parent to
 * child. The Draw methods map canvas rectangles to pixels through that Look and end in Triangle,
 * the one place where vertices are added. Triangle calls Use first, which decides whether the open
 * batch can take the page or a new one starts. The list order is the drawing order, so reordering
 * calls changes what covers what.
 */
#include "platform/ui/draw/WidgetMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fade.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/draw/Pictures.h"
#include "platform/ui/draw/UiFont.h"

namespace rb {

namespace {

constexpr float kPi = 3.14159265358979f;

// Button looks: a pressed button darkens and sinks a little; one that cannot be pressed fades,
// children included, so its label reads as unavailable too.
constexpr float kPressedShade = 0.8f;
// The tint is multiplied in, alpha included, so an unavailable button inside another fades twice:
// 0.6 * 0.6 = 0.36.
constexpr Color kUnavailable{0.62f, 0.62f, 0.66f, 0.6f};

// Sliders are drawn whole from their value: a track, the filled part and a round handle.
constexpr Color kSliderTrack{0.08f, 0.12f, 0.25f, 0.28f};
constexpr Color kSliderFill{1.0f, 0.62f, 0.12f, 1};
constexpr Color kSliderRim{0.86f, 0.44f, 0.04f, 1};

// Multiplies channel by channel, so white leaves the other colour as it is and the order of the
// arguments does not matter. Nothing is clamped here.
Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The search starts at the parent, so a canvas does not find itself, and it passes over disabled
// canvases: a canvas below a disabled one still counts as a root in Build.
const Canvas* EnclosingCanvas(const GameObject& object) {
    for (const GameObject* at = object.parent(); at; at = at->parent())
        if (const auto* canvas = at->GetComponent<Canvas>(); canvas && canvas->enabled()) return canvas;
    return nullptr;
}

template <class T>
const T* Enabled(const GameObject& object) {
    const T* found = object.GetComponent<T>();
    return found && found->enabled() ? found : nullptr;
}

// A point of the rectangle's edge in the direction `angle` (radians) from its centre, as
// fractions of the rectangle.
Vector2 EdgePoint(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // The larger of the two components is stretched to 0.5, which puts the point on an edge. At 45
    // degrees both are about 0.707, reach is 0.707 and the point is the corner (1, 1). A sine and
    // cosine are not both zero, so the division holds.
    const float reach = 0.5f / std::max(std::abs(c), std::abs(s));
    return {0.5f + c * reach, 0.5f + s * reach};
}

}  // namespace

// The vectors are cleared and refilled, so references to the vertices or batches taken before this
// call do not survive it.
void WidgetMesh::Build(const Scene& scene) {
    vertices_.clear();
    batches_.clear();
    drewCode_ = false;
    std::vector<const Canvas*> canvases;
    // A canvas inside another enabled one is left out because Visit reaches it through the outer
    // tree; listing it here too would draw its widgets twice.
    for (const Canvas* canvas : scene.FindObjectsOfType<Canvas>())
        if (canvas->enabled() && !EnclosingCanvas(canvas->gameObject())) canvases.push_back(canvas);
    // The sort has to be stable: canvases with equal sortOrder keep the order in which the scene
    // gave them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (const Canvas* canvas : canvases)
        Visit(LayoutWalk(canvas->gameObject()), {.scale = canvas->scaleFactor()});
}

// Look comes by value: what this object changes in it goes down to its children, but not back to
// the parent or across to its siblings.
void WidgetMesh::Visit(const LayoutWalk& at, Look look) {
    const GameObject& object = at.object();
    // Returning here cuts off the whole subtree, not just this object.
    if (!object.activeInHierarchy()) return;
    if (at.isWidget()) {
        const Rect rect = at.canvasRect();
        if (const Button* button = Enabled<Button>(object)) {
            if (!button->interactable()) {
                look.tint = Times(look.tint, kUnavailable);
            } else if (button->looksPressed()) {
                // Squeezed about its centre: pixel' = centre + (pixel - centre) * k.
                const Vector2 centre = look.Map(rect.center());
                // The centre is mapped before the scale changes. With scale 1, offset 0, a centre
                // at 100 and a factor of 0.9, the new offset is 100 + (0 - 100) * 0.9 = 10, and
                // the centre still maps to 100 * 0.9 + 10 = 100. Children inherit the squeeze, so
                // a label shrinks along with its button.
                look.scale *= Button::kPressedScale;
                look.offset = centre + (look.offset - centre) * Button::kPressedScale;
            }
        }
        // Opacity multiplies the inherited alpha, so nested fades combine: 0.5 inside 0.5 leaves a
        // quarter.
        if (const Fade* fade = Enabled<Fade>(object)) look.tint.a *= fade->opacity();
        // Kept apart from look because the darkening is meant for this object's own images; put
        // into look.tint it would darken the label and the other children as well.
        const bool shaded = [&] {
            const Button* button = Enabled<Button>(object);
            return button && button->interactable() && button->looksPressed();
        }();
        // Components are drawn in the order GetComponents returns them, so of two on one object
        // the later one lies on top.
        for (const Component* component : object.GetComponents<Component>()) {
            if (!component->enabled()) continue;
            if (const auto* image = dynamic_cast<const Image*>(component)) {
                Look own = look;
                if (shaded) own.tint = Times(own.tint, {kPressedShade, kPressedShade, kPressedShade, 1});
                DrawImage(*image, rect, own);
            } else if (const auto* text = dynamic_cast<const Text*>(component)) {
                DrawText(*text, rect, look, at.scale().y);
            } else if (const auto* slider = dynamic_cast<const Slider*>(component)) {
                // A slider's unavailable tint goes into a copy, so unlike a button's it does not
                // reach the children.
                Look own = look;
                if (!slider->interactable()) own.tint = Times(own.tint, kUnavailable);
                DrawSlider(*slider, rect, own);
            }
        }
    }
    // Children come after the object's own components, which is what puts them in front of their
    // parent.
    for (std::size_t i = 0; i < object.childCount(); ++i)
        Visit(at.Child(i), look);
}

void WidgetMesh::DrawImage(const Image& image, const Rect& canvasRect, const Look& look) {
    const Color color = Times(image.color, look.tint);
    if (color.a <= 0 || canvasRect.width <= 0 || canvasRect.height <= 0) return;
    const std::uint32_t packed = PackColor(color);
    Vector2 min = look.Map(canvasRect.min());
    Vector2 max = look.Map(canvasRect.max());

    const Pictures::Entry* picture = nullptr;
    if (!image.sprite().empty()) {
        // A sprite that is named but not found draws nothing, rather than falling through to the
        // plain rectangle below, which is for images without a sprite.
        picture = pictures_.Find(image.sprite());
        if (!picture) return;
    }
    // The fill type is tested before the corner radius, so a filled image without a sprite has
    // square corners whatever its radius.
    if (!picture) {
        if (image.type == ImageType::Filled)
            DrawFill(image, min, max, {0, 0}, {1, 1}, packed, -1);
        else if (image.cornerRadius > 0)
            RoundedRect(min, max, image.cornerRadius * look.scale, packed);
        else
            Quad(min, max, {0, 0}, {1, 1}, packed, UiVertex::Solid, -1);
        return;
    }

    // Fits the picture inside the rectangle, centred. A 200 by 100 picture (aspect 2) in a 300 by
    // 100 rectangle (ratio 3) is limited by the height and becomes 200 by 100, with 50 free on
    // either side.
    if (image.preserveAspect && picture->width > 0 && picture->height > 0) {
        const Vector2 size = max - min;
        const float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
        const Vector2 fitted =
            size.x / size.y > aspect ? Vector2{size.y * aspect, size.y} : Vector2{size.x, size.x / aspect};
        const Vector2 centre = (min + max) * 0.5f;
        min = centre - fitted * 0.5f;
        max = centre + fitted * 0.5f;
    }
    const Vector2 uvMin{picture->u0, picture->v0};
    const Vector2 uvMax{picture->u1, picture->v1};
    if (image.type == ImageType::Filled) {
        DrawFill(image, min, max, uvMin, uvMax, packed, picture->page);
    } else if (image.type == ImageType::Sliced && image.sliceBorder > 0) {
        // Three columns and three rows; the corners keep their size, the edges stretch one way.
        const Vector2 size = max - min;
        // The border is capped at half of each side so that opposite corners cannot overlap. A
        // border of 30 pixels in a 100 by 40 rectangle becomes 20; the middle row then has no
        // height and the loop skips it.
        const float border = std::min({image.sliceBorder * look.scale, size.x / 2, size.y / 2});
        // The border in texture coordinates is taken from sliceBorder unscaled, in picture pixels:
        // 16 of a 64 pixel wide picture is a quarter of its u range. A capped border on screen
        // therefore still shows the whole corner, only smaller.
        const Vector2 uvBorder{(uvMax.x - uvMin.x) * image.sliceBorder / static_cast<float>(picture->width),
                               (uvMax.y - uvMin.y) * image.sliceBorder / static_cast<float>(picture->height)};
        const float xs[4] = {min.x, min.x + border, max.x - border, max.x};
        const float ys[4] = {min.y, min.y + border, max.y - border, max.y};
        const float us[4] = {uvMin.x, uvMin.x + uvBorder.x, uvMax.x - uvBorder.x, uvMax.x};
        const float vs[4] = {uvMin.y, uvMin.y + uvBorder.y, uvMax.y - uvBorder.y, uvMax.y};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                if (xs[column + 1] > xs[column] && ys[row + 1] > ys[row])
                    Quad({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                         {us[column + 1], vs[row + 1]}, packed, UiVertex::Picture, picture->page);
    } else {
        Quad(min, max, uvMin, uvMax, packed, UiVertex::Picture, picture->page);
    }
}

void WidgetMesh::DrawFill(const Image& image, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
                          std::uint32_t color, int page) {
    const float amount = image.fillAmount();
    if (amount <= 0) return;
    // A negative page means there is no picture: the vertices are marked Solid and the texture
    // coordinates passed in have no picture to refer to.
    const UiVertex::Mode mode = page < 0 ? UiVertex::Solid : UiVertex::Picture;
    // Fractions of the rectangle to pixels and texture coordinates.
    auto vertex = [&](Vector2 f) {
        // Position and texture coordinate come from the same fraction, so a partial fill cuts the
        // picture off instead of squeezing it.
        return UiVertex{
            min + (max - min) * f, uvMin + (uvMax - uvMin) * f, color, {0, 0, 0}, static_cast<float>(mode)};
    };
    const bool fromEnd = image.fillOrigin == FillOrigin::End;
    if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
        Vector2 f0{0, 0}, f1{1, 1};
        // The references pick the axis once, so the code below sets one end of the range without
        // repeating itself for x and y. With an amount of 0.25 from the end, low becomes 0.75 and
        // the last quarter is drawn.
        float& low = image.fillMethod == FillMethod::Horizontal ? f0.x : f0.y;
        float& high = image.fillMethod == FillMethod::Horizontal ? f1.x : f1.y;
        if (fromEnd)
            low = 1 - amount;
        else
            high = amount;
        const UiVertex a = vertex(f0), c = vertex(f1);
        const UiVertex b = vertex({f1.x, f0.y}), d = vertex({f0.x, f1.y});
        Triangle(a, b, c, page);
        Triangle(a, c, d, page);
        return;
    }
    // A pie from the top: a fan from the centre through the edge, with a point at every corner
    // passed so that each triangle's outer side lies along one edge.
    const float direction = image.fillClockwise ? -1.0f : 1.0f;
    const float start = kPi / 2;
    const float sweep = 2 * kPi * amount;
    // Holds the sweep angles where the outline bends, in rising order. For half a pie the sweep is
    // 180 degrees and the list is 0, 45, 135, 180, which gives three triangles.
    std::vector<float> angles{0};
    for (int corner = 0; corner < 4; ++corner) {
        // Corners lie 45, 135, 225 and 315 degrees of sweep from the top, either way round.
        const float at = kPi / 4 + static_cast<float>(corner) * kPi / 2;
        // The comparison is strict: a corner exactly at the end of the sweep is added below as the
        // end itself, and adding it here too would make a triangle without area.
        if (at < sweep) angles.push_back(at);
    }
    angles.push_back(sweep);
    const UiVertex centre = vertex({0.5f, 0.5f});
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const UiVertex a = vertex(EdgePoint(start + direction * angles[i]));
        const UiVertex b = vertex(EdgePoint(start + direction * angles[i + 1]));
        Triangle(centre, a, b, page);
    }
}

void WidgetMesh::DrawText(const Text& text, const Rect& canvasRect, const Look& look, float layoutScale) {
    const Color color = Times(text.color, look.tint);
    // The font size goes through two scales: the rectangle's own on the canvas, then the canvas to
    // pixels with any button squeeze. Wrapping and measuring below use this pixel size together
    // with a pixel width.
    const float size = static_cast<float>(text.fontSize) * look.scale * layoutScale;
    // Noted before the early return, so drewCode also reports a code text that is empty or
    // invisible or whose font is not in yet.
    drewCode_ = drewCode_ || text.code;
    const bool code = text.code && codeFont_ && !codeFont_->empty();
    const UiFont& font = code ? *codeFont_ : font_;
    const float glyph = code ? UiVertex::CodeGlyph : UiVertex::Glyph;
    if (color.a <= 0 || text.text().empty() || size <= 0 || font.empty()) return;
    const Vector2 min = look.Map(canvasRect.min());
    const Vector2 max = look.Map(canvasRect.max());
    const float width = max.x - min.x;

    std::vector<std::string> lines;
    for (const std::string& line : text.lines())
        for (std::string& wrapped : font.Wrap(line, size, width))
            lines.push_back(std::move(wrapped));

    // The arithmetic needs the alignment values to run row by row from upper left, three to a row:
    // 7 gives column 1 and row 2, lower centre.
    const int anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3;  // left, centre, right
    const int row = anchor / 3;     // upper, middle, lower
    const float blockHeight = size * static_cast<float>(lines.size());
    // The top of the block, from which lines go down. Text taller than its rectangle is not
    // clipped: three lines of 40 centred in a height of 100 start at (100 + 120) / 2 = 110,
    // running 10 over at both ends.
    const float top = row == 0 ? max.y : row == 1 ? (min.y + max.y + blockHeight) / 2 : min.y + blockHeight;
    const std::uint32_t packed = PackColor(color);
    const float bold = text.bold ? 1.0f : 0.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float lineWidth = font.LineWidth(lines[i], size);
        const float x = column == 0   ? min.x
                        : column == 1 ? (min.x + max.x - lineWidth) / 2
                                      : max.x - lineWidth;
        // Ascent leads from the top of a line to its baseline; the glyph quads are placed relative
        // to that baseline.
        const float baseline = top - font.Ascent(size) - size * static_cast<float>(i);
        for (const UiFont::Quad& q : font.Layout(lines[i], size)) {
            const UiVertex a{{x + q.x0, baseline + q.y0}, {q.u0, q.v0}, packed, {bold, 0, 0}, glyph};
            const UiVertex b{{x + q.x1, baseline + q.y0}, {q.u1, q.v0}, packed, {bold, 0, 0}, glyph};
            const UiVertex c{{x + q.x1, baseline + q.y1}, {q.u1, q.v1}, packed, {bold, 0, 0}, glyph};
            const UiVertex d{{x + q.x0, baseline + q.y1}, {q.u0, q.v1}, packed, {bold, 0, 0}, glyph};
            // Glyphs pass page -1, so text between two pictures of the same page does not split
            // their batch.
            Triangle(a, b, c, -1);
            Triangle(a, c, d, -1);
        }
    }
}

void WidgetMesh::DrawSlider(const Slider& slider, const Rect& canvasRect, const Look& look) {
    const Vector2 min = look.Map(canvasRect.min());
    const Vector2 max = look.Map(canvasRect.max());
    const Vector2 size = max - min;
    if (size.x <= 0 || size.y <= 0) return;
    const bool horizontal =
        slider.direction == SliderDirection::LeftToRight || slider.direction == SliderDirection::RightToLeft;
    const bool reversed =
        slider.direction == SliderDirection::RightToLeft || slider.direction == SliderDirection::TopToBottom;
    // The side across the direction of travel sets the handle's diameter, and the track and knob
    // are fractions of it.
    const float thickness = horizontal ? size.y : size.x;
    const float track = thickness * 0.36f;
    const Vector2 centre = (min + max) * 0.5f;
    // The handle's centre travels between the two ends, half a handle in from each.
    const float along = horizontal ? size.x : size.y;
    // For a slider 300 by 40 starting at 0, travel is 260 and start is 20, so half way puts the
    // handle at 150. If the rectangle is shorter along than across, travel is 0 and the handle
    // stays put.
    const float travel = std::max(along - thickness, 0.0f);
    const float fraction = reversed ? 1 - slider.normalizedValue() : slider.normalizedValue();
    const float start = (horizontal ? min.x : min.y) + thickness / 2;
    const float handleAt = start + travel * fraction;

    // Builds a box from a stretch along the slider and a width centred across it, so the drawing
    // below needs no separate horizontal and vertical code.
    auto span = [&](float from, float to, float across) {
        return horizontal
                   ? std::pair{Vector2{from, centre.y - across / 2}, Vector2{to, centre.y + across / 2}}
                   : std::pair{Vector2{centre.x - across / 2, from}, Vector2{centre.x + across / 2, to}};
    };
    const float low = horizontal ? min.x : min.y;
    const float high = horizontal ? max.x : max.y;
    // The track reaches half its own width past the handle's end positions, so its round ends are
    // centred on them. In the 300 by 40 example it is 14.4 wide and runs from 12.8 to 287.2.
    const auto [trackMin, trackMax] =
        span(low + thickness / 2 - track / 2, high - thickness / 2 + track / 2, track);
    RoundedRect(trackMin, trackMax, track / 2, PackColor(Times(kSliderTrack, look.tint)));
    // The filled part stops at the handle's centre, where the handle, drawn later, covers its end.
    // For a reversed slider it runs from the handle to the high end.
    const float fillFrom = reversed ? handleAt : low + thickness / 2 - track / 2;
    const float fillTo = reversed ? high - thickness / 2 + track / 2 : handleAt;
    const auto [fillMin, fillMax] = span(fillFrom, fillTo, track);
    if (fillTo > fillFrom) RoundedRect(fillMin, fillMax, track / 2, PackColor(Times(kSliderFill, look.tint)));
    // The rim goes first and the white knob over it, leaving a visible ring of 14% of the
    // thickness: 5.6 pixels at 40.
    const auto [rimMin, rimMax] = span(handleAt - thickness / 2, handleAt + thickness / 2, thickness);
    RoundedRect(rimMin, rimMax, thickness / 2, PackColor(Times(kSliderRim, look.tint)));
    const float inner = thickness * 0.72f;
    const auto [knobMin, knobMax] = span(handleAt - inner / 2, handleAt + inner / 2, inner);
    RoundedRect(knobMin, knobMax, inner / 2, PackColor(Times(colors::White, look.tint)));
}

// Both triangles share the diagonal from min to max and go round the same way; uvMin belongs to
// the min corner and uvMax to the max corner.
void WidgetMesh::Quad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, std::uint32_t color,
                      UiVertex::Mode mode, int page) {
    const auto m = static_cast<float>(mode);
    const UiVertex a{min, uvMin, color, {0, 0, 0}, m};
    const UiVertex b{{max.x, min.y}, {uvMax.x, uvMin.y}, color, {0, 0, 0}, m};
    const UiVertex c{max, uvMax, color, {0, 0, 0}, m};
    const UiVertex d{{min.x, max.y}, {uvMin.x, uvMax.y}, color, {0, 0, 0}, m};
    Triangle(a, b, c, page);
    Triangle(a, c, d, page);
}

// The shape is still two triangles: uv carries the distance from the centre and shape the half
// sizes and radius, from which the rounding can be worked out per pixel. The radius is capped at
// half the shorter side, so a square given half its side becomes a circle.
void WidgetMesh::RoundedRect(Vector2 min, Vector2 max, float radius, std::uint32_t color) {
    const Vector2 half = (max - min) * 0.5f;
    if (half.x <= 0 || half.y <= 0) return;
    const Vector3 shape{half.x, half.y, std::min({radius, half.x, half.y})};
    const auto m = static_cast<float>(UiVertex::Rounded);
    const UiVertex a{min, {-half.x, -half.y}, color, shape, m};
    const UiVertex b{{max.x, min.y}, {half.x, -half.y}, color, shape, m};
    const UiVertex c{max, {half.x, half.y}, color, shape, m};
    const UiVertex d{{min.x, max.y}, {-half.x, half.y}, color, shape, m};
    Triangle(a, b, c, -1);
    Triangle(a, c, d, -1);
}

void WidgetMesh::Use(int page) {
    const auto end = static_cast<std::uint32_t>(vertices_.size());
    if (!batches_.empty()) {
        UiBatch& last = batches_.back();
        if (page < 0 || last.page == page || last.page < 0) {
            // A batch opened without a page takes on the first page that joins it. Text, a picture
            // on page 0, a plain box and a picture on page 1 make two batches: the first three
            // share page 0, the last opens its own.
            if (last.page < 0) last.page = page;
            return;
        }
    }
    // The new batch starts at the current end of vertices_, so Use has to run before the vertices
    // are inserted.
    batches_.push_back({page, end, 0});
}

void WidgetMesh::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, int page) {
    Use(page);
    vertices_.insert(vertices_.end(), {a, b, c});
    batches_.back().count += 3;
}

}  // namespace rb
