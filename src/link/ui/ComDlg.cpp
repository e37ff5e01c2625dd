/*
 * Builds the "Porty" dialog and runs it: the first show presets the radio buttons from the preset
 * kind, then starts a search through the injected Search callback. Refresh stores the lists and
 * Fill puts them into the combo boxes, selecting the entry of the preset port. ApplyEnabling
 * decides, after every click and every fill, which controls can be used. accept reads the controls
 * through ReadPortDialog and closes the dialog only when they give a choice; Run wraps all this
 * with the real please-wait search and a warning box.
 */
#include "link/ui/ComDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "link/ui/WaitComDlg.h"
#include "resources/ui/DialogButtons.h"
#include "resources/ui/TabOrder.h"
#include "resources/ui/UiText.h"

namespace koral {

CComDlg::CComDlg(Search search, QWidget* parent) : QDialog(parent), m_search(std::move(search)) {
    setWindowTitle(TrDialog("Porty"));
    m_comRadio = new QRadioButton(QStringLiteral("COM"), this);
    m_usbRadio = new QRadioButton(QStringLiteral("USB"), this);
    m_serialCheck = new QCheckBox(TrDialog("Opcjonalnie numer seryjny"), this);
    m_comList = new QComboBox(this);
    m_usbList = new QComboBox(this);
    m_current = new QLabel(this);
    // Each list is as wide as its longest entry, and never narrower than the
    // longest entry a search usually finds.
    for (QComboBox* list : {m_comList, m_usbList}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->setMinimumContentsLength(static_cast<int>(std::string_view(kTypicalLongestComEntry).size()));
    }
    auto* refresh = new QPushButton(TrDialog("Odśwież listę portów"), this);
    m_comRadio->setObjectName(QStringLiteral("1155"));
    m_comList->setObjectName(QStringLiteral("1000"));
    m_usbRadio->setObjectName(QStringLiteral("1156"));
    m_serialCheck->setObjectName(QStringLiteral("1157"));
    m_usbList->setObjectName(QStringLiteral("1001"));
    m_current->setObjectName(QStringLiteral("1159"));
    refresh->setObjectName(QStringLiteral("1158"));

    // The lists stand beside the choices that name them, which cannot be buddies.
    m_comList->setAccessibleName(Tr(IDS_A11Y_COM_PORTS));
    m_usbList->setAccessibleName(Tr(IDS_A11Y_USB_PORTS));
    auto* grid = new QGridLayout;
    grid->addWidget(m_comRadio, 0, 0);
    grid->addWidget(m_comList, 0, 1);
    grid->addWidget(m_usbRadio, 1, 0);
    // The serial number box shares row 2 with the USB list, so the list sits beside the box that
    // enables it rather than beside the USB choice.
    grid->addWidget(m_serialCheck, 2, 0);
    grid->addWidget(m_usbList, 2, 1);
    QDialogButtonBox* buttons = MakeOkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_current);
    layout->addWidget(refresh);
    layout->addWidget(buttons);

    // Tab goes line by line: the COM choice and its list, the USB choice, the
    // serial number box and its list, then the rest.
    SetTabOrder({m_comRadio, m_comList, m_usbRadio, m_serialCheck, m_usbList, refresh});

    // Only user clicks re-evaluate enabling; programmatic changes in Fill are followed by an
    // explicit ApplyEnabling call.
    connect(m_comRadio, &QRadioButton::clicked, this, &CComDlg::ApplyEnabling);
    connect(m_usbRadio, &QRadioButton::clicked, this, &CComDlg::ApplyEnabling);
    connect(m_serialCheck, &QCheckBox::clicked, this, &CComDlg::ApplyEnabling);
    connect(refresh, &QPushButton::clicked, this, &CComDlg::Refresh);
}

// Only stores the values; nothing is shown until Fill runs, which happens after the first show or
// a Refresh.
void CComDlg::SetPort(int kind, int number, const std::string& serial) {
    m_kind = kind;
    m_number = number;
    m_serial = serial;
}

void CComDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_searched is also set by Refresh, so a dialog refreshed before it is shown skips both the
    // radio preset and the automatic search.
    if (m_searched) return;
    // The radio buttons follow the preset kind once, when the dialog opens.
    m_comRadio->setAutoExclusive(false);
    m_usbRadio->setAutoExclusive(false);
    m_comRadio->setChecked(m_kind == kPortKindCom);
    m_usbRadio->setChecked(m_kind == kPortKindUsb);
    m_comRadio->setAutoExclusive(true);
    m_usbRadio->setAutoExclusive(true);
    // The search runs a modal please-wait dialog: start it once this dialog is
    // laid out and on screen, not from inside its show event.
    m_searched = true;
    QTimer::singleShot(0, this, &CComDlg::Refresh);
}

void CComDlg::Refresh() {
    m_searched = true;
    // Without a search callback, the lists come out empty.
    m_lists = m_search ? m_search(this) : PortLists{};
    Fill();
}

void CComDlg::Fill() {
    m_comList->clear();
    m_usbList->clear();
    m_current->setText(QString::fromStdString(CurrentPortLine(m_kind, m_number, m_serial, CurrentUiLanguage())));
    for (const std::string& entry : m_lists.com) m_comList->addItem(QString::fromStdString(entry));
    // Index -1 leaves the COM list with no selection unless the preset kind is COM and
    // ComEntryToSelect finds the entry for m_number.
    m_comList->setCurrentIndex(-1);
    if (m_kind == kPortKindCom) {
        if (const auto index = ComEntryToSelect(m_lists.com, m_number))
            m_comList->setCurrentIndex(static_cast<int>(*index));
    }
    for (const std::string& serial : m_lists.usb) m_usbList->addItem(QString::fromStdString(serial));
    m_usbList->setCurrentIndex(-1);
    // Longer entries than foreseen widen the lists: the dialog grows with them.
    if (isVisible()) {
        // Activating the layout first makes sizeHint reflect the new contents; the dialog only
        // ever widens here, and only while on screen.
        layout()->activate();
        if (width() < sizeHint().width()) resize(sizeHint().width(), height());
    }
    if (m_kind == kPortKindUsb && !m_serial.empty()) {
        // findText gives -1 when the stored serial number is not in the new list. In that case
        // nothing is selected, yet the serial box is still ticked.
        m_usbList->setCurrentIndex(
            m_usbList->findText(QString::fromStdString(m_serial), Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_serialCheck->setChecked(true);
    }
    ApplyEnabling();
}

void CComDlg::ApplyEnabling() {
    const PortDialogEnabling e =
        EnablingFor(m_comRadio->isChecked(), m_usbRadio->isChecked(), m_serialCheck->isChecked());
    m_serialCheck->setEnabled(e.serialCheck);
    m_comList->setEnabled(e.comList);
    m_usbList->setEnabled(e.usbList);
}

// The choice is only copied into m_kind, m_number and m_serial on success, so Choice() keeps the
// preset while the dialog stays open.
void CComDlg::accept() {
    PortDialogState state;
    state.comChecked = m_comRadio->isChecked();
    state.usbChecked = m_usbRadio->isChecked();
    state.serialTicked = m_serialCheck->isChecked();
    state.comText = m_comList->currentText().toStdString();
    state.usbText = m_usbList->currentText().toStdString();
    const std::optional<PortChoice> choice = ReadPortDialog(state);
    if (!choice) {
        // QDialog::accept is not called here, so the dialog stays open after the signal.
        emit nothingChosen();
        return;
    }
    m_kind = choice->kind;
    m_number = choice->number;
    m_serial = choice->serial;
    QDialog::accept();
}

std::optional<PortChoice> CComDlg::Run(QWidget* parent, const PortChoice& current) {
    CComDlg dialog(
        [](QWidget* owner) {
            CWaitComDlg wait(CWaitComDlg::SearchSystem, owner);
            wait.exec();
            return wait.Lists();
        },
        parent);
    connect(&dialog, &CComDlg::nothingChosen, &dialog,
            [&dialog] { QMessageBox::warning(&dialog, QStringLiteral("Koral"), Tr(IDS_NO_PORT_CHOSEN)); });
    dialog.SetPort(current.kind, current.number, current.serial);
    // Cancel, Esc or the close box give no choice, even if the controls had been changed.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

}  // namespace koral
