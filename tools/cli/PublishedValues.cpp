#include "PublishedValues.h"

#include <algorithm>
#include <charconv>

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
    // The number as the row shows it and the recorder writes it (45.26 %
    // as 45.3).
    std::optional<std::string> text = session.MeasuredText(q, ".");
    double shown = 0;
    if (!text || std::from_chars(text->data(), text->data() + text->size(), shown).ec != std::errc()) {
        published.status = ValueStatus::Error;
        return published;
    }
    published.status = ValueStatus::Fresh;
    published.value = shown;
    published.text = std::move(*text);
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
