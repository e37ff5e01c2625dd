/*
 * Classifies an error number as EACCES or EPERM, nothing else.
 */
#include "app/PortPermission.h"

#include <cerrno>

namespace koral {

bool IsPermissionError(int error) { return error == EACCES || error == EPERM; }

}  // namespace koral
