// Feeds arbitrary bytes to the chart program's text reader as a file, once
// whole and once in two pieces (a file read while it grows): both readings
// must agree, and the table must stay in time order.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "trend/Decimation.h"
#include "trend/TextTrendReader.h"

namespace {

koral::CTrendTable Read(std::string_view first, std::string_view second, koral::TrendReadReport& report) {
    koral::CTrendTable table;
    koral::CTextTrendReader reader(koral::DateOrder::DayFirst);
    reader.Feed(first, table);
    reader.Feed(second, table);
    reader.Finish(table);
    report = reader.Report();
    return table;
}

bool SameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t cut = data[0] % size;
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    koral::TrendReadReport wholeReport, piecesReport;
    const koral::CTrendTable whole = Read(file, {}, wholeReport);
    const koral::CTrendTable pieces = Read(file.substr(0, cut), file.substr(std::min(cut, file.size())), piecesReport);
    if (whole.Size() != wholeReport.records || whole.Times() != pieces.Times()) std::abort();
    if (wholeReport.damaged != piecesReport.damaged || wholeReport.refusal != piecesReport.refusal) std::abort();
    for (std::size_t i = 1; i < whole.Size(); ++i) {
        if (whole.Times()[i - 1] > whole.Times()[i]) std::abort();
    }
    for (koral::Quantity q : koral::kAllQuantities) {
        if (whole.Values(q).size() != whole.Size()) std::abort();
        for (std::size_t i = 0; i < whole.Size(); ++i) {
            if (!SameValue(whole.Values(q)[i], pieces.Values(q)[i])) std::abort();
        }
        if (!whole.Empty()) {
            const double from = static_cast<double>(whole.Times().front());
            (void)koral::DecimateMinMax(whole.Times(), whole.Values(q), from, from + 3600, 7);
        }
    }
    return 0;
}
