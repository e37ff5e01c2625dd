// Built when libmosquitto was not found: koral-cli runs without MQTT and
// says so in its help.
#include "MqttClient.h"

namespace koral::cli {

std::unique_ptr<IMqttClient> MakeMosquittoClient() { return nullptr; }
bool MqttAvailable() { return false; }

}  // namespace koral::cli
