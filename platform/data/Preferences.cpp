#include "platform/data/Preferences.h"

#include "platform/core/Numbers.h"
#include "platform/data/Checksum.h"
#include "platform/data/Resources.h"
#include "platform/data/SavedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// The file, line by line:
//   rotorbit-preferences 1
//   "stars3" int 2
//   "mastervolume" float 0.8
//   end 2 9f3a01c4
// Keys are quoted, with \" \\ and \xHH for control bytes. Floats are written with the fewest digits that
// read back to the same value. The last line holds the number of entries and the CRC-32 of every byte
// before it, so a short or damaged file is never mistaken for a good one.

namespace rb {

namespace {

constexpr const char* kHeader = "rotorbit-preferences 1";
// A few dozen entries take a few kilobytes; a file far larger is no file of ours, and is not read.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;

using Values = std::map<std::string, std::variant<int, float>, std::less<>>;

std::string QuotedKey(std::string_view key) {
    std::string text = "\"";
    for (unsigned char c : key) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            text += escape;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text + "\"";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a quoted key at the start of `line`; on success `line` is left just past the closing quote.
std::optional<std::string> UnquotedKey(std::string_view& line) {
    if (line.empty() || line[0] != '"') return std::nullopt;
    std::string key;
    for (std::size_t i = 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            line.remove_prefix(i + 1);
            return key;
        }
        if (c != '\\') {
            key += c;
            continue;
        }
        if (i + 1 >= line.size()) return std::nullopt;
        char next = line[++i];
        if (next == '"' || next == '\\') {
            key += next;
        } else if (next == 'x' && i + 2 < line.size() && HexDigit(line[i + 1]) >= 0 &&
                   HexDigit(line[i + 2]) >= 0) {
            key += static_cast<char>(HexDigit(line[i + 1]) * 16 + HexDigit(line[i + 2]));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<float> ParseFloat(std::string_view text) {
    return rb::ParseFloat(text);
}

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "nan";
    std::string text;
    for (int digits = 1; digits <= 9; ++digits) {
        text = FormatReal(value, digits);
        if (ParseFloat(text) == value) break;
    }
    return text;
}

std::optional<int> ParseInt(std::string_view text) {
    if (text.empty() || text.size() > 11) return std::nullopt;
    bool negative = text[0] == '-';
    std::size_t start = negative ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    long long value = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::string Serialize(const Values& values) {
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [key, value] : values) {
        text += QuotedKey(key);
        if (const int* asInt = std::get_if<int>(&value)) {
            text += " int " + std::to_string(*asInt) + "\n";
        } else {
            text += " float " + FormatFloat(std::get<float>(value)) + "\n";
        }
    }
    char end[40];
    std::snprintf(end, sizeof end, "end %zu %08x\n", values.size(), static_cast<unsigned>(Crc32(text)));
    return text + end;
}

struct ParseFailure {
    int line;
    std::string message;
};

// Fills `values` from `text`, or returns where and why the text is unusable.
std::optional<ParseFailure> Deserialize(std::string_view text, Values& values) {
    int lineNumber = 0;
    std::size_t position = 0;
    std::size_t entries = 0;
    while (position < text.size()) {
        ++lineNumber;
        std::size_t newline = text.find('\n', position);
        if (newline == std::string_view::npos)
            return ParseFailure{lineNumber, "truncated: the line has no end"};
        const std::size_t lineStart = position;
        std::string_view line = text.substr(position, newline - position);
        position = newline + 1;

        if (lineNumber == 1) {
            if (line != kHeader) return ParseFailure{1, "not a preferences file of this version"};
            continue;
        }
        if (line.substr(0, 4) == "end ") {
            char expected[40];
            std::snprintf(expected, sizeof expected, "end %zu %08x", entries,
                          static_cast<unsigned>(Crc32(text.substr(0, lineStart))));
            if (line != expected)
                return ParseFailure{lineNumber, "damaged: count or checksum does not match"};
            if (position != text.size())
                return ParseFailure{lineNumber + 1, "unexpected text after the end line"};
            return std::nullopt;
        }
        auto key = UnquotedKey(line);
        if (!key) return ParseFailure{lineNumber, "expected a quoted key"};
        if (line.substr(0, 5) == " int ") {
            auto value = ParseInt(line.substr(5));
            if (!value) return ParseFailure{lineNumber, "bad int value"};
            values[*key] = *value;
        } else if (line.substr(0, 7) == " float ") {
            auto value = ParseFloat(line.substr(7));
            if (!value) return ParseFailure{lineNumber, "bad float value"};
            values[*key] = *value;
        } else {
            return ParseFailure{lineNumber, "expected int or float after the key"};
        }
        ++entries;
    }
    return ParseFailure{lineNumber + 1, "truncated: the end line is missing"};
}

void ReportSystemError(const std::string& path, const char* what) {
    std::fprintf(stderr, "%s: %s: %s\n", path.c_str(), what, std::strerror(errno));
}

// What kind of thing is at `path` when it is not a regular file, for messages; nullptr for a file.
const char* NotAFile(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    if (S_ISLNK(mode)) return "it is a symbolic link that leads too far";
    return "it is not a regular file";
}

// Only a regular file is read: opening a pipe would wait for a writer, a device may never end. The
// check before opening spares a device the open; the one after it holds should the path change between
// the two, and O_NONBLOCK keeps even that open from waiting.
FileContents ReadWhole(const std::string& path) {
    FileContents contents;
    auto fail = [&contents](std::string why) {
        contents.outcome = FileContents::Outcome::Failed;
        contents.error = std::move(why);
        contents.bytes.clear();
        return contents;
    };
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return contents;
        return fail(std::strerror(errno));
    }
    if (const char* what = NotAFile(status.st_mode)) return fail(what);
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return contents;
        return fail(std::strerror(errno));
    }
    const bool opened = ::fstat(fd, &status) == 0;
    if (!opened || NotAFile(status.st_mode)) {
        const std::string why = opened ? NotAFile(status.st_mode) : std::strerror(errno);
        ::close(fd);
        return fail(why);
    }
    if (status.st_size > static_cast<off_t>(kMaxFileBytes)) {
        ::close(fd);
        return fail("larger than the 1 MB a preferences file may be");
    }
    char chunk[8192];
    for (;;) {
        ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            return fail(why);
        }
        if (count == 0) break;
        if (contents.bytes.size() + static_cast<std::size_t>(count) > kMaxFileBytes) {
            ::close(fd);
            return fail("larger than the 1 MB a preferences file may be");
        }
        contents.bytes.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(fd);
    contents.outcome = FileContents::Outcome::Read;
    return contents;
}

// The file a path names once the symbolic links at its end are followed, so that saving replaces the
// link's target and keeps the link. A link that goes nowhere names the file it would lead to; a loop
// stops after as many links as the system follows, and opening what is left then fails.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        // Not sized by st_size: emscripten's file system reports the link's text but reads back the
        // whole path it leads to.
        std::string target(4096, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return path;
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

// Moves a corrupt file aside as "<file>.corrupt", keeping the earlier copies as ".corrupt.1" (the one
// before) up to ".corrupt.<kCorruptCopies - 1>", the oldest going first. Nothing moves unless every
// copy's place holds a file or nothing; false with errno or `why` set otherwise.
constexpr int kCorruptCopies = 5;

std::string CorruptCopy(const std::string& file, int age) {
    return file + ".corrupt" + (age == 0 ? std::string() : "." + std::to_string(age));
}

bool MoveAside(const std::string& file, std::string& why) {
    bool present[kCorruptCopies] = {};
    for (int age = 0; age < kCorruptCopies; ++age) {
        struct stat status {};
        const std::string copy = CorruptCopy(file, age);
        if (::lstat(copy.c_str(), &status) == 0) {
            if (NotAFile(status.st_mode)) {
                why = copy + ": " + NotAFile(status.st_mode);
                return false;
            }
            present[age] = true;
        } else if (errno != ENOENT) {
            why = copy + ": " + std::strerror(errno);
            return false;
        }
    }
    if (present[kCorruptCopies - 1] && ::unlink(CorruptCopy(file, kCorruptCopies - 1).c_str()) != 0) {
        why = CorruptCopy(file, kCorruptCopies - 1) + ": " + std::strerror(errno);
        return false;
    }
    for (int age = kCorruptCopies - 2; age >= 0; --age) {
        if (present[age] &&
            std::rename(CorruptCopy(file, age).c_str(), CorruptCopy(file, age + 1).c_str()) != 0) {
            why = CorruptCopy(file, age) + ": " + std::strerror(errno);
            return false;
        }
    }
    if (std::rename(file.c_str(), CorruptCopy(file, 0).c_str()) != 0) {
        why = file + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

template <class T>
T Read(const Values& values, std::string_view key, T defaultValue) {
    auto found = values.find(key);
    if (found == values.end()) return defaultValue;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : defaultValue;
}

template <class T>
void Write(Values& values, std::string_view key, T value) {
    if (auto found = values.find(key); found != values.end()) {
        found->second = value;
    } else {
        values.emplace(std::string(key), value);
    }
}

}  // namespace

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return Read(values_, key, defaultValue);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    return Read(values_, key, defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Write(values_, key, value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Write(values_, key, value);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto found = values_.find(key);
    if (found != values_.end()) values_.erase(found);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
}

FilePreferences::FilePreferences(std::string path) : FilePreferences(std::move(path), ReadWhole) {}

FilePreferences::FilePreferences(std::string path, const FileReader& read) : path_(std::move(path)) {
    const std::string file = FollowLinks(path_);
    // A temporary file is what an interrupted Save() leaves; the file it was meant to replace is intact.
    const std::string temporary = TemporaryPathOf(file);
    struct stat status {};
    if (::lstat(temporary.c_str(), &status) == 0 && ::unlink(temporary.c_str()) != 0)
        ReportSystemError(temporary, "cannot remove the leftover temporary file");

    const FileContents contents = read(file);
    if (contents.outcome == FileContents::Outcome::Missing) return;
    if (contents.outcome == FileContents::Outcome::Failed) {
        mayReplaceFile_ = false;
        std::fprintf(stderr,
                     "%s: cannot read the preferences: %s; using defaults, and the file is left as it is\n",
                     path_.c_str(), contents.error.c_str());
        return;
    }
    if (auto failure = Deserialize(contents.bytes, values_)) {
        values_.clear();
        std::fprintf(stderr, "%s:%d: %s; preferences reset to defaults, the file is kept as %s\n",
                     path_.c_str(), failure->line, failure->message.c_str(), CorruptCopy(file, 0).c_str());
        std::string why;
        if (!MoveAside(file, why)) {
            mayReplaceFile_ = false;
            std::fprintf(stderr, "%s: cannot move the corrupt file aside, so it is left as it is: %s\n",
                         path_.c_str(), why.c_str());
        }
    }
}

bool FilePreferences::Save() {
    if (!mayReplaceFile_) {
        std::fprintf(stderr,
                     "%s: preferences not saved: the file found at start could not be read or moved aside, "
                     "and saving would replace it\n",
                     path_.c_str());
        return false;
    }
    // Through a symbolic link, the link's target is replaced and the link stays.
    const std::string file = FollowLinks(path_);
    struct stat status {};
    if (::lstat(file.c_str(), &status) == 0 && NotAFile(status.st_mode)) {
        std::fprintf(stderr, "%s: preferences not saved: %s\n", path_.c_str(), NotAFile(status.st_mode));
        return false;
    }
    std::string error;
    if (!ReplaceFileAtomically(file, Serialize(values_), error)) {
        std::fprintf(stderr, "%s: preferences not saved: %s\n", path_.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::string DefaultPreferencesPath() {
    return PreferencesFolder() + "prefs.txt";
}

namespace {

MemoryPreferences& DefaultStore() {
    static MemoryPreferences store;
    return store;
}

PreferenceStore*& CurrentStore() {
    static PreferenceStore* store = &DefaultStore();
    return store;
}

}  // namespace

PreferenceStore& Preferences::Current() {
    return *CurrentStore();
}

void Preferences::Use(PreferenceStore& store) {
    CurrentStore() = &store;
}

void Preferences::UseDefault() {
    CurrentStore() = &DefaultStore();
}

void ResetDataState() {
    TextResources::Clear();
    DefaultStore().DeleteAll();
    Preferences::UseDefault();
}

}  // namespace rb
