#include "trend/TrendReadReport.h"

namespace koral {
namespace {

int TextIdOf(TrendRefusal refusal) {
    switch (refusal) {
        case TrendRefusal::None: return 0;
        case TrendRefusal::BinaryBytes: return IDS_TREND_BINARY_BYTES;
        case TrendRefusal::RecordBeforeHeader: return IDS_TREND_RECORD_BEFORE_HEADER;
        case TrendRefusal::NoHeader: return IDS_TREND_NO_HEADER;
        case TrendRefusal::NotChartFile: return IDS_TREND_NOT_CHART_FILE;
        case TrendRefusal::NotPlainFile: return IDS_TREND_NOT_PLAIN_FILE;
        case TrendRefusal::CannotOpen: return IDS_TREND_CANNOT_OPEN;
    }
    return 0;
}

}  // namespace

std::string RefusalText(const TrendReadReport& report, UiLanguage language) {
    const int id = TextIdOf(report.refusal);
    if (id == 0) return {};
    // The texts name the line or byte at their "%s".
    std::string text(TextOf(id, language));
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(report.refusedAt));
    return text;
}

}  // namespace koral
