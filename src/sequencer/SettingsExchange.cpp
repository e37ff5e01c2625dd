#include "sequencer/SettingsExchange.h"

#include "protocol/Firmware.h"
#include "protocol/KoralRequest.h"
#include "protocol/RequestCatalogue.h"
#include "resources/StringTable.h"
#include "sequencer/SequencerIds.h"

namespace koral {
namespace {

using D = CKoralDecoder;
using E = SettingsExchange;

constexpr std::array<ExchangeRow, kExchangeCount> kExchanges{{
    {.exchange = E::Clock,
     .firstWrite = REQ_CLOCK_WRITE,
     .timerId = kClockConfirmTimerId,
     .periodMs = 6000,
     .ackFlag = &D::m_ackClock,
     .messageId = IDS_WRITE_CLOCK_FAILED},
    {.exchange = E::MemorySettings,
     .firstRead = REQ_MEMORY_INFO,
     .loadOn = REQ_MEMORY_INFO,
     .loadNeedsWaiting = true,
     .firstWrite = REQ_MEMORY_SET_1,
     .timerId = kMemorySettingsConfirmTimerId,
     .periodMs = 15000,
     .ackFlag = &D::m_ackMemorySettings,
     .messageId = IDS_WRITE_MEMORY_SETTINGS_FAILED},
    // The clear is confirmed by no reply: its wait window stays for the full period.
    {.exchange = E::MemoryClear,
     .firstWrite = REQ_MEMORY_CLEAR,
     .timerId = kMemoryClearConfirmTimerId,
     .periodMs = 15000,
     .ackFlag = &D::m_ackMemoryClear,
     .messageId = IDS_CLEAR_MEMORY_FAILED},
    {.exchange = E::ModemOptions,
     .firstRead = REQ_MODEM_OPTIONS_READ,
     .loadOn = REQ_MODEM_STATION_READ,
     .firstWrite = REQ_MODEM_OPTIONS_WRITE,
     .timerId = kModemOptionsConfirmTimerId,
     .periodMs = 15000,
     .ackFlag = &D::m_ackModemOptions,
     .messageId = IDS_WRITE_MODEM_OPTIONS_FAILED},
    {.exchange = E::ModemAlarms,
     .firstRead = REQ_MODEM_ALARM_READ,
     .loadOn = REQ_MODEM_REPEAT_READ,
     .firstWrite = REQ_MODEM_REPEAT_WRITE,
     .timerId = kModemAlarmsConfirmTimerId,
     .periodMs = 9000,
     .ackFlag = &D::m_ackModemAlarms,
     .messageId = IDS_WRITE_MODEM_ALARMS_FAILED},
    {.exchange = E::Pin,
     .firstWrite = REQ_PIN_WRITE,
     .timerId = kPinConfirmTimerId,
     .periodMs = 6000,
     .ackFlag = &D::m_ackPin,
     .messageId = IDS_WRITE_PIN_FAILED,
     .messageIdModemOff = IDS_MODEM_NOT_ENABLED_NOT_WRITTEN},
    // The PAP password is modem text 2.
    {.exchange = E::Pap,
     .firstWrite = REQ_MODEM_TEXT_WRITE,
     .writeTextIndex = 2,
     .timerId = kPapConfirmTimerId,
     .periodMs = 9000,
     .ackFlag = &D::m_ackPap,
     .messageId = IDS_WRITE_PAP_FAILED,
     .messageIdModemOff = IDS_MODEM_NOT_ENABLED_NOT_WRITTEN,
     .iconModemOff = MessageIcon::Information},
    {.exchange = E::AutoOff,
     .firstRead = REQ_AUTOOFF_READ,
     .loadOn = REQ_AUTOOFF_READ,
     .firstWrite = REQ_AUTOOFF_WRITE,
     .timerId = kAutoOffConfirmTimerId,
     .periodMs = 6000,
     .ackFlag = &D::m_ackAutoOff,
     .messageId = IDS_WRITE_AUTO_OFF_FAILED},
    {.exchange = E::DisplayFlags,
     .firstRead = REQ_DISPLAY_READ,
     .loadOn = REQ_DISPLAY_READ,
     .firstWrite = REQ_DISPLAY_WRITE,
     .timerId = kDisplayConfirmTimerId,
     .periodMs = 6000,
     .ackFlag = &D::m_ackDisplay,
     .messageId = IDS_WRITE_DISPLAY_FAILED},
    {.exchange = E::DefaultPressure,
     .firstRead = REQ_DEFPRESSURE_READ,
     .loadOn = REQ_DEFPRESSURE_READ,
     .loadNeedsWaiting = true,
     .firstWrite = REQ_DEFPRESSURE_WRITE,
     .timerId = kDefPressureConfirmTimerId,
     .periodMs = 6000,
     .ackFlag = &D::m_ackDefPressure,
     .messageId = IDS_WRITE_DEFAULT_PRESSURE_FAILED},
    // Without a print header the options read and write are the whole exchange.
    {.exchange = E::PrintOptions,
     .firmwareGate = kPrintHeaderFirmware,
     .firstRead = REQ_PRINT_READ,
     .firstReadOld = REQ_PRINT_READ,
     .loadOn = REQ_PRINT_HEADER_READ,
     .loadOnOld = REQ_PRINT_READ,
     .firstWrite = REQ_PRINT_HEADER_WRITE,
     .firstWriteOld = REQ_PRINT_WRITE,
     .timerId = kPrintConfirmTimerId,
     .periodMs = 10000,
     .ackFlag = &D::m_ackPrint,
     .messageId = IDS_WRITE_PRINT_FAILED},
    {.exchange = E::ExternalDevices,
     .firstRead = REQ_OUTPUTS_READ,
     .loadOn = REQ_OUTPUTS_READ,
     .firstWrite = REQ_OUTPUTS_WRITE,
     .timerId = kOutputsConfirmTimerId,
     .periodMs = 6000,
     .ackFlag = &D::m_ackOutputs,
     .messageId = IDS_WRITE_OUTPUTS_FAILED},
    {.exchange = E::History,
     .firstRead = REQ_HISTORY_READ,
     .loadOn = REQ_HISTORY_READ,
     .firstWrite = REQ_HISTORY_WRITE,
     .timerId = kHistoryConfirmTimerId,
     .periodMs = 6000,
     .ackFlag = &D::m_ackHistory,
     .messageId = IDS_WRITE_HISTORY_FAILED},
    {.exchange = E::AlarmSignalling,
     .firstRead = REQ_ALARM_LEVEL_READ,
     .loadOn = REQ_ALARM_DELAY_READ,
     .firstWrite = REQ_ALARM_DELAY_WRITE,
     .timerId = kAlarmsConfirmTimerId,
     .periodMs = 15000,
     .ackFlag = &D::m_ackAlarms,
     .messageId = IDS_WRITE_ALARMS_FAILED},
    // Read only; panels without the options read start at the barometer.
    {.exchange = E::PanelInfo,
     .firmwareGate = kModemFirmware,
     .firstRead = REQ_PANEL_OPTIONS,
     .firstReadOld = REQ_BARO_INFO,
     .loadOn = REQ_MEMORY_INFO,
     .loadOnOld = REQ_MEMORY_INFO,
     .loadNeedsWaiting = true},
    // The download reads the default pressure first; the memory window takes it from there.
    {.exchange = E::MemoryDownload, .firstRead = REQ_DEFPRESSURE_READ},
}};

constexpr bool TableIsInOrder() {
    for (std::size_t i = 0; i < kExchanges.size(); ++i) {
        if (IndexOf(kExchanges[i].exchange) != i) return false;
    }
    return true;
}
static_assert(TableIsInOrder(), "the exchange table is indexed by SettingsExchange");

bool IsOld(const ExchangeRow& row, int firmwareVersion) {
    return row.firmwareGate != 0 && firmwareVersion < row.firmwareGate;
}

}  // namespace

const std::array<ExchangeRow, kExchangeCount>& ExchangeTable() { return kExchanges; }

const ExchangeRow& RowOf(SettingsExchange exchange) { return kExchanges[IndexOf(exchange)]; }

const ExchangeRow* RowByTimer(int timerId) {
    if (timerId == 0) return nullptr;
    for (const ExchangeRow& row : kExchanges) {
        if (row.timerId == timerId) return &row;
    }
    return nullptr;
}

// The request's descriptor says which write's flag its reply sets.
const ExchangeRow* RowByAckRequest(int request) {
    const RequestDescriptor& d = DescriptorOf(request);
    if (!d.notifies || d.ackFlag == nullptr) return nullptr;
    for (const ExchangeRow& row : kExchanges) {
        if (row.ackFlag == d.ackFlag) return &row;
    }
    return nullptr;
}

int FirstRead(const ExchangeRow& row, int firmwareVersion) {
    return IsOld(row, firmwareVersion) ? row.firstReadOld : row.firstRead;
}

int FirstWrite(const ExchangeRow& row, int firmwareVersion) {
    return IsOld(row, firmwareVersion) ? row.firstWriteOld : row.firstWrite;
}

int LoadOn(const ExchangeRow& row, int firmwareVersion) {
    return IsOld(row, firmwareVersion) ? row.loadOnOld : row.loadOn;
}

}  // namespace koral
