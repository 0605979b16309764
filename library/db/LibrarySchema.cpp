/*
 * Splits the schema script into named sections and runs one on a connection or on a fresh file.
 * CreateDatabaseFile checks the section, removes the old file and its companions, opens the file
 * and then runs the section's statements in a transaction.
 */
#include "library/db/LibrarySchema.h"

#include "library/numbers/NumberFormat.h"
#include "platform/Error.h"

namespace zb {

namespace {
constexpr std::string_view kMarker = "-- @section ";

} // namespace

void KillDatabaseFiles(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        KillFile(path + suffix);
}

std::string SchemaSection(std::string_view script, std::string_view section) {
    std::string out;
    bool inSection = false, found = false;
    std::size_t start = 0;
    // Using <= lets a final line without a newline be read. A trimmed marker line turns the
    // section on only when its name matches, so lines before the first marker are dropped and
    // sections of the same name are joined.
    while (start <= script.size()) {
        auto end = script.find('\n', start);
        std::string_view line =
            script.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string trimmed = TrimText(line);
        if (trimmed.starts_with(kMarker)) {
            inSection = TrimText(std::string_view(trimmed).substr(kMarker.size())) == section;
            found = found || inSection;
        } else if (inSection) {
            out += line;
            out += '\n';
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // found records any matching marker, so a section with no statements returns empty instead of
    // throwing.
    if (!found)
        throw RuntimeError(ErrDbCannotFindTable, "The schema has no section '" + std::string(section) + "'.");
    return out;
}

void CreateLibraryTables(Connection& connection, std::string_view script, std::string_view section) {
    std::string statements = SchemaSection(script, section);
    Transaction t(connection);
    // Commit runs only after the whole script has executed.
    connection.ExecuteScript(statements);
    t.Commit();
}

Connection CreateDatabaseFile(const std::string& path, std::string_view script, std::string_view section) {
    SchemaSection(script, section);  // an unknown section fails before anything is deleted
    KillDatabaseFiles(path);
    Connection c = Connection::OpenFile(path, OpenMode::ReadWrite, true);
    CreateLibraryTables(c, script, section);
    return c;
}

} // namespace zb
