/*
 * Late binding for hosts written in C: the shared library registered for a programmatic
 * identifier, loaded. The host then finds the library's exported functions with dlsym.
 * Implemented in Automation.cpp (the registrations are those of Automation.h).
 */
#ifndef ZELBRIN_AUTOMATION_C_H
#define ZELBRIN_AUTOMATION_C_H

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the library registered for prog_id (the current user's registration, then the
 * machine's) and stores its dlopen handle in *module; the library stays loaded. Answers 0, or
 * 7 when the identifier is not registered and 8 when the library cannot be loaded. */
int zb_load_registered_library(void **module, const char *prog_id);

#ifdef __cplusplus
}
#endif

#endif
