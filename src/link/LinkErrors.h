// Error numbers of the device link. Line operations return 0 for success and
// otherwise a non-zero number: the system's errno value for the serial port,
// the library's status for the USB port, or one of these named numbers.
#pragma once

namespace koral {

// No device matches (USB opening by description and serial number; also the
// errno value ENOENT of a COM number that resolves to no device).
constexpr int ERROR_FILE_NOT_FOUND = 2;
// An operation that needs an open device was called while none is open.
constexpr int ERROR_INVALID_HANDLE = 6;
// A line setting or time limit outside the accepted values.
constexpr int ERROR_INVALID_PARAMETER = 87;
// The USB library could not be loaded.
constexpr int ERROR_MOD_NOT_FOUND = 126;
// The USB library lacks one of the entry points the program needs.
constexpr int ERROR_PROC_NOT_FOUND = 127;
// A read or write ran out of time before the requested count was transferred.
constexpr int ERROR_TIMEOUT = 1460;

}  // namespace koral
