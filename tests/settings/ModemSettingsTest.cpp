// The modem dialog's texts, address and port; the PIN and the PAP password.
#include <gtest/gtest.h>

#include <sstream>

#include "protocol/KoralFrameBuilder.h"
#include "protocol/KoralRequest.h"
#include "resources/StringTable.h"
#include "settings/ModemSettings.h"
#include "settings/PanelTexts.h"
#include "settings/Secrets.h"

namespace koral {
namespace {

TEST(PanelTexts, FirstWordAndPadding) {
    struct Case {
        const char* text;
        const char* firstWord;
    };
    const Case cases[] = {
        {"internet      ", "internet"}, {"  my apn", "my"}, {"", ""}, {"     ", ""}, {"a b c", "a"}, {"one", "one"},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstWord(c.text), c.firstWord) << c.text;
    EXPECT_EQ(WithoutLeadingSpaces("  48 600"), "48 600");
}

TEST(PanelTexts, ReadFromThePanel) {
    EXPECT_EQ(ModemTextForEdit("Stacja\xB9 1      "), "Stacjaą");
    EXPECT_EQ(ModemTextForEdit(std::string("ab\0cd    ", 9)), "ab");  // a 0 byte ends the text
}

TEST(PanelTexts, WrittenToThePanel) {
    const CChecked<std::string> text = ModemTextForPanel("Żuraw", 14, 15, 1066);
    ASSERT_TRUE(text.Ok());
    EXPECT_EQ(text.Value(), "\xAFuraw          ");
    EXPECT_EQ(text.Value().size(), 15u);

    const CChecked<std::string> longest = ModemTextForPanel("12345678901234", 14, 15, 1067);
    ASSERT_TRUE(longest.Ok());
    EXPECT_EQ(longest.Value(), "12345678901234 ");

    const CChecked<std::string> tooLong = ModemTextForPanel("123456789012345", 14, 15, 1067);
    ASSERT_FALSE(tooLong.Ok());
    EXPECT_EQ(tooLong.Error().stringId, IDS_TEXT_TOO_LONG);
    EXPECT_EQ(tooLong.Error().argument, 14);
    EXPECT_EQ(tooLong.Error().controlId, 1067);

    // Characters are counted, not UTF-8 bytes: 32 Polish letters fit.
    std::string letters;
    for (int i = 0; i < 32; ++i) letters += "ł";
    EXPECT_TRUE(ModemTextForPanel(letters, 32, 33, 1072).Ok());

    const CChecked<std::string> foreign = ModemTextForPanel("apn☃", 32, 33, 1072);
    ASSERT_FALSE(foreign.Ok());
    EXPECT_EQ(foreign.Error().stringId, IDS_CHARACTER_NOT_IN_CODE_PAGE);
    EXPECT_EQ(foreign.Error().textArgument, "☃");
}

TEST(ModemPort, WholeRangeAndNoWrap) {
    EXPECT_EQ(ModemPortOf("0").Value(), 0);
    EXPECT_EQ(ModemPortOf("8080").Value(), 8080);
    EXPECT_EQ(ModemPortOf("65535").Value(), 65535);
    for (const char* refused : {"65536", "70000", "-1", "99999999999999999999"}) {
        const CChecked<std::uint16_t> port = ModemPortOf(refused);
        ASSERT_FALSE(port.Ok()) << refused;
        EXPECT_EQ(port.Error().stringId, IDS_PORT_RANGE);
        EXPECT_EQ(port.Error().controlId, kModemPortEditId);
    }
    // No number at all, an emptied edit included, is malformed, not port 0.
    for (const char* malformed : {"", "80a", "-"}) {
        const CChecked<std::uint16_t> port = ModemPortOf(malformed);
        ASSERT_FALSE(port.Ok()) << malformed;
        EXPECT_EQ(port.Error().stringId, IDS_INVALID_NUMBER);
        EXPECT_EQ(port.Error().controlId, kModemPortEditId);
    }
}

// Each part of the server address is 0 .. 255: a part above, or an emptied
// one, is refused with the part's number, never clamped or taken as 0.
TEST(ModemIp, PartsAboveTheByteOrEmptyAreRefused) {
    const CChecked<std::array<std::uint8_t, 4>> ip = ModemIpOf({"10", "0", "255", "007"});
    ASSERT_TRUE(ip.Ok());
    EXPECT_EQ(ip.Value(), (std::array<std::uint8_t, 4>{10, 0, 255, 7}));
    struct Case {
        std::array<std::string, 4> parts;
        int part;
    };
    const Case cases[] = {{{"256", "0", "0", "1"}, 1},
                          {{"10", "", "0", "1"}, 2},
                          {{"10", "0", "999", "1"}, 3},
                          {{"10", "0", "0", "-1"}, 4}};
    for (const Case& c : cases) {
        const CChecked<std::array<std::uint8_t, 4>> refused = ModemIpOf(c.parts);
        ASSERT_FALSE(refused.Ok()) << c.part;
        EXPECT_EQ(refused.Error().stringId, IDS_IP_PART_RANGE);
        EXPECT_EQ(refused.Error().controlId, kModemIpId);
        EXPECT_EQ(refused.Error().argument, c.part);
    }
}

CKoralDecoder ModemPanel() {
    CKoralDecoder panel;
    panel.m_modemOptions = 0x30;
    panel.m_modemNumber = {"48601000000   ", "12345678901234", "   500600700  ", std::string(14, ' ')};
    panel.m_modemIp = {192, 168, 1, 20};
    panel.m_modemPort = 5000;
    panel.m_modemText = {"internet" + std::string(24, ' '), "user" + std::string(28, ' ')};
    panel.m_modemStation = "Kot\xB3ownia     ";  // ł in Windows-1250
    return panel;
}

TEST(ModemDialog, PanelToControls) {
    const CModemSettingsControls controls = ModemSettingsFromPanel(ModemPanel());
    EXPECT_EQ(controls.options.recording, ModemRecording::Modem);
    EXPECT_EQ(controls.numbers[0], "48601000000");
    EXPECT_EQ(controls.numbers[1], "12345678901234");
    EXPECT_EQ(controls.numbers[2], "500600700");
    EXPECT_EQ(controls.numbers[3], "");
    EXPECT_EQ(controls.port, "5000");
    EXPECT_EQ(controls.apn, "internet");
    EXPECT_EQ(controls.papLogin, "user");
    EXPECT_EQ(controls.station, "Kotłownia");
}

TEST(ModemDialog, AnUnchangedSaveWritesWhatWasRead) {
    const CKoralDecoder panel = ModemPanel();
    const CChecked<CModemSettingsResult> result = ModemSettingsFromControls(ModemSettingsFromPanel(panel));
    ASSERT_TRUE(result.Ok());
    COutgoingValues out;
    out.m_outModemText[2] = "keep";
    ApplyModemSettings(result.Value(), out);
    EXPECT_EQ(out.m_outModemOptions, 0x20);
    EXPECT_EQ(out.m_outModemIp, panel.m_modemIp);
    EXPECT_EQ(out.m_outModemPort, 5000);
    EXPECT_EQ(out.m_outModemText[2], "keep");  // the password is not this dialog's
    // The panel reads back 14 characters of the 15 sent: every one of them
    // comes back as it was read, the 14-character number included.
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(out.m_outModemNumber[i].size(), 15u);
        EXPECT_EQ(FirstWord(out.m_outModemNumber[i].substr(0, 14)), FirstWord(panel.m_modemNumber[i]));
    }
    EXPECT_EQ(out.m_outModemNumber[1].substr(0, 14), "12345678901234");
    EXPECT_EQ(out.m_outModemStation.substr(0, 14), panel.m_modemStation);
    EXPECT_EQ(out.m_outModemText[0].size(), 33u);
    EXPECT_EQ(out.m_outModemText[0].substr(0, 32), panel.m_modemText[0]);

