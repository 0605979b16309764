// An end-mill feed-factor table saved as the editor saves it, read back through the shared
// server library's C interface as a host program reads it.
#include "ServerFixture.h"

#include "library/db/SFTableCopies.h"
#include "library/table/AxialDepthTable.h"
#include "server/zelbrin32.h"

#include <dlfcn.h>

using namespace zbtest;

TEST_F(ServerTest, AnAxialTableSavedByTheEditorScalesTheFeedTheServerLibraryAnswers) {
    AddMaterialRow(db, 1, "1212");
    AddTable(1, 1, 9, "O'Hara", {0.1f}, {0.5f, 0}, {400, 0.004f});
    // As typed in the dialog on a system whose decimal separator is a comma.
    zb::AxialDepthTable typed;
    const char* cells[3][2] = {{"50", "100"}, {"100", "80,5"}, {"150", "60"}};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 2; ++col)
            typed.SetCell(r + 1, col + 1, cells[r][col]);
    zb::WriteEMillRatios(db, {1, 1, 9, "O'Hara"}, typed.StoredText());

    void* module = ::dlopen(ZELBRIN32_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    auto create = reinterpret_cast<int (*)(zfs_object**)>(::dlsym(module, "zfs_create"));
    auto release = reinterpret_cast<void (*)(zfs_object*)>(::dlsym(module, "zfs_release"));
    auto lookup =
        reinterpret_cast<int (*)(double*, double*, double*, zfs_object*, double, double, double, const char*,
                                 double, double, double)>(::dlsym(module, "zfs_get_sfdata_all"));
    ASSERT_TRUE(create && release && lookup);
    zfs_object* server = nullptr;
    ASSERT_EQ(create(&server), ZFS_OK);
    struct Case {
        double depth;
        float ratio;
    } cases[] = {{0.25, 1.0f}, {0.4, 0.805f}, {0.75, 0.6f}, {1.0, 0.6f}};
    for (const Case& c : cases) {
        double speed = 0, feed = 0, third = 0;
        ASSERT_EQ(lookup(&speed, &feed, &third, server, 1, 1, 9, "O'Hara", 0.1, 0.5, c.depth), ZFS_OK);
        EXPECT_EQ(speed, 400) << c.depth;
        EXPECT_DOUBLE_EQ(feed, double(0.004f) * double(c.ratio)) << c.depth;
    }
    release(server);
    ::dlclose(module);
}
