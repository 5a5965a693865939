#include "platform/data/detail/Storage.h"

#include "platform/device/BackgroundProgram.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace rb::detail {

namespace {

// Makes every folder along `path` (which ends in '/') that is missing, for the player alone.
bool MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
    return true;
}

}  // namespace

std::string DefaultResourcesFolder() {
    return ProgramBesideThis("resources");
}

// A read error (a folder opened as a file, a failing device) gives nullopt rather than a silently
// shortened text. The size is checked before reading, and the bytes read are counted too, for a file
// that cannot tell its size.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit, bool& tooLarge) {
    tooLarge = false;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && status.st_size > 0 &&
        static_cast<std::uintmax_t>(status.st_size) > limit) {
        tooLarge = true;
        return std::nullopt;
    }
    std::string bytes;
    char chunk[16384];
    while (const std::size_t count = std::fread(chunk, 1, sizeof chunk, file.get())) {
        if (count > limit - bytes.size()) {
            tooLarge = true;
            return std::nullopt;
        }
        bytes.append(chunk, count);
    }
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
}

// The desktop's folder for a program's data: $XDG_DATA_HOME/rotorbit/rotorbit/, or
// ~/.local/share/rotorbit/rotorbit/ when that is not set; "" (the working folder) when neither is known
// or the folder cannot be made.
std::string PreferencesFolder() {
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return {};
    if (base.back() != '/') base += '/';
    const std::string folder = base + "rotorbit/rotorbit/";
    return MakeFolders(folder) ? folder : std::string();
}

// A renamed and flushed file lasts on a real file system.
void PersistFile(const std::string&) {}

}  // namespace rb::detail
