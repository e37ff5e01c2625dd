/*
 * The logger settings dialog: it shows the panel's recording switch, interval, channels,
 * temperature range and resolution, and overwrite, then turns the user's choices into an interval
 * and a flags word. The base class reads the panel and calls OnLoad. Before that, the recording
 * check stays disabled. Each interval part is a five-digit edit with a spin box beside it of which
 * only the arrows show. The edit holds the value and the spin box follows it under a signal
 * blocker, so the two never feed each other in a loop. On OK, TakeResult checks the interval and
 * computes the results, and StoreResult then copies them into the outgoing values.
 */
#include "memory/ui/MemorySettingsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "resources/ui/TabOrder.h"
#include "resources/ui/UiText.h"

namespace koral {
namespace {

// Each of these arrays is indexed by part: 0 days, 1 hours, 2 minutes. The limit is both the spin
// box's maximum and the bound for clamping the typed text.
constexpr std::array<int, 3> kIntervalLimits{kMaxIntervalDays, kMaxIntervalHours, kMaxIntervalMinutes};
constexpr std::array<const char*, 3> kIntervalLabels{"dni", "godziny", "minuty"};
// These numbers become object names, which Channel and the tests look controls up by.
constexpr std::array<int, 3> kIntervalEditIds{1027, 1028, 1029};
constexpr std::array<int, 3> kIntervalSpinIds{1030, 1031, 1032};

QCheckBox* NewCheck(const char* polish, int id, QWidget* parent) {
    auto* box = new QCheckBox(TrDialog(polish), parent);
    box->setObjectName(QString::number(id));
    return box;
}

// The numeric range and resolution labels pass translate = false, so they are shown exactly as
// written.
QRadioButton* NewRadio(const char* text, int id, QWidget* parent, bool translate = true) {
    auto* radio = new QRadioButton(translate ? TrDialog(text) : QString::fromUtf8(text), parent);
    radio->setObjectName(QString::number(id));
    return radio;
}

}  // namespace

CMemorySettingsDlg::CMemorySettingsDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent) {
    setWindowTitle(TrDialog("Ustawienia rejestracji"));
    SetReadWait({kMemorySettingsReadTimerId, kMemorySettingsReadPeriodMs, IDS_CANNOT_READ_SETTINGS});

    m_recording = NewCheck("Zapisuj pomiary do pamięci", 1026, this);
    auto* interval = new QGroupBox(TrDialog("Interwał rejestracji"), this);
    auto* intervalRow = new QHBoxLayout(interval);
    for (std::size_t part = 0; part < 3; ++part) {
        auto* edit = new QLineEdit(interval);
        edit->setObjectName(QString::number(kIntervalEditIds[part]));
        // The validator accepts from zero to five digits, so an empty edit is allowed while
        // typing; clamping happens in OnIntervalEdited and OnIntervalFocusLost.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edit));
        edit->setMaxLength(5);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
        // The dialog's eventFilter sees this edit's focus-out, which triggers the focus-loss
        // clamp.
        edit->installEventFilter(this);
        auto* spin = new QSpinBox(interval);
        spin->setObjectName(QString::number(kIntervalSpinIds[part]));
        spin->setRange(0, kIntervalLimits[part]);
        // Only the arrows of the spin box show: the edit beside it holds the text.
        spin->setFixedWidth(spin->sizeHint().height());
        spin->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
        // The edit and its arrows are named by the group and the unit after them.
        const QString name = interval->title() + QStringLiteral(", ") + TrDialog(kIntervalLabels[part]);
        edit->setAccessibleName(name);
        spin->setAccessibleName(name);
        m_intervalEdits[part] = edit;
        m_intervalSpins[part] = spin;
        intervalRow->addWidget(edit);
        intervalRow->addWidget(spin);
        intervalRow->addWidget(new QLabel(TrDialog(kIntervalLabels[part]), interval));
        // textEdited fires only for the user's typing, not for setText, so the spin box writing
        // the edit and OnLoad filling it do not trigger clamping.
        connect(edit, &QLineEdit::textEdited, this, [this, part] { OnIntervalEdited(part); });
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), this,
                [this, part](int value) { m_intervalEdits[part]->setText(QString::number(value)); });
    }

    auto* channels = new QGridLayout;
    m_temp1 = NewCheck("Temperatura 1", 1009, this);
    m_humidity = NewCheck("Wilgotność względna", 1008, this);
    m_dewPointBox = NewCheck("Punkt rosy", 1049, this);
    m_temp2 = NewCheck("Temperatura 2", 1047, this);
    m_pressure = NewCheck("Ciśnienie", 1007, this);
    m_vapourBox = NewCheck("Zawartość pary wodnej", 1013, this);
    channels->addWidget(m_temp1, 0, 0);
    channels->addWidget(m_humidity, 1, 0);
    channels->addWidget(m_dewPointBox, 2, 0);
    channels->addWidget(m_temp2, 0, 1);
    channels->addWidget(m_pressure, 1, 1);
    channels->addWidget(m_vapourBox, 2, 1);
    // Tab reads the two columns line by line, as the eye does.
    SetTabOrder({m_temp1, m_temp2, m_humidity, m_pressure, m_dewPointBox, m_vapourBox});

    auto* rangeBox = new QGroupBox(TrDialog("Zakres temperatury"), this);
    auto* rangeColumn = new QVBoxLayout(rangeBox);
    m_range = {NewRadio("Auto", 1010, rangeBox), NewRadio("-40...+85", 1011, rangeBox, false),
               NewRadio("-200...+550", 1012, rangeBox, false)};
    for (QRadioButton* radio : m_range) rangeColumn->addWidget(radio);
    auto* resolutionBox = new QGroupBox(TrDialog("Rozdzielczość temperatury"), this);
    auto* resolutionColumn = new QVBoxLayout(resolutionBox);
    m_resolution = {NewRadio("Auto", 1021, resolutionBox), NewRadio("0.1", 1022, resolutionBox, false),
                    NewRadio("0.01", 1023, resolutionBox, false)};
    for (QRadioButton* radio : m_resolution) resolutionColumn->addWidget(radio);
    auto* temperature = new QHBoxLayout;
    temperature->addWidget(rangeBox);
    temperature->addWidget(resolutionBox);

    m_overwrite = NewCheck("Nadpisywanie", 1024, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_recording);
    layout->addWidget(interval);
    layout->addLayout(channels);
    layout->addLayout(temperature);
    layout->addWidget(m_overwrite);
    layout->addWidget(Buttons());

    // Recording can be switched only once the panel's settings are known.
    m_recording->setEnabled(false);
    connect(m_recording, &QCheckBox::clicked, this, &CMemorySettingsDlg::ApplyIntervalRule);
    connect(m_temp1, &QCheckBox::clicked, this, &CMemorySettingsDlg::ApplyDerivedRule);
    connect(m_humidity, &QCheckBox::clicked, this, &CMemorySettingsDlg::ApplyDerivedRule);
}

