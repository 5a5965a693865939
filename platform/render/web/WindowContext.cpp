/*
 * Puts a WebGL 2 context on the page's canvas in place of a window. Create sets the page title,
 * makes the context and makes it current; the size queries read the canvas afresh on each call, so
 * they follow the page's own resizing.
 */
#include "platform/render/WindowContext.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

namespace rb {

namespace {

constexpr const char* kCanvas = "#canvas";

}  // namespace

// The page's canvas stands for the window: the page sizes it, and the browser presents each frame when
// the frame's callback returns.
struct WindowContext::Handles {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
};

WindowContext::WindowContext() : handles_(std::make_unique<Handles>()) {}

// The requested width and height are ignored, since the page sizes the canvas.
std::unique_ptr<WindowContext> WindowContext::Create(const std::string& title, int, int, std::string* error) {
    emscripten_set_window_title(title.c_str());
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // WebGL 2 is the browser's counterpart of OpenGL ES 3.
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Without an alpha channel the page behind cannot show through the canvas.
    attributes.alpha = false;
    attributes.depth = true;
    attributes.antialias = true;
    attributes.premultipliedAlpha = false;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    std::unique_ptr<WindowContext> made(new WindowContext());
    made->handles_->context = emscripten_webgl_create_context(kCanvas, &attributes);
    // Emscripten reports failure as zero or a negative code, which is why the destructor also
    // tests for a handle above zero.
    if (made->handles_->context <= 0) {
        if (error) *error = "the browser gives no WebGL 2 context";
        return nullptr;
    }
    emscripten_webgl_make_context_current(made->handles_->context);
    return made;
}

WindowContext::~WindowContext() {
    if (handles_->context > 0) emscripten_webgl_destroy_context(handles_->context);
}

int WindowContext::drawableWidth() const {
    int width = 0, height = 0;
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
    return width;
}

int WindowContext::drawableHeight() const {
    int width = 0, height = 0;
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
    return height;
}

// Empty because the browser shows the canvas itself once the callback returns.
void WindowContext::Present() {}

std::string WindowContext::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace rb
