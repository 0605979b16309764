/*
 * Checks how the platform layer finds its folders, resolves paths and stores per-application
 * settings, with every test working under a temporary root from the fixture. The folder functions
 * are evaluated against the environment at the moment of each call, so ScopedEnv can change a
 * variable and the very next expectation sees the new folder. The path helpers run against real
 * files and folders: case-insensitive lookup, folder creation, and whole-file atomic writes that
 * keep permissions. The settings tests round-trip values through SaveAppSetting and GetAppSetting
 * and check that any application name maps to one file directly inside the settings store.
 */
#include "platform/AppSettings.h"
#include "platform/Paths.h"
#include "platform/SystemFolders.h"

#include "tests/fixtures/TempRoot.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace zb;

namespace {

// Sets (or, with nullopt, removes) environment variables for one scope.
class ScopedEnv {
public:
    // Records each variable's previous state before changing it, so the destructor can restore it.
    // A value of nullopt removes the variable, which is not the same as setting it to an empty
    // string.
    ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> vars) {
        for (const auto& [name, value] : vars) {
            const char* old = std::getenv(name);
            // The pointer from getenv may be invalidated by the setenv or unsetenv below, so the
            // old value is copied into a string here.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    // Restores in reverse order so that a name listed twice ends with its original value. For
    // example, {X,"a"},{X,"b"} saves (X,original) then (X,"a"); restoring backwards sets "a" first
    // and the original last.
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first, it->second->c_str(), 1);
            else
                ::unsetenv(it->first);
        }
    }

private:
    // Names are kept as raw pointers, so they must outlive this object; the callers pass string
    // literals.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Resolves symbolic links, so the expected path can be compared with CurrentFolder's answer even
// when the temporary root's own path runs through a link.
std::string Real(const std::string& path) {
    return std::filesystem::canonical(path).string();
}

} // namespace

// With only the fixture's root in effect, each folder is the root plus a fixed subfolder ending in
// "/", and the call leaves that folder existing on disk. The system folder nests inside the
// windows folder.
TEST(SystemFolders, TheRootRedirectsEveryFolderAndCreatesIt) {
    zbtest::TempRoot root;
    const std::string& r = root.Path();
    struct Case {
        // A function pointer, so one table can drive all five folder functions.
        std::string (*folder)();
        std::string expected;
    } cases[] = {
        {ConfigFolder, r + "config/"},   {MachineFolder, r + "machine/"},
        {WindowsFolder, r + "windows/"}, {SystemFolder, r + "windows/system/"},
        {TempFolder, r + "tmp/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.folder(), c.expected);
        EXPECT_TRUE(IsDirectory(c.expected)) << c.expected;
    }
}

// Sets each override variable in turn to a path without a final slash and expects that path with
// "/" added. Only the windows override moves a second folder: the system folder then becomes
// "elsewhere/system/".
TEST(SystemFolders, EachVariableOverridesTheRootOrTheDefault) {
    zbtest::TempRoot root;
    const std::string& r = root.Path();
    struct Case {
        const char* variable;
        std::string (*folder)();
        // nullptr when no other folder is derived from the overridden one.
        std::string (*derived)();
        std::string derivedExpected; // a folder that follows the overridden one
    } cases[] = {
        {"ZELBRIN_CONFIG_DIR", ConfigFolder, nullptr, ""},
        {"ZELBRIN_MACHINE_DIR", MachineFolder, nullptr, ""},
        {"ZELBRIN_WINDOWS_DIR", WindowsFolder, SystemFolder, r + "elsewhere/system/"},
        {"ZELBRIN_SYSTEM_DIR", SystemFolder, nullptr, ""},
        {"ZELBRIN_TEMP_DIR", TempFolder, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Scoped to one iteration, so the variable is restored before the next case and each case
        // starts from the root alone.
        ScopedEnv env{{c.variable, r + "elsewhere"}}; // without a final "/": one is added
        EXPECT_EQ(c.folder(), r + "elsewhere/") << c.variable;
        if (c.derived) {
            EXPECT_EQ(c.derived(), c.derivedExpected) << c.variable;
        }
        // Checks that an override leaks into no other folder. For the temp case, for example, the
        // config folder stays r + "config/".
        EXPECT_EQ(ConfigFolder(),
                  std::string(c.variable) == "ZELBRIN_CONFIG_DIR" ? r + "elsewhere/" : r + "config/");
    }
}

// With the root variable removed, the config folder is XDG_CONFIG_HOME plus the application's
// subfolder, the machine and windows folders nest under it, and the temp folder follows TMPDIR.
TEST(SystemFolders, WithoutRedirectionTheyFollowXdgAndHome) {
    zbtest::TempRoot root;
    const std::string& r = root.Path();
    ScopedEnv env{{"ZELBRIN_ROOT", std::nullopt},
                  {"XDG_CONFIG_HOME", r + "xdg"},
                  {"HOME", r + "home"},
                  {"TMPDIR", r + "t"}};
    EXPECT_EQ(ConfigFolder(), r + "xdg/zelbrin/");
    EXPECT_EQ(MachineFolder(), r + "xdg/zelbrin/machine/");
    EXPECT_EQ(WindowsFolder(), r + "xdg/zelbrin/windows/");
    EXPECT_EQ(SystemFolder(), r + "xdg/zelbrin/windows/system/");
    EXPECT_EQ(TempFolder(), r + "t/");
    // Both values fall back to HOME plus ".config".
    for (const char* xdg : {"", "relative/path"}) { // unset in effect, and invalid: both ignored
        // This inner scope puts XDG_CONFIG_HOME back to r + "xdg" after each iteration; the outer
        // env restores everything else when the test ends.
        ScopedEnv noXdg{{"XDG_CONFIG_HOME", std::string(xdg)}};
        EXPECT_EQ(ConfigFolder(), r + "home/.config/zelbrin/") << xdg;
    }
}

// The expected base name "test_platform" ties this test to the name of the test binary. A null
// address and an address inside the program both resolve to the executable, while getpid's address
// resolves to an absolute path of a shared library whose name contains "libc".
TEST(SystemFolders, ExecutableModuleAndCurrentFolder) {
    std::string exe = ExecutablePath();
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "test_platform");
    EXPECT_EQ(ExecutableFolder() + "test_platform", exe);
    EXPECT_EQ(ModulePathOf(reinterpret_cast<const void*>(&ConfigFolder)), exe); // linked into the program
    EXPECT_EQ(ModulePathOf(nullptr), exe);
    std::string libc = ModulePathOf(reinterpret_cast<const void*>(&::getpid));
    EXPECT_NE(libc.find("libc"), std::string::npos) << libc;
    EXPECT_EQ(libc.front(), '/');

    zbtest::TempRoot root;
    // The working directory is shared by the whole process, so it is saved here and restored at
    // the end of the test.
    std::string before = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(root.Folder("cwd")));
    // The answer is resolved and ends in "/", which is why the expected value goes through Real
    // and gets a "/" appended.
    EXPECT_EQ(CurrentFolder(), Real(root.Path() + "cwd") + "/");
    EXPECT_FALSE(SetCurrentFolder(root.Path() + "missing"));
    // An empty path is refused rather than being taken to mean the current folder.
    EXPECT_FALSE(SetCurrentFolder(""));
    ASSERT_TRUE(SetCurrentFolder(before));
}

