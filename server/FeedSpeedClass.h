// FeedSpeedClass: the feed/speed server's one creatable class. A host creates an object, may
// switch on diagnostics, and asks it for the operation catalogue, the material, class and tool
// directory, raw table cells and looked-up speeds and feeds.
//
// No member ever fails towards the host: a failing step is passed over, the member answers
// what it holds (as a rule its default) and the reason, where there is one, stands in
// LastErrorValue / LastErrorMessage.
//
// Ownership and threads: an object is apartment-threaded, used only by the thread that created
// it. It owns its paths, its cached name lists and its read-only library connection (opened at
// creation, closed at destruction); it reads the one unchanging catalogue. QuietErrors, RaiseErrors,
// the data-format flag and the debug window are shared by all objects of one thread
// (Diagnostics.h).
#pragma once

#include "library/db/Database.h"
#include "library/table/OperationCatalogue.h"
#include "library/table/SpeedFeedTable.h"
#include "platform/Error.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zb {

struct SFRecord;
class SFRecordFinder;

class FeedSpeedClass {
public:
    // Last-error numbers the server sets itself.
    static constexpr std::int32_t kErrNoDataPath = 10001;
    static constexpr std::int32_t kErrNoTable = 10002;

    FeedSpeedClass();
    ~FeedSpeedClass();
    FeedSpeedClass(const FeedSpeedClass&) = delete;
    FeedSpeedClass& operator=(const FeedSpeedClass&) = delete;

    // How many objects live in the process (DllCanUnloadNow).
    static int LiveObjects() noexcept;

    // Object state.
    void ClearLastError() noexcept;
    std::string DataPath() const { return dataPath_; }
    std::string WorkingPath() const { return workingPath_; }
    std::string ProgramPath() const { return programPath_; }
    std::int32_t LastErrorValue();
    std::string LastErrorMessage();
    std::int32_t EditSFLibrary();
    std::int32_t EditMaterialLibrary();

    // Operation catalogue.
    std::int16_t OperationCount();
    std::string OperationName(const Variant& OpIndex);
    std::int16_t OperationIndex(const Variant& OperationName);
    std::string OperationNotes(const Variant& OpIndex);
    std::int16_t OperationColumns(const Variant& OpIndex);
    std::string OperationColumnTitle(const Variant& OpIndex, const Variant& ColumnNo, bool MetricFlag);
    std::int16_t OperationColumnType(const Variant& OpIndex, const Variant& ColumnNo);
    std::string OperationColumnUnits(const Variant& OpIndex, const Variant& ColumnNo);
    std::int16_t OperationRanges(const Variant& OpIndex);
    std::string OperationRangeTitle1(const Variant& OpIndex);
    std::string OperationRangeTitle2(const Variant& OpIndex);
    std::string OperationRangeUnits1(const Variant& OpIndex);
    std::string OperationRangeUnits2(const Variant& OpIndex);

    // Material, class and tool directory (the arguments are never changed).
    std::int16_t MaterialCount();
    std::string MaterialName(const Variant& Cnt);
    std::int16_t MaterialIndex(const Variant& MatName);
    std::int16_t ClassCount();
    std::string ClassName(const Variant& Cnt);
    std::int16_t ClassIndex(const Variant& ClassName);
    std::int16_t ToolCount(const Variant& MAT, const Variant& Class, const Variant& OP);
    std::string ToolName(const Variant& MatIndex, const Variant& ClassIndex, const Variant& OpIndex,
                         const Variant& Cnt);

    // Raw table reading (each call opens its own connection). Note: class before material.
    double SFData(const Variant& ClassIndex, const Variant& MatIndex, const Variant& OpIndex,
                  const std::string& Tool, const Variant& Row, const Variant& Column);
    std::int16_t SFDataMaxRow(const Variant& ClassIndex, const Variant& MatIndex, const Variant& OpIndex,
                              const std::string& Tool);
    std::int16_t SFDataMaxCol(const Variant& ClassIndex, const Variant& MatIndex, const Variant& OpIndex,
                              const std::string& Tool);

    // Lookups. Omitted optional outputs (nullptr) behave as temporaries holding 0.
    void GetSFData_All(const Variant& MAT, const Variant& Class, const Variant& OP, const std::string& Tool,
                       const Variant& RowParm, const Variant& ColParm, const Variant& EMillDepth,
                       double& Data1, double* Data2 = nullptr, double* Data3 = nullptr);
    void GetSFData(const Variant& MAT, const Variant& Class, const Variant& OP, const std::string& Tool,
                   const Variant& RowParm, double& SFM, double& FeedIPR);
    void GetSFData_BSaw(const Variant& MAT, const Variant& Class, const Variant& OP, const std::string& Tool,
                        const Variant& RowParm, double& SFM, double& FeedIPM);
    void GetSFData_CenterlessThrufeed(const Variant& MAT, const Variant& Class, const std::string& Tool,
                                      const Variant& RowParm, double& RemovalRate, double& StockRemoval);
    void GetSFData_CylindricalID(const Variant& MAT, const Variant& Class, const std::string& Tool,
                                 const Variant& RowParm, double& SFM, double& FeedIPR);
    void GetSFData_CylindricalOD(const Variant& MAT, const Variant& Class, const std::string& Tool,
                                 const Variant& RowParm, double& SFM, double& FeedIPR);
    void GetSFData_Drill(const Variant& MAT, const Variant& Class, const Variant& OP, const std::string& Tool,
                         const Variant& RowParm, double& SFM, double& FeedIPR, double& PeckDiameters);
    void GetSFData_EMill(const Variant& MAT, const Variant& Class, const Variant& OP, const std::string& Tool,
                         const Variant& RowParm, const Variant& ColParm, const Variant& AxialDepth,
                         double& SFM, double& FeedIPT);
    void GetSFData_Hone(const Variant& MAT, const Variant& Class, const Variant& OP, const std::string& Tool,
                        const Variant& RowParm, double& Feed);
    void GetSFData_Knurl(const Variant& MAT, const Variant& Class, const std::string& Tool,
                         const Variant& WidthOfRoll, const Variant& KnurlType, double& SFM, double& FeedIPR);
    void GetSFData_Lapp(const Variant& MAT, const Variant& Class, const Variant& OP, const std::string& Tool,
                        const Variant& RowParm, double& Feed);
    void GetSFData_RSGrind(const Variant& MAT, const Variant& Class, const std::string& Tool,
                           const Variant& RowParm, double& SFM, double& RoughFeed, double& FinishFeed);
    void GetSFData_SPThread(const Variant& MAT, const Variant& Class, const std::string& Tool,
                            const Variant& Pitch, double& SFM, double& Passes);
    void GetSFData_Surface(const Variant& MAT, const Variant& Class, const std::string& Tool,
                           const Variant& PlungeDepth, double& TraverseIPM);

