// The client side of the editor's command socket for host programs (zelbrin_dde.h). Plain POSIX
// sockets; the path and the peer check are the editor's own (platform/CommandSocket.h).
#include "tools/dde/zelbrin_dde.h"

#include "platform/CommandSocket.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Implements the C functions of zelbrin_dde.h over a Unix stream socket. Connect finds the
// editor's socket path, connects, and rejects a peer that is not run by this user. Wait polls
// against one deadline measured from the start of the call. zdde_execute writes the command plus a
// line feed, reads up to the first line feed and turns that line into a status and reply. Each
// call leaves its message in gMessage, which is kept per thread, through Fail or directly;
// zdde_last_message hands it back.
thread_local std::string gMessage;

// Sets the thread's message and returns the status unchanged. Success passes "" so that the
// previous message is cleared.
int Fail(int status, std::string message) {
    gMessage = std::move(message);
    return status;
}

// A null or empty service falls back to ZDDE_SERVICE.
std::string Service(const char* service) {
    return service && *service ? std::string(service) : std::string(ZDDE_SERVICE);
}

// Owns one descriptor and closes it when the scope ends; a negative value is held but never
// closed. Copying is deleted so the descriptor is closed exactly once.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Connects to the editor's socket and checks that it runs as this user; -1 with the message
// set when there is none.
int Connect(const std::string& service) {
    const std::string path = zb::CommandSocketFilePath(service, zb::CommandTopic, false);
    if (path.empty()) {
        gMessage = "no editor is running (there is no private folder for its socket)";
        return -1;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating NUL, so a path as long as the field is
    // rejected too.
    if (path.size() >= sizeof address.sun_path) {
        gMessage = "the socket path is too long: " + path;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // SOCK_CLOEXEC keeps the descriptor out of programs that the host process starts with exec.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        gMessage = std::string("no socket: ") + std::strerror(errno);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        gMessage = "no editor is running as " + service + " (" + path + ": " + std::strerror(error) + ")";
        return -1;
    }
    // Never hand a command to a socket that someone else put in place.
    if (!zb::SocketPeerIsThisUser(fd)) {
        ::close(fd);
        gMessage = "the socket " + path + " is not served by an editor of this user";
        return -1;
    }
    return fd;
}

using Clock = std::chrono::steady_clock;

// Waits for the descriptor to be ready; false when the time is up.
bool Wait(int fd, short events, int timeoutMs, Clock::time_point start) {
    // The time left is recomputed from start on each pass, so connecting, sending and receiving
    // share one budget. With timeoutMs 5000 and 3200 ms spent, poll gets 1800. A timeout of 0 or
    // less gives poll -1, which waits without limit.
    for (;;) {
        int left = -1;
        if (timeoutMs > 0) {
            auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            if (spent >= timeoutMs) return false;
            left = static_cast<int>(timeoutMs - spent);
        }
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, left);
        if (n > 0) return true;
        if (n == 0) return false;
        // An interrupted poll is retried with the time that remains.
        if (errno != EINTR) return true; // the read or write that follows reports it
    }
}

} // namespace

extern "C" {

int zdde_socket_path(char* path, size_t size, const char* service) {
    if (!path) return Fail(ZDDE_INVALID_ARGUMENT, "no buffer for the path");
    const std::string p = zb::CommandSocketFilePath(Service(service), zb::CommandTopic, false);
    if (p.empty()) return Fail(ZDDE_NO_EDITOR, "there is no private folder for the editor's socket");
    // size must count the NUL: a 20-byte path needs a buffer of at least 21.
    if (p.size() + 1 > size) return Fail(ZDDE_INVALID_ARGUMENT, "the buffer is too small for " + p);
    std::memcpy(path, p.c_str(), p.size() + 1);
    return Fail(ZDDE_OK, "");
}

int zdde_editor_running(const char* service) {
    // Connects and closes at once without sending anything. On failure, Connect's message stays
    // for zdde_last_message.
    Descriptor fd(Connect(Service(service)));
    if (fd.get() < 0) return 0;
    gMessage.clear();
    return 1;
}

int zdde_execute(int* reply, const char* service, const char* command, int timeout_ms) {
    if (!reply || !command) return Fail(ZDDE_INVALID_ARGUMENT, "no command or no place for the reply");
    // A line feed ends a request on the wire, so a command holding one would arrive as two
    // commands.
    if (std::strchr(command, '\n')) return Fail(ZDDE_INVALID_ARGUMENT, "a command cannot hold a line feed");
    const auto start = Clock::now();
    Descriptor fd(Connect(Service(service)));
    // Connect has already set the message, so Fail is not needed here.
    if (fd.get() < 0) return ZDDE_NO_EDITOR;

    const std::string request = std::string(command) + "\n";
    std::size_t sent = 0;
    // Loops because send may take only part of the request. MSG_NOSIGNAL makes a closed peer give
    // an error instead of SIGPIPE in the host process.
    while (sent < request.size()) {
        if (!Wait(fd.get(), POLLOUT, timeout_ms, start))
            return Fail(ZDDE_NO_REPLY, "the editor did not take the command in time");
        ssize_t n = ::send(fd.get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // The editor stops reading a command it refuses; its answer may still be there to read.
        if (n < 0) break;
        sent += static_cast<std::size_t>(n);
    }

    std::string line;
    char buffer[512];
    // Reads until a line feed arrives. End of stream or an error stops the loop, and the
    // empty-line check below reports it.
    while (line.find('\n') == std::string::npos) {
        if (!Wait(fd.get(), POLLIN, timeout_ms, start))
            return Fail(ZDDE_NO_REPLY, "no reply from the editor in time");
        ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    // Only the first line counts; a trailing carriage return is dropped.
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return Fail(ZDDE_NO_REPLY, "the editor ended the connection without a reply");
    // A line starting with "refused:" is the channel's refusal, and the whole line becomes the
    // message.
    if (line.rfind("refused:", 0) == 0) return Fail(ZDDE_REFUSED, line);
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(line.c_str(), &end, 10);
    // The whole line must be one decimal number. Trailing text or an out-of-range value is
    // reported as an unreadable reply.
    if (errno != 0 || end == line.c_str() || *end != '\0')
        return Fail(ZDDE_NO_REPLY, "an unreadable reply: " + line);
    *reply = static_cast<int>(value);
    return Fail(ZDDE_OK, "");
}

const char* zdde_last_message(void) {
    return gMessage.c_str();
}

} // extern "C"
