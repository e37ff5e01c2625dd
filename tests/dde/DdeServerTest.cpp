// The data interface server through the in-process layer: its topics, the item
// texts a client reads, what it refuses, and the advise loops.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dde/DDE.h"
#include "dde/DdeLayer.h"

namespace koral {
namespace {

constexpr const char* kService = "KORAL";

enum Topic : int { T1 = 0, T2 = 1, RH = 2, DP = 3, WB = 4, PR = 5 };

// The six rows in topic order, each showing a value, and a client layer.
class DdeServerTest : public testing::Test {
protected:
    DdeServerTest() {
        const std::array<double, kDdeTopicCount> values = {21.37, 19.5, 45.26, 8.91, 1234.6, 1013.27};
        std::array<const CValueRow*, kDdeTopicCount> pointers{};
        for (int t = 0; t < kDdeTopicCount; ++t) {
            CValueRow& row = rows[static_cast<std::size_t>(t)];
            row.SetUnit(InfoOf(kDdeTopicQuantities[static_cast<std::size_t>(t)]).unit);
            row.SetValue(values[static_cast<std::size_t>(t)]);
            pointers[static_cast<std::size_t>(t)] = &row;
        }
        dde.SetRows(pointers, [this](int topic) { return visible[static_cast<std::size_t>(topic)]; });
        layer.SetAdviseSink([this](const DdeAdvise& a) { advises.push_back(a); });
    }

    CValueRow& Row(int topic) { return rows[static_cast<std::size_t>(topic)]; }
    std::vector<std::string> Topics() {
        std::vector<std::string> topics;
        EXPECT_EQ(layer.Topics(kService, topics), DdeStatus::Ok);
        return topics;
    }
    DdeAnswer Get(const std::string& topic, const std::string& item) { return layer.Request(kService, topic, item); }
    std::size_t AdvisesTo(const std::string& client) const {
        std::size_t n = 0;
        for (const DdeAdvise& a : advises) n += a.client == client ? 1 : 0;
        return n;
    }

