// A server set up as a host finds it: a library made from the schema in a temporary root, a
// working folder with settings.ini naming the library's folder, and the editor's registry entry
// pointing at that folder. Message boxes and sounds are captured instead of shown, and the
// thread's server flags are reset after each test (tests share one thread).
#pragma once

#include "server/Diagnostics.h"
#include "server/FeedSpeedClass.h"

#include "library/db/LibraryQueries.h"
#include "library/table/SpeedFeedTable.h"
#include "platform/Registry.h"
#include "platform/UiHooks.h"

#include "../fixtures/LibraryFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zbtest {

struct Box {
    std::string text;
    std::string title;
    int style = 0;
};

class ServerTest : public ::testing::Test {
protected:
    ServerTest() {
        previousBox_ =
            zb::SetMessageBoxHook([this](const std::string& text, const std::string& title, int style) {
                boxes.push_back({text, title, style});
                return boxAnswer;
            });
        previousSound_ = zb::SetSoundHook([this](zb::Sound) { ++sounds; });
        ::unsetenv("QPX_DEBUG_MODE");
        work = lib.Root().Folder("work");
        WriteSettings("[settings]\ndata path=" + lib.Root().Path() + "\nprogram path=" + lib.Root().Path() +
                      "prog/\n");
        PublishWorkingFolder("ZELBRIN.EXE", work);
        db = lib.Open();
        db.Execute("INSERT INTO HEADERTABLE VALUES (0)");
    }
    ~ServerTest() override {
        object.reset();
        zb::SetMessageBoxHook(previousBox_);
        zb::SetSoundHook(previousSound_);
        zb::SetRaiseErrorsFlag(false);
        zb::SetQuietErrors(true);
        zb::CloseDebugWindow();
        ::unsetenv("QPX_DEBUG_MODE");
    }

    void WriteSettings(const std::string& content) { lib.Root().Write("work/settings.ini", content); }
    static void PublishWorkingFolder(const std::string& program, const std::string& folder) {
        zb::RegValue v;
        v.type = zb::RegSz;
        v.text = folder;
        zb::RegSetValue(zb::Hive::CurrentUser, "Software\\Ambrevo\\working directories", program, v);
    }

    void SetFormat(int format) {
        db.Execute("UPDATE HEADERTABLE SET DATAFORMAT=?", {format});
        format_ = format;
    }

    // A table in the file's format: row headers, column headers and cells row by row. Without
    // column headers it is stored as the editor stores a table of rows only: one header of 0
    // per data column.
    void AddTable(int mat, int cls, int op, const std::string& tool, const std::vector<float>& rows,
                  std::vector<float> cols, const std::vector<float>& cells, const std::string& ratios = "") {
        if (cols.empty() && !rows.empty()) cols.assign(cells.size() / rows.size(), 0.0f);
        AddTableRow(db, mat, cls, op, tool, zb::EncodeValues(rows, format_), zb::EncodeValues(cols, format_),
                    zb::EncodeValues(cells, format_), ratios);
    }

    zb::FeedSpeedClass& Create() {
        object.reset();
        object = std::make_unique<zb::FeedSpeedClass>();
        return *object;
    }

    LibraryFixture lib;
    std::string work;
    zb::Connection db;
    std::unique_ptr<zb::FeedSpeedClass> object;
    std::vector<Box> boxes;
    int sounds = 0;
    int boxAnswer = zb::IdOk;

private:
    zb::MessageBoxHook previousBox_;
    zb::SoundHook previousSound_;
    int format_ = 0;
};

// The speed a 1/2" drill lookup answers for material 1, class 1 (tool "" is the first tool).
inline double DrillSpeed(zb::FeedSpeedClass& fs, const std::string& tool = "") {
    double speed = -1, feed = -1, peck = -1;
    fs.GetSFData_Drill(zb::Variant(std::int32_t(1)), zb::Variant(std::int32_t(1)), zb::Variant(std::int32_t(11)),
                       tool, zb::Variant(0.5), speed, feed, peck);
    return speed;
}

inline zb::Variant V(int v) {
    return zb::Variant(static_cast<std::int32_t>(v));
}
inline zb::Variant V(double v) {
    return zb::Variant(v);
}
inline zb::Variant V(const char* v) {
    return zb::Variant(v);
}
inline zb::Variant V(const std::string& v) {
    return zb::Variant(v);
}

} // namespace zbtest
