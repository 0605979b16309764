// A separate host process written in C loads the registered libzelbrin32.so by programmatic
// identifier and calls it through the C interface, by member id and by name.
#include "ServerFixture.h"

#include "platform/Automation.h"

#include <cstdio>
#include <map>

using namespace zb;
using namespace zbtest;

namespace {

std::map<std::string, std::string> RunHost(const std::string& arguments, int& exitCode) {
    std::map<std::string, std::string> lines;
    std::string command = std::string(ZFS_HOST_PATH) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        auto eq = line.find('=');
        if (eq != std::string::npos) lines[line.substr(0, eq)] = line.substr(eq + 1);
    }
    int status = ::pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return lines;
}

} // namespace

TEST_F(ServerTest, HostProcessCallsTheRegisteredLibraryThroughTheCInterface) {
    AddMaterialRow(db, 1, "1212");
    AddTable(1, 1, 11, "HSS", {0.25f, 0.5f}, {}, {90, 0.004f, 2, 80, 0.008f, 3});
    AddTable(1, 1, 11, "CARBIDE", {0.25f, 0.5f}, {}, {300, 0.004f, 2, 310, 0.008f, 3});

    int exitCode = -1;
    auto before = RunHost("QPXZelbrin.FeedSpeedClass 1212", exitCode);
    EXPECT_EQ(before["load"], "7"); // not registered yet

    std::string detail;
    ASSERT_EQ(RegisterServerLibrary(ZELBRIN32_PATH, &detail), DispOk) << detail;
    auto out = RunHost("QPXZelbrin.FeedSpeedClass 1212", exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(out["load"], "0");
    EXPECT_EQ(out["create"], "0");
    EXPECT_EQ(out["unload_before"], "1");
    EXPECT_EQ(out["enum"], "36,0,11"); // members, mismatches with the header, FSOp_Drill
    EXPECT_EQ(out["unload_alive"], "0");
    EXPECT_EQ(out["MaterialIndex"], "0,2,1"); // status, 16-bit integer, 1
    EXPECT_EQ(out["id"], "0,0x60030028");
    EXPECT_EQ(out["Drill"], "0,310,0.008,3");
    EXPECT_EQ(out["All"], "0,80,255");          // the missing output stays missing
    EXPECT_EQ(out["OperationName44"], "0,8,1"); // the one-character text of code 0
    EXPECT_EQ(out["RaiseErrors"], "0,11,-1");
    EXPECT_EQ(out["unknown"], "1,1,Unknown name: NoSuchMember");
    EXPECT_EQ(out["too_few"], "3");
    EXPECT_EQ(out["unload_after"], "1");
}
