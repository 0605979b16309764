#include "platform/Paths.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace zb {

namespace {

bool StatPath(std::string_view path, struct stat& st) {
    if (path.empty()) return false;
    return ::stat(std::string(path).c_str(), &st) == 0;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A name for the temporary file beside the target that no other writer (thread or process)
// picks at the same moment; O_EXCL catches the rest.
std::string TempNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 rng{std::random_device{}()};
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rng() & 0xffffff);
}

} // namespace

std::string ToPosixSeparators(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string FindNoCase(std::string_view path) {
    std::string given(path);
    if (path.empty() || PathExists(path)) return given;

    // A final "/" names a folder: match the component before it and keep the slash.
    std::string_view trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.remove_suffix(1);
    std::string_view tail = path.substr(trimmed.size());
    auto slash = trimmed.rfind('/');
    std::string folder =
        slash == std::string_view::npos ? std::string() : std::string(trimmed.substr(0, slash + 1));
    std::string_view name = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return given;

    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return given;
    // Several entries may differ only in case; the smallest one is taken so the answer does
    // not depend on the order the file system lists them in.
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (EqualsNoCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    ::closedir(dir);
    if (best.empty()) return given;
    return folder + best + std::string(tail);
}

std::string JoinNoCase(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    joined += name;
    return FindNoCase(joined);
}

bool PathExists(std::string_view path) {
    struct stat st;
    return StatPath(path, st);
}

bool IsRegularFile(std::string_view path) {
    struct stat st;
    return StatPath(path, st) && S_ISREG(st.st_mode);
}

bool IsDirectory(std::string_view path) {
    struct stat st;
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool MakeFolders(std::string_view folder) {
    if (folder.empty()) return false;
    std::string path(folder);
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        std::string part = path.substr(0, pos);
        if (part.empty() || part.back() == '/') continue;
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return IsDirectory(path);
}

bool ReadTextFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(content);
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view content) {
    if (path.empty()) return false;
    // A settings file kept as a link elsewhere stays a link: the file it points at is replaced.
    std::string target = path;
    struct stat linkStat;
    if (::lstat(path.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }

    // A file marked read-only stays as it is, although its folder would allow replacing it.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) return false;

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempNameFor(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    // The replacement keeps the permissions of the file it replaces.
    struct stat old;
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
    }
    return ok;
}

} // namespace zb
