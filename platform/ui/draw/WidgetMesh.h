#pragma once
// WidgetMesh: the triangles of every canvas of a scene, built on the CPU without GL, in the order
// they are drawn: canvases by sort order (ties in scene order), each tree depth first, a parent
// before its children and earlier siblings before later ones.
//
// Vertices are in screen pixels from the lower-left corner. Triangles that need no picture page
// (plain and rounded rectangles, text) join any batch, so a batch ends only where the next
// picture lies on another page.

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace rb {

class Scene;
class GameObject;
class LayoutWalk;
class Pictures;
class UiFont;
class Image;
class Text;
class Slider;
struct Rect;

struct UiVertex {
    enum Mode : std::uint8_t { Solid, Picture, Glyph, Rounded, CodeGlyph };
    Vector2 position;
    // Picture and the glyphs: texture coordinates; Rounded: the point relative to the shape's centre, in
    // pixels. CodeGlyph samples the code face's atlas, Glyph the widgets' one.
    Vector2 uv;
    std::uint32_t color;  // RGBA bytes, red in the lowest byte, not premultiplied
    // Rounded: half width, half height, corner radius (pixels). Glyph: boldness (0 or 1).
    Vector3 shape;
    float mode;
};

struct UiBatch {
    int page = -1;  // picture page sampled, -1 for none
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

class WidgetMesh {
  public:
    WidgetMesh(Pictures& pictures, UiFont& font) : pictures_(pictures), font_(font) {}

    // The face of the texts marked `code`, once it is in; until then, and without one, the widgets' face
    // draws them.
    void UseCodeFont(const UiFont* font) { codeFont_ = font; }
    // Whether the last Build met a text marked `code`.
    bool drewCode() const { return drewCode_; }

    // Rebuilds the vertices and batches of every enabled canvas of the scene.
    void Build(const Scene& scene);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }

  private:
    // Canvas units to pixels, with the squeeze of pressed buttons: pixel = point * scale + offset.
    struct Look {
        float scale = 1;
        Vector2 offset{0, 0};
        Color tint = colors::White;
        Vector2 Map(Vector2 canvasPoint) const { return canvasPoint * scale + offset; }
    };
    void Visit(const LayoutWalk& at, Look look);
    void DrawImage(const Image& image, const Rect& canvasRect, const Look& look);
    // `layoutScale`: the text's own rectangle's vertical scale on the canvas (LayoutWalk::scale).
    void DrawText(const Text& text, const Rect& canvasRect, const Look& look, float layoutScale);
    void DrawSlider(const Slider& slider, const Rect& canvasRect, const Look& look);
    void DrawFill(const Image& image, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
                  std::uint32_t color, int page);

    void Quad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, std::uint32_t color,
              UiVertex::Mode mode, int page);
    void RoundedRect(Vector2 min, Vector2 max, float radius, std::uint32_t color);
    void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, int page);
    void Use(int page);

    Pictures& pictures_;
    UiFont& font_;
    const UiFont* codeFont_ = nullptr;
    bool drewCode_ = false;
    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
};

}  // namespace rb
