// Our own declarations of the USB-serial chip library's C interface, as far
// as the program uses it, for this platform: numeric fields and counts are 32
// bits wide, the device handle is a pointer. The test library in
// tests/link/d2xx implements the same functions from these declarations.
#pragma once

#include <cstdint>

namespace koral::d2xx {

using FT_HANDLE = void*;
using FT_STATUS = std::uint32_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using USHORT = std::uint16_t;
using UCHAR = std::uint8_t;

// Status values: 0 is success, anything else a failure the program does not
// distinguish. The named ones are those the test library reports.
constexpr FT_STATUS FT_OK = 0;
constexpr FT_STATUS FT_INVALID_HANDLE = 1;
constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
constexpr FT_STATUS FT_IO_ERROR = 4;
constexpr FT_STATUS FT_INVALID_PARAMETER = 6;

constexpr DWORD FT_OPEN_BY_LOCATION = 4;
constexpr ULONG FT_PURGE_RX = 1;
constexpr ULONG FT_PURGE_TX = 2;
constexpr UCHAR FT_BITS_7 = 7;
constexpr UCHAR FT_BITS_8 = 8;
constexpr UCHAR FT_STOP_BITS_1 = 0;
constexpr UCHAR FT_STOP_BITS_2 = 2;
constexpr UCHAR FT_PARITY_NONE = 0;
constexpr UCHAR FT_PARITY_ODD = 1;
constexpr UCHAR FT_PARITY_EVEN = 2;
constexpr USHORT FT_FLOW_NONE = 0x0000;
constexpr USHORT FT_FLOW_RTS_CTS = 0x0100;

// One record of the device list. Neither text is guaranteed to end in a
// zero byte when it fills its field.
struct FT_DEVICE_LIST_INFO_NODE {
    ULONG Flags;
    ULONG Type;
    ULONG ID;
    DWORD LocId;
    char SerialNumber[16];
    char Description[64];
    FT_HANDLE ftHandle;  // non-null while some program has the device open
};

// The nineteen entry points, in the order the wrapper resolves them.
extern "C" {
using PFN_FT_ListDevices = FT_STATUS (*)(void* arg1, void* arg2, DWORD flags);
using PFN_FT_CreateDeviceInfoList = FT_STATUS (*)(DWORD* count);
using PFN_FT_GetDeviceInfoList = FT_STATUS (*)(FT_DEVICE_LIST_INFO_NODE* records, DWORD* count);
using PFN_FT_Open = FT_STATUS (*)(int deviceNumber, FT_HANDLE* handle);
using PFN_FT_OpenEx = FT_STATUS (*)(void* arg, DWORD flags, FT_HANDLE* handle);
using PFN_FT_Close = FT_STATUS (*)(FT_HANDLE handle);
using PFN_FT_Purge = FT_STATUS (*)(FT_HANDLE handle, ULONG mask);
using PFN_FT_Read = FT_STATUS (*)(FT_HANDLE handle, void* buffer, DWORD count, DWORD* read);
using PFN_FT_Write = FT_STATUS (*)(FT_HANDLE handle, void* buffer, DWORD count, DWORD* written);
using PFN_FT_SetTimeouts = FT_STATUS (*)(FT_HANDLE handle, ULONG readMs, ULONG writeMs);
using PFN_FT_SetChars = FT_STATUS (*)(FT_HANDLE handle, UCHAR eventChar, UCHAR eventEnabled, UCHAR errorChar,
                                      UCHAR errorEnabled);
using PFN_FT_SetBaudRate = FT_STATUS (*)(FT_HANDLE handle, ULONG baudRate);
using PFN_FT_SetDataCharacteristics = FT_STATUS (*)(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity);
using PFN_FT_SetFlowControl = FT_STATUS (*)(FT_HANDLE handle, USHORT flow, UCHAR xon, UCHAR xoff);
using PFN_FT_SetDtr = FT_STATUS (*)(FT_HANDLE handle);
using PFN_FT_ClrDtr = FT_STATUS (*)(FT_HANDLE handle);
using PFN_FT_SetRts = FT_STATUS (*)(FT_HANDLE handle);
using PFN_FT_ClrRts = FT_STATUS (*)(FT_HANDLE handle);
using PFN_FT_GetDeviceInfo = FT_STATUS (*)(FT_HANDLE handle, ULONG* type, DWORD* id, char* serialNumber,
                                           char* description, void* reserved);
}

}  // namespace koral::d2xx
