#include "link/LineSettings.h"

#include "link/LinkErrors.h"

namespace koral {

int CheckLineSettings(const LineSettings& settings) {
    const bool valid = settings.baudRate > 0 && settings.dataBits >= 0 && settings.dataBits <= 3 &&
                       settings.parity >= 0 && settings.parity <= 2 && settings.stopBits >= 0 &&
                       settings.stopBits <= 1 && settings.flowControl >= 0 && settings.flowControl <= 2;
    return valid ? 0 : ERROR_INVALID_PARAMETER;
}

}  // namespace koral