// Only the final component is searched without regard to case; folder components are kept as
// given. A name that has no match comes back unchanged, and so does an empty path.
TEST(Paths, FindNoCaseMatchesOnlyTheLastComponentAndPrefersTheExactName) {
    zbtest::TempRoot root;
    const std::string& r = root.Path();
    root.Write("data/Settings.ini", "");
    root.Write("data/QPX.INI", "");
    root.Write("data/b.txt", "");
    root.Write("data/B.TXT", "");
    // A folder is included to show that a name given with a final "/" is matched against folders
    // as well.
    root.Folder("data/LANG");
    struct Case {
        std::string given, found;
    } cases[] = {
        {r + "data/settings.ini", r + "data/Settings.ini"},
        {r + "data/qpx.ini", r + "data/QPX.INI"},
        {r + "data/b.txt", r + "data/b.txt"}, // exact wins
        {r + "data/B.TXT", r + "data/B.TXT"},
        {r + "data/b.Txt", r + "data/B.TXT"}, // several alike: the smallest name, whatever the listing order
        {r + "data/lang/", r + "data/LANG/"}, // a folder named with its final "/"
        {r + "DATA/settings.ini", r + "DATA/settings.ini"}, // the folder's case is kept, not searched
        {r + "data/none.ini", r + "data/none.ini"},
        {"", ""},
    };
    // For example, "b.Txt" matches both "b.txt" and "B.TXT" but neither exactly. "B.TXT" sorts
    // first byte by byte ('B' is 0x42, 'b' is 0x62), so it is the one chosen.
    for (const Case& c : cases)
        EXPECT_EQ(FindNoCase(c.given), c.found) << c.given;
    // JoinNoCase applies the same lookup to a folder plus a name.
    EXPECT_EQ(JoinNoCase(r + "data/", "SETTINGS.INI"), r + "data/Settings.ini");

    std::string before = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(r + "data"));
    // A relative name is searched in the current folder, and the answer stays relative.
    EXPECT_EQ(FindNoCase("SETTINGS.INI"), "Settings.ini"); // no folder: the current one
    ASSERT_TRUE(SetCurrentFolder(before));
}

