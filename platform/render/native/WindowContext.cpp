#include "platform/render/WindowContext.h"

#include <GLES3/gl3.h>

#include "platform/sdl/Sdl.h"

namespace rb {

struct WindowContext::Handles {
    const SdlLibrary* sdl = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

WindowContext::WindowContext() : handles_(std::make_unique<Handles>()) {}

std::unique_ptr<WindowContext> WindowContext::Create(const std::string& title, int width, int height,
                                                     std::string* error) {
    const SdlLibrary* sdl = Sdl(error);
    if (!sdl) return nullptr;
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + sdl->GetError();
        return nullptr;
    };
    if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    // The video subsystem and the GL driver stay for the rest of the program, as for an offscreen context:
    // Mesa drops its allocations on the floor when unloaded, which LeakSanitizer reports at the end of
    // every windowed run. SDL unloads the driver with the last GL window unless it was loaded on its own.
    static bool driverLoaded = false;
    if (!driverLoaded) {
        if (sdl->GL_LoadLibrary(nullptr) != 0) return fail("GL library");
        driverLoaded = true;
    }
    std::unique_ptr<WindowContext> made(new WindowContext());
    made->handles_->sdl = sdl;
    sdl->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    sdl->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    sdl->GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    sdl->GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    sdl->GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    sdl->GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    made->handles_->window = sdl->CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                               width, height, flags);
    if (!made->handles_->window) {
        // Some displays offer no multisampled visual: ask again without it.
        sdl->GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        sdl->GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        made->handles_->window = sdl->CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                                   SDL_WINDOWPOS_CENTERED, width, height, flags);
    }
    if (!made->handles_->window) return fail("window");
    made->handles_->context = sdl->GL_CreateContext(made->handles_->window);
    if (!made->handles_->context) return fail("GL ES 3 context");
    // Adaptive vsync where offered, else plain vsync; a driver with neither just presents.
    if (sdl->GL_SetSwapInterval(-1) != 0) sdl->GL_SetSwapInterval(1);
    return made;
}

WindowContext::~WindowContext() {
    if (handles_->context) handles_->sdl->GL_DeleteContext(handles_->context);
    if (handles_->window) handles_->sdl->DestroyWindow(handles_->window);
}

// Asks SDL on each call, so a resize shows up at the next frame without any stored size to
// refresh.
int WindowContext::drawableWidth() const {
    int w = 0, h = 0;
    handles_->sdl->GL_GetDrawableSize(handles_->window, &w, &h);
    return w;
}

int WindowContext::drawableHeight() const {
    int w = 0, h = 0;
    handles_->sdl->GL_GetDrawableSize(handles_->window, &w, &h);
    return h;
}

void WindowContext::Present() {
    handles_->sdl->GL_SwapWindow(handles_->window);
}

// Needs a current context; a null name from GL becomes an empty string, as std::string cannot be
// built from null.
std::string WindowContext::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace rb
