// The system folders and configuration roots, every one redirectable by environment
// variables so that tests and several installations never touch each other or the
// real home folder:
//
//   ZELBRIN_ROOT          one folder standing in for all roots below (config/, windows/, tmp/)
//   ZELBRIN_CONFIG_DIR    per-user configuration root     (default $XDG_CONFIG_HOME/zelbrin)
//   ZELBRIN_MACHINE_DIR   machine configuration root      (default <config root>/machine)
//   ZELBRIN_WINDOWS_DIR   what the system calls the Windows folder (default <config root>/windows)
//   ZELBRIN_SYSTEM_DIR    the system folder               (default <windows folder>/system)
//   ZELBRIN_TEMP_DIR      the temporary folder            (default $TMPDIR or /tmp)
//
// Every folder is answered with a final "/".
#pragma once

#include <string>

namespace zb {

std::string ConfigFolder();   // per-user configuration root (registry hive of the current user, app settings)
std::string MachineFolder();  // machine configuration root (registry hive of the local machine)
std::string WindowsFolder();  // holds QPX.INI
std::string SystemFolder();
std::string TempFolder();

// The folder and full path of the running executable (or of the shared library that
// contains `address`, when given), with a final "/" on the folder.
std::string ExecutableFolder();
std::string ExecutablePath();
std::string ModulePathOf(const void* address);

// The current working folder with a final "/".
std::string CurrentFolder();
bool SetCurrentFolder(const std::string& folder);

} // namespace zb
