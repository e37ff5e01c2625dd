// The display rules' host without a window: every call is accepted and
// nothing is shown, so the rows fill as the program fills them.
#pragma once

#include <optional>
#include <string>

#include "display/LiveDisplay.h"

namespace koral::test {

class CNullDisplayHost : public ILiveDisplayHost {
public:
    void StartSettleTimer() override {}
    void StopSettleTimer() override {}
    void EnableCommand(int, bool) override {}
    void ShowRow(Quantity, bool) override {}
    void RearrangeRows() override {}
    void RowChanged(Quantity) override {}
    void SetStatusField(const std::string&) override {}
    void SetClockField(const std::string&) override {}
    bool HasWindow() const override { return false; }
    std::optional<int> RunningRecordingInterval() const override { return std::nullopt; }
    SystemTime LocalTime() const override { return {}; }
    void StopDdeService() override {}
    bool StartDdeService(int) override { return true; }
    void ReportDdeFailure() override {}
    void NotifyDdeAllChanged() override {}
    void ReopenRecordingFiles() override {}
};

}  // namespace koral::test
