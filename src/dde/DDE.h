// The data interface server: one service "KORAL", one topic per quantity shown
// (its name followed by '#' and the panel serial number, so clients can tell
// panels apart), and three items per topic read back from the value rows. It is
// registered only while the link is up and the serial is known; the main
// window decides when (CDdeService).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dde/DdeItemText.h"
#include "dde/Ddeml.h"
#include "display/Quantity.h"
#include "display/ValueRow.h"
#include "resources/StringTable.h"

namespace koral {

inline constexpr int kDdeTopicCount = 6;
// The quantity each topic reads, in topic order.
inline constexpr std::array<Quantity, kDdeTopicCount> kDdeTopicQuantities = {
    Quantity::Temp1, Quantity::Temp2, Quantity::Humidity, Quantity::DewPoint, Quantity::Vapour, Quantity::Pressure,
};
inline constexpr const char* kDdeServiceName = "KORAL";
inline constexpr int kDdeTopicNameFirst = IDS_DDE_TOPIC_TEMP1;  // one text per topic, in topic order
inline constexpr int kDdeItemNameFirst = IDS_DDE_ITEM_RESULT;   // one text per item
// The wildcard pair list has room for every topic and the closing zero pair.
inline constexpr int kDdeWildPairs = kDdeTopicCount + 1;

class CDDE {
public:
    explicit CDDE(IDdeml& ddeml);
    virtual ~CDDE();
    CDDE(const CDDE&) = delete;
    CDDE& operator=(const CDDE&) = delete;

    // The main window's rows in topic order, and whether each is on screen.
    void SetRows(const std::array<const CValueRow*, kDdeTopicCount>& rows, std::function<bool(int topic)> rowVisible);
    // Topic and item names and the status texts come in this language.
    void SetLanguage(UiLanguage language) { m_language = language; }
    // The locale's decimal separator, as the rows show it.
    void SetDecimalPoint(std::string decimalPoint) { m_decimalPoint = std::move(decimalPoint); }

    // Registers the service with one topic per row that is on screen and
    // shows a value. Success without registering anything when no row shows
    // a value; failure when already registered or when the layer refuses.
    bool Register(long serial);
    void Unregister();
    // Tells the advise loops of every registered topic and item that the
    // values changed (once per polling cycle).
    void PostAdviseAll();

    bool IsInitialised() const { return m_instance != 0; }
    // The names of the registered topics, in slot order.
    std::vector<std::string> RegisteredTopics() const { return m_registeredNames; }
    // The text of an item of a topic, as a client reads it.
    std::string ItemText(int topic, int item) const;

private:
    HDDEDATA Callback(UINT type, UINT format, HSZ hsz1, HSZ hsz2);
    HDDEDATA WildConnect(HSZ topic, HSZ service);
    // The topic a handle names among the registered ones, or -1.
    int TopicOf(HSZ hsz) const;
    int ItemOf(HSZ hsz) const;
    bool RowShowsValue(int topic) const;
    // A transaction the server serves: text format, a registered topic, one of the items.
    bool Serves(UINT format, HSZ topic, HSZ item) const;

    IDdeml& m_ddeml;
    std::array<const CValueRow*, kDdeTopicCount> m_rows{};
    std::function<bool(int)> m_rowVisible;
    UiLanguage m_language = UiLanguage::Polish;
    std::string m_decimalPoint = ".";

    std::array<int, kDdeTopicCount> m_registered{};
    HSZ m_hszService = kNoString;
    // Packed: the k-th registered topic's handle is in slot k.
    std::array<HSZ, kDdeTopicCount> m_hszTopics{};
    std::array<HSZ, kDdeItemCount> m_hszItems{};
    std::vector<std::string> m_registeredNames;
    DWORD m_instance = 0;
};

}  // namespace koral
