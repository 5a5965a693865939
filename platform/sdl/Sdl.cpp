#include "platform/sdl/Sdl.h"

#include <dlfcn.h>

#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer's suppressions in the sanitizer build, here since every program that opens a window or a
// sound device loads SDL through this file. libdbus, which SDL loads for its video and audio (the screen
// saver, the audio devices), keeps the blocks of the connection it shares for the whole process until the
// end, and LeakSanitizer reports them at every windowed run's exit: that one report of a system library is
// left out, so that a windowed run ends with status 0 and a leak of ours in one is seen.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace rb {

namespace {

// The soname of SDL 2's runtime library, the one a program linked with -lSDL2 would load.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

struct Opened {
    std::optional<SdlLibrary> library;
    std::string error;
};

template <typename Function>
bool Find(void* handle, const char* name, Function& function, std::string& error) {
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        error = std::string(kLibraryName) + " has no " + name;
        return false;
    }
    function = reinterpret_cast<Function>(symbol);
    return true;
}

// Never closed: SDL's subsystems, and the GL driver they load, outlive every backend that uses them.
Opened Open() {
    Opened opened;
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        opened.error = "cannot load SDL: " + std::string(reason ? reason : kLibraryName);
        return opened;
    }
    SdlLibrary library;
#define RB_SDL_FIND(name) \
    if (!Find(handle, "SDL_" #name, library.name, opened.error)) return opened;
    RB_SDL_FUNCTIONS(RB_SDL_FIND)
#undef RB_SDL_FIND
    opened.library = library;
    return opened;
}

const Opened& Library() {
    static const Opened opened = Open();
    return opened;
}

}  // namespace

const SdlLibrary* Sdl(std::string* whyNot) {
    const Opened& opened = Library();
    if (opened.library) return &*opened.library;
    if (whyNot) *whyNot = opened.error;
    return nullptr;
}

}  // namespace rb
