/*
 * Finds the command socket's folder from the environment, makes sure only this user can reach it,
 * and builds the socket path inside it. The socket-path function calls the folder function, so the
 * folder checks run before any path is answered. Peer checks compare the other process's effective
 * user with this one.
 */
#include "platform/CommandSocket.h"

#include "platform/SystemFolders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace zb {

namespace {

// A variable that is set but empty counts as unset, so the folder choice falls through to the next
// source.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::string();
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// lstat is used instead of stat, so a symbolic link at the path fails the folder test and is not
// followed. An existing folder is accepted when mkdir fails with EEXIST, and chmod runs only when
// group or other bits are set. A lone "/" keeps its slash.
bool PrivateFolder(const std::string& folder, bool create) {
    std::string path = folder;
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

} // namespace

std::string CommandSocketFolderPath(bool create) {
    std::string folder = WithSlash(Env("ZELBRIN_RUNTIME_DIR"));
    if (folder.empty() && !Env("ZELBRIN_ROOT").empty()) folder = WithSlash(Env("ZELBRIN_ROOT")) + "run/";
    if (folder.empty() && !Env("XDG_RUNTIME_DIR").empty())
        folder = WithSlash(Env("XDG_RUNTIME_DIR")) + "zelbrin/";
    // The user id in the name keeps different users apart in a shared temporary folder.
    if (folder.empty()) folder = TempFolder() + "zelbrin-" + std::to_string(::geteuid()) + "/";
    return PrivateFolder(folder, create) ? folder : std::string();
}

std::string CommandSocketFilePath(const std::string& service, const std::string& topic, bool create) {
    std::string folder = CommandSocketFolderPath(create);
    if (folder.empty()) return {};
    return folder + service + "." + topic;
}

// A negative descriptor and any failure to read the peer's credentials both answer false. Linux
// reads SO_PEERCRED, and other systems use getpeereid.
bool SocketPeerIsThisUser(int descriptor) {
    if (descriptor < 0) return false;
#if defined(__linux__)
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
    return cred.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(descriptor, &uid, &gid) != 0) return false;
    return uid == ::geteuid();
#endif
}

} // namespace zb
