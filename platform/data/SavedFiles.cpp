/*
 * Reads, replaces, removes and sets aside whole files through POSIX calls, turning failures into
 * messages built from errno. A replacement goes through a temporary file in the same folder, which
 * is written and flushed before it is renamed over the target. SaveLock serialises programs that
 * share a file, and RemoveLeftoverTemporaries and read-merge-replace sequences belong inside it.
 * ReplaceFileAtomically does not follow a link at its path, so a caller that wants to keep the
 * link passes the result of FollowLinks.
 */
#include "platform/data/SavedFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/data/detail/Storage.h"

namespace rb {
namespace {

// Uses the current errno, so it must run before another system call can change it, or after the
// saved value is put back.
std::string SystemError(const std::string& path, const char* what) {
    return path + ": " + what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the bytes: if 4 of 10 go out, the next round offers the
        // remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// What kind of thing is at `path` when it is not a regular file, for messages; nullptr for a file.
const char* NotAFile(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    // stat and fstat follow links, so this answer comes from an lstat result or from ReadWholeFile
    // passing S_IFLNK for ELOOP.
    if (S_ISLNK(mode)) return "it is a symbolic link that leads too far";
    return "it is not a regular file";
}

// Closes the file when it goes out of scope.
struct OpenFile {
    explicit OpenFile(int descriptor) : descriptor(descriptor) {}
    // A copy would close the same number twice, and by then it could belong to another open file.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (descriptor >= 0) ::close(descriptor);
    }
    const int descriptor;
};

bool SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    // close may change errno, and the caller reports the reason fsync failed.
    int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return synced;
}

}  // namespace

std::string PreferencesFolder() {
    return detail::PreferencesFolder();
}

std::string FolderOf(const std::string& path) {
    // "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".".
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// Creates a temporary file of this process beside `path`; a name a crashed process of the same id left
// is passed over.
int CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    // Counts on across calls, so names differ within the process while the process id tells
    // processes apart.
    static unsigned count = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".tmp." + std::to_string(::getpid()) + "-" + std::to_string(count++);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a taken name is worth another try; any other error is returned at once with errno
        // intact for the caller's message.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    std::string temporary;
    int fd = CreateTemporaryBeside(path, temporary);
    if (fd < 0) {
        error = SystemError(temporary, "cannot create the temporary file");
        return false;
    }
    // The bytes are flushed before the rename; otherwise a power cut could leave the new name on a
    // file whose contents never reached the disk.
    bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // close can be the first to report a failed write. When writing had already failed, the
    // earlier errno is kept as the real cause.
    if (::close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        errno = savedErrno;
        error = SystemError(temporary, "cannot write the temporary file");
        ::unlink(temporary.c_str());
        return false;
    }
    // Both names are in one folder, so the rename swaps the file in a single step and a reader
    // sees either the old or the new contents.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = SystemError(path, "cannot replace the file");
        ::unlink(temporary.c_str());
        return false;
    }
    // Without this the rename itself may not survive a power cut.
    const std::string folder = FolderOf(path);
    if (!SyncFolder(folder)) {
        error = SystemError(folder, "cannot flush the folder");
        return false;
    }
    detail::PersistFile(path);
    return true;
}

bool RemoveSavedFile(const std::string& path, std::string& error) {
    if (::unlink(path.c_str()) != 0) {
        error = SystemError(path, "cannot remove the file");
        return false;
    }
    SyncFolder(FolderOf(path));
    detail::PersistFile(path);
    return true;
}

// The check before opening spares a device the open; the one after it holds should the path change
// between the two, and O_NONBLOCK keeps even that open from waiting.
FileContents ReadWholeFile(const std::string& path, std::size_t limit) {
    FileContents contents;
    // Clears the bytes gathered so far, so a read that fails midway does not hand out a partial
    // text.
    auto refuse = [&contents](FileContents::Outcome outcome, std::string why) {
        contents.outcome = outcome;
        contents.error = std::move(why);
        contents.bytes.clear();
        return contents;
    };
    auto fail = [&refuse](int error) {
        if (error == ENOENT) return refuse(FileContents::Outcome::Missing, std::strerror(error));
        if (error == ELOOP) return refuse(FileContents::Outcome::NotAFile, NotAFile(S_IFLNK));
        return refuse(FileContents::Outcome::Failed, std::strerror(error));
    };
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return fail(errno);
    if (const char* what = NotAFile(status.st_mode)) return refuse(FileContents::Outcome::NotAFile, what);
    const OpenFile file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    const int fd = file.descriptor;
    if (fd < 0) return fail(errno);
    if (::fstat(fd, &status) != 0) return fail(errno);
    if (const char* what = NotAFile(status.st_mode)) return refuse(FileContents::Outcome::NotAFile, what);
    const std::string tooLarge = "larger than the " + std::to_string(limit) + " bytes it may be";
    // Testing for a positive size first keeps a negative one from turning huge in the unsigned
    // cast. A reported size of 0 passes, and the loop below does the counting.
    if (status.st_size > 0 && static_cast<std::uintmax_t>(status.st_size) > limit)
        return refuse(FileContents::Outcome::TooLarge, tooLarge);
    char chunk[16384];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return fail(errno);
        if (count == 0) break;
        // The bytes held never exceed the limit, so the subtraction cannot wrap. With a limit of
        // 100 and 90 held, 10 more are accepted and 11 refused.
        if (static_cast<std::size_t>(count) > limit - contents.bytes.size())
            return refuse(FileContents::Outcome::TooLarge, tooLarge);
        contents.bytes.append(chunk, static_cast<std::size_t>(count));
    }
    contents.outcome = FileContents::Outcome::Read;
    return contents;
}