// ToPosixSeparators only turns backslashes into slashes and keeps the drive prefix. MakeFolders
// creates every missing level, succeeds when the folder already exists, and fails when one level
// is a regular file.
TEST(Paths, SeparatorsFoldersAndWholeFiles) {
    EXPECT_EQ(ToPosixSeparators("C:\\ZELBRIN\\data\\"), "C:/ZELBRIN/data/");
    zbtest::TempRoot root;
    const std::string& r = root.Path();
    EXPECT_TRUE(MakeFolders(r + "a/b/c/"));
    EXPECT_TRUE(IsDirectory(r + "a/b/c"));
    EXPECT_TRUE(MakeFolders(r + "a/b/c")); // already there
    root.Write("file", "x");
    // "file" is a regular file, so nothing can be created beneath it.
    EXPECT_FALSE(MakeFolders(r + "file/sub"));
    EXPECT_TRUE(IsRegularFile(r + "file"));
    EXPECT_FALSE(IsRegularFile(r + "a"));

    // Replacing a file keeps its permissions and leaves no temporary file behind.
    ASSERT_EQ(::chmod((r + "file").c_str(), 0640), 0);
    // The content has an embedded NUL and its length of 11 is given explicitly, so the round trip
    // proves that writing and reading are byte-exact and do not stop at the NUL.
    ASSERT_TRUE(WriteFileAtomic(r + "file", std::string("new\0content", 11)));
    std::string back;
    ASSERT_TRUE(ReadTextFile(r + "file", back));
    EXPECT_EQ(back, std::string("new\0content", 11));
    struct stat st;
    ASSERT_EQ(::stat((r + "file").c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits and leaves only the permission bits set by chmod
    // above.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(WriteFileAtomic(r + "missing/file", "x"));
    EXPECT_FALSE(ReadTextFile(r + "missing/file", back));
    // A failed read leaves the output string as it was.
    EXPECT_EQ(back, std::string("new\0content", 11)); // untouched on failure
    // Counting the root's entries proves the atomic replace left nothing beside the folder "a" and
    // "file". void(e) only marks the loop variable as used.
    std::size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(r))
        entries += (void(e), 1);
    EXPECT_EQ(entries, 2u); // a/ and file
}

// Each value, including empty, padded, quoted and ones containing "=" and ";", must read back
// unchanged; a plain INI reading would trim or cut such values. Missing keys and unknown
// applications give the default, while a value with a line break and an empty application name are
// refused.
TEST(AppSettings, SavedValuesReadBackExactly) {
    zbtest::TempRoot root;
    const std::string values[] = {"/home/ann/zelbrin/", "", "  padded  ", "\"quoted\"", "\"", "a = b ; c"};
    for (const std::string& v : values) {
        ASSERT_TRUE(SaveAppSetting("Ambrevo Systems", "working directories", "ZELBRIN.EXE", v)) << v;
        EXPECT_EQ(GetAppSetting("Ambrevo Systems", "working directories", "ZELBRIN.EXE", "def"), v);
    }
    // The application name, like section and key, does not depend on letter case.
    EXPECT_EQ(GetAppSetting("AMBREVO SYSTEMS", "Working Directories", "zelbrin.exe"), "a = b ; c");
    EXPECT_EQ(AppSettingsFile("Ambrevo Systems"), root.Path() + "config/appsettings/Ambrevo Systems.ini");
    EXPECT_EQ(GetAppSetting("Ambrevo Systems", "working directories", "TAVROK.EXE", "def"), "def");
    EXPECT_EQ(GetAppSetting("Nobody", "s", "k", "def"), "def");
    // A line break would start a new line in the settings file, so the save is refused.
    EXPECT_FALSE(SaveAppSetting("Ambrevo Systems", "s", "k", "two\nlines"));
    EXPECT_FALSE(SaveAppSetting("", "s", "k", "v"));
    EXPECT_EQ(GetAppSetting("", "s", "k", "def"), "def");
}

// Names holding "/", a leading dot, ".." or "%" must each map to one file directly inside the
// store whose name does not begin with a dot, and each must still round-trip its value.
TEST(AppSettings, ApplicationNamesStayInsideTheStore) {
    zbtest::TempRoot root;
    const std::string store = root.Path() + "config/appsettings/";
    for (const char* app : {"../escape", "a/b", ".hidden", "..", "100%"}) {
        std::string file = AppSettingsFile(app);
        // rfind(store, 0) == 0 is a starts-with test.
        EXPECT_EQ(file.rfind(store, 0), 0u) << app;
        EXPECT_EQ(file.find('/', store.size()), std::string::npos) << file;
        // With no leading dot, ".." and ".hidden" can name neither the parent folder nor a hidden
        // file.
        EXPECT_NE(file[store.size()], '.') << file;
        ASSERT_TRUE(SaveAppSetting(app, "s", "k", app));
        EXPECT_EQ(GetAppSetting(app, "s", "k"), app);
    }
    // Distinct names map to distinct files, even when one name reads like an escaped form of the
    // other.
    EXPECT_NE(AppSettingsFile("a/b"), AppSettingsFile("a%2Fb"));
}
