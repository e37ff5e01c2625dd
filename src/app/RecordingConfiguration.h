// The recording options between the configuration file's LOG keys and the
// recorder: read at start-up, written back at exit.
#pragma once

#include "app/KoralSettings.h"
#include "record/RecordingSettings.h"

namespace koral {

RecordingSettings RecordingSettingsOf(const KoralSettings& settings);
void StoreRecordingSettings(const RecordingSettings& recording, KoralSettings& settings);

}  // namespace koral
