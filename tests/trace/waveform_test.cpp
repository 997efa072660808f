// The waveform file of one redirected interrupt across the controllers:
// the events the port log and the handler watch show are in it, at the
// same instruction counts, and GTKWave's converter reads it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <tuple>

#include "trace/scenario.h"
#include "trace/vcd_reader.h"

namespace velotar::trace {
namespace {

using PortEvent = std::tuple<std::uint64_t, std::uint16_t, std::uint32_t, bool>;

// One interrupt of IRQ 10 with a timer tick after it, traced from the
// raise on.
struct TracedInterrupt {
    pcsim::Machine machine;
    pcsim::HandlerWatch* watch = nullptr;
    std::uint64_t begin = 0;
    std::string vcd;
};

void TraceOneInterrupt(TracedInterrupt& t)
{
    ASSERT_TRUE(Install(t.machine));
    t.watch = &t.machine.watchVector(0x72);
    t.begin = t.machine.startTrace(test::VelotarTrace()).begin();
    t.machine.raiseIrq(10);
    t.machine.idle(60'000);  // past the next timer tick
    std::ostringstream out;
    pcsim::writeVcd(*t.machine.trace(), out);
    t.vcd = out.str();
}

TEST(Waveform, HoldsThePortAccessesAndTheWatchedCallOfOneRedirectedInterrupt)
{
    TracedInterrupt t;
    TraceOneInterrupt(t);
    const Vcd vcd = ReadVcd(t.vcd);
    EXPECT_EQ(vcd.timescale, "1 ns");
    EXPECT_NE(t.vcd.find("one time unit is one instruction"), std::string::npos);

    // Every port access since the trace began, in order, with its port,
    // value and direction: one change of the access count each.
    std::vector<PortEvent> logged;
    for (const auto& a : t.machine.portLog().since(t.begin)) {
        logged.emplace_back(a.instruction, a.port, a.value, a.isOut);
    }
    std::vector<PortEvent> traced;
    for (std::uint64_t time : vcd.ChangesOf("ports.accesses")) {
        if (time > t.begin || vcd.At("ports.accesses", time) > 0) {
            traced.emplace_back(time, vcd.At("ports.port", time), vcd.At("ports.value", time),
                                vcd.At("ports.write", time) == 1);
        }
    }
    ASSERT_GE(logged.size(), 4u);
    EXPECT_EQ(traced, logged);

    // The watched call: the line's request and both controllers' in-service
    // bits at its entry, RedirectHandler from its entry to its return, both
    // in-service bits ended by then.
    ASSERT_EQ(t.watch->calls.size(), 1u);
    const pcsim::HandlerCall& call = t.watch->calls[0];
    ASSERT_TRUE(call.returned());
    EXPECT_EQ(vcd.At("irq.irq10", call.enteredAt), 1u);
    EXPECT_EQ(vcd.At("irq.irq10", call.enteredAt + 1), 0u);
    EXPECT_EQ(vcd.At("secondary.ISR", call.enteredAt), 0x04u);
    EXPECT_EQ(vcd.At("primary.ISR", call.enteredAt), 0x04u);
    EXPECT_EQ(vcd.At("cpu.IF", call.enteredAt), 0u);
    EXPECT_EQ(vcd.At("code.RedirectHandler", call.enteredAt - 1), 0u);
    EXPECT_EQ(vcd.At("code.RedirectHandler", call.enteredAt), 1u);
    EXPECT_EQ(vcd.At("code.RedirectHandler", call.returnedAt - 1), 1u);
    EXPECT_EQ(vcd.At("code.RedirectHandler", call.returnedAt), 0u);
    EXPECT_EQ(vcd.At("code.DOS", call.returnedAt), 1u);  // back in the shell's idle loop
    EXPECT_EQ(vcd.At("secondary.ISR", call.returnedAt), 0u);
    EXPECT_EQ(vcd.At("primary.ISR", call.returnedAt), 0u);

    // Inside the call: the routine's EOI is made while the routine runs,
    // Velotar's EOIs (A0h, then 20h) while RedirectHandler does.
    std::vector<std::pair<std::uint16_t, std::string>> eois;
    for (const auto& [time, port, value, out] : logged) {
        if (out && value == 0x20 && time >= call.enteredAt && time < call.returnedAt) {
            const std::string code = vcd.At("code.routine", time)           ? "routine"
                                     : vcd.At("code.RedirectHandler", time) ? "RedirectHandler"
                                                                            : "other";
            eois.emplace_back(port, code);
        }
    }
    const std::vector<std::pair<std::uint16_t, std::string>> expected{
        {0x20, "routine"}, {0xA0, "RedirectHandler"}, {0x20, "RedirectHandler"}};
    EXPECT_EQ(eois, expected);

    // The timer tick: marked, and IRQ 0 requested at the same instruction.
    const auto ticks = vcd.ChangesOf("timer.ticks");
    ASSERT_EQ(ticks.size(), 2u);  // its value at the start, then the tick
    EXPECT_EQ(vcd.At("timer.ticks", ticks[1]), 1u);
    EXPECT_EQ(vcd.At("irq.irq0", ticks[1]), 1u);
    bool followed = false;
    for (std::uint64_t time : vcd.ChangesOf("code.MaskFollower")) {
        followed |= time > ticks[1] && vcd.At("code.MaskFollower", time) == 1;
    }
    EXPECT_TRUE(followed) << "MaskFollower did not run after the tick";
}

// After the removal another program is loaded where the resident copy
// was; its code is its own, not RedirectHandler's.
TEST(Waveform, AProgramLoadedWhereTheCopyWasIsNotTheCopysCode)
{
    pcsim::Machine m;
    ASSERT_TRUE(Install(m));
    m.startTrace(test::VelotarTrace());
    ASSERT_EQ(test::StartVelotar(m, {.tail = "/D"}).result.ending, pcsim::Ending::Exit);
    // A .COM of 200h bytes that jumps to its offset 18Dh (RedirectHandler's
    // offset in the copy) and loops there.
    std::vector<std::uint8_t> image(0x200, 0x90);
    image[0] = 0xE9;  // jmp near 018Dh
    image[1] = 0x8A;
    image[2] = 0x01;
    image[0x18D] = 0xEB;  // jmp $
    image[0x18E] = 0xFE;
    pcsim::RunOptions other;
    other.program = "OTHER.COM";
    other.image = image;
    other.budget = 100;
    const pcsim::RunResult r = m.run(other);
    ASSERT_EQ(r.ending, pcsim::Ending::BudgetExhausted) << r.describe();
    std::ostringstream out;
    pcsim::writeVcd(*m.trace(), out);
    const Vcd vcd = ReadVcd(out.str());
    EXPECT_EQ(vcd.At("code.RedirectHandler", m.instructions() - 1), 0u);
    EXPECT_EQ(vcd.At("code.other", m.instructions() - 1), 1u);
}

TEST(Waveform, GtkwavesConverterReadsIt)
{
    TracedInterrupt t;
    TraceOneInterrupt(t);
    const auto vcd = TempFile("trace.vcd");
    const auto fst = TempFile("trace.fst");
    std::ofstream(vcd, std::ios::binary) << t.vcd;
    const ShellRun run = Shell(std::string(VCD2FST) + " " + vcd.string() + " " + fst.string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("rror"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("arning"), std::string::npos) << run.output;
    EXPECT_GT(std::filesystem::file_size(fst), 0u);
    std::filesystem::remove(vcd);
    std::filesystem::remove(fst);
}

}  // namespace
}  // namespace velotar::trace
