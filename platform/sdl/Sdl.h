#pragma once
// SDL, opened the first time a backend needs it rather than by the loader at start: a run that never
// opens a window, an offscreen context or a sound device (a headless flight, a tool, most tests) maps
// neither SDL nor the many libraries it links (X11, Wayland, PulseAudio, ALSA and theirs).
//
//   std::string error;
//   const rb::SdlLibrary* sdl = rb::Sdl(&error);
//   if (!sdl) return fail(error);
//   if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(sdl->GetError());
//
// Each member has the type of SDL's own declaration of SDL_<name>, so a call that does not match the
// library's header does not compile. A backend that needs another function adds its name to the list
// below. SDL's types, constants and macros come from <SDL.h> as usual.

#include <SDL.h>

#include <string>

namespace rb {

// clang-format off
#define RB_SDL_FUNCTIONS(X)                                                                              \
    X(AddEventWatch) X(CloseAudioDevice) X(CreateRGBSurfaceWithFormatFrom) X(CreateWindow)               \
    X(DelEventWatch) X(Delay) X(DestroyWindow) X(FreeSurface) X(GL_CreateContext) X(GL_DeleteContext)    \
    X(GL_GetCurrentWindow) X(GL_GetDrawableSize) X(GL_GetSwapInterval) X(GL_LoadLibrary)                 \
    X(GL_SetAttribute) X(GL_SetSwapInterval) X(GL_SwapWindow) X(GetCurrentDisplayMode)                  \
    X(GetCurrentVideoDriver) X(GetError) X(GetPerformanceCounter) X(GetPerformanceFrequency)             \
    X(GetWindowDisplayIndex) X(GetWindowFlags) X(GetWindowSize) X(InitSubSystem) X(OpenAudioDevice)      \
    X(PauseAudioDevice) X(PollEvent) X(QuitSubSystem) X(SetClipboardText) X(SetHint)                    \
    X(SetWindowFullscreen) X(SetWindowIcon) X(WasInit)
// clang-format on

struct SdlLibrary {
#define RB_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
    RB_SDL_FUNCTIONS(RB_SDL_MEMBER)
#undef RB_SDL_MEMBER
};

// The library with every function above found, opened on the first call and kept for the rest of the
// program; nullptr when it cannot be opened or lacks one of them, with the reason in `whyNot` if given.
const SdlLibrary* Sdl(std::string* whyNot = nullptr);

}  // namespace rb
