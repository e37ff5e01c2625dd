/*
 * Builds four groups of exclusive radio buttons, one per display setting, and converts between
 * them and one packed display-flags word. The constructor creates every button disabled. OnLoad
 * enables them and, in each group, checks the button at the index of the value
 * DisplayControlsFromPanel decoded. TakeResult turns the checked index of each group back into a
 * CDisplayFlags and packs it with PackDisplayFlags into m_resultWord, which StoreResult then
 * copies out. Button finds buttons by their object name, the control id, so each id must be unique
 * among the dialog's radio buttons.
 */
#include "settings/ui/DisplayFlagDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "resources/ui/UiText.h"
#include "settings/DisplaySettings.h"
#include "settings/PanelDialogs.h"

namespace koral {
namespace {

// One button: its text, its control id, and whether the text goes through TrDialog; unit and
// number labels such as "hPa" or "0.1" are shown as written.
struct Choice {
    const char* text;
    int id;
    bool translate = true;
};

// A group box of exclusive buttons, listed in the order they are shown;
// `placed` receives each button at the index of its choice.
template <std::size_t N>
QGroupBox* NewGroup(const char* title, const std::array<Choice, N>& choices, const std::array<std::size_t, N>& indices,
                    std::array<QRadioButton*, N>& placed, QWidget* parent) {
    auto* box = new QGroupBox(TrDialog(title), parent);
    auto* column = new QVBoxLayout(box);
    // The QButtonGroup makes the buttons of this box exclusive among themselves only, so each of
    // the four settings keeps its own checked button.
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < N; ++i) {
        const Choice& c = choices[i];
        auto* radio = new QRadioButton(c.translate ? TrDialog(c.text) : QString::fromUtf8(c.text), box);
        // Button looks buttons up by this name with findChild.
        radio->setObjectName(QString::number(c.id));
        group->addButton(radio);
        column->addWidget(radio);
        // Slots are filled by choice value, not by display order, so `indices` must name each slot
        // from 0 to N-1 exactly once, or a slot stays null.
        placed[indices[i]] = radio;
    }
    column->addStretch();
    return box;
}

// Turns a choice enum into its slot in the member arrays, so At(PressureUnit::MillimetreOfMercury)
// is the slot holding the mmHg button.
constexpr std::size_t At(auto choice) { return static_cast<std::size_t>(choice); }

}  // namespace

CDisplayFlagDlg::CDisplayFlagDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent) {
    setWindowTitle(TrDialog("Wyświetlanie"));
    SetReadWaitOf(SettingsExchange::DisplayFlags);

    using F3 = DisplayField3;
    using F4 = DisplayField4;
    using R = TemperatureResolution;
    auto* field3 = NewGroup<2>("Pole numer 3", {{{"Punkt rosy", 1088}, {"Ciśnienie", 1089}}},
                               {At(F3::DewPoint), At(F3::Pressure)}, m_field3, this);
    auto* field4 = NewGroup<4>(
        "Pole numer 4",
        {{{"Punkt rosy", 1083}, {"Zawartość pary wodnej", 1084}, {"Zegar", 1085}, {"Jednostka ciśnienia", 1086}}},
        {At(F4::DewPoint), At(F4::VapourContent), At(F4::Clock), At(F4::PressureUnit)}, m_field4, this);
    // Both unit names have translate set to false, so they are shown untranslated.
    auto* unit = NewGroup<2>("Jednostka ciśnienia", {{{"hPa", 1087, false}, {"mmHg", 1090, false}}},
                             {At(PressureUnit::HectoPascal), At(PressureUnit::MillimetreOfMercury)}, m_unit, this);
    auto* resolution =
        NewGroup<3>("Rozdzielczość temperatury", {{{"Auto", 1091}, {"0.1", 1092, false}, {"0.01", 1093, false}}},
                    {At(R::Auto), At(R::Tenth), At(R::Hundredth)}, m_resolution, this);

    auto* grid = new QGridLayout;
    grid->addWidget(field3, 0, 0);
    grid->addWidget(field4, 0, 1);
    grid->addWidget(unit, 1, 0);
    grid->addWidget(resolution, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Buttons());

    // The buttons stay disabled until OnLoad brings the panel's values.
    EnableButtons(false);
}

void CDisplayFlagDlg::EnableButtons(bool enabled) {
    for (QRadioButton* b : m_field3) b->setEnabled(enabled);
    for (QRadioButton* b : m_field4) b->setEnabled(enabled);
    for (QRadioButton* b : m_unit) b->setEnabled(enabled);
    for (QRadioButton* b : m_resolution) b->setEnabled(enabled);
}

QRadioButton* CDisplayFlagDlg::Button(int controlId) const {
    return findChild<QRadioButton*>(QString::number(controlId));
}

void CDisplayFlagDlg::OnLoad(const CKoralDecoder& panel) {
    EnableButtons(true);
    const CDisplayFlags flags = DisplayControlsFromPanel(panel);
    // Each decoded value indexes its array directly, so it must be below that group's button count
    // (2, 4, 2, 3).
    m_field3[At(flags.field3)]->setChecked(true);
    m_field4[At(flags.field4)]->setChecked(true);
    m_unit[At(flags.unit)]->setChecked(true);
    m_resolution[At(flags.resolution)]->setChecked(true);
}

bool CDisplayFlagDlg::TakeResult() {
    CDisplayFlags flags;
    // Casts the index of the checked button back to the field's own enum type; if no button is
    // checked, the field keeps its default from CDisplayFlags.
    const auto chosen = [](const auto& buttons, auto& value) {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked()) value = static_cast<std::remove_reference_t<decltype(value)>>(i);
        }
    };
    chosen(m_field3, flags.field3);
    chosen(m_field4, flags.field4);
    chosen(m_unit, flags.unit);
    chosen(m_resolution, flags.resolution);
    // Kept for StoreResult and ResultWord.
    m_resultWord = PackDisplayFlags(flags);
    // A choice of radio buttons cannot be malformed, so this dialog never refuses OK.
    return true;
}

void CDisplayFlagDlg::StoreResult(COutgoingValues& out) const { out.m_outDisplayFlags = m_resultWord; }

}  // namespace koral
