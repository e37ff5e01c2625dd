/*
 * Picks a row arrangement from the link state and probe availability, and computes the rectangles
 * of the status field, the clock field and the rows in a client area. The top strip holds the
 * status and the clock; below it the rows are stacked evenly in one full-width column or in two
 * half-width columns, with the clamped frame width as margin and gap. Rows an arrangement leaves
 * out keep an empty optional.
 */
#include "display/RowLayout.h"

#include <algorithm>
#include <vector>

namespace koral {

Arrangement ChooseArrangement(bool linkUp, const ProbeAvailability& a) {
    // Rules are tried in order and the first match wins; with the link down the arrangement is
    // Full, whatever is available.
    if (!linkUp || (a.temp1 && a.barometer && a.humidity)) return Arrangement::Full;
    if (a.temp1 && a.temp2 && a.barometer) return Arrangement::Temp1Temp2Pressure;
    if (a.temp1 && a.barometer) return Arrangement::Temp1Pressure;
    if (a.temp1 && !a.barometer && a.humidity) return Arrangement::Temp1Humidity;
    if (a.temp1 && a.temp2 && !a.barometer) return Arrangement::Temp1Temp2;
    if (a.temp1 && !a.barometer) return Arrangement::Temp1Alone;
    if (a.barometer) return Arrangement::PressureAlone;
    // Reached only without temperature 1 and without a barometer: no humidity gives Temp1Humidity,
    // humidity gives Unchanged.
    if (!a.barometer && !a.humidity) return Arrangement::Temp1Humidity;
    return Arrangement::Unchanged;
}

namespace {

// A rectangle from its edges; edges that cross give an empty rectangle.
Rect Edges(int left, int top, int right, int bottom) {
    // Right and bottom are raised to left and top, so edges from left 10 to right 4 give a
    // zero-width rectangle.
    return Rect{left, top, std::max(left, right), std::max(top, bottom)};
}

struct Column {
    int left;
    int right;
};

// Stacks 1, 2 or 3 rows in the area below the fields. The divisions are
// integer divisions truncated toward zero, as the rows were always placed.
void Stack(MainWindowLayout& layout, const std::vector<Quantity>& rows, Column column, int areaTop, int areaHeight,
           int clientHeight, int b) {
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        // Each row but the first starts b below the previous row's bottom: with areaTop 40,
        // areaHeight 301, three rows and b 4, the tops are 44, 144 and 244 and the first two
        // bottoms are 140 and 240.
        const int top = areaTop + (i * areaHeight) / count + b;
        // The last bottom, clientHeight - b, equals areaTop + areaHeight, so the truncation
        // remainder goes to the last row.
        const int bottom = i + 1 == count ? clientHeight - b : areaTop + ((i + 1) * areaHeight) / count;
        layout.rows[static_cast<std::size_t>(IndexOf(rows[static_cast<std::size_t>(i)]))] =
            Edges(column.left, top, column.right, bottom);
    }
}

}  // namespace

MainWindowLayout ComputeLayout(Size client, int statusHeight, int frameWidth, Arrangement arrangement, int clockWidth) {
    const int b = std::clamp(frameWidth, kMinFrameWidth, kMaxFrameWidth);
    const int cx = client.cx;
    const int cy = client.cy;
    const int h = statusHeight;

    MainWindowLayout layout;
    const int clock = std::max(clockWidth, kClockFieldWidth);
    // The status field ends b before the clock field: with cx 600, b 4 and clock 120 the status
    // spans 4 to 476 and the clock 480 to 596.
    layout.status = Edges(b, b, cx - b - clock, b + h);
    layout.clock = Edges(cx - clock, b, cx - b, b + h);

    // The row area begins 2 pixels below the fields' bottom edge b + h.
    const int areaTop = h + 2 + b;            // L
    const int areaHeight = cy - b - areaTop;  // A
    const Column full{b, cx - b};
    // The left column ends at the middle and the right one starts b after it, leaving a gap of b
    // between them.
    const Column left{b, cx / 2};
    const Column right{cx / 2 + b, cx - b};
    using Q = Quantity;

    switch (arrangement) {
        case Arrangement::Full:
            Stack(layout, {Q::Temp1, Q::Humidity, Q::Pressure}, left, areaTop, areaHeight, cy, b);
            Stack(layout, {Q::DewPoint, Q::Vapour}, right, areaTop, areaHeight, cy, b);
            break;
        case Arrangement::Temp1Temp2Pressure:
            Stack(layout, {Q::Temp1, Q::Temp2, Q::Pressure}, full, areaTop, areaHeight, cy, b);
            break;
        case Arrangement::Temp1Pressure:
            Stack(layout, {Q::Temp1, Q::Pressure}, full, areaTop, areaHeight, cy, b);
            break;
        case Arrangement::Temp1Humidity:
            Stack(layout, {Q::Temp1, Q::Humidity}, left, areaTop, areaHeight, cy, b);
            Stack(layout, {Q::DewPoint, Q::Vapour}, right, areaTop, areaHeight, cy, b);
            break;
        case Arrangement::Temp1Temp2: Stack(layout, {Q::Temp1, Q::Temp2}, full, areaTop, areaHeight, cy, b); break;
        case Arrangement::Temp1Alone: Stack(layout, {Q::Temp1}, full, areaTop, areaHeight, cy, b); break;
        case Arrangement::PressureAlone: Stack(layout, {Q::Pressure}, full, areaTop, areaHeight, cy, b); break;
        // Unchanged places no row, so every entry of layout.rows stays empty.
        case Arrangement::Unchanged: break;
    }
    return layout;
}

}  // namespace koral
