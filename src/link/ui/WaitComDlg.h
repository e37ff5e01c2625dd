// "Proszę czekać": runs the search for ports on a worker thread and closes
// itself when the worker has ended. The lists are handed over only after
// that, so nobody reads a list that is still being filled.
#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <thread>

#include "link/ui/ComDlg.h"

namespace koral {

class CWaitComDlg : public QDialog {
    Q_OBJECT
public:
    // The search the worker runs: every COM port and every USB serial number.
    using Worker = std::function<PortLists()>;

    explicit CWaitComDlg(Worker worker, QWidget* parent = nullptr);
    ~CWaitComDlg() override;

    // The lists, once exec() has returned: waits for the worker to end first.
    const PortLists& Lists() {
        JoinWorker();
        return m_lists;
    }

    // The search of this system.
    static PortLists SearchSystem();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void JoinWorker();

    Worker m_work;
    PortLists m_lists;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    bool m_started = false;
};

}  // namespace koral
