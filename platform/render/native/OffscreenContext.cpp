/*
 * Renders without a visible window: Create makes a hidden 16x16 window just to own an ES 3
 * context, and Resize builds the framebuffers that are drawn into. Drawing goes to the
 * multisampled one, which stays bound between calls; ReadPixels resolves it into the
 * single-sampled one, reads that and binds the first again. EndFrame, called once per frame,
 * limits how far the CPU runs ahead of the GPU. The methods that call GL need this context to be
 * current.
 */
#include "platform/render/OffscreenContext.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>

#include "platform/sdl/Sdl.h"

namespace rb {

struct OffscreenContext::Handles {
    const SdlLibrary* sdl = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint drawFramebuffer = 0;  // multisampled, drawn into
    GLuint drawColor = 0;
    GLuint drawDepth = 0;
    GLuint resolveFramebuffer = 0;  // single-sampled copy, read back
    GLuint resolveColor = 0;
    // Ends of the frames in flight, the older first.
    std::array<GLsync, 2> frameEnds{};

    // Also runs before any target exists, since GL ignores the name 0 in deletes. Zeroing the
    // names afterwards keeps a second call from deleting names that GL has since handed out again.
    void ReleaseTargets() {
        glDeleteFramebuffers(1, &drawFramebuffer);
        glDeleteFramebuffers(1, &resolveFramebuffer);
        GLuint renderbuffers[] = {drawColor, drawDepth, resolveColor};
        glDeleteRenderbuffers(3, renderbuffers);
        drawFramebuffer = resolveFramebuffer = drawColor = drawDepth = resolveColor = 0;
    }
};

OffscreenContext::OffscreenContext() : handles_(std::make_unique<Handles>()) {}

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, std::string* error) {
    const SdlLibrary* sdl = Sdl(error);
    if (!sdl) return nullptr;
    // The SDL error is copied before the caller's half-built context is destroyed, as that
    // clean-up makes further SDL calls.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + sdl->GetError();
        return nullptr;
    };
    // A program that already has a video driver (the window build) keeps it; otherwise there is
    // no display to ask for, so take the offscreen one.
    // The video subsystem, and with it the GL driver, stays loaded for the rest of the program:
    // later contexts start faster, and Mesa drops its allocations on the floor when unloaded.
    if (!sdl->WasInit(SDL_INIT_VIDEO)) {
        // SDL picks its driver during initialisation, so the hint has to come first.
        sdl->SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    }
    // SDL counts loads of the GL library; this extra one, not given back here, keeps the driver
    // loaded after a window that used it is destroyed.
    static bool driverLoaded = false;
    if (!driverLoaded) {
        if (sdl->GL_LoadLibrary(nullptr) != 0) return fail("GL library");
        driverLoaded = true;
    }

    std::unique_ptr<OffscreenContext> context(new OffscreenContext());
    context->handles_->sdl = sdl;
    sdl->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    sdl->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    context->handles_->window =
        sdl->CreateWindow("rotorbit", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!context->handles_->window) return fail("GL window");
    context->handles_->context = sdl->GL_CreateContext(context->handles_->window);
    if (!context->handles_->context) return fail("GL ES 3 context");
    context->Resize(width, height);
    return context;
}

OffscreenContext::~OffscreenContext() {
    if (handles_->context) {
        for (GLsync end : handles_->frameEnds)
            if (end) glDeleteSync(end);
        handles_->ReleaseTargets();
        handles_->sdl->GL_DeleteContext(handles_->context);
    }
    if (handles_->window) handles_->sdl->DestroyWindow(handles_->window);
}

// Sizes below 1 become 1, so Resize(0, -5) makes a 1x1 target. The old targets go with their
// pixels, and the new draw framebuffer is left bound with a viewport covering it.
void OffscreenContext::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    Handles& h = *handles_;
    h.ReleaseTargets();

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Colour and depth must use the same sample count, or the framebuffer is incomplete.
    const GLsizei samples = std::min<GLint>(4, maxSamples);

    glGenRenderbuffers(1, &h.drawColor);
    glBindRenderbuffer(GL_RENDERBUFFER, h.drawColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
    glGenRenderbuffers(1, &h.drawDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, h.drawDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width_, height_);
    glGenFramebuffers(1, &h.drawFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, h.drawFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, h.drawColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, h.drawDepth);

    glGenRenderbuffers(1, &h.resolveColor);
    glBindRenderbuffer(GL_RENDERBUFFER, h.resolveColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glGenFramebuffers(1, &h.resolveFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, h.resolveFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, h.resolveColor);

    glBindFramebuffer(GL_FRAMEBUFFER, h.drawFramebuffer);
    glViewport(0, 0, width_, height_);
}

// The first two calls wait for nothing; the third waits for frame 1, the fourth for frame 2. Frame
// 1 is thus finished when frame 4 starts, so a StreamBuffer updated once per frame can refill the
// buffer frame 1 used.
void OffscreenContext::EndFrame() {
    std::array<GLsync, 2>& ends = handles_->frameEnds;
    if (ends[0]) {
        glClientWaitSync(ends[0], GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(ends[0]);
    }
    ends[0] = ends[1];
    ends[1] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

// Multisampled pixels cannot be read directly, so the blit resolves them first; that needs equal
// rectangles and matching colour formats, which Resize provides.
PixelBuffer OffscreenContext::ReadPixels() {
    const Handles& h = *handles_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, h.drawFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, h.resolveFramebuffer);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, h.resolveFramebuffer);
    PixelBuffer image = rb::ReadPixels(width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, h.drawFramebuffer);
    return image;
}

bool OffscreenContext::WriteScreenshot(const std::string& path, std::string* error) {
    return WritePng(ReadPixels(), path, error);
}

}  // namespace rb