// Matches the object names given at creation; for example Channel(1008) returns the humidity box,
// and an id that no channel has gives nullptr.
QCheckBox* CMemorySettingsDlg::Channel(int id) const {
    for (QCheckBox* box : {m_temp1, m_humidity, m_dewPointBox, m_temp2, m_pressure, m_vapourBox}) {
        if (box->objectName() == QString::number(id)) return box;
    }
    return nullptr;
}

void CMemorySettingsDlg::OnLoad(const CKoralDecoder& panel) {
    m_recording->setEnabled(true);
    // The two memory setting bytes and the firmware version are decoded into the choices; the
    // radio groups are indexed straight by the decoded range and resolution, from 0 to 2.
    const LoggerChoices c =
        LoggerChoicesFromPanel(panel.m_memorySetting1, panel.m_memorySetting2, panel.m_firmwareVersion);
    m_range[static_cast<std::size_t>(c.range)]->setChecked(true);
    m_resolution[static_cast<std::size_t>(c.resolution)]->setChecked(true);
    m_temp1->setChecked(c.temp1);
    m_humidity->setChecked(c.humidity);
    m_pressure->setChecked(c.pressure);
    m_overwrite->setChecked(c.overwrite);
    // Below kLoggerTemp2Firmware the second temperature box is disabled, but it still shows the
    // decoded choice.
    m_temp2->setEnabled(panel.m_firmwareVersion >= kLoggerTemp2Firmware);
    m_temp2->setChecked(c.temp2);
    const std::array<int, 3> parts{c.days, c.hours, c.minutes};
    for (std::size_t part = 0; part < 3; ++part) {
        // The spin box's valueChanged is blocked, so the edit's text is set once below, with the
        // same number.
        const QSignalBlocker quiet(m_intervalSpins[part]);
        m_intervalSpins[part]->setValue(parts[part]);
        m_intervalEdits[part]->setText(QString::number(parts[part]));
    }
    m_recording->setChecked(c.recording);
    // The dew point and vapour boxes show the dialog's own stored choices, which TakeResult
    // updates, not values from the panel.
    m_dewPointBox->setChecked(m_dewPoint);
    m_vapourBox->setChecked(m_vapour);
    // Run after all values are set: the interval controls follow the recording check, and
    // ApplyDerivedRule may then clear the derived boxes just checked if temperature 1 and humidity
    // do not allow them.
    ApplyIntervalRule();
    ApplyDerivedRule();
}

