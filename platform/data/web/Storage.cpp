#include <emscripten.h>

#include "platform/data/detail/Storage.h"

// The files of the browser build: the resources are packed into the site and mounted at /resources
// before the program starts; the preferences live in /persistent, the browser's IndexedDB seen as a
// folder (storage.js mounts it, loads it before the program starts and writes it back).
namespace rb::detail {

std::string DefaultResourcesFolder() {
    return "/resources";
}

std::string PreferencesFolder() {
    return "/persistent/";
}

namespace {

EM_JS(void, PersistInBrowser, (const char* path), { Module.rotorbitPersistFile(UTF8ToString(path)); });

}  // namespace

void PersistFile(const std::string& path) {
    PersistInBrowser(path.c_str());
}

}  // namespace rb::detail
