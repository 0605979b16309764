// Where diagnostic lines and failures go: nowhere by default, the debug window, one box per
// line in super-debug mode, the log file; the error report and RaiseErrors.
#include "ServerFixture.h"

#include <filesystem>

using namespace zb;
using namespace zbtest;

// Each test starts with one table for material 1, class 1, operation 11 and tool HSS, holding one
// row at 0.5 with data 80, 0.008 and 3.
class DiagnosticsTest : public ServerTest {
protected:
    DiagnosticsTest() { AddTable(1, 1, 11, "HSS", {0.5f}, {}, {80, 0.008f, 3}); }
    // The outputs start at -1, so a sum of 0 shows that the failed lookup reset all three to 0.
    // Passing text that is not a number as the diameter causes the type-mismatch failure that the
    // later tests expect.
    void FailingLookup(FeedSpeedClass& fs) {
        double speed = -1, feed = -1, peck = -1;
        fs.GetSFData_Drill(V(1), V(1), V(11), "HSS", V("half an inch"), speed, feed, peck);
        EXPECT_EQ(speed + feed + peck, 0);
    }
    // Returns the thread's debug window text, or a marker that cannot be mistaken for real output
    // when there is no window.
    std::string DebugText() const {
        const DebugWindow* w = ThreadDebugWindow();
        return w ? w->DebugText : std::string("(no window)");
    }
    std::string LogPath() const { return lib.Root().Path() + "server.log"; }
};

// All switches are off, so the type mismatch, the missing table and the bad knurl type show no
// box, play no sound and open no window.
TEST_F(DiagnosticsTest, AllSwitchesOffWritesNothingAnywhere) {
    FeedSpeedClass& fs = Create();
    FailingLookup(fs);
    double speed = 0, feed = 0;
    fs.GetSFData(V(1), V(1), V(11), "NONE", V(0.5), speed, feed); // 10002, ShowError
    fs.GetSFData_Knurl(V(1), V(1), "HSS", V(0.1), V(3), speed, feed);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(ThreadDebugWindow(), nullptr);
}

// The hook records window events so the test can check that DebugMode(true) opens the window and
// DebugMode(false) closes it. Data2 appears in the trace as the float 0.008 widened to double,
// which explains its long digits.
TEST_F(DiagnosticsTest, DebugModeFillsTheWindowAndShowsTheErrorReport) {
    std::vector<DebugWindowEvent> events;
    DebugWindowHook previous =
        SetDebugWindowHook([&](DebugWindowEvent e, const DebugWindow&) { events.push_back(e); });
    FeedSpeedClass& fs = Create();
    fs.DebugMode(true);
    ASSERT_NE(ThreadDebugWindow(), nullptr);
    EXPECT_EQ(ThreadDebugWindow()->caption, "QPXFS32.DLL Debug output");
    EXPECT_EQ(DebugText(), "\r\nDebugMode property set to True");
    EXPECT_EQ(events.front(), DebugWindowEvent::Shown);

    double speed = 0, feed = 0, peck = 0;
    fs.GetSFData_Drill(V(1), V(1), V(11), "HSS", V(0.4), speed, feed, peck);
    EXPECT_NE(DebugText().find(
                  "\r\nSub GetSFData_All(1,1,11,HSS,0.4,0,0,0,0,0)\r\n"
                  "Getting S&F for [MATINDEX]=1 AND [CLASSINDEX]=1 AND [OPINDEX]=11 AND [TOOLNAME]='HSS'"
                  "\r\nRowParm = 0.4\r\nColParm = 0\r\nData1 = 80\r\nData2 = 8.00000037997961E-03"
                  "\r\nData3 = 3\r\nEMillRatio = 0"),
              std::string::npos)
        << DebugText();

    // A failure in a lookup shows the error report with only an OK button.
    FailingLookup(fs);
    // With DebugMode on and RaiseErrors off, a failure inside the lookup produces one report box,
    // with an exclamation icon and only an OK button.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0].text.rfind("Error number 13 - Type mismatch has occurred in ZELBRIN32-GetSFData_All", 0),
        0u);
    EXPECT_EQ(boxes[0].title, "Error in zelbrin32.dll");
    EXPECT_EQ(boxes[0].style, MbExclamation | MbOkOnly);

    // No table: ShowError beeps and shows a stop box.
    boxes.clear();
    // There is no table for tool NONE, so ShowError shows the same text as LastErrorMessage in a
    // critical box and plays exactly one sound.
    fs.GetSFData(V(1), V(1), V(11), "NONE", V(0.5), speed, feed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, fs.LastErrorMessage());
    EXPECT_EQ(boxes[0].style, MbOkOnly | MbCritical);
    EXPECT_EQ(sounds, 1);

    boxes.clear();
    fs.GetSFData_Knurl(V(1), V(1), "HSS", V(0.1), V(3), speed, feed);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Invalid knurl type 3");

    fs.DebugMode(false);
    EXPECT_EQ(ThreadDebugWindow(), nullptr);
    EXPECT_EQ(events.back(), DebugWindowEvent::Closed);
    // Restores the hook found on entry so later tests see the same debug-window handling as
    // before.
    SetDebugWindowHook(previous);
}

