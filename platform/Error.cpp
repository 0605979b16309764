/*
 * Turns error numbers into the run-time's standard descriptions, marks the lock conflicts that the
 * trap retries, and builds RuntimeError values. It also maps standard library exceptions onto
 * those numbers. Each RuntimeError keeps its number, description and source, and its what() text
 * matches the description.
 */
#include "platform/Error.h"

#include <new>
#include <unordered_map>

namespace zb {

// The table is a function-local static, built once on the first call; C++ makes that first
// construction thread-safe. It only knows the numbers listed here: 3265, for example, is in the
// header's enum but has no entry, so it gets the fallback text.
std::string StandardDescription(int number) {
    static const std::unordered_map<int, const char*> texts = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {10, "This array is fixed or temporarily locked"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {28, "Out of stack space"},
        {35, "Sub or Function not defined"},
        {48, "Error in loading DLL"},
        {51, "Internal error"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {92, "For loop not initialized"},
        {94, "Invalid use of Null"},
        {340, "Control array element does not exist"},
        {380, "Invalid property value"},
        {429, "Component can't create object"},
        {438, "Object doesn't support this property or method"},
        {449, "Argument not optional"},
        {482, "Printer error"},
        {32755, "Dialog cancelled"},
        {3000, "Reserved error; there is no message for this error."},
        {3021, "Either BOF or EOF is True, or the current record has been deleted."},
        {3022, "The changes you requested to the table were not successful because they would create "
               "duplicate values in the index, primary key, or relationship."},
        {3024, "Could not find file."},
        {3027, "Cannot update. Database or object is read-only."},
        {3043, "Disk or network error."},
        {3045, "Could not use the file; file already in use."},
        {3050, "Could not lock file."},
        {3058, "Index or primary key cannot contain a Null value."},
        {3061, "Too few parameters."},
        {3075, "Syntax error in query expression."},
        {3078, "The database engine cannot find the input table or query. Make sure it exists and that its "
               "name is spelled correctly."},
        {3106, "Could not update; currently locked by another session on this machine."},
        {3146, "ODBC--call failed."},
        {3151, "ODBC--connection to the database failed."},
        {3186, "Could not save; currently locked by another user."},
        {3187, "Could not read; currently locked by another user."},
        {3197, "The database engine stopped the process because you and another user are attempting to "
               "change the same data at the same time."},
        {3219, "Invalid operation."},
        {3260, "Could not update; currently locked by another user."},
        {3343, "Unrecognized database format."},
        {3706, "Provider cannot be found. It may not be properly installed."},
    };
    auto it = texts.find(number);
    // The found const char* is copied into the returned std::string.
    return it != texts.end() ? it->second : "Application-defined or object-defined error";
}

// Only 70 and four engine lock numbers count; 3045, 3050 and 3197 are not retried silently and
// reach the error trap.
bool IsLockConflict(int number) {
    switch (number) {
    case 70:
    case 3106:
    case 3186:
    case 3187:
    case 3260:
        return true;
    default:
        return false;
    }
}

// Delegates with the standard text, leaving the source empty.
RuntimeError::RuntimeError(int number) : RuntimeError(number, StandardDescription(number)) {}

// The base class is built first and copies the description for what(), so moving it into
// description_ afterwards leaves that copy intact.
RuntimeError::RuntimeError(int number, std::string description, std::string source)
    : std::runtime_error(description), number_(number), description_(std::move(description)),
      source_(std::move(source)) {}

// A RuntimeError is checked first and returned as a copy, keeping its number and source. Other
// types are matched by dynamic_cast in order, and anything unmatched becomes error 5. For example,
// std::invalid_argument("bad") gives 5 with "Invalid procedure call or argument: bad".
RuntimeError ToRuntimeError(const std::exception& e) {
    if (auto* rt = dynamic_cast<const RuntimeError*>(&e)) return *rt;
    if (dynamic_cast<const std::bad_alloc*>(&e)) return RuntimeError(ErrOutOfMemory);
    if (dynamic_cast<const std::out_of_range*>(&e)) return RuntimeError(ErrSubscriptOutOfRange);
    if (dynamic_cast<const std::overflow_error*>(&e)) return RuntimeError(ErrOverflow);
    return RuntimeError(ErrInvalidCall, StandardDescription(ErrInvalidCall) + ": " + e.what());
}

} // namespace zb
