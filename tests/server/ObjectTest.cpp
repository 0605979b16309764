// The object as a whole: finding settings.ini, the paths, the last error, QPX_DEBUG_MODE and
// starting the editors.
#include "ServerFixture.h"

#include "platform/SystemFolders.h"

#include <filesystem>

using namespace zb;
using namespace zbtest;

namespace {

// The box text expected when no registry entry or qpx.ini leads to a settings.ini.
const char* const kNotFound =
    "ZELBRIN32.DLL can not find the path to the settings.ini file, please contact technical support.";

} // namespace

// The fixture's ZELBRIN.EXE entry points at the working folder, whose settings.ini names the data
// and program paths. LiveObjects counts the objects that currently exist.
TEST_F(ServerTest, CreationFindsSettingsThroughTheEditorsEntry) {
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.WorkingPath(), work);
    EXPECT_EQ(fs.DataPath(), lib.Root().Path());
    EXPECT_EQ(fs.ProgramPath(), lib.Root().Path() + "prog/");
    EXPECT_EQ(fs.LastErrorValue(), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(FeedSpeedClass::LiveObjects(), 1);
    object.reset();
    EXPECT_EQ(FeedSpeedClass::LiveObjects(), 0);
}

// Which host program's entry wins: entries are tried in the fixed order, folders without
// settings.ini are passed over, a folder without a final separator gets one.
TEST_F(ServerTest, HostProgramEntriesInOrder) {
    // This removes the fixture's entry, so only the entries published below take part.
    RegDeleteTree(Hive::CurrentUser, "Software\\Ambrevo");
    std::string empty = lib.Root().Folder("empty");
    std::string quirad = lib.Root().Folder("quirad");
    std::string tavrok = lib.Root().Folder("tavrok");
    lib.Root().Write("quirad/settings.ini", "[settings]\n");
    lib.Root().Write("tavrok/SETTINGS.INI", "[settings]\n"); // found whatever its letter case

    // PELNOX's folder has no settings.ini and is passed over. QUIRAD's folder is given without its
    // final separator, and WorkingPath gives it back with one.
    PublishWorkingFolder("PELNOX.EXE", empty);
    PublishWorkingFolder("QUIRAD.EXE", quirad.substr(0, quirad.size() - 1));
    EXPECT_EQ(Create().WorkingPath(), quirad);

    // TAVROK is published last yet wins, because the entries are tried in a fixed order, not the
    // order they were written.
    PublishWorkingFolder("TAVROK.EXE", tavrok);
    EXPECT_EQ(Create().WorkingPath(), tavrok);
    EXPECT_TRUE(boxes.empty());
}

// With no entry at all, one OK-only box appears, and the object is left with 10001 and an empty
// working path.
TEST_F(ServerTest, NothingFoundShowsTheBoxAndLeavesError10001) {
    RegDeleteTree(Hive::CurrentUser, "Software\\Ambrevo");
    FeedSpeedClass& fs = Create();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNotFound);
    EXPECT_EQ(boxes[0].style, MbOkOnly);
    EXPECT_EQ(fs.LastErrorValue(), 10001);
    EXPECT_EQ(fs.LastErrorMessage(), "Datapath not found");
    EXPECT_EQ(fs.WorkingPath(), "");
    // Catalogue queries still work; database queries answer their defaults.
    EXPECT_EQ(fs.OperationName(V(11)), "Drill");
    EXPECT_EQ(fs.MaterialCount(), 0);
    // This answer is a one-character string holding a NUL.
    EXPECT_EQ(fs.MaterialName(V(1)), std::string(1, '\0'));
    EXPECT_EQ(fs.ClassName(V(1)), "");
}

TEST_F(ServerTest, QpxIniInTheWindowsFolderIsTheLastResort) {
    RegDeleteTree(Hive::CurrentUser, "Software\\Ambrevo");
    std::string windows = WindowsFolder();
    std::filesystem::create_directories(windows);
    // The PELNOX line points at a folder that does not exist and is skipped. The HOLMERA line has
    // spaces around its equals sign and is still read.
    std::ofstream(windows + "qpx.ini") << "[working directories]\nPELNOX.EXE=" << lib.Root().Path()
                                       << "nowhere\nHOLMERA.EXE = " << work << "\n";
    FeedSpeedClass& fs = Create();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(fs.WorkingPath(), work);
    EXPECT_EQ(fs.LastErrorValue(), 0);
}

