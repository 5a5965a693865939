/*
 * Turns the names a player gives to levels into file names in one folder and back, and lists,
 * saves, loads and removes the files behind them. Save, Load and Remove start with PathOf, which
 * has FileNameOf refuse a bad name before a path is formed. List goes the other way, from
 * directory entries through NameOfFile, and sorts what remains. An object holds nothing but its
 * folder; the default folder is one string shared by the whole program and read when an object is
 * constructed.
 */
#include "editor/UserLevels.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "editor/LevelFile.h"
#include "platform/data/SavedFiles.h"

namespace rb {
namespace {

constexpr std::size_t kLongestName = 32;
constexpr std::string_view kPrefix = "level-";
constexpr std::string_view kSuffix = ".xml";

bool NameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// Changes ASCII letters alone, whatever the locale, which is enough for the letters NameCharacter
// lets through.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Runs of digits by their value and the rest by letter whatever its case ("Level 2" before "level 10");
// names equal that way by their bytes, so that the order is total.
bool NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (Digit(a[i]) && Digit(b[j])) {
            const std::size_t aStart = i, bStart = j;
            while (i < a.size() && Digit(a[i]))
                ++i;
            while (j < b.size() && Digit(b[j]))
                ++j;
            std::string_view x = a.substr(aStart, i - aStart), y = b.substr(bStart, j - bStart);
            // Leading zeros do not count towards the value. For a run of zeros alone the search
            // finds nothing and min clamps it to the run's size, so "00" becomes empty and sorts
            // before any number above 0.
            x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
            y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
            // Without leading zeros the longer run is the larger number (1 digit for "2", 2 for
            // "10"), and runs of equal length compare as text. No run is converted to an integer,
            // so a name of 32 digits cannot overflow.
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
            continue;
        }
        if (Lower(a[i]) != Lower(b[j])) return Lower(a[i]) < Lower(b[j]);
        ++i;
        ++j;
    }
    // At least one name is used up here, so the one with less left comes first: "Hill" before
    // "Hill 2".
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    // Names such as "Level 02" and "Level 2" get this far as equals; by their bytes "Level 02"
    // comes first.
    return a < b;
}

// A regular file itself, not a symbolic link to one (which could name any file of the system).
bool RegularFileAt(const std::string& path) {
    struct stat status {};
    // lstat describes the link itself where stat would describe its target; a path that cannot be
    // examined counts as no regular file.
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::optional<std::string> FileNameOf(std::string_view name) {
    // The test for an empty name must come first, since front() and back() need a character. '_'
    // is not a permitted character, which lets it stand for a space in the file name without two
    // names sharing a file.
    if (name.empty() || name.size() > kLongestName || name.front() == ' ' || name.back() == ' ' ||
        !std::all_of(name.begin(), name.end(), NameCharacter)) {
        return std::nullopt;
    }
    std::string file(kPrefix);
    for (char c : name)
        file += c == ' ' ? '_' : c;
    return file.append(kSuffix);
}

std::optional<std::string> NameOfFile(std::string_view fileName) {
    if (!fileName.starts_with(kPrefix) || !fileName.ends_with(kSuffix)) return std::nullopt;
    // The prefix and suffix cannot overlap, so the subtraction does not wrap; "level-.xml" gives
    // an empty name, which FileNameOf refuses below.
    std::string name(fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size()));
    std::replace(name.begin(), name.end(), '_', ' ');
    // Making the file name again must give the same one. "level-a b.xml" would otherwise be listed
    // as "a b", the name whose file is "level-a_b.xml", and Load would then open a different file
    // from the one listed.
    if (FileNameOf(name) != fileName) return std::nullopt;
    return name;
}

namespace {
std::string& DefaultFolder() {
    // Being local to the function, the string is constructed at its first use, whatever the order
    // in which the program's other globals are initialised.
    static std::string folder;
    return folder;
}
}  // namespace

// Objects constructed earlier keep the folder they copied, so this has to run before the
// UserLevels it is meant for.
void UserLevels::UseDefaultFolder(std::string folder) {
    DefaultFolder() = std::move(folder);
}

UserLevels::UserLevels() : UserLevels(DefaultFolder().empty() ? PreferencesFolder() : DefaultFolder()) {}

UserLevels::UserLevels(std::string folder) : folder_(std::move(folder)) {}

std::optional<std::string> UserLevels::PathOf(std::string_view name) const {
    std::optional<std::string> file = FileNameOf(name);
    if (!file) return std::nullopt;
    // Plain joining, with no separator added: "saves/" gives "saves/level-a.xml", while "saves"
    // would give "saveslevel-a.xml".
    return folder_ + *file;
}

std::vector<std::string> UserLevels::List() const {
    std::vector<std::string> names;
    // opendir fails on an empty path, so the working folder is spelled "." here, while the paths
    // below still join with "".
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder_.empty() ? "." : folder_.c_str()), &::closedir);
    // A folder that cannot be opened reads as one without levels; no error is reported.
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::optional<std::string> name = NameOfFile(entry->d_name);
        if (name && RegularFileAt(folder_ + entry->d_name)) names.push_back(*name);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    return names;
}

bool UserLevels::Save(std::string_view name, const EditableLevel& level, std::string& error) const {
    std::optional<std::string> path = PathOf(name);
    if (!path) {
        error = "\"" + std::string(name) + "\": a level's name is 1 to 32 letters, digits, spaces and '-'";
        return false;
    }
    return ReplaceFileAtomically(*path, WriteLevel(level).text, error);
}

std::optional<EditableLevel> UserLevels::Load(std::string_view name, std::string& error) const {
    std::optional<std::string> path = PathOf(name);
    if (!path) {
        error = "\"" + std::string(name) + "\": no level has this name";
        return std::nullopt;
    }
    // Tested before the file is opened, so a link or a folder under a valid level name is refused
    // with its own message.
    if (!RegularFileAt(*path)) {
        error = *path + ": not a saved level (a symbolic link, a folder or nothing at all)";
        return std::nullopt;
    }
    std::optional<std::string> text = ReadSavedFile(*path, kLevelFileLimit, error);
    if (!text) return std::nullopt;
    return ReadLevel(*path, *text, error);
}

bool UserLevels::Remove(std::string_view name, std::string& error) const {
    std::optional<std::string> path = PathOf(name);
    if (!path) {
        error = "\"" + std::string(name) + "\": no such level";
        return false;
    }
    return RemoveSavedFile(*path, error);
}

}  // namespace rb
