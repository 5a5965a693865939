#pragma once
// CanvasRenderer: draws the scene's canvases with OpenGL ES 3 over what the bound framebuffer
// already holds (the 3D world), in sort order. Construct it once a context is current; it owns
// its shader, buffers and textures and must go before the context does. A driver that rejects its
// shader leaves the driver's log in refusal().
//
//   rb::Renderer world;
//   rb::CanvasRenderer widgets;
//   world.Render(scene, width, height);
//   widgets.Render(scene, width, height);
//   std::printf("%d widget draw calls\n", widgets.stats().drawCalls);
//
// Images (plain colour, rounded, picture, nine-sliced, filled as bars and pies), text, buttons in
// their normal, pressed and unavailable looks and sliders are drawn as widgets/Widgets.h
// describes them; pictures come from "<resources>/pictures/<path>.png" and text from the glyph
// atlas "<resources>/fonts/DejaVuSans-Bold.widgets.atlas". Rendering sets the canvases' screen size to the
// framebuffer's, so that the layout always matches what is drawn.

#include <memory>
#include <string>

namespace rb {

class Scene;

struct CanvasStats {
    int drawCalls = 0;
    int triangles = 0;
    // Bytes sent to the GPU: the vertices that changed since the last frame, and the glyphs and
    // pictures that reached their textures.
    long streamedBytes = 0;
    long residentBytes = 0;
};

class CanvasRenderer {
  public:
    CanvasRenderer();
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    void Render(const Scene& scene, int width, int height);
    // Counts of the last Render.
    const CanvasStats& stats() const;
    // Why the driver refused the shader; empty when it took it.
    const std::string& refusal() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rb
