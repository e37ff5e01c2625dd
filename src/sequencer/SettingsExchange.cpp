#include "sequencer/SettingsExchange.h"

#include "protocol/KoralRequest.h"
#include "sequencer/SequencerIds.h"

namespace koral {
namespace {

using D = CKoralDecoder;
using E = SettingsExchange;
constexpr MessageIcon W = MessageIcon::Warning;
constexpr MessageIcon I = MessageIcon::Information;

// clang-format off
constexpr std::array<ExchangeRow, kExchangeCount> kExchanges{{
//   exchange              gate  read                    readOld        loadOn                  loadOnOld        wait   write                    writeOld          text timer                           period ack flag                 ack request                   message                         icon modem-off message  icon
    {E::Clock,              0,   0,                      0,             0,                      0,               false, REQ_CLOCK_WRITE,         0,                0, kClockConfirmTimerId,          6000,  &D::m_ackClock,          REQ_CLOCK_WRITE,              kStrClockWriteFailed,           W,   0,                   W},
    {E::MemorySettings,     0,   REQ_MEMORY_INFO,        0,             REQ_MEMORY_INFO,        0,               true,  REQ_MEMORY_SET_1,        0,                0, kMemorySettingsConfirmTimerId, 15000, &D::m_ackMemorySettings, REQ_MEMORY_APPLY,            kStrMemorySettingsWriteFailed,  W,   0,                   W},
    {E::MemoryClear,        0,   0,                      0,             0,                      0,               false, REQ_MEMORY_CLEAR,        0,                0, kMemoryClearConfirmTimerId,    15000, &D::m_ackMemoryClear,    0,                            kStrMemoryClearFailed,          W,   0,                   W},
    {E::ModemOptions,       0,   REQ_MODEM_OPTIONS_READ, 0,             REQ_MODEM_STATION_READ, 0,               false, REQ_MODEM_OPTIONS_WRITE, 0,                0, kModemOptionsConfirmTimerId,   15000, &D::m_ackModemOptions,   REQ_MODEM_STATION_WRITE,      kStrModemOptionsWriteFailed,    W,   0,                   W},
    {E::ModemAlarms,        0,   REQ_MODEM_ALARM_READ,   0,             REQ_MODEM_REPEAT_READ,  0,               false, REQ_MODEM_REPEAT_WRITE,  0,                0, kModemAlarmsConfirmTimerId,    9000,  &D::m_ackModemAlarms,    REQ_MODEM_ALARM_FLAGS_WRITE,  kStrModemAlarmsWriteFailed,     W,   0,                   W},
    {E::Pin,                0,   0,                      0,             0,                      0,               false, REQ_PIN_WRITE,           0,                0, kPinConfirmTimerId,            6000,  &D::m_ackPin,            REQ_PIN_WRITE,                kStrPinWriteFailed,             W,   kStrModemSupportOff, W},
    {E::Pap,                0,   0,                      0,             0,                      0,               false, REQ_MODEM_TEXT_WRITE,    0,                2, kPapConfirmTimerId,            9000,  &D::m_ackPap,            REQ_MODEM_TEXT_WRITE,         kStrPapWriteFailed,             W,   kStrModemSupportOff, I},
    {E::AutoOff,            0,   REQ_AUTOOFF_READ,       0,             REQ_AUTOOFF_READ,       0,               false, REQ_AUTOOFF_WRITE,       0,                0, kAutoOffConfirmTimerId,        6000,  &D::m_ackAutoOff,        REQ_AUTOOFF_WRITE,            kStrAutoOffWriteFailed,         W,   0,                   W},
    {E::DisplayFlags,       0,   REQ_DISPLAY_READ,       0,             REQ_DISPLAY_READ,       0,               false, REQ_DISPLAY_WRITE,       0,                0, kDisplayConfirmTimerId,        6000,  &D::m_ackDisplay,        REQ_DISPLAY_WRITE,            kStrDisplayWriteFailed,         W,   0,                   W},
    {E::DefaultPressure,    0,   REQ_DEFPRESSURE_READ,   0,             REQ_DEFPRESSURE_READ,   0,               true,  REQ_DEFPRESSURE_WRITE,   0,                0, kDefPressureConfirmTimerId,    6000,  &D::m_ackDefPressure,    REQ_DEFPRESSURE_WRITE,        kStrDefPressureWriteFailed,     W,   0,                   W},
    {E::PrintOptions,       206, REQ_PRINT_READ,         REQ_PRINT_READ, REQ_PRINT_HEADER_READ, REQ_PRINT_READ,  false, REQ_PRINT_HEADER_WRITE,  REQ_PRINT_WRITE,  0, kPrintConfirmTimerId,          10000, &D::m_ackPrint,          REQ_PRINT_WRITE,              kStrPrintWriteFailed,           W,   0,                   W},
    {E::ExternalDevices,    0,   REQ_OUTPUTS_READ,       0,             REQ_OUTPUTS_READ,       0,               false, REQ_OUTPUTS_WRITE,       0,                0, kOutputsConfirmTimerId,        6000,  &D::m_ackOutputs,        REQ_OUTPUTS_APPLY,            kStrOutputsWriteFailed,         W,   0,                   W},
    {E::History,            0,   REQ_HISTORY_READ,       0,             REQ_HISTORY_READ,       0,               false, REQ_HISTORY_WRITE,       0,                0, kHistoryConfirmTimerId,        6000,  &D::m_ackHistory,        REQ_HISTORY_WRITE,            kStrHistoryWriteFailed,         W,   0,                   W},
    {E::AlarmSignalling,    0,   REQ_ALARM_LEVEL_READ,   0,             REQ_ALARM_DELAY_READ,   0,               false, REQ_ALARM_DELAY_WRITE,   0,                0, kAlarmsConfirmTimerId,         15000, &D::m_ackAlarms,         REQ_ALARM_FLAGS_WRITE,        kStrAlarmsWriteFailed,          W,   0,                   W},
    {E::PanelInfo,          124, REQ_PANEL_OPTIONS,      REQ_BARO_INFO, REQ_MEMORY_INFO,        REQ_MEMORY_INFO, true,  0,                       0,                0, 0,                             0,     nullptr,                 0,                            0,                              W,   0,                   W},
    {E::MemoryDownload,     0,   REQ_DEFPRESSURE_READ,   0,             0,                      0,               false, 0,                       0,                0, 0,                             0,     nullptr,                 0,                            0,                              W,   0,                   W},
}};
// clang-format on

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

const ExchangeRow* RowByAckRequest(int request) {
    if (request == 0) return nullptr;
    for (const ExchangeRow& row : kExchanges) {
        if (row.ackRequest == request) return &row;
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
