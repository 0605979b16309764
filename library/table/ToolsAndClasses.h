// The rules for the names of tools and classes and for new class indexes, shared by the
// commands that add and delete them.
//
// A name is kept as typed with leading and trailing blanks and control characters (codes 32
// and below) removed (TrimText); it holds 1 to 25 characters. Two names are the same when they
// are equal after that trimming without regard to the letter case of A to Z, as the library
// file compares them.
//
// Thread affinity: none; pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

inline constexpr std::size_t kMaxItemNameLength = 25;

// Why a name (already trimmed) cannot be a tool's or class's name: a control character inside
// it (a tab or line break would split it in the command channel's "set tool" and in printed
// reports) or more than 25 characters. Nothing for an acceptable or an empty name (an empty
// name ends the command without a message).
std::optional<std::string> ItemNameFault(std::string_view trimmed);

// Whether two names are the same name.
bool SameItemName(std::string_view a, std::string_view b);

// The tools of the template material that cannot be deleted there: "hss", "carbide",
// "ceramic", "spade blade", "oil drill", "nitride", "cobalt" (in any letter case, trimmed).
bool IsBuiltInTool(std::string_view name);

// The smallest class index from 1 to 100 that is not used; nothing when all 100 are.
std::optional<int> FreeClassIndex(const std::vector<int>& used);

} // namespace zb