void CMemorySettingsDlg::ApplyIntervalRule() {
    const bool on = m_recording->isChecked();
    for (std::size_t part = 0; part < 3; ++part) {
        m_intervalEdits[part]->setEnabled(on);
        m_intervalSpins[part]->setEnabled(on);
    }
}

void CMemorySettingsDlg::ApplyDerivedRule() {
    const bool enabled = DerivedChoicesEnabled(m_temp1->isChecked(), m_humidity->isChecked());
    for (QCheckBox* box : {m_dewPointBox, m_vapourBox}) {
        // A derived choice is cleared as it is disabled, so a greyed box is never returned as
        // checked by TakeResult.
        if (!enabled) box->setChecked(false);
        box->setEnabled(enabled);
    }
}

void CMemorySettingsDlg::OnIntervalEdited(std::size_t part) {
    const EditClamp clamp =
        ClampIntervalEditOnChange(m_intervalEdits[part]->text().toStdString(), kIntervalLimits[part]);
    // The clamp gives new text only when the typed text must change; otherwise the user's text
    // stays and only the spin box follows clamp.value.
    if (clamp.replacement) m_intervalEdits[part]->setText(QString::fromStdString(*clamp.replacement));
    const QSignalBlocker quiet(m_intervalSpins[part]);
    m_intervalSpins[part]->setValue(clamp.value);
}

void CMemorySettingsDlg::OnIntervalFocusLost(std::size_t part) {
    const EditClamp clamp =
        ClampIntervalEditOnFocusLoss(m_intervalEdits[part]->text().toStdString(), kIntervalLimits[part]);
    if (clamp.replacement) m_intervalEdits[part]->setText(QString::fromStdString(*clamp.replacement));
    const QSignalBlocker quiet(m_intervalSpins[part]);
    m_intervalSpins[part]->setValue(clamp.value);
}

bool CMemorySettingsDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (std::size_t part = 0; part < 3; ++part) {
            if (watched == m_intervalEdits[part]) OnIntervalFocusLost(part);
        }
    }
    // The event is always passed on, so focus-out still reaches the edit and the base class.
    return CPanelSettingsDlg::eventFilter(watched, event);
}

LoggerChoices CMemorySettingsDlg::Choices() const {
    LoggerChoices c;
    c.recording = m_recording->isChecked();
    // toInt gives 0 for an empty edit, so an empty part counts as zero.
    c.days = m_intervalEdits[0]->text().toInt();
    c.hours = m_intervalEdits[1]->text().toInt();
    c.minutes = m_intervalEdits[2]->text().toInt();
    c.temp1 = m_temp1->isChecked();
    c.humidity = m_humidity->isChecked();
    c.pressure = m_pressure->isChecked();
    c.temp2 = m_temp2->isChecked();
    c.overwrite = m_overwrite->isChecked();
    for (std::size_t i = 0; i < 3; ++i) {
        // A group with no button checked keeps the default range or resolution of LoggerChoices.
        if (m_range[i]->isChecked()) c.range = static_cast<TemperatureRange>(i);
        if (m_resolution[i]->isChecked()) c.resolution = static_cast<LoggerResolution>(i);
    }
    return c;
}

bool CMemorySettingsDlg::TakeResult() {
    const LoggerChoices c = Choices();
    const std::optional<int> interval = IntervalToWrite(c);
    // An interval that IntervalToWrite rejects shows the range message and returns false. Nothing
    // is stored then, not even the dew point and vapour choices.
    if (!interval) {
        ShowMessage(IDS_INTERVAL_RANGE, MessageIcon::Information);
        return false;
    }
    m_resultInterval = *interval;
    // The flags depend on the panel's firmware version as well as the choices.
    m_resultFlags = LoggerFlagsWord(c, Panel().m_firmwareVersion);
    m_dewPoint = m_dewPointBox->isChecked();
    m_vapour = m_vapourBox->isChecked();
    return true;
}

void CMemorySettingsDlg::StoreResult(COutgoingValues& out) const {
    // Both results are narrowed to 16 bits for the outgoing values.
    out.m_outMemoryInterval = static_cast<std::uint16_t>(m_resultInterval);
    out.m_outMemoryFlags = static_cast<std::uint16_t>(m_resultFlags);
}

}  // namespace koral
