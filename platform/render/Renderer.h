#pragma once
// Renderer: draws a scene with OpenGL ES 3 into the framebuffer that is bound when Render is
// called (the window's, or an OffscreenContext's). Construct it once a context is current; it
// owns its shaders, buffers and the glyph atlas, and must go before the context does. A driver
// that rejects its shaders leaves the driver's log in refusal(), and such a renderer draws nothing
// worth showing.
//
//   rb::Renderer renderer;
//   renderer.Render(scene, width, height);
//   std::printf("%d draw calls, %d triangles\n", renderer.stats().drawCalls, renderer.stats().triangles);
//
// Each frame it draws every enabled Camera in depth order into its viewport rectangle: the sky or
// clear colour, opaque meshes lit by the DirectionalLight with ambient light and fog (emissive
// materials glow), blob shadows, see-through meshes back to front, particles and world text.
//
// A mesh goes to the GPU once, the first time it is drawn, and stays there while anything holds
// it; every object that uses it is one instance of one draw call. What is sent each frame is what
// changed since the last: the places and colours of objects that moved or changed colour, shadows
// that moved, particles and text.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rb {

class Scene;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    // Bytes sent to the GPU: what travels with the frame (instances, sprites, text, widgets), and
    // what is sent once to stay (meshes, textures).
    long streamedBytes = 0;
    long residentBytes = 0;
};

// RGBA pixels, top row first.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at x, y counted from the lower-left corner, as viewports and screen points are.
    const std::uint8_t* PixelAt(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    }
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Render(const Scene& scene, int width, int height);
    // Counts of the last Render.
    const RenderStats& stats() const;
    // Why the driver refused a shader; empty when it took them all.
    const std::string& refusal() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The bound framebuffer's pixels.
PixelBuffer ReadPixels(int width, int height);
// Writes a PNG; false, with the reason in `error`, if the file cannot be written.
bool WritePng(const PixelBuffer& image, const std::string& path, std::string* error);

}  // namespace rb
