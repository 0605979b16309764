// The library file as a whole: choosing new material and class keys, the run-wide encoding
// flag with the repair of an empty HEADERTABLE, and the compaction ("repair") of a library
// or archive file.
//
// Thread affinity: that of the connection passed; RepairDatabase asks through the prompt hook
// (library/steps/Prompt.h) on the calling thread. Failures throw RuntimeError unless said otherwise.
#pragma once

#include "library/db/Database.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

constexpr int kMaxMaterialIndex = 5000;
constexpr int kMaxClassIndex = 100;

// Shown when a material cannot be added because every index is taken (the editor refuses the
// addition rather than use index 0).
extern const char* const kNoFreeMaterialIndexMessage;

// The lowest MATINDEX from 1 to 5000 that no MATTABLE row uses; nothing when all are used.
std::optional<int> NewMaterialIndex(Connection& connection);

// The lowest CLASSINDEX from 1 to 100 not in the list (the classes of the class list), or not
// used by a CLASSTABLE row; nothing when all 100 are used (the editor then shows text 482).
std::optional<int> NewClassIndex(const std::vector<int>& usedIndexes);
std::optional<int> NewClassIndex(Connection& connection);

// DATAFORMAT of the first HEADERTABLE row as a whole number; when the table has no row, a row
// with DATAFORMAT 0 is added and 0 answered (1, the text encoding, on a database that cannot
// hold the binary one: PostgreSQL). A null DATAFORMAT reads 0.
int ReadOrRepairDataFormat(Connection& connection);

// Start-up: opens a second connection with the library's connection string, sets SFDataFormat
// (SFLib.h) from it with the repair above, and closes the connection again.
void LoadSFDataFormat(std::string_view connectionString);

// One failure of the database engine, as the repair reports it.
struct EngineError {
    int number = 0;
    std::string description;
};

// Compacts folder + base name + ".mdb" of the path into folder + "compress.mdb" and puts the
// copy in the file's place. Interrupted at any point (even killed), it leaves the file as it was
// or the complete copy in its place, in write-ahead logging, readable by a read-only reader. Never throws: the failures of the engine are answered (empty when
// the compaction succeeded), and a failed compaction leaves the database file as it was.
//
// The file must not be open elsewhere: a library still used by another connection (in this
// or another process) is refused with 3045. When mainConnection is open on the same file it
// is closed for the compaction and opened again afterwards, in its mode, whatever the outcome
// (a failure to reopen is one more error answered, and the connection stays closed).
std::vector<EngineError> CompressDatabase(const std::string& path, Connection* mainConnection = nullptr);

// Removes what an interrupted compaction may have left in the folder of a library (the partial
// copy compress.mdb with its log files, compress.ldb); never the library itself. The compaction
// does it first, and the editor at start-up.
void RemoveCompactionCopy(const std::string& libraryPath);

// Asks (Yes/No, text 575, a blank, the path and "?") and on Yes compacts the file; then shows
// text 576, or for each engine error text 577, CR, text 578, the error's number, CR and its
// description, each in a box of its own. Answers true when the file was compacted.
bool RepairDatabase(const std::string& path, Connection* mainConnection = nullptr);

} // namespace zb
