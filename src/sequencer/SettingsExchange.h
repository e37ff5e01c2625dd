// The settings exchanges: which request starts each read and write, which
// confirmation timer a write runs, which acknowledgement flag confirms it and
// which message reports its failure. One table serves every exchange.
#pragma once

#include <array>
#include <cstddef>

#include "protocol/KoralDecoder.h"
#include "resources/MessageIcon.h"

namespace koral {

enum class SettingsExchange : int {
    Clock,
    MemorySettings,
    MemoryClear,
    ModemOptions,
    ModemAlarms,
    Pin,
    Pap,
    AutoOff,
    DisplayFlags,
    DefaultPressure,
    PrintOptions,
    ExternalDevices,
    History,
    AlarmSignalling,
    PanelInfo,
    MemoryDownload,
};

constexpr std::size_t kExchangeCount = 16;

struct ExchangeRow {
    SettingsExchange exchange;
    // Some exchanges change with the firmware: below `firmwareGate` the
    // "Old" fields apply. 0 = no gate.
    int firmwareGate = 0;
    int firstRead = 0;  // 0: the exchange reads nothing
    int firstReadOld = 0;
    int loadOn = 0;  // reply after which the dialog's LoadFromPanel runs; 0: none
    int loadOnOld = 0;
    bool loadNeedsWaiting = false;  // LoadFromPanel only while the dialog is marked waiting
    int firstWrite = 0;             // 0: the exchange writes nothing
    int firstWriteOld = 0;
    int writeTextIndex = 0;  // m_textIndex a write starts with (2 for the PAP password)
    int timerId = 0;         // confirmation timer; 0: none
    int periodMs = 0;
    // The write's flag; the request whose reply sets it and stops the timer
    // is the one whose descriptor names this flag and notifies.
    int CKoralDecoder::*ackFlag = nullptr;
    int messageId = 0;  // failure message
    MessageIcon icon = MessageIcon::Warning;
    int messageIdModemOff = 0;  // failure message when the panel's modem support is off; 0: none
    MessageIcon iconModemOff = MessageIcon::Warning;
};

// Every exchange, indexed by its SettingsExchange value.
const std::array<ExchangeRow, kExchangeCount>& ExchangeTable();

const ExchangeRow& RowOf(SettingsExchange exchange);

// The exchange whose confirmation timer has this id; null when none.
const ExchangeRow* RowByTimer(int timerId);

// The exchange whose write is confirmed by this request's acknowledgement; null when none.
const ExchangeRow* RowByAckRequest(int request);

constexpr std::size_t IndexOf(SettingsExchange exchange) { return static_cast<std::size_t>(exchange); }

// First request of the read or write for a panel of this firmware; 0 when none.
int FirstRead(const ExchangeRow& row, int firmwareVersion);
int FirstWrite(const ExchangeRow& row, int firmwareVersion);
int LoadOn(const ExchangeRow& row, int firmwareVersion);

}  // namespace koral
