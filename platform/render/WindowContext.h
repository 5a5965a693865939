#pragma once
// WindowContext: a resizable, high-DPI aware SDL window with an OpenGL ES 3 context, presenting
// in step with the display's refresh (vsync) where the driver allows it. The app polls SDL's
// events itself; the drawable size is read again each frame, so resizing needs no call here.
//
//   auto window = rb::WindowContext::Create("Rotorbit", 1280, 720, &error);
//   rb::Renderer renderer;
//   renderer.Render(scene, window->drawableWidth(), window->drawableHeight());
//   window->Present();

#include <memory>
#include <string>

namespace rb {

class WindowContext {
  public:
    // Null, with the reason in `error`, when no window or no ES 3 context can be made.
    static std::unique_ptr<WindowContext> Create(const std::string& title, int width, int height,
                                                 std::string* error);
    ~WindowContext();
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;

    // In pixels: larger than the window's size on high-DPI screens.
    int drawableWidth() const;
    int drawableHeight() const;
    // Shows the frame just drawn.
    void Present();
    // The GL renderer's name ("llvmpipe ..." on a software rasteriser).
    std::string rendererName() const;

  private:
    struct Handles;
    WindowContext();
    std::unique_ptr<Handles> handles_;
};

}  // namespace rb
