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
    CPanelSession& session = m_context.session;
    const bool dump = session.Engine().MemoryDumpOption();
    MemoryDialogServices services;
    services.messages = &m_context.messages;
    services.timers = m_context.makeDialogTimers();
    services.decimalPoint = m_context.decimalPoint ? m_context.decimalPoint() : std::string(".");
    services.memoryDump = dump;
    CMemoryDlg window(*m_download, std::move(services), m_context.window);
    window.Begin(session.Panel().m_firmwareVersion, session.Panel().m_panelSerial,
                 m_context.withDewPoint && m_context.withDewPoint(), m_context.withVapour && m_context.withVapour());
    m_window = &window;
    session.StartMemoryDownload(*m_download, dump);
    window.exec();
    m_window.clear();
}

}  // namespace koral
