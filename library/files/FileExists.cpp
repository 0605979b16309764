/*
 * Answers whether a path names an existing entry or, when its last component holds "*" or "?",
 * whether its folder lists a regular file matching that pattern case-insensitively. Plain names go
 * to stat after FindNoCase; patterns become an fnmatch pattern and the folder is scanned with
 * opendir and readdir. Any exception answers false.
 */
#include "library/files/FileExists.h"

#include "platform/Paths.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace zb {

bool FileExists(const std::string& path) noexcept {
    try {
        if (path.empty()) return false;
        std::string posix = ToPosixSeparators(path);
        if (posix.find_first_of("*?") == std::string::npos) {
            struct stat st {};
            return ::stat(FindNoCase(posix).c_str(), &st) == 0;
        }
        auto slash = posix.rfind('/');
        std::string folder = slash == std::string::npos ? std::string(".") : posix.substr(0, slash + 1);
        // Escaping "[" as "[[]" makes fnmatch match a literal bracket, so "a[1]*" can find
        // "a[1]x".
        std::string pattern;
        // Only "*" and "?" are wildcards in these names; "[" is an ordinary character.
        for (char c : slash == std::string::npos ? posix : posix.substr(slash + 1))
            pattern += c == '[' ? "[[]" : std::string(1, c);
        if (folder.find_first_of("*?") != std::string::npos) return false; // patterns name files only
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return false;
        bool found = false;
        while (dirent* entry = ::readdir(dir)) {
            // FNM_PERIOD keeps "*" and "?" from matching a leading dot, so "*" passes over hidden
            // names, "." and "..".
            if (::fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
            struct stat st {};
            std::string full = folder + entry->d_name;
            if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                found = true;
                break;
            }
        }
        ::closedir(dir);
        return found;
    } catch (...) {
        return false;
    }
}

} // namespace zb
