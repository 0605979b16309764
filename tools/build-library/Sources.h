// The readable sources of the starter databases (data/): the tool/machine classes, the
// template material's tables, the archive materials and the names the starter library holds.
// Every reader stops at the first malformed line with a SourceError naming file and line.
#pragma once

#include "library/db/LibraryRecords.h"
#include "library/table/SpeedFeedTable.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zbbuild {

class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                             message) {}
};

struct ClassSource {
    int classIndex = 0;
    std::string className;
    double speedPct = 100, feedPct = 100;
};

struct TemplateTable {
    int opIndex = 0;
    std::string toolName;
    zb::SpeedFeedTable table;
    std::string emillRatios; // "" unless the file has RATIOS
    std::string file;
};

std::vector<ClassSource> ReadClasses(const std::string& path);
// Every <OPINDEX>-<TOOLNAME>.csv of the folder, ordered by operation and tool name.
std::vector<TemplateTable> ReadTemplate(const std::string& folder);
std::vector<zb::ArchiveMaterial> ReadArchive(const std::string& path);
struct StarterName {
    std::string name;
    int line = 0;
};
std::vector<StarterName> ReadStarterNames(const std::string& path);

// The pieces the readers are made of, for the other readers of data/ (the realism check).

// One CSV line split into fields ("," between fields, '"' quoting with '""' inside).
// Throws SourceError for an unterminated quote.
std::vector<std::string> SplitCsvLine(const std::string& line, const std::string& file, int lineNumber);

// The lines of a source that carry content: comments ("#") and empty lines skipped, CR of CR LF
// endings dropped, each with its 1-based number.
struct SourceLine {
    int number;
    std::string text;
};
std::vector<SourceLine> ContentLines(const std::string& path);

// A field that must be a finite number (SourceError naming the field otherwise).
double SourceNumber(const std::string& field, const std::string& file, int line, const char* what);

// The first content line must name these columns (compared in capitals).
void ExpectHeader(const std::vector<SourceLine>& lines, const std::string& path,
                  const std::vector<std::string>& columns);

// A CSV file with that header line: calls back with the fields of every other content line and its
// number; a line with another number of fields than the header's is a SourceError.
void ForEachRecord(const std::string& path, const std::vector<std::string>& columns,
                   const std::function<void(const std::vector<std::string>& fields, int line)>& callback);

} // namespace zbbuild
