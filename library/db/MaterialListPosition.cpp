/*
 * Finds a material's list position by asking the material list's record set for the row whose
 * MATINDEX matches.
 */
#include "library/db/MaterialListPosition.h"

#include "library/db/MaterialRecords.h"

namespace zb {

std::optional<int> MaterialListPosition(Connection& connection, bool hideTemplate, int matIndex) {
    return OpenMaterialList(connection, hideTemplate).FindPosition("MATINDEX=?", {matIndex});
}

} // namespace zb