    // Diagnostics: properties get (no argument) and put (one argument).
    bool DebugMode();
    void DebugMode(bool value);
    bool SuperDebugMode();
    void SuperDebugMode(bool value);
    bool LogMode();
    void LogMode(bool value);
    std::string LogFile();
    void LogFile(const std::string& value);
    bool RaiseErrors();
    void RaiseErrors(bool value);

private:
    class Routine;

    // Diagnostics.
    bool DiagnosticsOn() const noexcept { return superDebugMode_ || debugMode_ || logMode_; }
    template <class BuildLine> void Trace(BuildLine&& build) {
        if (DiagnosticsOn()) WriteDebugLine(build());
    }
    void WriteDebugLine(const std::string& line) noexcept;
    void ShowError(const std::string& text) noexcept;
    std::string ReportError(const std::string& location, const RuntimeError& error,
                            const std::string& options, std::optional<RuntimeError>& raised);
    void SetLastError(std::int32_t number, std::string message);
    // A failure of the library file itself (cannot be opened, not a library, damaged, locked
    // past the retries: the engine's numbers) becomes the last error, so a host can tell a
    // broken library from a lookup that found zeros. Other failures leave it alone.
    void NoteLibraryFailure(const std::exception& failure) noexcept;
    // Runs a member's body and passes over whatever failure reaches it, noting a library failure.
    template <class Body> void PassOverNoting(Body&& body) noexcept {
        try {
            body();
        } catch (const std::exception& e) {
            NoteLibraryFailure(e);
        } catch (...) {
        }
    }

    // Creation.
    void LocateSettings();
    std::string ProgramEntryFolder(std::string folder);
    Variant GetRegistrySetting(bool localMachine, const std::string& key, const std::string& valueName,
                               const Variant& defaultValue = Variant(std::string()));
    std::int32_t StartEditor(const char* member, const char* program);

    // Catalogue.
    const OperationDef* ValidOperation(const Variant& opIndex) const;
    const OperationColumn* ValidColumn(const Variant& opIndex, const Variant& columnNo) const;

    // Directory.
    Connection OpenLibrary() const;
    std::string GetMaterialName(int n);
    void LoadMaterialNames(int nameColumn);
    std::int16_t GetMaterialIndex(const std::string& name, int nameColumn);
    std::string GetClassName(int n);
    std::int16_t GetClassIndex(const std::string& name);
    std::string ToolNameLookup(int material, int classIndex, int operation, int n);
    void LoadToolNames(int material, int classIndex);

    // Tables and lookups.
    struct RawTable;
    bool ReadRawTable(const Variant& classIndex, const Variant& matIndex, const Variant& opIndex,
                      const std::string& tool, RawTable& raw) const;
    // False when a failure left the table incomplete (it was reported).
    bool LoadSFData(const SFRecord& record, SpeedFeedTable& table);
    void GetS2F2(const Variant& classIndex, const Variant& operation, const std::string& tool,
                 const Variant& rowParm, const Variant& colParm, double speed, double feed,
                 float& speedFactor, float& feedFactor);

    std::string workingPath_;
    std::string dataPath_;
    std::string programPath_;
    // "Server Connection String" of settings.ini: the host installation reads the shared library
    // from that PostgreSQL database (read-only) instead of the data folder's material.mdb.
    std::string libraryConnection_;
    std::int32_t lastErrorValue_ = 0;
    std::string lastErrorMessage_;
    bool debugMode_ = false;
    bool superDebugMode_ = false;
    bool logMode_ = false;
    std::string logFile_;

    // Slot 0 holds the count as decimal text; slots from 1 the names.
    std::vector<std::string> materialList_;
    std::vector<std::string> classList_;
    std::vector<std::vector<std::string>> toolLists_; // per operation 0..50
    std::optional<std::pair<int, int>> toolListsFor_; // material and class they were loaded for

    Connection connection_;
    // The lookup's prepared reads on connection_ (made with it, dropped when it closes) and the
    // record they last filled, its storage reused from lookup to lookup.
    std::unique_ptr<SFRecordFinder> finder_;
    std::unique_ptr<SFRecord> record_;
    // The table the last lookup decoded whole, with its key and the file's commit mark read
    // before the record was: a lookup of the same key answers from it while the mark is still
    // the same (nothing committed since), and reads the library otherwise.
    struct LastTable {
        double mat = 0, cls = 0, op = 0;
        std::string tool;
        CommitMark mark;
        int format = 0;
        SpeedFeedTable table;
        std::string emillRatios;
    };
    std::unique_ptr<LastTable> lastTable_;
};

} // namespace zb
