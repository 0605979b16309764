// Internal to platform/: an exclusive lock for a read-modify-write of a file that is
// replaced by rename (WriteFileAtomic). The lock is taken on the file itself; since the
// rename gives the path a new inode, a writer that waited on the old inode notices and
// locks the new one, so two processes (or threads) never interleave their updates.
// A missing file is created empty so there is something to lock.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zb::detail {

class FileUpdateLock {
public:
    explicit FileUpdateLock(const std::string& path) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            created_ = false;
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd_ < 0 && errno == ENOENT) {
                fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (fd_ < 0 && errno == EEXIST) continue;
                created_ = fd_ >= 0;
            }
            if (fd_ < 0) {
                error_ = errno;
                return;
            }
            while (::flock(fd_, LOCK_EX) != 0) {
                if (errno != EINTR) {
                    error_ = errno;
                    Release();
                    return;
                }
            }
            struct stat held, current;
            if (::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &current) == 0 &&
                held.st_dev == current.st_dev && held.st_ino == current.st_ino)
                return;
            Release(); // replaced (or removed) while we waited: lock the file now at the path
        }
        error_ = EAGAIN;
    }
    ~FileUpdateLock() { Release(); }
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

    bool Locked() const { return fd_ >= 0; }
    int Error() const { return error_; }
    // Whether the lock created the (empty) file, so a failed update can remove it again.
    bool Created() const { return created_; }

private:
    void Release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    int error_ = 0;
    bool created_ = false;
};

} // namespace zb::detail