// With super-debug on, each trace line goes to its own OK-only box and not to the window; the
// window gains only the line that announces the switch.
TEST_F(DiagnosticsTest, SuperDebugModeShowsEveryLineInItsOwnBox) {
    FeedSpeedClass& fs = Create();
    fs.DebugMode(true);
    std::string before = DebugText();
    fs.SuperDebugMode(true);
    boxes.clear();
    fs.OperationName(V(11));
    fs.MaterialIndex(V("x"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Function OperationName(11)");
    EXPECT_EQ(boxes[0].style, MbOkOnly);
    EXPECT_EQ(boxes[1].text, "Function MaterialIndex(x)");
    EXPECT_EQ(DebugText(), before + "\r\nProperty Let SuperDebugMode(True)"); // the window gets nothing more
}

// The log file is opened for each line, so reading it between calls already shows every line
// written so far.
TEST_F(DiagnosticsTest, LogFileOpenedPerLine) {
    FeedSpeedClass& fs = Create();
    fs.LogFile(LogPath());
    fs.LogMode(true);
    EXPECT_TRUE(fs.LogMode());
    fs.OperationCount();
    EXPECT_EQ(TempRoot::Read(LogPath()), "LogMode=True\r\nFunction OperationCount\r\n");
    // DebugMode False writes its line only to the log.
    fs.DebugMode(false);
    EXPECT_EQ(TempRoot::Read(LogPath()),
              "LogMode=True\r\nFunction OperationCount\r\nDebugMode property set to False\r\n");
    EXPECT_EQ(ThreadDebugWindow(), nullptr);
    // Switching logging on again starts an empty log.
    fs.LogMode(true);
    EXPECT_EQ(TempRoot::Read(LogPath()), "LogMode=True\r\n");
    // Two objects on one thread logging to one file append in call order.
    auto second = std::make_unique<FeedSpeedClass>();
    second->LogFile(LogPath());
    second->LogMode(true);
    fs.OperationCount();
    second->OperationName(V(1));
    EXPECT_EQ(TempRoot::Read(LogPath()),
              "LogMode=True\r\nFunction OperationCount\r\nFunction OperationName(1)\r\n");
}

TEST_F(DiagnosticsTest, LogModeFailureIsTheLastError) {
    struct Case {
        std::string file;
        int number;
    } cases[] = {{"", 75}, {lib.Root().Path() + "no/such/folder/x.log", 76}, {lib.Root().Folder("adir"), 75}};
    for (const Case& c : cases) {
        FeedSpeedClass& fs = Create();
        fs.LogFile(c.file);
        fs.LogMode(true);
        EXPECT_EQ(fs.LastErrorValue(), c.number) << c.file;
        EXPECT_FALSE(fs.LogMode()) << c.file;
    }
    EXPECT_TRUE(std::filesystem::is_directory(lib.Root().Path() + "adir")); // never deleted
}

// Creating a second object makes failures quiet again, even though the first object has DebugMode
// on. Setting any switch on either object decides again from the current switches, so QuietErrors
// is true after SuperDebugMode(false), and the first object's boxes return only after
// DebugMode(true) is set once more.
TEST_F(DiagnosticsTest, SecondObjectMakesFailuresSilentAgain) {
    FeedSpeedClass& first = Create();
    first.DebugMode(true);
    auto second = std::make_unique<FeedSpeedClass>();
    FailingLookup(first);
    EXPECT_TRUE(boxes.empty());
    second->SuperDebugMode(false); // setting a switch once more decides again
    EXPECT_TRUE(QuietErrors());
    first.DebugMode(true);
    FailingLookup(first);
    EXPECT_EQ(boxes.size(), 1u);
}

// With RaiseErrors on, a failure ends the routine with no box and leaves LastErrorValue at 0. The
// flag is kept per thread, so another object reads the same value, and clearing it there clears it
// for fs too.
TEST_F(DiagnosticsTest, RaiseErrorsEndsTheRoutineWithoutABox) {
    FeedSpeedClass& fs = Create();
    fs.DebugMode(true);
    fs.RaiseErrors(true);
    EXPECT_TRUE(fs.RaiseErrors());
    FailingLookup(fs);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(fs.LastErrorValue(), 0);
    // The flag belongs to the thread: another object sees it.
    FeedSpeedClass other;
    EXPECT_TRUE(other.RaiseErrors());
    other.RaiseErrors(false);
    EXPECT_FALSE(fs.RaiseErrors());
}
