// The PIN and the PAP password in the request engine: they leave the
// outgoing values when their write sequence ends (last frame answered, a
// refusal, the link lost), and not before, even when the confirmation time
// runs out while their frames still go out.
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

// A panel that stops answering gets the same frame again after each silent
// period, the secret in it, past the confirmation time; the lost link ends it.
TEST_F(SecretsTest, TheSecretStaysForFramesSentAgainUntilTheLinkIsLost) {
    panel.ignore = [](int request, int) { return request == REQ_PIN_WRITE; };
    StartWrite(E::Pin);
    const ExchangeRow& row = RowOf(E::Pin);
    sim.RunUntil(m_writeStartMs + row.periodMs + 1);
    ASSERT_EQ(sim.host.messages.size(), 1u);  // the confirmation time is over ...
    EXPECT_FALSE(SecretsGone());              // ... but the frame is still going out
    sim.RunUntil(m_writeStartMs + kResponseTimeoutMs * (kLinkLostAfterExpiries - 1) + 100);
    EXPECT_EQ(WriteParams(REQ_PIN_WRITE), std::vector<std::string>(kLinkLostAfterExpiries, "30303432"));
    EXPECT_FALSE(SecretsGone());
    sim.RunUntil(m_writeStartMs + kResponseTimeoutMs * kLinkLostAfterExpiries + 100);
    EXPECT_TRUE(SecretsGone());
}

// The modem options write sends texts 0 and 1 only: a password queued
// before it is not touched until its own write ends.
TEST_F(SecretsTest, OtherWritesDoNotSendTheSecret) {
    Write(E::ModemOptions);
    for (const std::string& params : WriteParams(REQ_MODEM_TEXT_WRITE)) EXPECT_NE(params[0], '2');
}

}  // namespace
}  // namespace koral
