// Feeds arbitrary bytes to the chart program's binary reader as a file, once
// whole and once in two pieces (a file read while it grows): both readings
// must read the same records with the same values (where the cut splits a
// record, the general reader reads what the quick way reads whole) and count
// the same damaged ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "trend/BinaryTrendReader.h"

namespace {

koral::CTrendTable Read(std::string_view first, std::string_view second, koral::TrendReadReport& report) {
    koral::CTrendTable table;
    koral::CBinaryTrendReader reader;
    reader.Feed(first, table);
    reader.Feed(second, table);
    reader.Finish(table);
    report = reader.Report();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t cut = data[0] % size;
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    koral::TrendReadReport wholeReport, piecesReport;
    const koral::CTrendTable whole = Read(file, {}, wholeReport);
    const koral::CTrendTable pieces = Read(file.substr(0, cut), file.substr(std::min(cut, file.size())), piecesReport);
    if (whole.Size() != wholeReport.records || whole.Times() != pieces.Times()) std::abort();
    if (wholeReport.refusal != piecesReport.refusal) std::abort();
    for (koral::Quantity q : koral::kAllQuantities) {
        const std::vector<float>& a = whole.Values(q);
        const std::vector<float>& b = pieces.Values(q);
        if (a.size() != b.size() || (!a.empty() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) != 0))
            std::abort();
    }
    return 0;
}
