/*
 * Looks assets up first in a process-wide map of registered texts, then as files in a configurable
 * folder. Both the folder setting and the map are function-local statics, created on first use and
 * shared by every call. Load and LoadBytes read through ReadWholeFile, so its size limit and
 * regular-file check apply to resources too.
 */
#include "platform/data/Resources.h"

#include "platform/data/SavedFiles.h"
#include "platform/data/detail/Storage.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace rb {

namespace {

std::string DefaultFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* fromEnvironment = std::getenv("ROTORBIT_RESOURCES");
        fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    return detail::DefaultResourcesFolder();
}

std::string& FolderSetting() {
    // The environment is read once, at the first call; later changes to the variable have no
    // effect, and SetFolder replaces the value from then on.
    static std::string folder = DefaultFolder();
    return folder;
}

std::map<std::string, std::string, std::less<>>& InMemoryAssets() {
    static std::map<std::string, std::string, std::less<>> assets;
    return assets;
}

std::string InFolder(std::string_view path) {
    const std::string& folder = FolderSetting();
    // With an empty folder the path stays relative to the working folder; adding "/" would make it
    // start at the root.
    if (folder.empty()) return std::string(path);
    return folder + "/" + std::string(path);
}

}  // namespace

void TextResources::SetFolder(std::string folder) {
    FolderSetting() = std::move(folder);
}

const std::string& TextResources::Folder() {
    return FolderSetting();
}

std::optional<TextAsset> TextResources::Load(std::string_view path, ResourceRefusal* refusal) {
    const auto& assets = InMemoryAssets();
    if (auto found = assets.find(path); found != assets.end()) {
        return TextAsset{.name = found->first, .text = found->second};
    }
    // Only Read and TooLarge end the search. A folder named "levels" gives NotAFile, so
    // "levels.xml" is still tried.
    for (const char* extension : {"", ".xml", ".txt"}) {
        std::string file = InFolder(path) + extension;
        FileContents contents = ReadWholeFile(file, kMaxTextBytes);
        if (contents.outcome == FileContents::Outcome::Read)
            return TextAsset{.name = std::move(file), .text = std::move(contents.bytes)};
        if (contents.outcome == FileContents::Outcome::TooLarge) {
            if (refusal)
                *refusal = {.file = std::move(file),
                            .reason = "larger than the " + std::to_string(kMaxTextBytes / (1024 * 1024)) +
                                      " MB a text resource may be, so it is not read"};
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::string> TextResources::LoadBytes(std::string_view path) {
    const auto& assets = InMemoryAssets();
    if (auto found = assets.find(path); found != assets.end()) return found->second;
    FileContents contents = ReadWholeFile(InFolder(path), kMaxBytes);
    if (contents.outcome != FileContents::Outcome::Read) return std::nullopt;
    return std::move(contents.bytes);
}

bool TextResources::StillArriving(std::string_view path) {
    const auto& assets = InMemoryAssets();
    // A registered asset is already here, so the platform is not asked about it.
    return assets.find(path) == assets.end() && detail::StillArriving(std::string(path));
}

void TextResources::Put(std::string path, std::string text) {
    InMemoryAssets()[std::move(path)] = std::move(text);
}

void TextResources::Clear() {
    InMemoryAssets().clear();
}

}  // namespace rb
