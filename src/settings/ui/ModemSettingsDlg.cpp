/*
 * Builds the modem settings dialog: radio buttons and check boxes for the PPP mode, protocol,
 * recording devices and alarm channels, plus edits for the station name, server address and port,
 * APN, PAP login and four SMS numbers. Every data control starts disabled. OnLoad enables them and
 * fills them from ModemSettingsFromPanel. At OK, TakeResult gathers the controls into a
 * CModemSettingsControls and lets ModemSettingsFromControls check it; it either refuses with the
 * returned error or keeps the result, which StoreResult later hands to ApplyModemSettings. Each
 * choice carries its numeric id as its object name, which is how Button and the base class's
 * Refuse find it.
 */
#include "settings/ui/ModemSettingsDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "resources/ui/UiText.h"
#include "settings/PanelTexts.h"
#include "settings/ui/IpAddressEdit.h"
#include "settings/ui/LeaveEdit.h"

namespace koral {
namespace {

// The id becomes the object name, so Button(id) and the base class's Refuse can find the control
// with findChild by that number.
template <class Button>
Button* NewButton(const char* polish, int id, QWidget* parent) {
    auto* button = new Button(TrDialog(polish), parent);
    button->setObjectName(QString::number(id));
    return button;
}

// Each button is reparented into the box, so radio buttons are exclusive only among the buttons of
// their own box; the stretch keeps them at the top when a neighbouring group is taller.
QGroupBox* Group(const char* polish, std::initializer_list<QWidget*> buttons, QWidget* parent) {
    auto* box = new QGroupBox(TrDialog(polish), parent);
    auto* column = new QVBoxLayout(box);
    for (QWidget* button : buttons) {
        button->setParent(box);
        column->addWidget(button);
    }
    column->addStretch();
    return box;
}

// The texts hold no more than the panel reads back; a key or a paste beyond
// that is refused with a message naming the limit.
CLeaveEdit* NewTextEdit(int id, int limit, QWidget* parent) {
    auto* edit = new CLeaveEdit(id, parent);
    // A limit of 0 or less sets no character limit, as for the port.
    if (limit > 0) edit->SetCharacterLimit(limit);
    return edit;
}

// Digits, and for a phone number a leading "+" (a number the panel holds with one).
CLeaveEdit* NewDigitsEdit(int id, int limit, const QString& pattern, QWidget* parent) {
    CLeaveEdit* edit = NewTextEdit(id, limit, parent);
    // The validator is parented to the edit, so Qt deletes it together with the edit.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    return edit;
}

}  // namespace

CModemSettingsDlg::CModemSettingsDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent) {
    setWindowTitle(TrDialog("Ustawienia modemu"));
    // With a read wait set, the base class keeps OK disabled until the modem options have been
    // read, and closes the dialog if they do not come in time.
    SetReadWaitOf(SettingsExchange::ModemOptions);

    // These ids, also listed beside the fields in the header, are the object names by which the
    // buttons are found.
    m_pppDisconnecting = NewButton<QRadioButton>("Rozłączane", 1063, this);
    m_pppContinuous = NewButton<QRadioButton>("Ciągłe", 1064, this);
    m_tcp = NewButton<QRadioButton>("TCP", 1061, this);
    m_udp = NewButton<QRadioButton>("UDP", 1062, this);
    m_memory = NewButton<QRadioButton>("Pamięć", 1056, this);
    m_modem = NewButton<QRadioButton>("Modem", 1057, this);
    m_memoryAndModem = NewButton<QRadioButton>("Pamięć+Modem", 1058, this);
    m_sms = NewButton<QCheckBox>("SMS", 1059, this);
    m_network = NewButton<QCheckBox>("Sieć", 1060, this);

    auto* groups = new QHBoxLayout;
    groups->addWidget(Group("Połączenia PPP", {m_pppDisconnecting, m_pppContinuous}, this));
    groups->addWidget(Group("Protokół", {m_tcp, m_udp}, this));
    groups->addWidget(Group("Urządzenia rejestrujące", {m_memory, m_modem, m_memoryAndModem}, this));
    groups->addWidget(Group("Alarmowanie", {m_sms, m_network}, this));

    // The station name is held to the same length as a phone number.
    m_station = NewTextEdit(kModemStationEditId, kModemNumberLength, this);
    m_ip = new CIpAddressEdit(kModemIpId, this);
    // Any number of digits: OK says when the number is beyond a port's.
    m_port = NewDigitsEdit(kModemPortEditId, 0, QStringLiteral("[0-9]*"), this);
    // The width fits seven zeros plus 12 pixels of frame room, so the port field stays small.
    m_port->setFixedWidth(m_port->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    m_apn = NewTextEdit(kModemApnEditId, kModemLongTextLength, this);
    m_login = NewTextEdit(kModemLoginEditId, kModemLongTextLength, this);
    // The width is kModemLongTextLength copies of 'w', a wide letter. Each field asks for only
    // half of it, so the row does not grow to the full limit.
    const int longWidth = m_apn->fontMetrics().horizontalAdvance(QString(kModemLongTextLength, QLatin1Char('w')));
    m_apn->setMinimumWidth(longWidth / 2);
    m_login->setMinimumWidth(longWidth / 2);

    // A label names the field it stands before; the address's four parts and
    // the port share one label, so they are named one by one.
    const auto labelFor = [this](const char* text, QWidget* field) {
        auto* label = new QLabel(TrDialog(text), this);
        label->setBuddy(field);
        return label;
    };
    // In the accessible names the parts are numbered from 1, while Field counts from 0.
    for (int part = 0; part < 4; ++part) m_ip->Field(part)->setAccessibleName(TrArg(IDS_A11Y_IP_PART, part + 1));
    m_port->setAccessibleName(Tr(IDS_A11Y_SERVER_PORT));
    auto* server = new QGridLayout;
    server->addWidget(labelFor("Nazwa stacji", m_station), 0, 0);
    server->addWidget(m_station, 0, 1, 1, 3);
    // This label gets no buddy because it stands before the four address parts and the port, which
    // are named one by one above.
    server->addWidget(new QLabel(TrDialog("IP : Port"), this), 1, 0);
    server->addWidget(m_ip, 1, 1);
    server->addWidget(new QLabel(QStringLiteral(":"), this), 1, 2);
    server->addWidget(m_port, 1, 3);
    server->addWidget(labelFor("APN", m_apn), 2, 0);
    server->addWidget(m_apn, 2, 1, 1, 3);
    server->addWidget(labelFor("Nazwa użytkownika PAP", m_login), 3, 0);
    server->addWidget(m_login, 3, 1, 1, 3);

    // The numbers are entered without their leading "+", which stands before them.
    auto* sms = new QGroupBox(TrDialog("SMS"), this);
    auto* numbers = new QGridLayout(sms);
    // Index 0 is the centre number, followed by numbers 1 to 3, matching m_numbers and
    // kModemNumberEditIds.
    constexpr std::array<const char*, 4> kNumberLabels{"Centrala", "Numer 1", "Numer 2", "Numer 3"};
    for (std::size_t i = 0; i < m_numbers.size(); ++i) {
        // The pattern allows a "+" only as the first character, followed by digits only.
        m_numbers[i] = NewDigitsEdit(kModemNumberEditIds[i], kModemNumberLength, QStringLiteral("\\+?[0-9]*"), sms);
        // Wide enough for all the digits the panel keeps.
        m_numbers[i]->setMinimumWidth(
            m_numbers[i]->fontMetrics().horizontalAdvance(QString(kModemNumberLength + 1, QLatin1Char('0'))) + 12);
        const int row = static_cast<int>(i);
        auto* numberLabel = new QLabel(TrDialog(kNumberLabels[i]), sms);
        numberLabel->setBuddy(m_numbers[i]);
        numbers->addWidget(numberLabel, row, 0);
        auto* plus = new QLabel(QStringLiteral("+"), sms);
        // The "+" stands before a number typed without it, and gives way to
        // the number's own: one "+" shows either way.
        QSizePolicy keepPlace = plus->sizePolicy();
        // Keeping the label's size while it is hidden stops the number field from shifting left
        // when the "+" disappears.
        keepPlace.setRetainSizeWhenHidden(true);
        plus->setSizePolicy(keepPlace);
        // textChanged is also emitted by the setText in OnLoad, so a number read with its own "+"
        // hides the label at once.
        connect(m_numbers[i], &QLineEdit::textChanged, plus,
                [plus](const QString& text) { plus->setVisible(!text.startsWith(QLatin1Char('+'))); });
        m_plus[i] = plus;
        numbers->addWidget(plus, row, 1);
        numbers->addWidget(m_numbers[i], row, 2);
    }

    auto* middle = new QHBoxLayout;
    // The server fields and the SMS group share the row in a 3:2 ratio.
    middle->addLayout(server, 3);
    middle->addWidget(sms, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(middle);
    // The OK and Cancel box is added last so it sits below every group.
    layout->addWidget(Buttons());

    for (CLeaveEdit* edit : {m_apn, m_login, m_station}) {
        // Only these three text fields are cut to their first word when left; the numbers and the
        // port are limited by their validators instead.
        connect(edit, &CLeaveEdit::Left, this, [this, edit] { ReduceToFirstWord(edit); });
    }
    for (CLeaveEdit* edit : {m_station, m_apn, m_login, m_numbers[0], m_numbers[1], m_numbers[2], m_numbers[3]}) {
        // The port and the address are absent here: the port has no character limit, and the
        // address is not a CLeaveEdit.
        connect(edit, &CLeaveEdit::LimitReached, this, &CModemSettingsDlg::SayLimit);
    }
    // Nothing can be edited before the panel's settings are known.
    for (QWidget* w : DataControls()) w->setEnabled(false);
}

// This lists every control that holds a panel value. The constructor disables them all, and OnLoad
// enables them all again.
std::vector<QWidget*> CModemSettingsDlg::DataControls() const {
    std::vector<QWidget*> controls{
        m_pppDisconnecting, m_pppContinuous, m_tcp, m_udp,  m_memory, m_modem, m_memoryAndModem, m_sms,
        m_network,          m_station,       m_ip,  m_port, m_apn,    m_login};
    controls.insert(controls.end(), m_numbers.begin(), m_numbers.end());
    return controls;
}

// findChild searches all descendants, so a button reparented into its group box is still found. It
// returns nullptr for an id that no button carries.
QAbstractButton* CModemSettingsDlg::Button(int id) const { return findChild<QAbstractButton*>(QString::number(id)); }

void CModemSettingsDlg::OnLoad(const CKoralDecoder& panel) {
    // Enabling comes first because LoadFromPanel calls FocusFirstField after OnLoad, and that
    // skips disabled fields.
    for (QWidget* w : DataControls()) w->setEnabled(true);
    const CModemSettingsControls c = ModemSettingsFromPanel(panel);
    m_network->setChecked(c.options.network);
    m_sms->setChecked(c.options.sms);
    switch (c.options.recording) {
        case ModemRecording::Memory: m_memory->setChecked(true); break;
        case ModemRecording::Modem: m_modem->setChecked(true); break;
        case ModemRecording::MemoryAndModem: m_memoryAndModem->setChecked(true); break;
    }
    (c.options.udp ? m_udp : m_tcp)->setChecked(true);
    (c.options.continuousPpp ? m_pppContinuous : m_pppDisconnecting)->setChecked(true);
    // Numbers are shown as read, so one stored with a "+" keeps it and hides the fixed label.
    for (std::size_t i = 0; i < m_numbers.size(); ++i) m_numbers[i]->setText(QString::fromStdString(c.numbers[i]));
    m_ip->SetParts(c.ip);
    m_port->setText(QString::fromStdString(c.port));
    m_apn->setText(QString::fromStdString(c.apn));
    m_login->setText(QString::fromStdString(c.papLogin));
    m_station->setText(QString::fromStdString(c.station));
}

// The text goes through UTF-8 to FirstWord and back. setText is called only when the result
// differs, so an unchanged field keeps its caret and undo history.
void CModemSettingsDlg::ReduceToFirstWord(CLeaveEdit* edit) {
    const QString reduced = QString::fromStdString(FirstWord(edit->Utf8Text()));
    if (reduced != edit->text()) edit->setText(reduced);
}

CModemSettingsControls CModemSettingsDlg::Controls() const {
    CModemSettingsControls c;
    c.options.network = m_network->isChecked();
    c.options.sms = m_sms->isChecked();
    // Modem is checked first, then Memory. With neither checked, the result is MemoryAndModem.
    c.options.recording = m_modem->isChecked()    ? ModemRecording::Modem
                          : m_memory->isChecked() ? ModemRecording::Memory
                                                  : ModemRecording::MemoryAndModem;
    // TCP is taken to mean UDP unchecked, and disconnecting PPP to mean continuous PPP unchecked.
    c.options.udp = m_udp->isChecked();
    c.options.continuousPpp = m_pppContinuous->isChecked();
    for (std::size_t i = 0; i < m_numbers.size(); ++i) c.numbers[i] = m_numbers[i]->Utf8Text();
    c.ip = m_ip->Parts();
    c.port = m_port->Utf8Text();
    c.apn = m_apn->Utf8Text();
    c.papLogin = m_login->Utf8Text();
    c.station = m_station->Utf8Text();
    return c;
}

bool CModemSettingsDlg::TakeResult() {
    // The dialog does no checking of its own; it reports only the error that
    // ModemSettingsFromControls returns.
    const CChecked<CModemSettingsResult> result = ModemSettingsFromControls(Controls());
    if (!result.Ok()) {
        // Refuse shows the message and puts the focus on the whole address edit by its id. The
        // line below then narrows the focus to one part.
        Refuse(result.Error());
        // The address's message names the part: the focus goes back to it.
        if (result.Error().controlId == kModemIpId) m_ip->FocusPart(result.Error().argument - 1);
        return false;
    }
    // The result is kept until the window calls StoreResult after the dialog has closed.
    m_result = result.Value();
    return true;
}

void CModemSettingsDlg::StoreResult(COutgoingValues& out) const { ApplyModemSettings(m_result, out); }

}  // namespace koral
