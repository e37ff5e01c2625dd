// The data interface for other programs speaks the shape of a dynamic data
// exchange management library: an instance with one callback, string handles
// for service, topic and item names, data handles for the answers and the
// transaction types the callback is called with. The server (CDDE) is written
// against IDdeml only; the layer behind it is in-process (CDdeLayer, the tests)
// or carries the same transactions over the session bus.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace koral {

using DWORD = std::uint32_t;
using UINT = std::uint32_t;

// A string handle: equal texts have equal handles while any holder keeps
// them. 0 is no string.
enum class HSZ : std::uint32_t {};
// A data handle, or the TRUE/FALSE answer of a transaction that gives no data.
enum class HDDEDATA : std::uintptr_t {};
// A conversation between one client and the server.
enum class HCONV : std::uint32_t {};

inline constexpr HSZ kNoString{0};
inline constexpr HDDEDATA kDdeFalse{0};
inline constexpr HDDEDATA kDdeTrue{1};

// The pair list of a wildcard connect: (service, topic), ended by a zero pair.
struct HSZPAIR {
    HSZ hszSvc;
    HSZ hszTopic;
};

// Transaction types the callback is called with.
enum : UINT {
    XTYP_ERROR = 1,
    XTYP_ADVDATA,
    XTYP_ADVREQ,
    XTYP_ADVSTART,
    XTYP_ADVSTOP,
    XTYP_EXECUTE,
    XTYP_CONNECT,
    XTYP_CONNECT_CONFIRM,
    XTYP_DISCONNECT,
    XTYP_POKE,
    XTYP_REGISTER,
    XTYP_REQUEST,
    XTYP_UNREGISTER,
    XTYP_WILDCONNECT,
};

// Clipboard format of plain text with a terminating 0 (UTF-8 on this layer).
inline constexpr UINT CF_TEXT = 1;

// DdeInitialize flags: a standard server that refuses execute and poke
// transactions and is not told about other servers coming and going.
enum : DWORD {
    CBF_FAIL_EXECUTES = 0x00008000,
    CBF_FAIL_POKES = 0x00010000,
    CBF_SKIP_REGISTRATIONS = 0x00080000,
    CBF_SKIP_UNREGISTRATIONS = 0x00100000,
};

// DdeNameService commands.
enum : UINT {
    DNS_REGISTER = 0x0001,
    DNS_UNREGISTER = 0x0002,
};

// DdeInitialize results.
enum : UINT {
    DMLERR_NO_ERROR = 0,
    DMLERR_DLL_USAGE = 0x4004,
    DMLERR_INVALIDPARAMETER = 0x4006,
    DMLERR_SYS_ERROR = 0x400f,
};

// Texts of string handles. The layer keeps every text as UTF-8.
inline constexpr int CP_UTF8 = 65001;

// The callback of an instance: the transaction type, the format, the
// conversation, two string handles (topic and service or item, by type), a
// data handle and two numbers. It is bound to its server when the instance is
// created, so no global pointer is needed to find the server again.
using PFNCALLBACK = std::function<HDDEDATA(UINT uType, UINT uFmt, HCONV hconv, HSZ hsz1, HSZ hsz2, HDDEDATA hdata,
                                           std::uintptr_t dwData1, std::uintptr_t dwData2)>;

class IDdeml {
public:
    virtual ~IDdeml() = default;

    // Creates an instance; *pidInst must be 0 and receives its identifier.
    virtual UINT DdeInitialize(DWORD* pidInst, PFNCALLBACK pfnCallback, DWORD afCmd, DWORD ulRes) = 0;
    // Ends the instance: its names, conversations, strings and data go.
    virtual bool DdeUninitialize(DWORD idInst) = 0;
    virtual HSZ DdeCreateStringHandle(DWORD idInst, std::string_view text, int codePage) = 0;
    virtual bool DdeFreeStringHandle(DWORD idInst, HSZ hsz) = 0;
    // Registers (DNS_REGISTER) or unregisters (DNS_UNREGISTER; hsz1 0 = all
    // of the instance's) a service name. Non-zero on success.
    virtual HDDEDATA DdeNameService(DWORD idInst, HSZ hsz1, HSZ hsz2, UINT afCmd) = 0;
    // Tells the advise loops of a topic and item that the data changed; a 0
    // topic or item stands for all of them.
    virtual bool DdePostAdvise(DWORD idInst, HSZ hszTopic, HSZ hszItem) = 0;
    // A data handle holding `cb` bytes of pSrc from cbOff, answering hszItem in
    // format wFmt. The layer frees it once it has delivered the answer.
    virtual HDDEDATA DdeCreateDataHandle(DWORD idInst, const void* pSrc, DWORD cb, DWORD cbOff, HSZ hszItem, UINT wFmt,
                                         UINT afCmd) = 0;
};

}  // namespace koral
