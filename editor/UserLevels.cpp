#include "editor/UserLevels.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "editor/LevelFile.h"
#include "platform/data/detail/Storage.h"

namespace rb {
namespace {

constexpr std::size_t kLongestName = 32;
constexpr std::string_view kPrefix = "level-";
constexpr std::string_view kSuffix = ".xml";

bool NameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
}

std::string SystemError(const std::string& path, const char* what) {
    return path + ": " + what + ": " + std::strerror(errno);
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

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

}  // namespace

std::optional<std::string> FileNameOf(std::string_view name) {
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
    std::string name(fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size()));
    std::replace(name.begin(), name.end(), '_', ' ');
    if (FileNameOf(name) != fileName) return std::nullopt;
    return name;
}

bool ReplaceFile(const std::string& path, std::string_view text, std::string& error) {
    const std::string temporary = path + ".tmp";
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        error = SystemError(temporary, "cannot save the level");
        return false;
    }
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = SystemError(temporary, "cannot save the level");
        return false;
    }
    bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        errno = savedErrno;
        error = SystemError(temporary, "cannot save the level");
        ::unlink(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = SystemError(path, "cannot replace the level");
        ::unlink(temporary.c_str());
        return false;
    }
    const std::string folder = FolderOf(path);
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);  // so the rename itself outlasts a power cut
        ::close(dir);
    }
    detail::PersistFolder(folder);
    return true;
}

UserLevels::UserLevels() : UserLevels(detail::PreferencesFolder()) {}

UserLevels::UserLevels(std::string folder) : folder_(std::move(folder)) {}

std::optional<std::string> UserLevels::PathOf(std::string_view name) const {
    std::optional<std::string> file = FileNameOf(name);
    if (!file) return std::nullopt;
    return folder_ + *file;
}

std::vector<std::string> UserLevels::List() const {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder_.empty() ? "." : folder_.c_str()), &::closedir);
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (std::optional<std::string> name = NameOfFile(entry->d_name)) {
            struct stat status {};
            if (::stat((folder_ + entry->d_name).c_str(), &status) == 0 && S_ISREG(status.st_mode))
                names.push_back(*name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool UserLevels::Save(std::string_view name, const EditableLevel& level, std::string& error) const {
    std::optional<std::string> path = PathOf(name);
    if (!path) {
        error = "\"" + std::string(name) + "\": a level's name is 1 to 32 letters, digits, spaces and '-'";
        return false;
    }
    return ReplaceFile(*path, WriteLevel(level).text, error);
}

std::optional<EditableLevel> UserLevels::Load(std::string_view name, std::string& error) const {
    std::optional<std::string> path = PathOf(name);
    if (!path) {
        error = "\"" + std::string(name) + "\": no level has this name";
        return std::nullopt;
    }
    bool tooLarge = false;
    std::optional<std::string> text = detail::ReadWholeFile(*path, kLevelFileLimit, tooLarge);
    if (!text) {
        error = *path + (tooLarge ? ": the file is too large for a level" : ": cannot be read");
        return std::nullopt;
    }
    return ReadLevel(*path, *text, error);
}

bool UserLevels::Remove(std::string_view name, std::string& error) const {
    std::optional<std::string> path = PathOf(name);
    if (!path || ::unlink(path->c_str()) != 0) {
        error = path ? SystemError(*path, "cannot remove the level") : "\"" + std::string(name) + "\": no such level";
        return false;
    }
    detail::PersistFolder(folder_.empty() ? "." : folder_);
    return true;
}

}  // namespace rb
