/*
 * Opens the archive file and its material list, and installs one archive material. AddMaterial
 * copies the template's tables, then RescaleInstalledTables decodes the DATA percentages and
 * rewrites each copied SFTABLE row in batches. Its steps share one Procedure, so once a trap
 * answer or Escape leaves it, the remaining steps do nothing. An incomplete copy or rescale makes
 * InstallArchiveMaterial delete the new material again.
 */
#include "library/db/ArchiveRecords.h"

#include "library/db/LibraryQueries.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/steps/Status.h"
#include "library/table/ArchiveScaling.h"
#include "library/table/SFLib.h"
#include "platform/AsciiText.h"

namespace zb {

namespace {

constexpr const char* kInstallLocation = "ZELBRIN-InstallMaterial_Click";

// Only spaces are trimmed, so "Steel  " matches "STEEL" but a name ending in a tab does not.
std::string_view RightTrimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string ArchiveConnectionString(const std::string& programFolder) {
    return LibraryConnectionString(programFolder + "MATARC.MDB");
}

Recordset OpenArchiveList(Connection& archive, bool hideTemplate) {
    if (hideTemplate)
        return Recordset::Open(archive, "MATTABLE", "NAME1 <> ? ORDER BY NAME1", {std::string(kTemplateMaterial)},
                               LockType::Optimistic);
    return Recordset::Open(archive, "MATTABLE", "ORDER BY NAME1", {}, LockType::Optimistic);
}

bool NameListed(const std::vector<std::string>& names, std::string_view name) {
    const std::string_view wanted = RightTrimmed(name);
    for (const auto& n : names)
        if (EqualsNoCase(RightTrimmed(n), wanted)) return true;
    return false;
}

bool RescaleInstalledTables(Connection& library, int matIndex, std::string_view data, int materialClass) {
    StatusReporter& status = Status();
    Procedure proc{kInstallLocation, "RI"};
    proc.step([&] { status.Show(LanguageText(145)); });
    const ArchiveCoefficients coefficients = DecodeArchiveCoefficients(data, &proc);
    Recordset tables;
    // The batch is optional so that a failed or ignored construction leaves it empty, which skips
    // the whole loop.
    std::optional<BatchCommitter> batch;
    proc.step([&] {
        tables = Recordset::Open(library, "SFTABLE", "MATINDEX=? ORDER BY OPINDEX,TOOLNAME,CLASSINDEX", {matIndex},
                                 LockType::Optimistic);
        status.Show(LanguageText(145), tables.RecordCount());
    });
    proc.step([&] { batch.emplace(library, kInstallBatch); });
    int done = 0;
    // If either the table query or the batch step was ignored, nothing is scaled and the result is
    // false.
    if (batch && tables.IsOpen()) {
        for (tables.MoveFirst(); !tables.IsEOF() && !proc.left(); tables.MoveNext()) {
            status.Update(++done);
            // A row whose step is ignored keeps the template's values and is not passed to
            // RowDone.
            proc.step([&] {
                SpeedFeedTable table{};
                LoadSFData(tables, table);
                const int opIndex = static_cast<int>(FieldNumber(tables["OPINDEX"]));
                ScaleArchiveTable(table, opIndex, FieldText(tables["TOOLNAME"]), coefficients, materialClass);
                SaveSFData(tables, table);
                tables.Update();
                batch->RowDone();
            });
            status.LetEventsRun();
            // Escape stops the install; the caller removes the half-done material.
            if (status.EscapeRequested()) proc.leave();
        }
        // Finish runs only while the procedure has not been left.
        if (!proc.left()) proc.step([&] { batch->Finish(); });
    }
    status.Hide();
    // Tables that were never opened were never scaled: that is no install either.
    return !proc.left() && tables.IsOpen() && batch.has_value();
}

InstallResult InstallArchiveMaterial(Connection& library, const MaterialFields& fields,
                                     const std::optional<std::string>& data, int templateIndex) {
    InstallResult result;
    AddMaterialResult added = AddMaterial(library, fields, templateIndex);
    // A failed AddMaterial returns every default: index 0, not installed, not left.
    if (added.failed) return result;
    result.newIndex = added.newIndex;
    bool complete = added.complete;
    // A complete copy without DATA shows the message and still counts as installed, with the
    // template's tables.
    if (complete && !data) {
        ErrorMessage(LanguageText(165) + fields.name1 + LanguageText(25));
    } else if (complete) {
        complete = RescaleInstalledTables(library, added.newIndex, *data, fields.classIndex);
        // left comes only from the rescale; an incomplete AddMaterial deletes the material but
        // does not end the install.
        result.left = !complete;
    }
    if (!complete) {
        // Half a material is worse than none: it would be listed, and looked up, with tables
        // that are partly the template's.
        DeleteMaterialRecords(library, added.newIndex);
        // The index is reset so the caller never uses the index of a deleted material.
        result.newIndex = 0;
        return result;
    }
    result.installed = true;
    return result;
}

} // namespace zb
