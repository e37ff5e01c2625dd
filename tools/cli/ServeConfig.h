// The file of `koral-cli serve --config /etc/koral/koral-cli.conf`: an INI
// file naming the panels (each by its port, with its recording files), the
// MQTT broker and the Modbus listener:
//
//   [general]            lang = en, settings = /path/koralcfg.ini, timeout = 30
//   [mqtt]               url, user, password_file, cafile, prefix,
//                        discovery_prefix, interval
//   [modbus]             listen = [ADDR:]PORT
//   [panel NAME]         port, csv, trd, interval, separator, unit
//
// Read with the configuration file's own reader (CIniEx).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "PanelRunner.h"

namespace koral::cli {

struct ServeConfig {
    std::string language;      // "" : the settings file's
    std::string settingsPath;  // koralcfg.ini; "" : the default one
    int timeoutSeconds = 30;
    std::vector<PanelPlan> panels;
    std::optional<MqttOptions> mqtt;
    std::optional<ModbusListen> modbus;
};

// Reads `text` (the file's contents); false with `error` naming the section
// and key at fault.
bool ParseServeConfig(const std::string& text, ServeConfig& config, std::string& error);

}  // namespace koral::cli
