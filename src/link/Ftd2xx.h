// A thin wrapper of the USB-serial chip library: loads it at run time, keeps
// its entry points and the open device, and serialises the calls on the
// device with a lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "link/D2xxApi.h"
#include "link/LineSettings.h"

namespace koral {

// The library loaded when no other name is given.
constexpr const char* kD2xxLibraryName = "libftd2xx.so";

class CFtd2xx {
public:
    // `libraryName` is handed to dlopen as it is: a bare name is searched
    // along the library path, a name with a slash is a path.
    explicit CFtd2xx(std::string libraryName = kD2xxLibraryName);
    ~CFtd2xx();

    CFtd2xx(const CFtd2xx&) = delete;
    CFtd2xx& operator=(const CFtd2xx&) = delete;

    // Each operation returns 0 on success and otherwise a non-zero number: a
    // status of the library, ERROR_INVALID_HANDLE when it needs a device and
    // none is open, ERROR_TIMEOUT for a transfer cut short.

    // Loads the library unless it is loaded. It is accepted only when all
    // nineteen entry points resolve (ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND).
    int Load();

    // Opens the first free device matching `spec`: a description, optionally
    // followed by a slash and a serial number. Both must match exactly, case
    // included; records that some program holds open are skipped; the first
    // match in the library's list order wins. ERROR_FILE_NOT_FOUND when none
    // matches. The device is prepared with event characters off, both buffers
    // purged and DTR and RTS raised.
    int OpenBySpec(const std::string& spec);

    // Drops DTR and RTS and closes the device; with `unload` also releases
    // the library. When the library refuses to close the device, its status
    // is returned and the handle kept.
    int Close(bool unload);

    // Baud rate, 7 or 8 data bits, parity, stop bits and flow control 1 or 2;
    // other values give ERROR_INVALID_PARAMETER.
    int SetLine(const LineSettings& settings);

    // Transfer `count` bytes within `timeoutMs`; fewer gives ERROR_TIMEOUT and
    // sets `count` (Read) to what arrived. The lock is held for the whole call.
    int Read(int& count, std::uint8_t* buffer, int timeoutMs);
    int Write(int count, const std::uint8_t* buffer, int timeoutMs);

    // Appends the serial number of every attached device that has one, in
    // list order, whatever its description; then releases the library.
    // False when the list could not be taken (nothing is appended then).
    bool ListSerialNumbers(std::vector<std::string>& serialNumbers);

    bool IsLoaded() const { return m_hLibrary != nullptr; }
    bool IsDeviceOpen() const;

protected:
    struct EntryPoints {
        d2xx::PFN_FT_ListDevices FT_ListDevices = nullptr;
        d2xx::PFN_FT_CreateDeviceInfoList FT_CreateDeviceInfoList = nullptr;
        d2xx::PFN_FT_GetDeviceInfoList FT_GetDeviceInfoList = nullptr;
        d2xx::PFN_FT_Open FT_Open = nullptr;
        d2xx::PFN_FT_OpenEx FT_OpenEx = nullptr;
        d2xx::PFN_FT_Close FT_Close = nullptr;
        d2xx::PFN_FT_Purge FT_Purge = nullptr;
        d2xx::PFN_FT_Read FT_Read = nullptr;
        d2xx::PFN_FT_Write FT_Write = nullptr;
        d2xx::PFN_FT_SetTimeouts FT_SetTimeouts = nullptr;
        d2xx::PFN_FT_SetChars FT_SetChars = nullptr;
        d2xx::PFN_FT_SetBaudRate FT_SetBaudRate = nullptr;
        d2xx::PFN_FT_SetDataCharacteristics FT_SetDataCharacteristics = nullptr;
        d2xx::PFN_FT_SetFlowControl FT_SetFlowControl = nullptr;
        d2xx::PFN_FT_SetDtr FT_SetDtr = nullptr;
        d2xx::PFN_FT_ClrDtr FT_ClrDtr = nullptr;
        d2xx::PFN_FT_SetRts FT_SetRts = nullptr;
        d2xx::PFN_FT_ClrRts FT_ClrRts = nullptr;
        d2xx::PFN_FT_GetDeviceInfo FT_GetDeviceInfo = nullptr;
    };

    // Guards the device handle and the time limits.
    mutable std::mutex m_lock;
    void* m_hLibrary = nullptr;
    EntryPoints m_entry;
    d2xx::FT_HANDLE m_hDevice = nullptr;
    int m_readTimeout = 0;
    int m_writeTimeout = 0;

private:
    void Unload();
    // Takes the library's device list; false when a call fails.
    bool ReadDeviceList(std::vector<d2xx::FT_DEVICE_LIST_INFO_NODE>& records, int& error);
    // Under the lock: sets the limit of one direction when it changed.
    int ApplyTimeoutLocked(int& remembered, int wanted);

    std::string m_libraryName;
};

}  // namespace koral
