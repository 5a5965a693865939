#pragma once
// OffscreenContext: an OpenGL ES 3 context with no window and no display, on SDL's "offscreen"
// video driver, drawing into its own multisampled colour and depth target. For tests, benchmarks
// and screenshots.
//
//   std::string error;
//   auto context = rb::OffscreenContext::Create(640, 360, &error);
//   if (!context) { std::fprintf(stderr, "no GL: %s\n", error.c_str()); return; }
//   rb::Renderer renderer;
//   renderer.Render(scene, context->width(), context->height());
//   context->WriteScreenshot("shot.png", &error);

#include <memory>
#include <string>

#include "platform/render/Renderer.h"

namespace rb {

class OffscreenContext {
  public:
    // Null, with the reason in `error`, when no ES 3 context can be made here.
    static std::unique_ptr<OffscreenContext> Create(int width, int height, std::string* error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // A new target of this size, bound for drawing.
    void Resize(int width, int height);

    // Sends the frame's commands to be drawn, and waits for the frame before the last to be done.
    // A window's swap does both; offscreen nothing else does, and a run that draws faster than
    // the GPU (a software one) would queue every frame in the driver.
    void EndFrame();

    // What has been drawn since the last Render.
    PixelBuffer ReadPixels();
    bool WriteScreenshot(const std::string& path, std::string* error);

  private:
    struct Handles;
    OffscreenContext();

    std::unique_ptr<Handles> handles_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace rb
