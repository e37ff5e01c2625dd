#include "app/ui/MemoryCommands.h"

#include "memory/ui/MemoryDlg.h"
#include "resources/MenuTable.h"

namespace koral {

CMemoryCommands::CMemoryCommands(Context context)
    : m_context(std::move(context)), m_download(std::make_unique<CMemoryDownload>()) {}

CMemoryCommands::~CMemoryCommands() = default;

CMemoryDlg* CMemoryCommands::Window() const { return m_window.data(); }

bool CMemoryCommands::Handles(int command) { return command == ID_MEMORY_READ; }

void CMemoryCommands::Run(int command) {
    if (command == ID_MEMORY_READ) OnMemoryRead();
}

void CMemoryCommands::OnMemoryRead() {
    // A second command while the window is open (it is modal) cannot come
    // from the menu; it is ignored all the same.
    if (m_window) return;
    MemoryDialogServices services;
    services.messages = &m_context.messages;
    services.timers = m_context.makeDialogTimers();
    services.decimalPoint = m_context.decimalPoint ? m_context.decimalPoint() : std::string(".");
    services.memoryDump = m_context.engine.MemoryDumpOption();
    CMemoryDlg window(*m_download, std::move(services), m_context.window);
    window.Begin(m_context.panel.m_firmwareVersion, m_context.panel.m_panelSerial,
                 m_context.withDewPoint && m_context.withDewPoint(), m_context.withVapour && m_context.withVapour());
    m_window = &window;
    m_context.engine.StartRead(SettingsExchange::MemoryDownload);
    window.exec();
    m_window.clear();
}

bool CMemoryCommands::MemoryWindowExists() const { return m_window && m_window->TransferWindowShown(); }

bool CMemoryCommands::MemoryCancelRequested() const { return m_window && m_window->CancelRequested(); }

void CMemoryCommands::SetFallbackPressure(double hPa) {
    if (m_window) m_window->SetFallbackPressure(hPa);
}

void CMemoryCommands::BeginPages(int pages) {
    if (m_window) m_window->BeginPages(pages);
}

void CMemoryCommands::StoreEmptyPage(int index) {
    if (m_window) m_window->StoreEmptyPage(index);
}

void CMemoryCommands::StorePage(int index, const std::array<std::uint8_t, kMemoryPageSize>& page) {
    if (m_window) m_window->StorePage(index, page);
}

void CMemoryCommands::FinishDownload(int sensorType) {
    if (m_window) m_window->FinishDownload(sensorType);
}

void CMemoryCommands::CancelDone() {
    if (m_window) m_window->CancelDone();
}

}  // namespace koral
