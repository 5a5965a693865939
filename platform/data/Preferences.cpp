/*
 * Keeps int and float settings by key in memory and, for FilePreferences, in a checksummed text
 * file that other programs may save too. Setters and deletions touch only values_ and note the key
 * in changed_. Save() takes the lock, reads the file again, merges the noted changes into it,
 * replaces it and then drops the notes; Reload() merges the same way but writes nothing and keeps
 * them. A file that the constructor can neither read nor move aside clears mayReplaceFile_, which
 * makes Save() refuse. Callers of Preferences reach the store last given to Use(), or else a
 * default one in memory.
 */
#include "platform/data/Preferences.h"

#include "platform/core/Numbers.h"
#include "platform/data/Checksum.h"
#include "platform/data/Resources.h"
#include "platform/data/SavedFiles.h"
#include "platform/data/detail/Storage.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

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

// A newline in a key becomes \x0A, so an entry stays on one line, as Deserialize needs when it
// splits the text.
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
    // NaN equals nothing, not even itself, so the comparison below would never accept it.
    if (std::isnan(value)) return "nan";
    std::string text;
    // Nine significant digits are enough to tell any float from its neighbours; 0.8f already reads
    // back from "0.8".
    for (int digits = 1; digits <= 9; ++digits) {
        text = FormatReal(value, digits);
        if (ParseFloat(text) == value) break;
    }
    return text;
}

