// How well one colour reads on another: the contrast ratio of two colours by
// their relative luminance in sRGB, from 1:1 (the same) to 21:1 (black on
// white). Text is readable for people with low vision from 4.5:1.
#pragma once

#include "display/DisplayTypes.h"

namespace koral {

// The least contrast between a text colour and its background that the
// program's own colours keep.
inline constexpr double kMinimumTextContrast = 4.5;

// The relative luminance of a colour, 0 (black) .. 1 (white).
double RelativeLuminance(ColorRef colour);
// The contrast ratio of two colours, 1 .. 21, the same either way round.
double ContrastRatio(ColorRef a, ColorRef b);

}  // namespace koral
