// The PIN and the PAP password in the request engine: they leave the
// outgoing values when their write sequence ends (last frame answered, a
// refusal, the link lost, the failure reported when the confirmation time
// runs out), and not before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineFixture.h"
#include "common/RequestLists.h"
#include "common/ScriptedPanel.h"
#include "protocol/KoralRequest.h"
#include "sequencer/SequencerIds.h"

namespace koral {
namespace {

using test::Params;
using test::ScriptedPanel;
using test::Times;
using E = SettingsExchange;

class SecretsTest : public test::EngineFixture<ScriptedPanel> {
protected:
    void SetUp() override {
        StartPolling();
        sim.engine.Outgoing().m_outModemText[2] = "s3cret" + std::string(27, ' ');
        sim.engine.Outgoing().m_outPin = 42;
    }
    bool SecretsGone() const {
        return sim.engine.Outgoing().m_outPin == 0 && sim.engine.Outgoing().m_outModemText[2].empty();
    }
    // The frames of `request` sent since the write started.
    std::vector<std::string> WriteParams(int request) const { return ParamsSince(m_writeMark, {request}); }
};

TEST_F(SecretsTest, AnsweredWritesLeaveNoSecretBehind) {
    EXPECT_EQ(Write(E::Pin), std::vector<int>{REQ_PIN_WRITE});
    EXPECT_EQ(WriteParams(REQ_PIN_WRITE), std::vector<std::string>{"30303432"});  // "0042", leading zeros sent
    EXPECT_TRUE(SecretsGone());

    sim.engine.Outgoing().m_outModemText[2] = "s3cret" + std::string(27, ' ');
    EXPECT_EQ(Write(E::Pap), Times(REQ_MODEM_TEXT_WRITE, 11));
    EXPECT_EQ(WriteParams(REQ_MODEM_TEXT_WRITE).at(0).substr(2), "733363");  // "s3c"
    EXPECT_TRUE(SecretsGone());
}

TEST_F(SecretsTest, ARefusedChunkEndsThePasswordWrite) {
    panel.refuse = [](int request, int count) { return request == REQ_MODEM_TEXT_WRITE && count == 2; };
    StartWrite(E::Pap);
    ASSERT_TRUE(sim.RunUntil([&] { return WriteParams(REQ_MODEM_TEXT_WRITE).size() == 3; }, 60000));
    EXPECT_FALSE(SecretsGone()) << "still needed while its chunks go out";
    ASSERT_TRUE(sim.RunUntil([&] { return SecretsGone(); }, sim.host.nowMs + 1000));
    sim.RunFor(20000);
    EXPECT_EQ(WriteParams(REQ_MODEM_TEXT_WRITE).size(), 3u) << "the sequence ended at the refusal";
}

// A panel that stops answering a write gets its frame again after each
// silent period, the secret in it, until the confirmation time runs out. Once
// the failure is reported, nothing more of the write goes out (a PIN reported
// as not written must not reach the panel later), the secrets are wiped and
// polling goes on.
TEST_F(SecretsTest, AWriteReportedAsFailedSendsNothingMore) {
    struct Case {
        E exchange;
        int request;
        int answeredSteps;  // steps the panel answers before it falls silent
    };
    for (const Case c : {Case{E::Pin, REQ_PIN_WRITE, 0}, Case{E::Pap, REQ_MODEM_TEXT_WRITE, 4}}) {
        SCOPED_TRACE(c.request);
        sim.engine.Outgoing().m_outModemText[2] = "s3cret" + std::string(27, ' ');
        sim.engine.Outgoing().m_outPin = 42;
        panel.ignore = [c](int request, int count) { return request == c.request && count >= c.answeredSteps; };
        const std::size_t messagesBefore = sim.host.messages.size();
        StartWrite(c.exchange);
        const ExchangeRow& row = RowOf(c.exchange);
        ASSERT_TRUE(sim.RunUntil([&] { return WriteParams(c.request).size() == std::size_t(c.answeredSteps) + 1; },
                                 m_writeStartMs + row.periodMs));
        EXPECT_FALSE(SecretsGone()) << "still needed while its frame goes out again";

        sim.RunUntil(m_writeStartMs + row.periodMs + 1);
        ASSERT_EQ(sim.host.messages.size(), messagesBefore + 1);  // the failure is reported
        EXPECT_TRUE(SecretsGone());
        const std::size_t sentWhenReported = WriteParams(c.request).size();
        const std::size_t requestsWhenReported = panel.RequestLog().size();
        sim.RunFor(kResponseTimeoutMs * (kLinkLostAfterExpiries + 2));
        EXPECT_EQ(WriteParams(c.request).size(), sentWhenReported) << "the rest of the write is dropped";
        EXPECT_GT(panel.RequestLog().size(), requestsWhenReported + 10) << "polling goes on";
        EXPECT_FALSE(sim.engine.LinkLost());
        panel.ignore = nullptr;
    }
}

// The modem options write sends texts 0 and 1 only: a password queued
// before it is not touched until its own write ends.
TEST_F(SecretsTest, OtherWritesDoNotSendTheSecret) {
    Write(E::ModemOptions);
    for (const std::string& params : WriteParams(REQ_MODEM_TEXT_WRITE)) EXPECT_NE(params[0], '2');
}

}  // namespace
}  // namespace koral