TEST_F(ServerTest, LocalMachineEntryIsTakenUnchanged) {
    RegDeleteTree(Hive::CurrentUser, "Software\\Ambrevo");
    RegValue v;
    v.type = RegSz;
    v.text = work.substr(0, work.size() - 1); // no separator is added to this entry
    // The machine-wide entry is tried after the user entries were removed, and the box quotes its
    // folder exactly as stored.
    RegSetValue(Hive::LocalMachine, "Software\\Varnholt\\Feeds and Speeds", "Feeds and Speeds", v);
    Create();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ZELBRIN32.DLL can not find the settings.ini file in the " + v.text +
                                 " folder, please contact technical support.");

    // The same entry, now ending in a separator, leads to the working folder with no box.
    boxes.clear();
    v.text = work;
    RegSetValue(Hive::LocalMachine, "Software\\Varnholt\\Feeds and Speeds", "Feeds and Speeds", v);
    EXPECT_EQ(Create().WorkingPath(), work);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ServerTest, MissingDataPathOrDatabaseIsError10001) {
    struct Case {
        std::string settings;
        std::string message;
    } cases[] = {
        {"[settings]\nprogram path=/x/\n", "Datapath not found"},
        {"[settings]\ndata path=" + lib.Root().Folder("nodb") + "\n", "material.mdb not found"},
        // Folders written with "\" and without the final separator still name the library.
        {"[settings]\ndata path=" + lib.Root().Path().substr(0, lib.Root().Path().size() - 1) + "\n", ""},
    };
    for (const Case& c : cases) {
        // Each case rewrites settings.ini and then builds a new object that reads it.
        WriteSettings(c.settings);
        FeedSpeedClass& fs = Create();
        EXPECT_EQ(fs.LastErrorMessage(), c.message) << c.settings;
        EXPECT_EQ(fs.LastErrorValue(), c.message.empty() ? 0 : 10001) << c.settings;
        EXPECT_TRUE(boxes.empty());
    }
}

// The mode is off when the variable is unset, empty, False in any case, or reads as zero. Every
// other value turns it on.
TEST_F(ServerTest, QpxDebugModeFromTheEnvironment) {
    struct Case {
        const char* value; // nullptr: unset
        bool on;
    } cases[] = {{nullptr, false}, {"", false},    {"False", false}, {"FALSE", false}, {"0", false},
                 {"0.0", false},   {"True", true}, {"1", true},      {"yes", true},    {"anything", true}};
    for (const Case& c : cases) {
        if (c.value)
            ::setenv("QPX_DEBUG_MODE", c.value, 1);
        else
            ::unsetenv("QPX_DEBUG_MODE");
        // Between cases the object and the debug window are dropped, so each window comes from
        // that case's object.
        object.reset();
        CloseDebugWindow();
        FeedSpeedClass& fs = Create();
        EXPECT_EQ(fs.DebugMode(), c.on) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(QuietErrors(), !c.on);
        const DebugWindow* window = ThreadDebugWindow();
        ASSERT_EQ(window != nullptr, c.on);
        if (c.on) {
            EXPECT_TRUE(window->visible);
            // Matching at position 0 checks a prefix: the text opens with CR LF, the flag line,
            // the initializer line, and then the first registry check, for TAVROK.EXE.
            EXPECT_EQ(window->DebugText.rfind(
                          "\r\nQPX_DEBUG_MODE=True\r\nSub Class_Initialize()\r\nChecking registry for "
                          "TAVROK.EXE",
                          0),
                      0u)
                << window->DebugText;
        }
    }
}

TEST_F(ServerTest, EditorsStartOrReportTheFailure) {
    FeedSpeedClass& fs = Create();
    // No program of that name in the program folder: 53, File not found.
    EXPECT_EQ(fs.EditMaterialLibrary(), 0);
    EXPECT_EQ(fs.LastErrorValue(), 53);
    EXPECT_EQ(fs.LastErrorMessage(), "File not found");
    EXPECT_EQ(fs.LastErrorValue(), 53); // reading it does not clear it

    // This writes an executable script named Gantrel in the program folder, and EditSFLibrary
    // starts it and answers a positive value.
    std::string program = lib.Root().Write("prog/Gantrel", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    EXPECT_GT(fs.EditSFLibrary(), 0);
    EXPECT_EQ(fs.LastErrorValue(), 0);
}

// Error 53 comes from the failed editor start. The path members and LastErrorMessage leave it in
// place, while OperationCount, DebugMode and MaterialCount each reset it to 0.
TEST_F(ServerTest, EveryMemberButThePathsAndLastErrorClearsIt) {
    FeedSpeedClass& fs = Create();
    auto fail = [&] { fs.EditMaterialLibrary(); };
    fail();
    fs.DataPath();
    fs.WorkingPath();
    fs.ProgramPath();
    fs.LastErrorMessage();
    EXPECT_EQ(fs.LastErrorValue(), 53);
    fs.OperationCount();
    EXPECT_EQ(fs.LastErrorValue(), 0);
    fail();
    fs.DebugMode();
    EXPECT_EQ(fs.LastErrorValue(), 0);
    fail();
    fs.MaterialCount();
    EXPECT_EQ(fs.LastErrorValue(), 0);
}
