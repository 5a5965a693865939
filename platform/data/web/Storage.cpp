#include <emscripten.h>

#include "platform/data/detail/Storage.h"

// The files of the browser build: the resources are packed into the site and mounted at /resources
// before the program starts; the preferences live in /persistent, the browser's IndexedDB seen as a
// folder (storage.js mounts it, loads it before the program starts and writes it back).
namespace rb::detail {

std::string DefaultResourcesFolder() {
    return "/resources";
}

namespace {

// The page answers while its later package comes in, and while the browser decodes a picture
// (app/web/hooks.js); a worker's program has no page and no such files.
EM_JS(int, StillArrivingInBrowser, (const char* path), {
    var file = UTF8ToString(path);
    if (Module.rotorbitStillArriving && Module.rotorbitStillArriving(file)) return 1;
    return Module.rotorbitPictureDecoding && Module.rotorbitPictureDecoding(file) ? 1 : 0;
});

}  // namespace

bool StillArriving(const std::string& path) {
    return StillArrivingInBrowser(path.c_str()) != 0;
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

namespace {

// storage.js counts the files another tab saved and that it copied into /persistent.
EM_JS(int, TakeSavedElsewhereInBrowser, (), {
    var saved = Module.rotorbitSavedElsewhere || 0;
    Module.rotorbitSavedElsewhere = 0;
    return saved;
});

}  // namespace

bool TakeSavedElsewhere() {
    return TakeSavedElsewhereInBrowser() != 0;
}

}  // namespace rb::detail
