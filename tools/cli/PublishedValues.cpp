#include "PublishedValues.h"

#include <charconv>

#include "record/RecordedValues.h"

namespace koral::cli {

ValueStatus PanelStatusOf(const CPanelSession& session, const LiveValuesTime& time,
                          std::chrono::steady_clock::time_point /*now*/) {
    // What the rows show: live values from the end of the settle period
    // until the link is declared lost.
    if (!time.lastLive || !session.Display().ValuesLive()) return ValueStatus::LinkLost;
    return ValueStatus::Fresh;
}

PublishedValue PublishedValueOf(const CPanelSession& session, Quantity q, const LiveValuesTime& time,
                                std::chrono::steady_clock::time_point now) {
    PublishedValue published;
    if (!session.RowShown(q)) {
        published.status = ValueStatus::Absent;
        return published;
    }
    published.status = PanelStatusOf(session, time, now);
    if (published.status != ValueStatus::Fresh) return published;
    std::optional<std::string> text = ShownNumber(session.Display().Row(q), ".");
    double value = 0;
    if (!text || std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc()) {
        published.status = ValueStatus::Error;
        return published;
    }
    published.value = value;
    published.text = std::move(text);
    return published;
}

std::optional<long long> ValuesAgeSeconds(const LiveValuesTime& time, std::chrono::steady_clock::time_point now) {
    if (!time.lastLive) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(now - *time.lastLive).count();
}

}  // namespace koral::cli
