// Numbered window timers on Qt timers: the program addresses its timers by
// the ids of the design (1030 response timer, 1067 settle timer, ...).
#pragma once

#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

#include "display/TimerService.h"

namespace koral {

class CWindowTimers : public QObject, public ITimerService {
    Q_OBJECT
public:
    explicit CWindowTimers(QObject* parent = nullptr) : QObject(parent) {}

    void Start(int id, int periodMs, bool singleShot = false) override;
    void Stop(int id) override;
    bool IsRunning(int id) const override;

private:
    std::map<int, std::unique_ptr<QTimer>> m_timers;
};

}  // namespace koral
