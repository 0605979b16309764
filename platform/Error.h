// Run-time errors carrying the numbers the error trap and the server's last-error
// members key on. Every failure below the editor surfaces as a RuntimeError.
#pragma once

#include <stdexcept>
#include <string>

namespace zb {

// Error numbers the system relies on by value.
enum ErrorNumber : int {
    ErrReturnWithoutGoSub = 3,
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscriptOutOfRange = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrSubNotDefined = 35,
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrBadFileMode = 54,
    ErrFileAlreadyOpen = 55,
    ErrDeviceIO = 57,
    ErrFileExists = 58,
    ErrDiskFull = 61,
    ErrInputPastEnd = 62,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrObjectNotSet = 91,
    ErrInvalidUseOfNull = 94,
    ErrControlArrayElement = 340,
    ErrInvalidPropertyValue = 380,
    ErrObjectDoesNotSupport = 438,
    ErrArgumentNotOptional = 449,
    ErrDialogCancelled = 32755,
    // Database engine numbers.
    ErrDbReserved = 3000,
    ErrDbNoCurrentRecord = 3021,
    ErrDbCouldNotFindFile = 3024,
    ErrDbFileLocked = 3045,          // could not use file; already in use
    ErrDbCouldNotLockFile = 3050,
    ErrDbNullInIndex = 3058,
    ErrDbCannotFindTable = 3078,     // cannot find the input table or query
    ErrDbSyntax = 3075,
    ErrDbDuplicateKey = 3022,
    ErrDbUpdateConflict = 3197,      // another user changed the same data
    ErrDbCouldNotSaveLocked = 3186,  // could not save; currently locked by another user
    ErrDbCouldNotReadLocked = 3187,  // could not read; currently locked by another user
    ErrDbCouldNotUpdateLocked = 3106,
    ErrDbTableLocked = 3260,         // could not update; currently locked
    ErrDbTooFewParameters = 3061,    // unknown column name
    ErrDbNotUpdatable = 3027,
    ErrDbItemNotFound = 3265,        // item cannot be found in the collection
    ErrDbDiskIO = 3043,
    ErrDbUnrecognizedFormat = 3343,
    ErrDbProviderNotFound = 3706,
    ErrDbOperationNotAllowed = 3219,
    ErrDbGeneric = 3146,
    ErrDbConnectionFailed = 3151,    // the database server cannot be reached, or the connection was lost
};

// The run-time's standard description of an error number ("Overflow" for 6).
// Unknown numbers give "Application-defined or object-defined error".
std::string StandardDescription(int number);

// True for the lock and access errors that the error trap retries silently
// (70 and the database engine's lock conflicts).
bool IsLockConflict(int number);

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(int number);
    RuntimeError(int number, std::string description, std::string source = {});

    int Number() const noexcept { return number_; }
    const std::string& Description() const noexcept { return description_; }
    const std::string& Source() const noexcept { return source_; }

private:
    int number_;
    std::string description_;
    std::string source_;
};

// Turns whatever a failing step threw into the run-time error the trap sees
// (std::bad_alloc -> 7, std::out_of_range -> 9, others -> 5 with their message).
RuntimeError ToRuntimeError(const std::exception& e);

} // namespace zb
