/*
 * Maps the request just answered to the next one to send, from that request, the panel's decoded
 * state and, for settings, the counters the caller passes in. Polling runs a fixed cycle from
 * panel ident through probe info, clock, measurements and one calibration date to pressure and
 * back. Steps are skipped by firmware version and probe flags. Settings sequences repeat a request
 * while their counters show items or chunks remaining, then move on. A result of 0 tells the
 * caller the request belongs to neither table.
 */
#include "sequencer/NextRequest.h"

#include "protocol/Firmware.h"
#include "protocol/KoralRequest.h"

namespace koral {
int NextPollingRequest(int answered, const CKoralDecoder& panel) {
    const int v = panel.m_firmwareVersion;
    // Firmware older than kProbeFlagsFirmware gets every probe step, whatever the support flags
    // say.
    const bool fullCycle = v < kProbeFlagsFirmware;
    // Each row falls through to the rule of the next request when its own
    // request is not wanted.
    switch (answered) {
        case REQ_PANEL_IDENT: return (fullCycle || panel.m_asterSupported) ? REQ_ASTER_INFO : REQ_CLOCK_READ;
        case REQ_ASTER_INFO: return REQ_CLOCK_READ;
        // Example: newer firmware with Borea supported and Aster not: clock read skips Aster
        // measure and falls to Borea info.
        case REQ_CLOCK_READ:
            if (!panel.m_asterAbsent && (fullCycle || panel.m_asterSupported)) return REQ_ASTER_MEASURE;
            [[fallthrough]];
        case REQ_ASTER_MEASURE:
            if (fullCycle || panel.m_boreaSupported) return REQ_BOREA_INFO;
            [[fallthrough]];
        case REQ_BOREA_INFO:
            if (fullCycle || (panel.m_boreaSupported && !panel.m_boreaAbsent)) return REQ_BOREA_MEASURE;
            [[fallthrough]];
        case REQ_BOREA_MEASURE:
            // At most one calibration date is read, Aster's when both probes are supported; with
            // neither, the cycle goes straight to pressure.
            if (panel.m_asterSupported) return REQ_ASTER_CALDATE;
            if (panel.m_boreaSupported) return REQ_BOREA_CALDATE;
            [[fallthrough]];
        case REQ_ASTER_CALDATE:
        case REQ_BOREA_CALDATE: return v < kExtendedPressureFirmware ? REQ_PRESSURE : REQ_PRESSURE_EXT;
        case REQ_PRESSURE:
        // Either pressure form closes the cycle back at panel ident.
        case REQ_PRESSURE_EXT: return REQ_PANEL_IDENT;
        default: return 0;
    }
}

int NextSettingsRequest(int answered, CSequenceCounters& c, const CKoralDecoder& panel) {
    switch (answered) {
        // Panel information.
        case REQ_PANEL_OPTIONS: return REQ_BARO_INFO;
        case REQ_BARO_INFO: return REQ_MEMORY_INFO;

        // Memory settings write.
        case REQ_MEMORY_SET_1: return REQ_MEMORY_SET_2;
        case REQ_MEMORY_SET_2: return REQ_MEMORY_APPLY;

        // Modem options read: options, four numbers, address, port, two texts, station.
        case REQ_MODEM_OPTIONS_READ: c.m_numberIndex = 0; return REQ_MODEM_NUMBER_READ;
        case REQ_MODEM_NUMBER_READ:
            // The request repeats until the index reaches count − 1: with a count of 4, indices 0
            // to 3, four reads.
            if (c.m_numberIndex < kModemNumberCount - 1) {
                ++c.m_numberIndex;
                return REQ_MODEM_NUMBER_READ;
            }
            return REQ_MODEM_IP_READ;
        case REQ_MODEM_IP_READ: return REQ_MODEM_PORT_READ;
        case REQ_MODEM_PORT_READ: c.m_textReadIndex = 0; return REQ_MODEM_TEXT_READ;
        case REQ_MODEM_TEXT_READ:
            if (c.m_textReadIndex < kModemTextReadCount - 1) {
                ++c.m_textReadIndex;
                return REQ_MODEM_TEXT_READ;
            }
            return REQ_MODEM_STATION_READ;

        // Modem options write: options, the number chunks of every number,
        // address, port, the chunks of texts 0 and 1, the station chunks. The
        // PAP password write is text 2 alone and ends after its chunks.
        case REQ_MODEM_OPTIONS_WRITE:
            // Both counters start at zero, so the nested loop begins at chunk 0 of number 0.
            c.m_numberIndex = 0;
            c.m_numberChunk = 0;
            return REQ_MODEM_NUMBER_WRITE;
        case REQ_MODEM_NUMBER_WRITE:
            // Chunks are the inner loop and numbers the outer: N numbers of C chunks make N×C
            // writes, the chunk returning to 0 for each new number.
            if (c.m_numberChunk < kModemNumberChunks - 1) {
                ++c.m_numberChunk;
                return REQ_MODEM_NUMBER_WRITE;
            }
            if (c.m_numberIndex < kModemNumberCount - 1) {
                ++c.m_numberIndex;
                c.m_numberChunk = 0;
                return REQ_MODEM_NUMBER_WRITE;
            }
            return REQ_MODEM_IP_WRITE;
        case REQ_MODEM_IP_WRITE: return REQ_MODEM_PORT_WRITE;
        case REQ_MODEM_PORT_WRITE:
            c.m_textIndex = 0;
            c.m_textChunk = 0;
            return REQ_MODEM_TEXT_WRITE;
        case REQ_MODEM_TEXT_WRITE:
            if (c.m_textChunk < kModemTextChunks - 1) {
                ++c.m_textChunk;
                return REQ_MODEM_TEXT_WRITE;
            }
            // Text 0 is followed by text 1, and text 1 by the station chunks; a write begun at any
            // other text index, such as the password, ends after its own chunks.
            if (c.m_textIndex == 0) {
                c.m_textIndex = 1;
                c.m_textChunk = 0;
                return REQ_MODEM_TEXT_WRITE;
            }
            if (c.m_textIndex == 1) {
                c.m_stationChunk = 0;
                return REQ_MODEM_STATION_WRITE;
            }
            return REQ_PANEL_IDENT;
        case REQ_MODEM_STATION_WRITE:
            if (c.m_stationChunk < kStationChunks - 1) {
                ++c.m_stationChunk;
                return REQ_MODEM_STATION_WRITE;
            }
            return REQ_PANEL_IDENT;

        // Modem alarm thresholds: every table entry, flags, repeat time.
        case REQ_MODEM_ALARM_READ:
            // The read's index is reset by StartRead before the first entry; the write's is reset
            // below, after the repeat time.
            return StepModemAlarmIndex(c.m_modemAlarmIndex) ? REQ_MODEM_ALARM_READ : REQ_MODEM_ALARM_FLAGS_READ;
        case REQ_MODEM_ALARM_FLAGS_READ: return REQ_MODEM_REPEAT_READ;
        // The write runs repeat time, entries, flags: the reverse of the read, which ends with the
        // repeat time.
        case REQ_MODEM_REPEAT_WRITE: c.m_modemAlarmIndex = 0; return REQ_MODEM_ALARM_WRITE;
        case REQ_MODEM_ALARM_WRITE:
            return StepModemAlarmIndex(c.m_modemAlarmIndex) ? REQ_MODEM_ALARM_WRITE : REQ_MODEM_ALARM_FLAGS_WRITE;

        // Print options: the header exists from 2.06.
        case REQ_PRINT_READ:
            // Older firmware ends the print read after the options alone.
            return panel.m_firmwareVersion >= kPrintHeaderFirmware ? REQ_PRINT_HEADER_READ : REQ_PANEL_IDENT;
        // The header chunks go out before the options write, counted from the value StartWrite
        // gave the counter.
        case REQ_PRINT_HEADER_WRITE:
            if (c.m_headerChunk < kPrintHeaderChunks - 1) {
                ++c.m_headerChunk;
                return REQ_PRINT_HEADER_WRITE;
            }
            return REQ_PRINT_WRITE;

        // External devices: address 0D, then 0F, then apply.
        case REQ_OUTPUTS_WRITE:
            if (c.m_outputsStep < kOutputsWriteSteps - 1) {
                ++c.m_outputsStep;
                return REQ_OUTPUTS_WRITE;
            }
            return REQ_OUTPUTS_APPLY;

        // Alarm signalling: the levels, flags, delay; written delay first.
        case REQ_ALARM_LEVEL_READ:
            if (c.m_alarmLevelIndex < kAlarmLevelCount - 1) {
                ++c.m_alarmLevelIndex;
                return REQ_ALARM_LEVEL_READ;
            }
            return REQ_ALARM_FLAGS_READ;
        case REQ_ALARM_FLAGS_READ: return REQ_ALARM_DELAY_READ;
        // The delay is written first, then every level from index 0, then the flags.
        case REQ_ALARM_DELAY_WRITE: c.m_alarmLevelIndex = 0; return REQ_ALARM_LEVEL_WRITE;
        case REQ_ALARM_LEVEL_WRITE:
            if (c.m_alarmLevelIndex < kAlarmLevelCount - 1) {
                ++c.m_alarmLevelIndex;
                return REQ_ALARM_LEVEL_WRITE;
            }
            return REQ_ALARM_FLAGS_WRITE;

        // Any other request, including the last step of several sequences, returns 0, and the
        // caller falls back to panel ident.
        default: return 0;
    }
}

}  // namespace koral