    CDdeLayer layer;
    CDDE dde{layer};
    std::array<CValueRow, kDdeTopicCount> rows;
    std::array<bool, kDdeTopicCount> visible = {true, true, true, true, true, true};
    std::vector<DdeAdvise> advises;
};

TEST_F(DdeServerTest, EveryShownRowIsATopicUnderTheSerialNumber) {
    ASSERT_TRUE(dde.Register(1234));
    EXPECT_TRUE(layer.IsServiceRegistered(kService));
    const std::vector<std::string> expected = {"Temperatura1#1234", "Temperatura2#1234", "Wilgotność#1234",
                                               "Rosa#1234",         "Para#1234",         "Ciśnienie#1234"};
    EXPECT_EQ(Topics(), expected);
    for (const std::string& topic : expected) EXPECT_EQ(layer.Connect(kService, topic), DdeStatus::Ok) << topic;
    EXPECT_EQ(layer.Connect(kService, "Temperatura1#4321"), DdeStatus::TopicRefused);
    EXPECT_EQ(layer.Connect("OTHER", "Temperatura1#1234"), DdeStatus::NoService);
}

TEST_F(DdeServerTest, AHiddenRowIsNoTopicAndThePressureTopicMovesUp) {
    visible[T2] = false;
    ASSERT_TRUE(dde.Register(1234));
    const std::vector<std::string> expected = {"Temperatura1#1234", "Wilgotność#1234", "Rosa#1234", "Para#1234",
                                               "Ciśnienie#1234"};
    EXPECT_EQ(Topics(), expected);
    EXPECT_EQ(dde.RegisteredTopics(), expected);
    EXPECT_EQ(Get("Temperatura2#1234", "Wynik").status, DdeStatus::TopicRefused);
    const DdeAnswer pressure = Get("Ciśnienie#1234", "Pomiar");
    EXPECT_EQ(pressure.status, DdeStatus::Ok);
    EXPECT_EQ(pressure.text, "1013.3");
}

TEST_F(DdeServerTest, ARowWithoutAValueIsNoTopic) {
    Row(RH).SetNoValue();
    ASSERT_TRUE(dde.Register(7));
    EXPECT_EQ(Topics().size(), 5u);
    EXPECT_EQ(layer.Connect(kService, "Wilgotność#7"), DdeStatus::TopicRefused);
}

TEST_F(DdeServerTest, NoRowShowingAValueRegistersNothingButSucceeds) {
    for (CValueRow& row : rows) row.SetNoValue();
    EXPECT_TRUE(dde.Register(1234));
    EXPECT_FALSE(dde.IsInitialised());
    EXPECT_FALSE(layer.IsServiceRegistered(kService));
    EXPECT_EQ(Get("Temperatura1#1234", "Wynik").status, DdeStatus::NoService);
}

// Each item gives the number the row shows: temperatures cut to tenths (two
// decimals in fine resolution), the other quantities rounded as the row does,
// with the locale's decimal separator.
struct ItemCase {
    int topic;
    double value;
    bool fine;
    const char* decimalPoint;
    const char* result;       // "Wynik"
    const char* measurement;  // "Pomiar"
};

TEST_F(DdeServerTest, ItemsGiveTheNumberTheRowShows) {
    const ItemCase cases[] = {
        {T1, 21.57, false, ".", "21.5 °C", "21.5"},        {T1, 21.57, true, ".", "21.57 °C", "21.57"},
        {T1, -3.47, false, ".", "-3.4 °C", "-3.4"},        {T2, 19.99, false, ",", "19,9 °C", "19,9"},
        {T2, 19.99, true, ",", "19,99 °C", "19,99"},       {DP, 8.96, false, ",", "8,9 °C", "8,9"},
        {RH, 45.26, false, ".", "45.3 %", "45.3"},         {RH, 45.26, false, ",", "45,3 %", "45,3"},
        {PR, 1013.27, false, ".", "1013.3 hPa", "1013.3"}, {PR, 1013.27, false, ",", "1013,3 hPa", "1013,3"},
        {WB, 1234.6, false, ".", "1235 ppm", "1235"},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "topic " << c.topic << " value " << c.value << " fine " << c.fine);
        CValueRow& row = Row(c.topic);
        row.SetValue(c.value);
        row.SetFine(c.fine);
        dde.SetDecimalPoint(c.decimalPoint);
        dde.Unregister();
        ASSERT_TRUE(dde.Register(1234));
        const std::string topic = dde.RegisteredTopics()[static_cast<std::size_t>(c.topic)];
        EXPECT_EQ(Get(topic, "Wynik").text, c.result);
        EXPECT_EQ(Get(topic, "Pomiar").text, c.measurement);
        EXPECT_EQ(Get(topic, "Wynik").text, row.ValueAreaText(c.decimalPoint)) << "the item differs from the row";
    }
}

TEST_F(DdeServerTest, StatusTellsAnErrorFromAGoodValue) {
    ASSERT_TRUE(dde.Register(1234));
    EXPECT_EQ(Get("Temperatura1#1234", "Status").text, "Pomiar OK");
    Row(T1).SetBlink(true);
    EXPECT_EQ(Get("Temperatura1#1234", "Status").text, "Błąd pomiaru");
    Row(T1).SetBlink(false);
    // A value received too long ago is served as a missing one.
    Row(T1).SetStale(true);
    EXPECT_EQ(Get("Temperatura1#1234", "Status").text, "Błąd pomiaru");
    Row(T1).SetStale(false);
    EXPECT_EQ(Get("Temperatura1#1234", "Status").text, "Pomiar OK");
    // A row that lost its value still serves the last number; only the status tells.
    Row(T1).SetNoValue();
    EXPECT_EQ(Get("Temperatura1#1234", "Status").text, "Błąd pomiaru");
    EXPECT_EQ(Get("Temperatura1#1234", "Pomiar").text, "21.3");
}

TEST_F(DdeServerTest, EnglishNamesAndTexts) {
    dde.SetLanguage(UiLanguage::English);
    ASSERT_TRUE(dde.Register(1234));
    EXPECT_EQ(Topics().front(), "Temperature1#1234");
    EXPECT_EQ(Get("Vapour#1234", "Measurement").text, "1235");
    EXPECT_EQ(Get("Pressure#1234", "Status").text, "Measurement OK");
    EXPECT_EQ(Get("Pressure#1234", "Pomiar").status, DdeStatus::ItemRefused);
}

TEST_F(DdeServerTest, RefusesOtherFormatsItemsAndTopics) {
    ASSERT_TRUE(dde.Register(1234));
    constexpr UINT kOtherFormat = 13;
    EXPECT_EQ(layer.Request(kService, "Temperatura1#1234", "Wynik", kOtherFormat).status, DdeStatus::ItemRefused);
    EXPECT_EQ(layer.StartAdvise("a", kService, "Temperatura1#1234", "Wynik", kOtherFormat), DdeStatus::ItemRefused);
    EXPECT_EQ(Get("Temperatura1#1234", "Wartość").status, DdeStatus::ItemRefused);
    EXPECT_EQ(Get("Temperatura1", "Wynik").status, DdeStatus::TopicRefused);
    EXPECT_EQ(layer.StartAdvise("a", kService, "Temperatura1#1234", "", CF_TEXT), DdeStatus::ItemRefused);
    EXPECT_EQ(layer.AdviseLoopCount("a"), 0u);
    EXPECT_TRUE(advises.empty());
}

TEST_F(DdeServerTest, TheTopicListIsTheRegisteredSetWhateverTheRowsDoSince) {
    ASSERT_TRUE(dde.Register(1234));
    const std::vector<std::string> registered = Topics();
    // A row hidden after the registration does not shift the names.
    visible[T2] = false;
    Row(RH).SetNoValue();
    EXPECT_EQ(Topics(), registered);
    for (const std::string& topic : Topics()) EXPECT_EQ(layer.Connect(kService, topic), DdeStatus::Ok) << topic;
}

TEST_F(DdeServerTest, AnAdviseLoopGetsTheValueAtOnceAndOncePerCycle) {
    visible[T2] = false;  // an empty topic slot must not address every topic
    ASSERT_TRUE(dde.Register(1234));
    ASSERT_EQ(layer.StartAdvise("a", kService, "Temperatura1#1234", "Wynik"), DdeStatus::Ok);
    ASSERT_EQ(advises.size(), 1u) << "the current value comes at once";
    EXPECT_EQ(advises[0].topic, "Temperatura1#1234");
    EXPECT_EQ(advises[0].item, "Wynik");
    EXPECT_EQ(advises[0].text, "21.3 °C");

    Row(T1).SetValue(22.08);
    dde.PostAdviseAll();
    ASSERT_EQ(advises.size(), 2u) << "one advise per loop and cycle, never duplicates";
    EXPECT_EQ(advises[1].text, "22.0 °C");

    // Starting the same loop again does not double it.
    ASSERT_EQ(layer.StartAdvise("a", kService, "Temperatura1#1234", "Wynik"), DdeStatus::Ok);
    EXPECT_EQ(layer.AdviseLoopCount("a"), 1u);
    advises.clear();
    dde.PostAdviseAll();
    EXPECT_EQ(advises.size(), 1u);
}

TEST_F(DdeServerTest, ClientsOwnTheirLoops) {
    ASSERT_TRUE(dde.Register(1234));
    for (const char* item : {"Wynik", "Pomiar", "Status"}) {
        ASSERT_EQ(layer.StartAdvise("a", kService, "Para#1234", item), DdeStatus::Ok);
    }
    ASSERT_EQ(layer.StartAdvise("b", kService, "Para#1234", "Pomiar"), DdeStatus::Ok);
    advises.clear();
    dde.PostAdviseAll();
    EXPECT_EQ(AdvisesTo("a"), 3u);
    EXPECT_EQ(AdvisesTo("b"), 1u);

    // b goes away: only its loop ends.
    EXPECT_EQ(layer.DisconnectClient("b"), 1u);
    advises.clear();
    dde.PostAdviseAll();
    EXPECT_EQ(AdvisesTo("a"), 3u);
    EXPECT_EQ(AdvisesTo("b"), 0u);

    // a stops one loop; stopping it twice finds nothing.
    EXPECT_EQ(layer.StopAdvise("a", kService, "Para#1234", "Status"), DdeStatus::Ok);
    EXPECT_EQ(layer.StopAdvise("a", kService, "Para#1234", "Status"), DdeStatus::NoLoop);
    advises.clear();
    dde.PostAdviseAll();
    EXPECT_EQ(AdvisesTo("a"), 2u);
}

TEST_F(DdeServerTest, LoopsCarryOnWhenTheTopicIsRegisteredAgain) {
    ASSERT_TRUE(dde.Register(1234));
    ASSERT_EQ(layer.StartAdvise("a", kService, "Rosa#1234", "Pomiar"), DdeStatus::Ok);
    dde.Unregister();
    advises.clear();
    dde.PostAdviseAll();  // nothing registered: nothing happens
    EXPECT_TRUE(advises.empty());
    ASSERT_TRUE(dde.Register(1234));
    dde.PostAdviseAll();
    ASSERT_EQ(advises.size(), 1u);
    EXPECT_EQ(advises[0].text, "8.9");
}

TEST_F(DdeServerTest, RegistersOnceAndLeavesNothingBehind) {
    ASSERT_TRUE(dde.Register(1234));
    EXPECT_FALSE(dde.Register(1234)) << "already registered";
    ASSERT_EQ(layer.StartAdvise("a", kService, "Rosa#1234", "Pomiar"), DdeStatus::Ok);
    Get("Rosa#1234", "Wynik");
    dde.Unregister();
    EXPECT_FALSE(layer.IsServiceRegistered(kService));
    EXPECT_EQ(layer.InstanceCount(), 0u);
    EXPECT_EQ(layer.LiveDataCount(), 0u);
    layer.DisconnectClient("a");
    EXPECT_EQ(layer.LiveStringCount(), 0u);
}

// A layer that cannot start (no session bus) or refuses the service name.
class FailingLayer : public CDdeLayer {
public:
    UINT DdeInitialize(DWORD* pidInst, PFNCALLBACK callback, DWORD flags, DWORD reserved) override {
        if (noBus) return DMLERR_SYS_ERROR;
        return CDdeLayer::DdeInitialize(pidInst, std::move(callback), flags, reserved);
    }
    bool noBus = false;
};

TEST_F(DdeServerTest, AFailingLayerFailsTheRegistration) {
    FailingLayer failing;
    CDDE server(failing);
    std::array<const CValueRow*, kDdeTopicCount> pointers{};
    for (int t = 0; t < kDdeTopicCount; ++t) pointers[static_cast<std::size_t>(t)] = &Row(t);
    server.SetRows(pointers, nullptr);

    failing.noBus = true;
    EXPECT_FALSE(server.Register(1234));
    EXPECT_FALSE(server.IsInitialised());

    failing.noBus = false;
    failing.SetNameHook([](const std::string&, bool registered) { return !registered; });
    EXPECT_FALSE(server.Register(1234));
    server.Unregister();
    EXPECT_EQ(failing.LiveStringCount(), 0u);
}

}  // namespace
}  // namespace koral
