// Copying a whole library between an SQLite file and a PostgreSQL database, in either
// direction (zelbrin-library copy): a shop moves its library to the server, or publishes a
// material.mdb snapshot of the server's library for the host programs.
//
// Every row of the four tables is copied in the order it was added (so names that compare
// equal keep their order), in one transaction on the target: a PostgreSQL target gets its
// tables and rows in one transaction, a file target is written beside the target and renamed
// into place when complete. Nothing is left half copied.
//
// The table encoding is converted where the formats differ, value by value and exactly: every
// cell decodes to the same single in the target as in the source (a text value is written with
// more than 7 digits when 7 would change it). A table that the other encoding cannot represent
// (a value that is not finite, a binary table with cells but no column headers) stops the copy
// with its key named.
//
// Thread affinity: the calling thread's. Failures throw RuntimeError (Database.h numbers).
#pragma once

#include "library/db/Database.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zb {

// A file path ("material.mdb", "/srv/lib/material.mdb") or a connection string (provider form,
// postgresql:// URI or key/value parameters) naming a library.
ConnectionInfo LibraryLocation(std::string_view text);

struct LibraryCopyOptions {
    bool replace = false;       // a target that holds a library already is replaced
    std::optional<int> format;  // the target's DATAFORMAT; by default the source's where the
                                // target holds it, else the text encoding (PostgreSQL)
};

// Called after each row and at the end of each table: the table, rows done, rows in all.
using LibraryCopyProgress = std::function<void(const std::string& table, long long done, long long total)>;

struct LibraryCopyResult {
    long long materials = 0;
    long long classes = 0;
    long long tables = 0;
    int sourceFormat = 0;
    int targetFormat = 0;
};

// Copies the library at source into target (a file is created; a PostgreSQL database or
// schema gets the library's tables). A target holding a library already is refused unless
// options.replace; a file target must not be open in another program then.
LibraryCopyResult CopyLibrary(std::string_view source, std::string_view target, const LibraryCopyOptions& options,
                              const LibraryCopyProgress& progress = {});

// The values a stored ROWDATA, COLDATA or SFDATA text holds in an encoding.
std::vector<float> StoredValues(std::string_view stored, int format);

} // namespace zb
