/*
 * Opens, loads, writes and closes the one speed/feed table being edited. Open finds the SFTABLE
 * row for the keys, Load decodes that row's texts into the record, Write encodes the record and
 * updates the row, and Close resets every member.
 */
#include "library/table/CurrentSFTable.h"

#include "library/db/SpeedFeedQueries.h"
#include "library/table/SFLib.h"
#include "platform/Error.h"

namespace zb {

bool CurrentSFTable::Open(Connection& connection, const SFKeys& keys) {
    Close();
    keys_ = keys;
    connection_ = &connection;
    try {
        row_ = FindSFRecord(connection, keys.matIndex, keys.classIndex, keys.opIndex, keys.toolName);
    } catch (...) {
        // Closing before rethrowing keeps the object from holding the new keys and connection
        // without a row.
        Close();
        throw;
    }
    return IsOpen();
}

void CurrentSFTable::Load() {
    table_ = SpeedFeedTable{};
    dirty_ = false;
    if (IsOpen()) LoadSFData(row_->texts, table_);
}

void CurrentSFTable::Write() {
    if (!IsOpen() || !connection_) throw RuntimeError(ErrDbNoCurrentRecord);
    SFTexts texts = row_->texts;
    SaveSFData(texts, table_);
    // The texts as last read go along with the new ones; row_->texts is replaced only after the
    // update returns, so a throw leaves the old texts and the record in place for a retry.
    UpdateSFTexts(*connection_, row_->rowId, row_->texts, texts);
    row_->texts = std::move(texts);
    dirty_ = false;
}

void CurrentSFTable::Close() noexcept {
    row_.reset();
    connection_ = nullptr;
    keys_ = SFKeys{};
    table_ = SpeedFeedTable{};
    dirty_ = false;
}

} // namespace zb
