// A serial device the user may not open: on this system serial devices
// belong to the group "dialout", and a user outside it gets EACCES. The
// window then says what to do besides the generic message.
#pragma once

namespace koral {

// True when `error` (a system error number from opening a device) means the
// user lacks the permission, not that the device is missing or busy.
bool IsPermissionError(int error);

}  // namespace koral
