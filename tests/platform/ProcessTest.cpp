#include "platform/Process.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include "tests/fixtures/TempRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zb;

namespace {

// A program that writes its process id and its arguments, one a line, into the FIFO named by
// its first argument. Opening the FIFO blocks until the test reads, so until then the
// program is certainly running.
const char* const kReporter = "#!/bin/sh\nprintf '%s\\n' \"$$\" \"$@\" > \"$1\"\n";

std::string MakeProgram(zbtest::TempRoot& root, const std::string& relative, const char* text, mode_t mode) {
    std::string path = root.Write(relative, text);
    ::chmod(path.c_str(), mode);
    return path;
}

// Starts `program`, checks that what runs is detached, and answers the lines it reported.
std::vector<std::string> RunReporter(zbtest::TempRoot& root, const std::string& program,
                                     std::vector<std::string> extra = {}) {
    std::string fifo = root.Path() + "fifo";
    ::unlink(fifo.c_str());
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> args{fifo};
    args.insert(args.end(), extra.begin(), extra.end());
    int pid = StartDetached(program, args);
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(ProcessAlive(pid));
    EXPECT_NE(::getsid(pid), ::getsid(0)); // in a session of its own, away from our terminal
    int status;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), -1); // and is no child of ours to reap
    EXPECT_EQ(errno, ECHILD);

    int fd = ::open(fifo.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    std::vector<std::string> lines;
    for (std::size_t pos = 0, nl; (nl = text.find('\n', pos)) != std::string::npos; pos = nl + 1)
        lines.push_back(text.substr(pos, nl - pos));
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
        EXPECT_EQ(lines[0], std::to_string(pid));
    }
    return lines;
}

int ErrorOf(const std::string& program) {
    try {
        StartDetached(program);
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

} // namespace

TEST(StartDetached, StartsTheProgramWithItsArgumentsUntouched) {
    zbtest::TempRoot root;
    std::string program = MakeProgram(root, "bin/reporter", kReporter, 0755);
    std::vector<std::string> args{"/restart", "two words", "\"quoted\"", "$(touch injected)", "*"};
    auto lines = RunReporter(root, program, args);
    ASSERT_EQ(lines.size(), args.size() + 2);
    for (std::size_t i = 0; i < args.size(); ++i)
        EXPECT_EQ(lines[i + 2], args[i]);
    EXPECT_FALSE(PathExists(root.Path() + "injected"));
}

TEST(StartDetached, AWindowsProgramNameFindsTheProgramWithoutExeInAnyCase) {
    zbtest::TempRoot root;
    std::string bin = root.Folder("bin");
    MakeProgram(root, "bin/zelbrin", kReporter, 0755);
    MakeProgram(root, "bin/Gantrel", kReporter, 0755);
    MakeProgram(root, "bin/exact.exe", kReporter, 0755);
    for (const char* name :
         {"zelbrin.exe", "ZELBRIN.EXE", "zelbrin", "Gantrel.exe", "GANTREL.EXE", "exact.exe", "EXACT.EXE"})
        EXPECT_FALSE(RunReporter(root, bin + name).empty()) << name;

    // A bare name is looked up along PATH, with the same rule.
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", ("/nonexistent:" + bin).c_str(), 1);
    EXPECT_FALSE(RunReporter(root, "zelbrin.exe").empty());
    EXPECT_EQ(ErrorOf("missing.exe"), ErrFileNotFound);
    ::setenv("PATH", saved.c_str(), 1);
}

TEST(StartDetached, FailuresCarryTheRunTimeErrorNumber) {
    zbtest::TempRoot root;
    MakeProgram(root, "bin/plain.txt", "not a program\n", 0644);
    MakeProgram(root, "bin/garbage",
                "\x7f"
                "ELF but not really",
                0755);
    root.Folder("bin/folder");
    struct Case {
        std::string program;
        int error;
    } cases[] = {
        {root.Path() + "bin/missing", ErrFileNotFound},
        {root.Path() + "bin/missing.exe", ErrFileNotFound},
        {root.Path() + "nofolder/zelbrin.exe", ErrFileNotFound},
        {root.Path() + "bin/plain.txt", ErrPermissionDenied}, // not executable
        {root.Path() + "bin/folder", ErrPermissionDenied},
        {root.Path() + "bin/garbage", ErrInvalidCall}, // executable, but no format the system runs
        {"", ErrInvalidCall},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.program), c.error) << c.program;
}

TEST(ProcessAlive, AsksAboutOneProcessOnly) {
    EXPECT_TRUE(ProcessAlive(::getpid()));
    EXPECT_FALSE(ProcessAlive(0));  // would be the process group
    EXPECT_FALSE(ProcessAlive(-1)); // would be every process
}
