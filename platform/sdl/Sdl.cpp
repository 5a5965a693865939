#include "platform/sdl/Sdl.h"

#include <dlfcn.h>

#include <optional>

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
