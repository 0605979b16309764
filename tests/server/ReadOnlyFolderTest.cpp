// A library in a folder its reader cannot write (a shop installs it read-only for its
// estimators): the server reads it, and sees what the editor commits meanwhile. The reader runs
// in a child process as another user (as root: user nobody), or with the folder made read-only.
#include "ServerFixture.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zb;
using namespace zbtest;

namespace {

constexpr int kCannotDropWriteAccess = 77;

// Becomes a user that cannot write the folder; false when this process cannot.
bool LoseWriteAccess(const std::string& folder) {
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
            ::setuid(nobody->pw_uid) != 0)
            return false;
    }
    return ::access(folder.c_str(), W_OK) != 0 && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

} // namespace

TEST_F(ServerTest, ALibraryInAFolderItsReaderCannotWriteIsRead) {
    AddMaterialRow(db, 1, "1212");
    AddTable(1, 1, 11, "HSS", {0.5f}, {}, {80, 0.008f, 3});
    db.Close(); // the editor ends: the log's files stay beside the library
    const std::string folder = lib.Root().Path();
    const bool root = ::geteuid() == 0;
    if (!root) ::chmod(folder.c_str(), 0555);

    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!LoseWriteAccess(folder)) ::_exit(kCannotDropWriteAccess);
        FeedSpeedClass fs;
        double answers[3] = {double(fs.LastErrorValue()), DrillSpeed(fs), 0};
        (void)!::write(fromChild[1], answers, sizeof(double) * 2);
        char go = 0;
        (void)!::read(toChild[0], &go, 1); // the editor has committed a change meanwhile
        answers[2] = DrillSpeed(fs);
        (void)!::write(fromChild[1], &answers[2], sizeof(double));
        ::_exit(0);
    }
    double before[2] = {-1, -1}, after = -1;
    bool gotBefore = ::read(fromChild[0], before, sizeof before) == sizeof before;
    if (gotBefore) {
        // The editor, still running, changes the table while the reader keeps its connection.
        Connection editor = lib.Open();
        editor.Execute("UPDATE SFTABLE SET SFDATA=? WHERE MATINDEX=1",
                       {EncodeValues({95, 0.008f, 3}, SFFormatBinary)});
        (void)!::write(toChild[1], "g", 1);
        (void)!::read(fromChild[0], &after, sizeof after);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!root) ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotDropWriteAccess)
        GTEST_SKIP() << "this process cannot make a reader that cannot write the folder";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(gotBefore);
    EXPECT_EQ(before[0], 0);  // the library opened
    EXPECT_EQ(before[1], 80); // and read
    EXPECT_EQ(after, 95);     // the editor's commit seen by the next lookup
}
