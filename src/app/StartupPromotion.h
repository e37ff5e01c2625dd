// The promotion window at start-up and the one additional setting that
// turns it off.
#pragma once

#include "resources/TimerIds.h"

namespace koral {

// Shows the promotion window once the main window is up.
inline constexpr int kPromotionDelayMs = 100;

// "Nie pokazuj informacji o oprogramowaniu Velmo przy starcie" opens ticked
// when the promotion is off.
constexpr bool PromotionBoxTicked(int showPromotion) { return showPromotion == 0; }
// The setting after OK.
constexpr int ShowPromotionAfter(bool boxTicked) { return boxTicked ? 0 : 1; }

}  // namespace koral
