/*
 * Adds, deletes and searches materials in the library: AddMaterial checks the name, picks a free
 * index, writes the MATTABLE row and then copies the source material's SFTABLE rows under the new
 * index. DeleteMaterialRecords removes the tables and the row together. FindRowByPrefix walks grid
 * rows through a caller-supplied text reader. AddMaterial and DeleteMaterialRecords run each
 * database action as a step of a Procedure. Once proc.left() answers true, the remaining work is
 * skipped and the caller is told through the result.
 */
#include "library/db/MaterialRecords.h"

#include "library/steps/GuardedSteps.h"
#include "platform/AsciiText.h"
#include "library/db/LibraryQueries.h"
#include "library/db/MaterialDatabase.h"
#include "library/steps/Messages.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/Status.h"


namespace zb {

// Each entry pairs a grid text and a dialog text; only "Cast Stainless" uses two different texts.
const MaterialClassInfo kMaterialClasses[kMaterialClassCount] = {
    {"Steel", 444, 444, 0.2833333f, 0.88f, 0.8f, 0.88f},
    {"Stainless Steel", 442, 442, 0.2854057f, 1.04f, 0.88f, 1.12f},
    {"Aluminum", 128, 128, 0.0980333f, 0.2f, 0.128f, 0.256f},
    {"Brass Alloy", 141, 141, 0.3071332f, 0.572f, 0.384f, 0.512f},
    {"Cast Iron", 151, 151, 0.2604166f, 0.56f, 0.8f, 0.48f},
    {"Cast Stainless", 152, 153, 0.2750011f, 1.04f, 0.88f, 1.12f},
    {"Other", 375, 375, 0.0f, 0.88f, 0.8f, 0.88f},
};

namespace {
constexpr int kCopyBatch = 50;
} // namespace

// Rows whose NAME1 sorts before "*", or is null, never appear in the list. The template row is
// filtered by its exact NAME1.
Recordset OpenMaterialList(Connection& connection, bool hideTemplate) {
    if (hideTemplate)
        return Recordset::Open(connection, "MATTABLE", "NAME1 >= ? AND NAME1 <> ? ORDER BY NAME1",
                               {"*", std::string(kTemplateMaterial)}, LockType::Optimistic);
    return Recordset::Open(connection, "MATTABLE", "NAME1 >= ? ORDER BY NAME1", {"*"}, LockType::Optimistic);
}

AddMaterialResult AddMaterial(Connection& connection, const MaterialFields& fields, int sourceIndex) {
    AddMaterialResult result;
    StatusReporter& status = Status();
    Procedure proc{"ZELBRIN-AddMaterial", "RI"};
    proc.step([&] { status.Show(LanguageText(124)); });
    // An empty NAME1 skips the duplicate check, so several unnamed materials can be added.
    if (!fields.name1.empty()) {
        bool exists = false;
        proc.step([&] {
            status.Text(LanguageText(120));
            exists = FindMaterialIndex(connection, fields.name1).has_value();
        });
        // The duplicate is refused before anything is written.
        if (exists) {
            status.Hide();
            ErrorMessage(LanguageText(462) + fields.name1 + LanguageText(75));
            result.failed = true;
            return result;
        }
    }
    if (proc.left()) {
        status.Hide();
        result.failed = true;
        return result;
    }
    std::optional<int> index;
    proc.step([&] {
        status.Text(LanguageText(123));
        index = NewMaterialIndex(connection);
    });
    // The index is empty either because all of 1..5000 are taken or because the step was left. The
    // message is shown only in the first case.
    if (!index) {
        // Every index 1..5000 is taken (or the step was left): never fall back to index 0.
        status.Hide();
        if (!proc.left()) ErrorMessage(kNoFreeMaterialIndexMessage);
        result.failed = true;
        return result;
    }
    result.newIndex = *index;
    // An index free in MATTABLE may still carry SFTABLE rows. They are removed first so the copy
    // below does not mix with them.
    proc.step([&] {
        status.Text(LanguageText(121));
        connection.Execute("DELETE FROM SFTABLE WHERE MATINDEX=?", {result.newIndex});
    });
    proc.step([&] {
        status.Text(LanguageText(119));
        Recordset rs = Recordset::Open(connection, "MATTABLE", "MATINDEX=?", {result.newIndex}, LockType::Optimistic);
        rs.AddNew();
        rs.SetField("NAME1", fields.name1);
        rs.SetField("NAME2", fields.name2);
        rs.SetField("NAME3", fields.name3);
        rs.SetField("NAME4", fields.name4);
        rs.SetField("DESCRIPTION", fields.description);
        // CLASS and MATINDEX are stored as 16-bit values. The largest index, 5000, fits.
        rs.SetField("CLASS", static_cast<std::int16_t>(fields.classIndex));
        rs.SetField("DENSITY", fields.density);
        rs.SetField("HPTURN", fields.hpTurn);
        rs.SetField("HPDRILL", fields.hpDrill);
        rs.SetField("HPMILL", fields.hpMill);
        rs.SetField("MATINDEX", static_cast<std::int16_t>(result.newIndex));
        rs.Update();
    });
    if (proc.left()) {
        status.Hide();
        result.failed = true;
        return result;
    }
    // Declared outside the step so the opened set outlives the lambda. When the step fails, it
    // stays closed and the copy is skipped.
    Recordset source;
    proc.step([&] {
        status.Text(LanguageText(122));
        source = Recordset::Open(connection, "SFTABLE", "MATINDEX=?", {sourceIndex});
        // The status is shown again with the row count, so Update below reports progress against
        // that total.
        if (source.RecordCount() > 0) {
            status.Hide();
            status.Show(LanguageText(176), source.RecordCount());
        }
    });
    if (source.IsOpen() && source.RecordCount() > 0) {
        std::optional<BatchCommitter> batch;
        // If creating the batch fails, `batch` stays empty and the copy loop never runs.
        proc.step([&] { batch.emplace(connection, kCopyBatch); });
        const auto& names = source.FieldNames();
        // Builds one INSERT over every source column in the source's order. For columns A,
        // MATINDEX, B this gives INSERT INTO SFTABLE (A,MATINDEX,B) VALUES (?,?,?).
        std::string insert = "INSERT INTO SFTABLE (";
        std::string marks;
        for (std::size_t i = 0; i < names.size(); ++i) {
            insert += (i ? "," : "") + QuoteIdentifier(names[i]);
            marks += i ? ",?" : "?";
        }
        insert += ") VALUES (" + marks + ")";
        int copied = 0;
        // Moving to the next source row reads it, so it is a step of its own: a failure there
        // (a lost connection) is reported like any other, and Retry reads the same row again.
        int row = 0;
        bool positioned = proc.step([&] { source.Move(row); });
        // The loop stops at the end of the source, when a move fails, or as soon as the procedure
        // is left.
        while (batch && positioned && !source.IsEOF() && !proc.left()) {
            ++copied;
            status.Update(copied);
            proc.step([&] {
                std::vector<Variant> values;
                values.reserve(names.size());
                for (const auto& name : names)
                    values.push_back(EqualsNoCase(name, "MATINDEX") ? Variant(static_cast<std::int16_t>(result.newIndex))
                                                                    : source.Field(name));
                connection.Execute(insert, values);
                batch->RowDone();
            });
            status.LetEventsRun();
            ++row;
            positioned = proc.step([&] { source.Move(row); });
        }
        if (batch) proc.step([&] { batch->Finish(); });
    }
    status.Hide();
    // A material whose row was written but whose table copy was cut short answers failed false and
    // complete false.
    result.complete = !proc.left();
    return result;
}

// A MATINDEX with no row reads as not the template. The deletes then remove nothing and still
// answer true.
bool DeleteMaterialRecords(Connection& connection, int matIndex) {
    Procedure proc{"ZELBRIN-DeleteMaterial", "RI"};
    bool isTemplate = false;
    proc.step([&] {
        Statement st = connection.Query("SELECT NAME1 FROM MATTABLE WHERE MATINDEX=?", {matIndex});
        isTemplate = st.Next() && TrimText(FieldText(st.Column(0))) == kTemplateMaterial;
    });
    if (isTemplate) {
        ErrorMessage(LanguageText(526));
        return false;
    }
    bool done = false;
    // SFTABLE and MATTABLE rows go in one transaction, so a failure leaves both as they were. If
    // the step does not finish, done stays false.
    proc.step([&] {
        Transaction t(connection);
        connection.Execute("DELETE FROM SFTABLE WHERE MATINDEX=?", {matIndex});
        connection.Execute("DELETE FROM MATTABLE WHERE MATINDEX=?", {matIndex});
        t.Commit();
        done = true;
    });
    return done;
}

// Example with rowCount 5 and start 3: rows 4, 5, 1, 2, 3 are checked in turn. An empty search
// matches the first row visited.
std::optional<int> FindRowByPrefix(int start, int rowCount, std::string_view search,
                                   const std::function<std::string(int row)>& cellText,
                                   const std::function<bool()>& stop) {
    const std::string wanted = TrimText(search);
    if (rowCount < 1) return std::nullopt;
    // An out-of-range start becomes rowCount. The wrap on the first pass then lands on row 1, so
    // every row is still checked once.
    if (start < 1 || start > rowCount) start = rowCount;  // so the walk begins at row 1
    int r = start;
    for (int visited = 0; visited < rowCount; ++visited) {
        r = r >= rowCount ? 1 : r + 1;
        std::string text = TrimText(cellText(r));
        // A cell shorter than the search cannot match. For example, "ab" against "abc" compares
        // "ab" with "abc".
        if (EqualsNoCase(std::string_view(text).substr(0, wanted.size()), wanted)) return r;
        // Stop is asked only after a row fails to match, so at least one row is always checked.
        if (stop && stop()) break;
    }
    return std::nullopt;
}

} // namespace zb