std::optional<int> ParseInt(std::string_view text) {
    // The longest value that fits, -2147483648, has 11 characters. The limit also keeps the sum
    // below within long long, so the range can wait until the end.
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
    // The checksum is taken before this line is appended, so it covers the header and the entries
    // but not the end line.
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
    // After a failure `values` may hold the entries read so far. A repeated key keeps its last
    // value, while `entries` counts each line.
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
        // A key starts with a quote, so even one named end cannot be taken for this line.
        if (line.substr(0, 4) == "end ") {
            // Building the line anew and comparing the text checks the count, the checksum and the
            // spelling in one step.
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

// How many corrupt files are kept aside, the newest as "<file>.corrupt".
constexpr int kCorruptCopies = 5;

template <class T>
T Read(const Values& values, std::string_view key, T defaultValue) {
    auto found = values.find(key);
    if (found == values.end()) return defaultValue;
    // Nothing is converted: a key stored as int 1 gives GetFloat its default, not 1.0.
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : defaultValue;
}

template <class T>
void Write(Values& values, std::string_view key, T value) {
    // A std::string is made only for a new key. Writing to an existing one may change its type
    // from int to float or back.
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
    changed_.emplace(key);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Write(values_, key, value);
    changed_.emplace(key);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto found = values_.find(key);
    if (found != values_.end()) values_.erase(found);
    // Noted even when the key is not held here: the file may have it from another program, and
    // MergedInto erases noted keys that values_ lacks.
    changed_.emplace(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    // Single notes are not needed after a clear: clearedAll_ makes MergedInto ignore what is
    // stored, and later settings are in values_ anyway.
    changed_.clear();
    clearedAll_ = true;
}

void PreferenceStore::ForgetChanges() {
    changed_.clear();
    clearedAll_ = false;
}

// Starts from the stored values, so keys that only the file has stay. For a plain key our value
// wins if it was set here, and the stored one if not. For a HighestWins key the larger wins,
// whoever set it: 3 set here against 5 stored leaves 5, and 5 held here against 3 stored gives 5.
PreferenceStore::Values PreferenceStore::MergedInto(Values stored) const {
    if (clearedAll_) return values_;
    for (const auto& [key, ours] : values_) {
        auto theirs = stored.find(key);
        const bool setHere = changed_.contains(key);
        const bool highest = mergeRule_ && mergeRule_(key) == KeyMerge::HighestWins;
        if (theirs == stored.end()) {
            // Else another copy deleted it.
            if (setHere || highest) stored.emplace(key, ours);
            continue;
        }
        const bool sameType = ours.index() == theirs->second.index();
        // An int and a float are not compared by size: the stored one stays, unless this store set
        // the key and the branch below puts ours in.
        if (highest && (sameType || !setHere)) {
            if (sameType && theirs->second < ours) theirs->second = ours;
        } else if (setHere) {
            theirs->second = ours;
        }
    }
    // Noted but absent from values_ means deleted here, and that holds for HighestWins keys too.
    for (const std::string& key : changed_)
        if (values_.find(key) == values_.end()) stored.erase(key);
    return stored;
}

FilePreferences::FilePreferences(std::string path)
    : FilePreferences(std::move(path),
                      [](const std::string& file) { return ReadWholeFile(file, kMaxFileBytes); }) {}

FilePreferences::FilePreferences(std::string path, const FileReader& read)
    : path_(std::move(path)), read_(read) {
    const std::string file = FollowLinks(path_);
    // A lock that cannot be taken (no folder) is told by the first Save().
    std::string error;
    const SaveLock lock(file, error);
    // A temporary file is what an interrupted Save() leaves; the file it was meant to replace is intact,
    // and under the lock no other program's save is under way.
    if (lock.held() && !RemoveLeftoverTemporaries(file, error)) std::fprintf(stderr, "%s\n", error.c_str());

    const FileContents contents = read_(file);
    if (contents.outcome == FileContents::Outcome::Missing) return;
    if (contents.outcome != FileContents::Outcome::Read) {
        // The file may hold good entries that could not be seen, so Save() must not put defaults
        // in their place.
        mayReplaceFile_ = false;
        const std::string why = contents.outcome == FileContents::Outcome::TooLarge
                                    ? "larger than the 1 MB a preferences file may be"
                                    : contents.error;
        std::fprintf(stderr,
                     "%s: cannot read the preferences: %s; using defaults, and the file is left as it is\n",
                     path_.c_str(), why.c_str());
        return;
    }
    if (auto failure = Deserialize(contents.bytes, values_)) {
        // Entries read before the bad line are dropped too, so the store never starts from half a
        // file.
        values_.clear();
        std::fprintf(stderr, "%s:%d: %s; preferences reset to defaults, the file is kept as %s\n",
                     path_.c_str(), failure->line, failure->message.c_str(), CorruptCopyOf(file).c_str());
        std::string why;
        if (!MoveAsideAsCorrupt(file, kCorruptCopies, why)) {
            mayReplaceFile_ = false;
            std::fprintf(stderr, "%s: cannot move the corrupt file aside, so it is left as it is: %s\n",
                         path_.c_str(), why.c_str());
        }
    }
}

bool FilePreferences::Save() {
    auto fail = [this](const std::string& why) {
        saveFailure_ = path_ + ": preferences not saved: " + why;
        std::fprintf(stderr, "%s\n", saveFailure_.c_str());
        return false;
    };
    if (!mayReplaceFile_)
        return fail("the file found at start could not be read or moved aside, and saving would replace it");
    // Through a symbolic link, the link's target is replaced and the link stays.
    const std::string file = FollowLinks(path_);
    if (const char* what = NotAFileAt(file)) return fail(what);
    std::string error;
    const SaveLock lock(file, error);
    if (!lock.held()) return fail(error);
    // The lock is held from this read to the replacement below, so another program that takes it
    // cannot save in between and have its changes overwritten.
    std::optional<Values> stored = ReadStored(file, error);
    if (!stored) return fail(error);
    Values merged = MergedInto(std::move(*stored));
    if (!ReplaceFileAtomically(file, Serialize(merged), error)) return fail(error);
    // Done only once the file is replaced: a failed save leaves values and notes as they were, and
    // the next Save() tries the same changes again. Entries saved by other programs arrive here as
    // well.
    values_ = std::move(merged);
    ForgetChanges();
    saveFailure_.clear();
    return true;
}

bool FilePreferences::Reload() {
    const std::string file = FollowLinks(path_);
    std::string error;
    const SaveLock lock(file, error);
    const FileContents contents = lock.held() ? read_(file) : FileContents{};
    if (!lock.held() || contents.outcome == FileContents::Outcome::Missing) {
        if (!lock.held())
            std::fprintf(stderr, "%s: preferences not reloaded: %s\n", path_.c_str(), error.c_str());
        // A missing file leaves the values alone and counts as success.
        return lock.held();
    }
    Values stored;
    if (contents.outcome != FileContents::Outcome::Read) {
        std::fprintf(stderr, "%s: preferences not reloaded: %s\n", path_.c_str(), contents.error.c_str());
        return false;
    }
    if (auto failure = Deserialize(contents.bytes, stored)) {
        std::fprintf(stderr, "%s:%d: %s; preferences not reloaded\n", path_.c_str(), failure->line,
                     failure->message.c_str());
        return false;
    }
    // The notes of changes stay, since nothing was written and the next Save() still has to bring
    // them to the file.
    values_ = MergedInto(std::move(stored));
    return true;
}

std::optional<PreferenceStore::Values> FilePreferences::ReadStored(const std::string& file,
                                                                   std::string& error) {
    // Without a file, or with a corrupt one kept aside, what this store holds is all there is.
    const FileContents contents = read_(file);
    // An empty map here would make MergedInto take each unchanged plain key for one deleted
    // elsewhere and drop it; merging into a copy of values_ gives values_ back.
    if (contents.outcome == FileContents::Outcome::Missing) return values_;
    if (contents.outcome != FileContents::Outcome::Read) {
        error = "the file cannot be read, and may hold progress: " + contents.error;
        return std::nullopt;
    }
    Values stored;
    if (auto failure = Deserialize(contents.bytes, stored)) {
        std::fprintf(stderr, "%s:%d: %s; the file is kept as %s, and this program's preferences saved\n",
                     path_.c_str(), failure->line, failure->message.c_str(), CorruptCopyOf(file).c_str());
        // This comes before the new file is written, because Save() replaces whatever is at the
        // path.
        if (!MoveAsideAsCorrupt(file, kCorruptCopies, error)) {
            error = "cannot move the corrupt file aside: " + error;
            return std::nullopt;
        }
        return values_;
    }
    return stored;
}

std::string DefaultPreferencesPath() {
    return PreferencesFolder() + "prefs.txt";
}

namespace {

MemoryPreferences& DefaultStore() {
    static MemoryPreferences store;
    return store;
}

// Returns a reference to the pointer itself, so that Use() and UseDefault() can assign through it.
PreferenceStore*& CurrentStore() {
    static PreferenceStore* store = &DefaultStore();
    return store;
}

}  // namespace

PreferenceStore& Preferences::Current() {
    return *CurrentStore();
}

void Preferences::Use(PreferenceStore& store) {
    // Only the address is kept, so the store must live until another takes its place.
    CurrentStore() = &store;
}

void Preferences::UseDefault() {
    CurrentStore() = &DefaultStore();
}

bool Preferences::ReloadWhenSavedElsewhere() {
    if (!detail::TakeSavedElsewhere()) return false;
    // The result of Reload() is not passed on: true means that a save elsewhere was reported, even
    // if the values could not be reloaded.
    Current().Reload();
    return true;
}

void ResetDataState() {
    TextResources::Clear();
    // Empties the default store itself; one given to Use() keeps its values and merely stops being
    // current.
    DefaultStore().DeleteAll();
    Preferences::UseDefault();
}

}  // namespace rb
