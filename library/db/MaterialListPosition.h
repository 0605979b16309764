// Where a material stands in the material list (OpenMaterialList), found from the list's key
// set and one statement instead of reading the list's rows one by one, so that the editor can
// go to a material it has just added without reading every row of a large library.
//
// Thread affinity: the connection's.
#pragma once

#include "library/db/Database.h"

#include <optional>

namespace zb {

// The position (from 0) of the material with this MATINDEX in the material list as the library
// holds it now, that is in a list opened or requeried just before with the same hideTemplate;
// none when the list does not show the material. Throws RuntimeError when the library cannot
// be read.
std::optional<int> MaterialListPosition(Connection& connection, bool hideTemplate, int matIndex);

} // namespace zb
