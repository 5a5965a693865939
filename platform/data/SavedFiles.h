#pragma once

// The files the player's own data is kept in: written so that a crash at any moment leaves the old file
// or the new one whole, and made to last where the file system alone does not (the browser's storage);
// and the one reader of a whole file, for them and for the resources.
//
//   std::string error;
//   if (!rb::ReplaceFileAtomically(rb::PreferencesFolder() + "level-Hill.xml", text, error))
//       std::fprintf(stderr, "level not saved: %s\n", error.c_str());
//
// Every error names the file and says what failed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rb {

// The folder of the player's preferences, ending in '/', or "" for the working folder.
std::string PreferencesFolder();

// The folder a file's path names: "." for a bare name, "/" for a file at the root.
std::string FolderOf(const std::string& path);

// A fresh temporary file beside `path`, "<path>.tmp.<process>-<count>", a name no other program saving
// the same file at once uses (whatever was at it, a link or a pipe, is never written into), flushed,
// renamed over `path`, the folder flushed. false with `error` set when a step fails;
// `path` is then as it was, and the temporary file is removed.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// Removes the file at `path`, and the removal lasts. false with `error` set when it cannot be removed.
bool RemoveSavedFile(const std::string& path, std::string& error);

// What reading a whole file gave.
struct FileContents {
    enum class Outcome { Read, Missing, NotAFile, TooLarge, Failed };
    Outcome outcome = Outcome::Missing;
    std::string bytes;  // when Read
    std::string error;  // otherwise: why, for the message ("it is a folder, not a file", strerror's text)
};

// The whole regular file at `path` (symbolic links followed), of at most `limit` bytes. Only a regular
// file is read: opening a pipe would wait for a writer, a device may never end; such a path is refused
// without waiting on it. The size is checked before reading and the bytes are counted too, for a file
// that cannot tell its size; a read error is Failed, never a silently shortened text.
FileContents ReadWholeFile(const std::string& path, std::size_t limit);

// ReadWholeFile's bytes; nullopt with `error` set, naming the file, otherwise.
std::optional<std::string> ReadSavedFile(const std::string& path, std::size_t limit, std::string& error);

// Why what is at `path` itself (a link not followed) is not a regular file ("it is a folder, not a
// file"); nullptr for a regular file, or when there is nothing there.
const char* NotAFileAt(const std::string& path);

// The file a path names once the symbolic links at its end are followed, so that replacing it replaces
// the link's target and keeps the link. A link that goes nowhere names the file it would lead to; a loop
// stops after as many links as the system follows, and opening what is left then fails.
std::string FollowLinks(std::string path);

// Removes the temporary files interrupted ReplaceFileAtomically calls of `path` left ("<path>.tmp" and
// "<path>.tmp.*"), if any. Only under a SaveLock of `path` that every writer of it takes: another
// program's save in progress would lose its file. false with `error` set when one cannot be removed.
bool RemoveLeftoverTemporaries(const std::string& path, std::string& error);

// An exclusive lock on "<path>.lock" (flock), held from construction to destruction, that programs
// reading, merging and replacing one file take so that no save is lost between another's read and
// rename. The constructor waits for a program holding it. held() is false, with `error` naming the lock
// file, when it cannot be made or locked.
class SaveLock {
  public:
    SaveLock(const std::string& path, std::string& error);
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock();
    bool held() const { return descriptor_ >= 0; }

  private:
    int descriptor_ = -1;
};

// "<path>.corrupt" for age 0, else "<path>.corrupt.<age>".
std::string CorruptCopyOf(const std::string& path, int age = 0);

// Moves a corrupt file aside as CorruptCopyOf(path), keeping the earlier copies as ".corrupt.1" (the one
// before) up to ".corrupt.<copies - 1>", the oldest going first. Nothing moves unless every copy's place
// holds a file or nothing; false with `error` set otherwise.
bool MoveAsideAsCorrupt(const std::string& path, int copies, std::string& error);

}  // namespace rb