    CSequenceCounters counters;
    counters.m_numberIndex = 1;
    counters.m_numberChunk = 4;
    EXPECT_EQ(BuildRequestFrame(REQ_MODEM_NUMBER_WRITE, out, counters).substr(0, 14), "02550014333420");
}

TEST(ModemDialog, OkRefusals) {
    CModemSettingsControls controls = ModemSettingsFromPanel(ModemPanel());
    controls.numbers[2] = "  123456789012345";  // 15 digits after the spaces
    const CChecked<CModemSettingsResult> tooLong = ModemSettingsFromControls(controls);
    ASSERT_FALSE(tooLong.Ok());
    EXPECT_EQ(tooLong.Error().controlId, kModemNumberEditIds[2]);
    EXPECT_EQ(tooLong.Error().stringId, IDS_TEXT_TOO_LONG);

    controls = ModemSettingsFromPanel(ModemPanel());
    controls.port = "65536";
    EXPECT_EQ(ModemSettingsFromControls(controls).Error().controlId, kModemPortEditId);

    controls = ModemSettingsFromPanel(ModemPanel());
    controls.apn = std::string(33, 'a');
    EXPECT_EQ(ModemSettingsFromControls(controls).Error().controlId, kModemApnEditId);

    controls = ModemSettingsFromPanel(ModemPanel());
    controls.station = "Δ";
    EXPECT_EQ(ModemSettingsFromControls(controls).Error().stringId, IDS_CHARACTER_NOT_IN_CODE_PAGE);
}

TEST(Pin, ExactlyFourAsciiDigits) {
    struct Case {
        const char* text;
        int pin;  // -1: refused
    };
    const Case cases[] = {
        {"0042", 42},  {"1234", 1234}, {" 9999 ", 9999}, {"0000", 0},  {"12a4", -1},     {"123", -1},
        {"12345", -1}, {"", -1},       {"-123", -1},     {"12 4", -1}, {"１２３４", -1},  // full-width digits are no
                                                                                          // ASCII
    };
    for (const Case& c : cases) {
        const CChecked<int> pin = PinOf(c.text);
        if (c.pin < 0) {
            ASSERT_FALSE(pin.Ok()) << c.text;
            EXPECT_EQ(pin.Error().stringId, IDS_PIN_FOUR_DIGITS);
            EXPECT_EQ(pin.Error().icon, MessageIcon::Information);
            EXPECT_EQ(pin.Error().controlId, kPinEditId);
        } else {
            ASSERT_TRUE(pin.Ok()) << c.text;
            EXPECT_EQ(pin.Value(), c.pin);
        }
    }
}

TEST(Pin, LeadingZerosAreSent) {
    COutgoingValues out;
    ApplyPin(PinOf("0042").Value(), out);
    EXPECT_EQ(BuildRequestFrame(REQ_PIN_WRITE, out, {}).substr(0, 14), "02560030303432");
}

TEST(PapPassword, PaddedLimitedAndWiped) {
    CChecked<CSecretText> password = PapPasswordOf("tajne hasło");
    ASSERT_TRUE(password.Ok());
    EXPECT_EQ(password.Value().Bytes().size(), 33u);
    EXPECT_EQ(password.Value().Bytes().substr(0, 12), "tajne has\xB3o ");

    COutgoingValues out;
    ApplyPapPassword(password.Value(), out);
    ApplyPin(1234, out);
    EXPECT_EQ(out.m_outModemText[2], password.Value().Bytes());
    WipeSecrets(out);
    EXPECT_TRUE(out.m_outModemText[2].empty());
    EXPECT_EQ(out.m_outPin, 0);

    EXPECT_EQ(PapPasswordOf(std::string(33, 'x')).Error().stringId, IDS_TEXT_TOO_LONG);
    EXPECT_EQ(PapPasswordOf("x☃").Error().controlId, kPapEditId);
}

TEST(PapPassword, NeverPrintedInClear) {
    CSecretText secret(std::string("hunter2"));
    std::ostringstream printed;
    PrintTo(secret, &printed);
    EXPECT_EQ(printed.str().find("hunter2"), std::string::npos);

    CSecretText moved(std::move(secret));
    EXPECT_EQ(moved.Bytes(), "hunter2");
    EXPECT_TRUE(secret.Bytes().empty());  // NOLINT: the moved-from secret is wiped

    std::string text = "0042";
    WipeSecret(text);
    EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace koral
