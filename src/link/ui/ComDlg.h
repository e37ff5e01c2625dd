// "Porty": the user picks a COM port or the USB link, optionally bound to
// one panel's serial number. The lists are searched behind a please-wait
// dialog when the dialog opens and on "Odśwież listę portów".
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "link/PortChoice.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace koral {

// The longest COM entry a search usually lists: the lists are never narrower.
inline constexpr const char* kTypicalLongestComEntry = "COM33 (FT232R USB UART)";

// The two lists a search fills: COM entries in display form, USB serial numbers.
struct PortLists {
    std::vector<std::string> com;
    std::vector<std::string> usb;
};

class CComDlg : public QDialog {
    Q_OBJECT
public:
    // Runs a search and returns its lists; the program searches behind
    // CWaitComDlg, tests hand in fixed lists.
    using Search = std::function<PortLists(QWidget* parent)>;

    explicit CComDlg(Search search, QWidget* parent = nullptr);

    // Presets the dialog before it is shown (kind other than 0 and 1: no port).
    void SetPort(int kind, int number, const std::string& serial);
    // After OK.
    PortChoice Choice() const { return PortChoice{m_kind, m_number, m_serial}; }

    // Controls, for tests.
    QRadioButton* ComRadio() const { return m_comRadio; }
    QRadioButton* UsbRadio() const { return m_usbRadio; }
    QCheckBox* SerialCheck() const { return m_serialCheck; }
    QComboBox* ComList() const { return m_comList; }
    QComboBox* UsbList() const { return m_usbList; }
    QLabel* CurrentPortLabel() const { return m_current; }

    void Refresh();

    // Runs the program's port dialog: search behind the please-wait dialog,
    // messages in real boxes. The choice on OK.
    static std::optional<PortChoice> Run(QWidget* parent, const PortChoice& current);

signals:
    // "Nie wybrano żadnego portu.": the dialog stays open.
    void nothingChosen();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    void ApplyEnabling();

    Search m_search;
    PortLists m_lists;
    bool m_searched = false;
    int m_kind = kPortKindNone;
    int m_number = 0;
    std::string m_serial;

    QRadioButton* m_comRadio = nullptr;
    QRadioButton* m_usbRadio = nullptr;
    QCheckBox* m_serialCheck = nullptr;
    QComboBox* m_comList = nullptr;
    QComboBox* m_usbList = nullptr;
    QLabel* m_current = nullptr;
};

}  // namespace koral
