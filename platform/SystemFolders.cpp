#include "platform/SystemFolders.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace zb {

namespace {

// An empty variable counts as unset, as XDG asks.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Folders are created when first asked for, so callers can write into them at once.
std::string Ensure(std::string folder) {
    folder = WithSlash(std::move(folder));
    // One look when the folder is there already (every registry read asks for it).
    if (!IsDirectory(folder)) MakeFolders(folder);
    return folder;
}

std::string UnderRoot(const char* sub) {
    std::string root = Env("ZELBRIN_ROOT");
    return root.empty() ? std::string() : WithSlash(root) + sub;
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string TempRoot() {
    std::string folder = Env("ZELBRIN_TEMP_DIR");
    if (folder.empty()) folder = UnderRoot("tmp");
    if (folder.empty()) folder = Env("TMPDIR");
    if (folder.empty()) folder = "/tmp";
    return WithSlash(folder);
}

std::string ConfigRoot() {
    std::string folder = Env("ZELBRIN_CONFIG_DIR");
    if (folder.empty()) folder = UnderRoot("config");
    if (folder.empty()) {
        std::string xdg = Env("XDG_CONFIG_HOME");
        // XDG: a relative XDG_CONFIG_HOME is invalid and ignored.
        if (!xdg.empty() && xdg.front() == '/') {
            folder = WithSlash(xdg) + "zelbrin";
        } else {
            std::string home = HomeFolder();
            // Without any home folder the settings go to a folder of this user in the temporary folder
            // rather than to the file-system root.
            folder = home.empty() ? TempRoot() + "zelbrin-" + std::to_string(::getuid()) + "/.config/zelbrin"
                                  : WithSlash(home) + ".config/zelbrin";
        }
    }
    return WithSlash(folder);
}

std::string WindowsRoot() {
    std::string folder = Env("ZELBRIN_WINDOWS_DIR");
    if (folder.empty()) folder = UnderRoot("windows");
    if (folder.empty()) folder = ConfigRoot() + "windows";
    return WithSlash(folder);
}

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string ConfigFolder() {
    return Ensure(ConfigRoot());
}

std::string MachineFolder() {
    std::string folder = Env("ZELBRIN_MACHINE_DIR");
    if (folder.empty()) folder = UnderRoot("machine");
    if (folder.empty()) folder = ConfigRoot() + "machine";
    return Ensure(folder);
}

std::string WindowsFolder() {
    return Ensure(WindowsRoot());
}

std::string SystemFolder() {
    std::string folder = Env("ZELBRIN_SYSTEM_DIR");
    if (folder.empty()) folder = WindowsRoot() + "system";
    return Ensure(folder);
}

std::string TempFolder() {
    return Ensure(TempRoot());
}

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string ExecutableFolder() {
    return FolderOf(ExecutablePath());
}

std::string ModulePathOf(const void* address) {
    if (!address) return ExecutablePath();
    Dl_info info{};
    link_map* map = nullptr;
    if (::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return {};
    // The main program has no name in the link map; a library has the name it was loaded by,
    // which may be relative to the folder current at that time.
    if (!map || !map->l_name || !*map->l_name) return ExecutablePath();
    if (char* real = ::realpath(map->l_name, nullptr)) {
        std::string path = real;
        std::free(real);
        return path;
    }
    return map->l_name;
}

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) return WithSlash(buffer.data());
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool SetCurrentFolder(const std::string& folder) {
    return !folder.empty() && ::chdir(folder.c_str()) == 0;
}

} // namespace zb
