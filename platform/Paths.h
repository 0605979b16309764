// POSIX paths. The folder separator is "/" and folders keep their case; file names that
// the system names in a fixed case (settings.ini, material.mdb, zelbrin.txt, QPX.INI, ...)
// are found in their folder without regard to letter case.
#pragma once

#include <string>
#include <string_view>

namespace zb {

// "\" separators (old settings files) turned into "/".
std::string ToPosixSeparators(std::string_view path);

// The path of an existing entry whose last component matches without regard to case;
// the exact name wins when it exists; the path as given when nothing matches.
std::string FindNoCase(std::string_view path);

// Folder and name joined the way the system does (no separator added), then found
// regardless of case: JoinNoCase("/data/", "MATERIAL.MDB").
std::string JoinNoCase(std::string_view folder, std::string_view name);

bool PathExists(std::string_view path);   // file or folder
bool IsRegularFile(std::string_view path);
bool IsDirectory(std::string_view path);

// Creates a folder and its parents; answers false on failure.
bool MakeFolders(std::string_view folder);

// Whole-file helpers; ReadTextFile answers false when the file cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);
// Writes through a temporary file renamed into place.
bool WriteFileAtomic(const std::string& path, std::string_view content);

} // namespace zb
