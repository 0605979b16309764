#include "library/db/MaterialDatabase.h"

#include "library/steps/GuardedSteps.h"
#include "library/db/LibraryQueries.h"
#include "library/db/LibrarySchema.h"
#include "library/steps/Messages.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/Prompt.h"
#include "library/table/SFLib.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/UiHooks.h"
#include "platform/VbNumbers.h"

#include <bitset>
#include <filesystem>

namespace zb {

const char* const kNoFreeMaterialIndexMessage =
    "All 5000 material numbers of the library are in use. Delete a material before adding another.";

std::optional<int> NewMaterialIndex(Connection& connection) {
    std::bitset<kMaxMaterialIndex + 1> used;
    int lowestFree = 1;
    Statement st = connection.Query("SELECT MATINDEX FROM MATTABLE WHERE MATINDEX>0 ORDER BY MATINDEX");
    while (st.Next()) {
        int index = st.ColumnWhole(0);
        if (index > kMaxMaterialIndex) break; // ordered: nothing further can fill a gap
        if (index < 1) continue;
        used.set(static_cast<std::size_t>(index));
        while (lowestFree <= kMaxMaterialIndex && used.test(static_cast<std::size_t>(lowestFree)))
            ++lowestFree;
        // A gap below the index just read: no later (larger) index can fill it.
        if (lowestFree < index) break;
    }
    if (lowestFree > kMaxMaterialIndex) return std::nullopt;
    return lowestFree;
}

std::optional<int> NewClassIndex(const std::vector<int>& usedIndexes) {
    std::bitset<kMaxClassIndex + 1> used;
    for (int i : usedIndexes)
        if (i >= 1 && i <= kMaxClassIndex) used.set(static_cast<std::size_t>(i));
    for (int i = 1; i <= kMaxClassIndex; ++i)
        if (!used.test(static_cast<std::size_t>(i))) return i;
    return std::nullopt;
}

std::optional<int> NewClassIndex(Connection& connection) {
    std::vector<int> used;
    Statement st = connection.Query("SELECT CLASSINDEX FROM CLASSTABLE WHERE CLASSINDEX IS NOT NULL");
    while (st.Next()) {
        int index = st.ColumnWhole(0);
        if (index >= 1 && index <= kMaxClassIndex) used.push_back(index);
    }
    return NewClassIndex(used);
}

int ReadOrRepairDataFormat(Connection& connection) {
    if (auto format = ReadDataFormat(connection)) return *format;
    // A database whose texts cannot hold U+0000 cannot hold binary tables either.
    const std::int16_t format = connection.HoldsNulCharacters() ? SFFormatBinary : SFFormatText;
    connection.Execute("INSERT INTO HEADERTABLE (DATAFORMAT) VALUES (?)", {format});
    return format;
}

void LoadSFDataFormat(std::string_view connectionString) {
    Connection second = Connection::Open(connectionString, OpenMode::ReadWrite);
    SFDataFormat = ReadOrRepairDataFormat(second);
}

namespace {

EngineError ErrorOf(const std::exception& e) {
    RuntimeError r = ToRuntimeError(e);
    return {r.Number(), r.Description()};
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

} // namespace

void RemoveCompactionCopy(const std::string& path) {
    const std::string folder = FilePath(path);
    KillDatabaseFiles(folder + "compress.mdb");
    KillFile(folder + "compress.ldb");
}

std::vector<EngineError> CompressDatabase(const std::string& path, Connection* mainConnection) {
    std::vector<EngineError> errors;
    const std::string folder = FilePath(path);
    const std::string source = JoinNoCase(folder, FileBase(path) + ".mdb");
    const std::string copy = folder + "compress.mdb";

    // The editor's own connection would hold the file open: close it for the compaction.
    std::string reopenPath;
    OpenMode reopenMode = OpenMode::ReadWrite;
    if (mainConnection && mainConnection->IsOpen() && SameFile(mainConnection->Path(), source)) {
        reopenPath = mainConnection->Path();
        reopenMode = mainConnection->Mode();
        mainConnection->Close();
    }

    // A copy left by an interrupted compaction is never taken for anything.
    RemoveCompactionCopy(source);

    // The file in use is only read, never switched out of write-ahead logging: whenever the
    // compaction is interrupted, the file stays as a reader that cannot write expects it. The
    // copy is made complete and in write-ahead logging before one rename puts it in place.
    bool compacted = false;
    try {
        Connection db = Connection::OpenFile(source, OpenMode::ReadWrite);
        db.HoldExclusively();
        db.Execute("VACUUM INTO ?", {copy});
        Connection::OpenFile(copy, OpenMode::ReadWrite).Close();
        // The log beside the file must be empty before another file takes the name: its
        // frames would be read as pages of the copy.
        if (!db.EmptyLog())
            throw RuntimeError(ErrDbFileLocked, "Could not use '" + source + "'; file already in use.");
        db.Close();
        compacted = true;
    } catch (const std::exception& e) {
        errors.push_back(ErrorOf(e));
    }

    if (compacted && IsRegularFile(copy)) {
        ReplaceFile(copy, source);
        if (IsRegularFile(copy)) {
            errors.push_back({ErrPathFileAccess,
                              "Could not replace '" + source + "' by its compacted copy '" + copy + "'."});
        }
    }
    RemoveCompactionCopy(source);

    // Opened once read-write, the new file gets its log files (a reader that cannot write the
    // folder needs them); reopening the main connection read-write does the same.
    const bool reopenWrites = !reopenPath.empty() && reopenMode == OpenMode::ReadWrite;
    if (!reopenWrites && IsRegularFile(source))
        IgnoreFailure([&] { Connection::OpenFile(source, OpenMode::ReadWrite); });

    if (!reopenPath.empty()) {
        try {
            *mainConnection = Connection::OpenFile(reopenPath, reopenMode);
        } catch (const std::exception& e) {
            errors.push_back(ErrorOf(e));
        }
    }
    return errors;
}

bool RepairDatabase(const std::string& path, Connection* mainConnection) {
    if (Prompt(LanguageText(575) + " " + path + "?", "", MbYesNo | MbQuestion) != IdYes) return false;
    std::vector<EngineError> errors = CompressDatabase(path, mainConnection);
    if (errors.empty()) {
        Prompt(LanguageText(576), "", MbOkOnly | MbInformation);
        return true;
    }
    for (const EngineError& e : errors)
        Prompt(LanguageText(577) + "\r" + LanguageText(578) + std::to_string(e.number) + "\r" + e.description,
               "", MbOkOnly | MbCritical);
    return false;
}

} // namespace zb
