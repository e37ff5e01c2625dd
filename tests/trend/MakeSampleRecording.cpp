// make_sample_recording FILE DAYS [INTERVAL]: writes a recording of DAYS days
// (temperature 1 and 2, humidity, pressure) with the program's own writers:
// the binary chart file when FILE ends in ".trd", otherwise the memory
// export's text file. Its humidity is in error now and then and a two-hour
// stretch of the first day has no values (the link was down), so the chart
// shows gaps. For the screenshot and for trying the chart program by hand.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "TrendSamples.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_sample_recording FILE DAYS [INTERVAL]\n");
        return 2;
    }
    const std::string path = argv[1];
    const double days = std::atof(argv[2]);
    const int interval = argc > 3 ? std::atoi(argv[3]) : 60;
    if (days <= 0 || interval <= 0) return 2;
    const auto count = static_cast<std::size_t>(days * 86400 / interval);
    auto records = koral::test::SampleRecords(count, koral::CalendarSeconds(2026, 11, 3, 0, 0, 0), interval, 97);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t second = i * static_cast<std::size_t>(interval);
        if (second >= 10 * 3600 && second < 12 * 3600) {
            records[i].m_hasT1 = records[i].m_hasT2 = records[i].m_hasRh = records[i].m_hasP = false;
        }
    }
    const bool binary = koral::IsBinaryExportPath(path);
    koral::MemoryExportOptions options;
    options.addComment = true;
    options.comment = "Hala 3, regal B";
    options.addSerial = true;
    options.panelSerial = 567;
    const std::string bytes = binary ? koral::test::ExportBinary(records) : koral::test::ExportText(records, options);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
