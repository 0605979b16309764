#include "platform/Process.h"

#include "platform/Error.h"
#include "platform/AsciiText.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zb {

namespace {

RuntimeError ErrorFor(int error) {
    switch (error) {
    case ENOENT:
        return RuntimeError(ErrFileNotFound);
    case EACCES:
    case EPERM:
        return RuntimeError(ErrPermissionDenied);
    default:
        return RuntimeError(ErrInvalidCall);
    }
}

bool EndsWithExe(const std::string& path) {
    return path.size() >= 4 && EqualsNoCase(std::string_view(path).substr(path.size() - 4), ".exe");
}

// The entry a program path names: the exact name, the name in another letter case, or for
// "<folder>/zelbrin.exe" the program "<folder>/zelbrin" (any case). Empty when none exists.
std::string FindProgram(const std::string& path) {
    std::string found = FindNoCase(path);
    if (PathExists(found)) return found;
    if (EndsWithExe(path)) {
        found = FindNoCase(path.substr(0, path.size() - 4));
        if (PathExists(found)) return found;
    }
    return {};
}

// Finds what to run; answers 0 or the errno that describes the failure. A bare name is looked
// up along PATH as the shell would; a name with a folder is taken as it is.
int ResolveProgram(const std::string& program, std::string& resolved) {
    if (program.find('/') != std::string::npos) {
        resolved = FindProgram(program);
        return resolved.empty() ? ENOENT : 0;
    }
    const char* env = std::getenv("PATH");
    std::string searchPath = env ? env : "/bin:/usr/bin";
    bool denied = false;
    std::size_t pos = 0;
    while (pos <= searchPath.size()) {
        auto colon = searchPath.find(':', pos);
        if (colon == std::string::npos) colon = searchPath.size();
        std::string folder = searchPath.substr(pos, colon - pos);
        pos = colon + 1;
        std::string candidate = FindProgram((folder.empty() ? std::string(".") : folder) + "/" + program);
        if (candidate.empty()) continue;
        if (IsRegularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) {
            resolved = candidate;
            return 0;
        }
        denied = true;
    }
    return denied ? EACCES : ENOENT;
}

bool WriteInt(int fd, int value) {
    const char* p = reinterpret_cast<const char*>(&value);
    std::size_t left = sizeof value;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Answers the bytes read: sizeof(int) for a value, 0 when the writer closed without one.
std::size_t ReadInt(int fd, int& value) {
    char* p = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        ssize_t n = ::read(fd, p + got, sizeof value - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// In the new process, before exec: only async-signal-safe calls (the caller may be one thread
// of many, and the other threads may hold locks). The program gets default signal handling,
// an empty signal mask and none of the caller's descriptors but 0, 1 and 2, as a program
// started from a desktop would.
[[noreturn]] void ExecChild(const char* path, char* const* argv, char* const* envp, int errorFd, int maxFd) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < maxFd; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::execve(path, argv, envp);
    int error = errno;
    WriteInt(errorFd, error);
    ::_exit(127);
}

} // namespace

int StartDetached(const std::string& program, const std::vector<std::string>& args, WindowStyle style) {
    // There is no window to minimise from here: the program shows its own window.
    (void)style;
    if (program.empty() || program.find('\0') != std::string::npos) throw RuntimeError(ErrInvalidCall);
    for (const std::string& arg : args)
        if (arg.find('\0') != std::string::npos) throw RuntimeError(ErrInvalidCall);

    std::string path;
    if (int error = ResolveProgram(program, path)) throw ErrorFor(error);

    // Everything the new process needs is prepared here: between fork and exec nothing allocates.
    std::vector<char*> argv;
    argv.push_back(path.data());
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    char* const* envp = environ;
    rlimit limit{};
    int maxFd = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                    ? static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536))
                    : 65536;

    int pidPipe[2], errorPipe[2];
    if (::pipe2(pidPipe, O_CLOEXEC) != 0) throw ErrorFor(errno);
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        int error = errno;
        ::close(pidPipe[0]);
        ::close(pidPipe[1]);
        throw ErrorFor(error);
    }

    // Two forks: the middle process starts a new session, forks the program and ends at once,
    // so the program belongs to no one here and leaves no zombie behind.
    pid_t middle = ::fork();
    if (middle == 0) {
        ::close(pidPipe[0]);
        ::close(errorPipe[0]);
        ::setsid();
        pid_t grandchild = ::_Fork();
        if (grandchild == 0) {
            ::close(pidPipe[1]);
            ExecChild(argv[0], argv.data(), envp, errorPipe[1], maxFd);
        }
        WriteInt(pidPipe[1], grandchild < 0 ? -errno : grandchild);
        ::_exit(0);
    }
    int forkError = errno;
    ::close(pidPipe[1]);
    ::close(errorPipe[1]);
    if (middle < 0) {
        ::close(pidPipe[0]);
        ::close(errorPipe[0]);
        throw ErrorFor(forkError);
    }

    int pid = 0;
    bool gotPid = ReadInt(pidPipe[0], pid) == sizeof pid;
    ::close(pidPipe[0]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec; a failed exec sends its errno first.
    int execError = 0;
    bool execFailed = gotPid && pid > 0 && ReadInt(errorPipe[0], execError) == sizeof execError;
    ::close(errorPipe[0]);

    if (!gotPid) throw RuntimeError(ErrInvalidCall);
    if (pid < 0) throw ErrorFor(-pid);
    if (execFailed) throw ErrorFor(execError);
    return pid;
}

bool ProcessAlive(int pid) {
    // kill() with 0 or a negative id would ask about whole process groups.
    if (pid <= 0) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace zb
