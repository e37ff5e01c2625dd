// "Proszę czekać": runs the search for ports on a worker thread and closes
// itself when the worker has ended. The lists are handed over only after
// that, so nobody reads a list that is still being filled. "Anuluj" (and
// Esc, and the close box) stops the search: the worker looks at the stop
// flag between ports and ends early with what it has found so far.
#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <thread>

#include "link/ComPortNames.h"
#include "link/ui/ComDlg.h"

namespace koral {

class CUSBPort;

class CWaitComDlg : public QDialog {
    Q_OBJECT
public:
    // The search the worker runs: every COM port and every USB serial number.
    // It ends early, with what it has found, once `stop` is set.
    using Worker = std::function<PortLists(const std::atomic<bool>& stop)>;

    explicit CWaitComDlg(Worker worker, QWidget* parent = nullptr);
    // A search that cannot be stopped: "Anuluj" waits for its end.
    explicit CWaitComDlg(std::function<PortLists()> worker, QWidget* parent = nullptr);
    ~CWaitComDlg() override;

    // The lists, once exec() has returned: waits for the worker to end first.
    const PortLists& Lists() {
        JoinWorker();
        return m_lists;
    }

    // The search of this system.
    static PortLists SearchSystem(const std::atomic<bool>& stop);
    // The search of the COM ports in `comPaths` and of the panels `usb` lists.
    static PortLists SearchIn(const std::atomic<bool>& stop, const ComPortPaths& comPaths, CUSBPort& usb);

    // "Anuluj": asks the worker to stop.
    void CancelSearch() { m_stop = true; }
    bool SearchCancelled() const { return m_stop; }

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
