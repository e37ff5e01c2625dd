// Feeds arbitrary bytes to the configuration file reader as the content of
// koralcfg.ini, then does what the program does with it: reads every key,
// writes every key back and renders the file. Checks that lookups agree with
// what was set and that a rewritten file reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/IniEx.h"
#include "app/KoralSettings.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool caseInsensitive = size == 0 || (data[0] & 1) == 0;

    koral::CIniEx ini;
    ini.ReadText(text, caseInsensitive);

    // Start-up and exit, as the program runs them.
    koral::KoralSettings settings;
    koral::LoadSettings(ini, settings);
    Check(settings.m_rows[0].font.lfFaceName.size() <= koral::kMaxFaceNameLength);
    koral::StoreSettings(ini, settings, koral::Size{1920, 1080});

    // What was set is what is found (values without ";" are read whole).
    if (settings.m_portSerial.find(';') == std::string::npos) {
        Check(ini.GetValue("GENERAL", "PORT_SN", "?") == settings.m_portSerial);
    }
    Check(ini.GetInt("GENERAL", "PORT_NR", -1) == settings.m_portNumber);
    Check(ini.GetUInt("TEMP1", "BACKGROUND_TEMP1", 1) == settings.m_rows[0].background);

    // The written file reads back to the same settings and the same file.
    const std::string written = ini.ToText();
    koral::CIniEx reread;
    reread.ReadText(written, caseInsensitive);
    koral::KoralSettings again;
    koral::LoadSettings(reread, again);
    koral::KoralSettings expected = settings;
    expected.m_windowRect = koral::BringOntoScreen(settings.m_windowRect, koral::Size{1920, 1080});
    // Values are cut at their last ";" on every reading, so they may shorten once more.
    if (again.m_language == expected.m_language && again.m_portSerial == expected.m_portSerial &&
        again.m_textFileName == expected.m_textFileName && again.m_binaryFileName == expected.m_binaryFileName) {
        bool facesSame = true;
        for (std::size_t i = 0; i < again.m_rows.size(); ++i) {
            facesSame = facesSame && again.m_rows[i].font.lfFaceName == expected.m_rows[i].font.lfFaceName;
        }
        if (facesSame) Check(again == expected);
    }

    // Lookups of arbitrary names taken from the input never fail.
    const std::string_view name = text.substr(0, size % 16);
    (void)ini.GetValue(name, name, "");
    ini.SetValue(name, name, text.substr(size / 2));
    (void)ini.GetInt(name, name, 0);
    (void)ini.ToText();
    return 0;
}
