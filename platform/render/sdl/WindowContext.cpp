/*
 * Opens the on-screen window by calling SDL directly. Create goes from video initialisation to
 * attributes, window, context and swap interval, and a failure on the way returns null after the
 * destructor has released what was already made. The size queries and Present then work on the
 * stored window.
 */
#include "platform/render/WindowContext.h"

#include <GLES3/gl3.h>
#include <SDL.h>

namespace rb {

struct WindowContext::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

WindowContext::WindowContext() : handles_(std::make_unique<Handles>()) {}

std::unique_ptr<WindowContext> WindowContext::Create(const std::string& title, int width, int height,
                                                     std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    // A failure here returns before any WindowContext exists, so the destructor does not quit a
    // subsystem that was never started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    std::unique_ptr<WindowContext> made(new WindowContext());
    // These only record requests; SDL applies them when the window and context are created, so
    // they must come before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    made->handles_->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!made->handles_->window) {
        // Some displays offer no multisampled visual: ask again without it.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        made->handles_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                                  SDL_WINDOWPOS_CENTERED, width, height, flags);
    }
    if (!made->handles_->window) return fail("window");
    // SDL also makes the new context current, which the swap interval below and the caller's GL
    // calls depend on.
    made->handles_->context = SDL_GL_CreateContext(made->handles_->window);
    if (!made->handles_->context) return fail("GL ES 3 context");
    // Adaptive vsync where offered, else plain vsync; a driver with neither just presents.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    return made;
}

// The context goes before the window it was made for, and video last. Quitting needs no test: the
// constructor is private and Create calls it only after video has started, so each object owes
// exactly one quit.
WindowContext::~WindowContext() {
    if (handles_->context) SDL_GL_DeleteContext(handles_->context);
    if (handles_->window) SDL_DestroyWindow(handles_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int WindowContext::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return w;
}

int WindowContext::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return h;
}

void WindowContext::Present() {
    SDL_GL_SwapWindow(handles_->window);
}

// Needs a current context; a null name from GL becomes an empty string.
std::string WindowContext::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace rb
