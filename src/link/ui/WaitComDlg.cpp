#include "link/ui/WaitComDlg.h"

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/ComPortEnumerator.h"
#include "link/USBPort.h"
#include "resources/ui/UiText.h"

namespace koral {

CWaitComDlg::CWaitComDlg(Worker worker, QWidget* parent) : QDialog(parent), m_work(std::move(worker)) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(TrDialog("Proszę czekać"), this), 0, Qt::AlignCenter);
    auto* cancel = new QPushButton(TrDialog("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("1028"));
    connect(cancel, &QPushButton::clicked, this, [this] { CancelSearch(); });
    layout->addWidget(cancel, 0, Qt::AlignCenter);
}

CWaitComDlg::CWaitComDlg(std::function<PortLists()> worker, QWidget* parent)
    : CWaitComDlg(Worker([work = std::move(worker)](const std::atomic<bool>&) { return work ? work() : PortLists{}; }),
                  parent) {}

CWaitComDlg::~CWaitComDlg() {
    m_stop = true;
    JoinWorker();
}

void CWaitComDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_started) return;
    m_started = true;
    m_thread = std::thread([this] {
        PortLists found = m_work ? m_work(m_stop) : PortLists{};
        // The lists are written by the worker alone; the window reads them
        // only after joining it.
        m_lists = std::move(found);
        QMetaObject::invokeMethod(this, "accept", Qt::QueuedConnection);
    });
}

// Esc and the close box cancel like "Anuluj": the dialog ends when the
// worker has, never while it still fills the lists.
void CWaitComDlg::reject() { CancelSearch(); }

void CWaitComDlg::JoinWorker() {
    if (m_thread.joinable()) m_thread.join();
}

PortLists CWaitComDlg::SearchSystem(const std::atomic<bool>& stop) {
    CUSBPort usb;  // released with the library when the search ends
    return SearchIn(stop, DefaultComPortPaths(), usb);
}

PortLists CWaitComDlg::SearchIn(const std::atomic<bool>& stop, const ComPortPaths& comPaths, CUSBPort& usb) {
    PortLists lists;
    for (const ComPortInfo& port : EnumerateComPorts(comPaths, &stop)) {
        lists.com.push_back(FormatComEntry(port));
    }
    if (stop) return lists;
    usb.ListSerialNumbers(lists.usb);
    return lists;
}

}  // namespace koral
