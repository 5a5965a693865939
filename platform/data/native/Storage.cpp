#include "platform/data/detail/Storage.h"

#include "platform/device/BackgroundProgram.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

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

// Every resource is in its folder from the start.
bool StillArriving(const std::string&) {
    return false;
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

// Programs on one file meet there when they save (FilePreferences' merge under its lock).
bool TakeSavedElsewhere() {
    return false;
}

}  // namespace rb::detail
