// FileExists as both programs use it: with "*" or "?" in the name, whether a listing of the
// pattern finds a file; otherwise whether the entry's date can be read. The last component is
// matched without regard to letter case (as on the system the files come from). Any failure
// answers false. Thread affinity: none.
#pragma once

#include <string>

namespace zb {

bool FileExists(const std::string& path) noexcept;

} // namespace zb