std::optional<std::string> ReadSavedFile(const std::string& path, std::size_t limit, std::string& error) {
    FileContents contents = ReadWholeFile(path, limit);
    switch (contents.outcome) {
        case FileContents::Outcome::Read:
            return std::move(contents.bytes);
        // A missing file is an error here too; a caller that must tell it apart uses ReadWholeFile
        // and its outcome.
        case FileContents::Outcome::Missing:
        case FileContents::Outcome::Failed:
            error = path + ": cannot be read: " + contents.error;
            break;
        case FileContents::Outcome::NotAFile:
            error = path + ": not a regular file";
            break;
        case FileContents::Outcome::TooLarge:
            error = path + ": the file is too large";
            break;
    }
    return std::nullopt;
}

const char* NotAFileAt(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? NotAFile(status.st_mode) : nullptr;
}

std::string FollowLinks(std::string path) {
    // The bound ends a loop of links; the path reached by then is returned, still a link.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        // Not sized by st_size: emscripten's file system reports the link's text but reads back the
        // whole path it leads to.
        std::string target(4096, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        // A result that fills the buffer may have been cut short, so the link is left unfollowed
        // rather than followed to a wrong name.
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return path;
        target.resize(static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder: "/a/p.txt" pointing to "../b/p.txt"
        // becomes "/a/../b/p.txt".
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

bool RemoveLeftoverTemporaries(const std::string& path, std::string& error) {
    const std::string folder = FolderOf(path);
    // For a bare name find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
    // name.
    const std::string name = path.substr(path.find_last_of('/') + 1) + ".tmp";
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return true;
    // Names are collected first, so that nothing is deleted from the folder while it is being
    // listed.
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view found = entry->d_name;
        // For "p.txt" this matches "p.txt.tmp" and "p.txt.tmp.12-0", but not "p.txt.tmpx" or a
        // bare "p.txt.tmp.".
        if (found == name ||
            (found.size() > name.size() + 1 && found.substr(0, name.size() + 1) == name + "."))
            leftovers.emplace_back(found);
    }
    ::closedir(listing);
    bool removed = true;
    for (const std::string& leftover : leftovers) {
        const std::string file = folder + "/" + leftover;
        // A file that is already gone counts as removed. After a failure the loop goes on, so
        // error names the last file that could not be removed.
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
            error = SystemError(file, "cannot remove the leftover temporary file");
            removed = false;
        }
    }
    return removed;
}

SaveLock::SaveLock(const std::string& path, std::string& error) {
    // The lock sits on a file of its own because a replacement renames a new file over the path,
    // and a lock on the old one would not hold off a program opening the new one.
    const std::string lockFile = path + ".lock";
    descriptor_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor_ < 0) {
        error = SystemError(lockFile, "cannot open the lock file");
        return;
    }
    while (::flock(descriptor_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        error = SystemError(lockFile, "cannot lock the file");
        ::close(descriptor_);
        // Marks the lock as not held, and keeps the destructor from closing the descriptor again.
        descriptor_ = -1;
        return;
    }
}

SaveLock::~SaveLock() {
    // Closing the descriptor releases the lock. The lock file stays on disk for the next program.
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::string CorruptCopyOf(const std::string& path, int age) {
    return path + ".corrupt" + (age == 0 ? std::string() : "." + std::to_string(age));
}

// Checks every place first, then frees the oldest, shifts the others up by one and moves the file
// itself last. The caller passes at least 1 for copies, since the oldest place is copies - 1.
bool MoveAsideAsCorrupt(const std::string& path, int copies, std::string& error) {
    std::vector<bool> present(static_cast<std::size_t>(copies));
    for (int age = 0; age < copies; ++age) {
        struct stat status {};
        const std::string copy = CorruptCopyOf(path, age);
        if (::lstat(copy.c_str(), &status) == 0) {
            if (NotAFile(status.st_mode)) {
                error = copy + ": " + NotAFile(status.st_mode);
                return false;
            }
            present[static_cast<std::size_t>(age)] = true;
        } else if (errno != ENOENT) {
            error = copy + ": " + std::strerror(errno);
            return false;
        }
    }
    const std::string oldest = CorruptCopyOf(path, copies - 1);
    if (present.back() && ::unlink(oldest.c_str()) != 0) {
        error = oldest + ": " + std::strerror(errno);
        return false;
    }
    // Going from old to new, each copy moves into a place already vacated. With copies at 5 and
    // ages 0 and 1 present, 1 becomes 2 and then 0 becomes 1; absent ages are skipped.
    for (int age = copies - 2; age >= 0; --age) {
        if (present[static_cast<std::size_t>(age)] &&
            std::rename(CorruptCopyOf(path, age).c_str(), CorruptCopyOf(path, age + 1).c_str()) != 0) {
            error = CorruptCopyOf(path, age) + ": " + std::strerror(errno);
            return false;
        }
    }
    // Reached only once place 0 is free, so a failure in an earlier step leaves the corrupt file
    // under its own name.
    if (std::rename(path.c_str(), CorruptCopyOf(path, 0).c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace rb
