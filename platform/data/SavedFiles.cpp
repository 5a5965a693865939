/*
 * Replaces, removes and reads saved files so that a failure comes back as a message with the path.
 * A replacement is written to a temporary file beside the target, flushed, renamed over it, and
 * then the folder is flushed; this order keeps a half-written file from taking the target's name.
 * After a change the storage backend is told through PersistFile.
 */
#include "platform/data/SavedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/data/detail/Storage.h"

namespace rb {
namespace {

// Uses errno, so call it before anything else can change it.
std::string SystemError(const std::string& path, const char* what) {
    return path + ": " + what + ": " + std::strerror(errno);
}

// write() may take fewer bytes than asked, so the rest is offered again until none is left.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    // close() may overwrite errno, and the caller reports the fsync error from it.
    int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return synced;
}

}  // namespace

std::string PreferencesFolder() {
    return detail::PreferencesFolder();
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".", so the result can always
// be opened as a folder name.
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TemporaryPathOf(const std::string& path) {
    return path + ".tmp";
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temporary = TemporaryPathOf(path);
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        error = SystemError(temporary, "cannot remove the old temporary file");
        return false;
    }
    // O_EXCL makes the open fail if something has taken the name since the unlink, rather than
    // write into it.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = SystemError(temporary, "cannot create the temporary file");
        return false;
    }
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // an incomplete file.
    bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // A failed close counts as a failed write, but doesn't hide an earlier error.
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
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = SystemError(path, "cannot replace the file");
        ::unlink(temporary.c_str());
        return false;
    }
    // Without this the rename itself may not survive a power cut.
    const std::string folder = FolderOf(path);
    // The rename is already done, so on this failure the path holds the new bytes although the
    // result is false.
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
    // The file is gone by now, so a failed flush does not change the result.
    SyncFolder(FolderOf(path));
    detail::PersistFile(path);
    return true;
}

std::optional<std::string> ReadSavedFile(const std::string& path, std::size_t limit, std::string& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        error = SystemError(path, "cannot be read");
        return std::nullopt;
    }
    // Turns away folders, pipes and devices before the read, which could otherwise wait or never
    // end.
    if (!S_ISREG(status.st_mode)) {
        error = path + ": not a regular file";
        return std::nullopt;
    }
    bool tooLarge = false;
    std::optional<std::string> bytes = detail::ReadWholeFile(path, limit, tooLarge);
    if (!bytes) error = path + (tooLarge ? ": the file is too large" : ": cannot be read");
    return bytes;
}

}  // namespace rb
