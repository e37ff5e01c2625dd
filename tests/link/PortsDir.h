// Moved to the test kit; kept until every link test includes it from there.
#pragma once

#include "common/PortsDir.h"
