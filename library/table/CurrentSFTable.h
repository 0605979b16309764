// The speed/feed table being edited: its keys (material, class, operation, tool), the record
// in memory, the SFTABLE row it came from (where it is and its texts as read), kept for update
// from one load to the next, and whether the record has changed since it was loaded or written. The
// speed/feed tab edits through one of these; the commands that work on "the current table" (quick change,
// copy and paste, the axial-depth tables, saving before a global change) use the same object.
//
// The row is updated optimistically: a routine that writes the same SFTABLE row by other means
// must open the table again (Open + Load) before this object writes it, or the write fails
// with 3197.
//
// Ownership: keeps a reference to the connection passed to Open, which must outlive it (the
// run's library connection). Thread affinity: the connection's.
#pragma once

#include "library/db/Database.h"
#include "library/db/LibraryQueries.h"
#include "library/db/SFScope.h"
#include "library/table/SpeedFeedTable.h"

#include <optional>
#include <string>

namespace zb {

class CurrentSFTable {
public:
    const SFKeys& Keys() const { return keys_; }
    const SpeedFeedTable& Table() const { return table_; }
    SpeedFeedTable& Table() { return table_; }

    // Whether a row is open (the last Open found the table).
    bool IsOpen() const { return row_.has_value(); }
    bool Dirty() const { return dirty_; }
    void SetDirty(bool dirty = true) { dirty_ = dirty; }

    // Lets go of the current row, opens the row of the keys and empties the record; answers
    // whether the library holds that table. Throws RuntimeError when it cannot be read (the
    // object is then closed).
    bool Open(Connection& connection, const SFKeys& keys);
    // Reads the open row into the empty record (LoadSFData, reporting through the trap) and
    // clears the dirty flag.
    void Load();
    // Encodes the record (SaveSFData) and updates the row, then clears the dirty flag. Throws
    // RuntimeError when the update fails; the record and the dirty flag stay, so that writing
    // again retries the same change.
    void Write();
    // Lets go of the row, the keys and the record.
    void Close() noexcept;

private:
    SFKeys keys_;
    SpeedFeedTable table_{};
    Connection* connection_ = nullptr;
    std::optional<SFRecord> row_;
    bool dirty_ = false;
};

} // namespace zb
