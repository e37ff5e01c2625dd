#include "PublishedValues.h"

#include <algorithm>
#include <charconv>

#include "display/ValueText.h"

namespace koral::cli {

namespace {

bool ValuesLive(const CPanelSession& session) { return session.Display().ValuesLive(); }

}  // namespace

PublishedValue PublishedValueOf(const CPanelSession& session, Quantity q) {
    PublishedValue published;
    if (!session.RowShown(q)) {
        published.status = ValueStatus::Absent;
        return published;
    }
    if (!ValuesLive(session)) {
        published.status = ValueStatus::LinkLost;
        return published;
    }
    const std::optional<double> measured = session.MeasuredValue(q);
    const CValueRow& row = session.Display().Row(q);
    // The number as the row shows it (45.26 % shows, and is recorded, as
    // 45.3); a temperature the row cannot show is "???".
    std::string text = measured ? FormatValueText(row.GetUnit(), *measured, row.IsFine(), false, ".") : "";
    double shown = 0;
    if (!measured || text == kNoValueText ||
        std::from_chars(text.data(), text.data() + text.size(), shown).ec != std::errc()) {
        published.status = ValueStatus::Error;
        return published;
    }
    published.status = ValueStatus::Fresh;
    published.value = shown;
    published.text = std::move(text);
    return published;
}

ValueStatus PanelStatusOf(const CPanelSession& session) {
    if (!ValuesLive(session)) return ValueStatus::LinkLost;
    for (Quantity q : kAllQuantities) {
        if (PublishedValueOf(session, q).status == ValueStatus::Error) return ValueStatus::Error;
    }
    return ValueStatus::Fresh;
}

std::optional<long long> ValuesAgeSeconds(const CPanelSession& session) {
    std::optional<std::int64_t> oldest;
    for (Quantity q : kAllQuantities) {
        if (!session.RowShown(q)) continue;
        if (const std::optional<std::int64_t> age = session.ValueAgeMs(q)) {
            oldest = std::max(oldest.value_or(0), *age);
        }
    }
    if (!oldest) return std::nullopt;
    return *oldest / 1000;
}

}  // namespace koral::cli
