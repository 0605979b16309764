#include "library/table/CurrentSFTable.h"

#include "library/db/SFScope.h"
#include "library/table/SFLib.h"
#include "platform/Error.h"

namespace zb {

bool CurrentSFTable::Open(Connection& connection, const SFKeys& keys) {
    Close();
    keys_ = keys;
    try {
        row_ = OpenSFScope(connection, {keys.matIndex, keys.classIndex, keys.opIndex, keys.toolName});
    } catch (...) {
        Close();
        throw;
    }
    return IsOpen();
}

void CurrentSFTable::Load() {
    table_ = SpeedFeedTable{};
    dirty_ = false;
    if (IsOpen()) LoadSFData(row_, table_);
}

void CurrentSFTable::Write() {
    if (!IsOpen()) throw RuntimeError(ErrDbNoCurrentRecord);
    SaveSFData(row_, table_);
    row_.Update();
    dirty_ = false;
}

void CurrentSFTable::Close() noexcept {
    row_.Close();
    keys_ = SFKeys{};
    table_ = SpeedFeedTable{};
    dirty_ = false;
}

} // namespace zb
