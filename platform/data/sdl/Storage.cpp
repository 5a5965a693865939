#include <SDL.h>

#include "platform/data/detail/Storage.h"

#include <cstdint>

namespace rb::detail {

std::string DefaultResourcesFolder() {
    std::string folder = "resources";
    if (char* base = SDL_GetBasePath()) {
        folder = std::string(base) + folder;
        SDL_free(base);
    }
    return folder;
}

// Through SDL_RWops, which also reads a phone's packaged assets. A read error (a folder opened as a file,
// a failing device) gives nullopt rather than a silently shortened text. The size is checked before
// reading, and the bytes read are counted too, for a stream that cannot tell its size.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit, bool& tooLarge) {
    tooLarge = false;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return std::nullopt;
    const Sint64 size = SDL_RWsize(file);
    if (size > 0 && static_cast<std::uint64_t>(size) > limit) {
        tooLarge = true;
        SDL_RWclose(file);
        return std::nullopt;
    }
    std::string bytes;
    char chunk[16384];
    bool failed = false;
    for (;;) {
        SDL_ClearError();
        std::size_t count = SDL_RWread(file, chunk, 1, sizeof chunk);
        if (count == 0) {
            failed = SDL_GetError()[0] != '\0';
            break;
        }
        if (count > limit - bytes.size()) {
            tooLarge = true;
            failed = true;
            break;
        }
        bytes.append(chunk, count);
    }
    if (SDL_RWclose(file) != 0) failed = true;
    if (failed) return std::nullopt;
    return bytes;
}

std::string PreferencesFolder() {
    std::string folder;
    if (char* prefPath = SDL_GetPrefPath("rotorbit", "rotorbit")) {
        folder = prefPath;
        SDL_free(prefPath);
    }
    return folder;
}

// A renamed and flushed file lasts on a real file system.
void PersistFile(const std::string&) {}

}  // namespace rb::detail
