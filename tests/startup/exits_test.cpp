// The ways the program ends without a prompt: FatalExit's three messages
// with exit codes 1-3, and the entry stub's refusal of DOS 1 through the
// terminate entry, on every processor.
#include <gtest/gtest.h>

#include "resident/resident_block.h"
#include "startup/startup_run.h"
#include "harness/velotar_image.h"

namespace startup_test {
namespace {

// The signature at the start of the image: what a resident copy's
// InstallCheck reply points at.
std::vector<std::uint8_t> Signature()
{
    const velotar::test::VelotarImage image(VelotarExe());
    const std::vector<std::uint8_t> bytes = image.Image();
    return {bytes.begin(), bytes.begin() + kSignatureLength};
}

// A copy of ours answering InstallCheck on C0h.
pcsim::MachineConfig CopyInstalled()
{
    pcsim::MachineConfig config;
    config.multiplexPrograms.push_back(pcsim::MultiplexProgram{0xC0, 0xFF, Signature()});
    return config;
}

// Other programs on every identifier from C0h to FFh.
pcsim::MachineConfig EveryIdentifierTaken()
{
    pcsim::MachineConfig config;
    for (unsigned id = 0xC0; id <= 0xFF; ++id) {
        config.multiplexPrograms.push_back(pcsim::MultiplexProgram{static_cast<std::uint8_t>(id), 0x01, {}});
    }
    return config;
}

pcsim::MachineConfig PlainMachine()
{
    return {};
}

struct FatalCase {
    const char* name;
    pcsim::MachineConfig (*config)();
    const char* tail;
    std::uint8_t exitCode;
    const std::string* message;
};

void PrintTo(const FatalCase& c, std::ostream* out)
{
    *out << c.name;
}

class FatalExitWithCode : public testing::TestWithParam<FatalCase> {};

// FatalExit 1-3: the message through PrintString right behind the start,
// no prompt (the key stays unused), the index as exit code.
TEST_P(FatalExitWithCode, MessageBehindTheStartAndItsIndexAsExitCode)
{
    const FatalCase& c = GetParam();
    pcsim::Machine machine(c.config());
    const auto outcome = Start(machine, {.tail = c.tail, .keys = {pcsim::keys::Enter}});
    ExpectExit(outcome, c.exitCode);
    EXPECT_EQ(outcome.result.console, StartPrefix() + *c.message);
    EXPECT_EQ(outcome.keysLeft, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FatalExitWithCode,
    testing::Values(FatalCase{"AlreadyInstalledEndsWithCodeOne", CopyInstalled, "/I5 /I4", 1, &kFatalAlreadyInstalled},
                    FatalCase{"NoFreeIdentifierEndsWithCodeTwo", EveryIdentifierTaken, "/I5 /I4", 2,
                              &kFatalNoIdentifier},
                    FatalCase{"NothingToRemoveEndsWithCodeThree", PlainMachine, "/D", 3, &kFatalNotInstalled}),
    [](const testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

// Message 0 comes from the entry stub before any C++ runs: no screen clear,
// no banner, and the end goes through the int 20h at PSP:0000.
void ExpectDosOneRefused(pcsim::MachineConfig config)
{
    config.dos = pcsim::dos_version::v1;
    pcsim::Machine machine(config);
    const pcsim::VectorTable vectorsBefore = machine.vectors();
    const auto outcome = Start(machine, {.tail = "/I5 /I4"});
    EXPECT_EQ(outcome.result.ending, pcsim::Ending::Terminate) << outcome.result.describe();
    EXPECT_EQ(outcome.result.via, pcsim::TerminateVia::PspOffset0);
    EXPECT_EQ(outcome.result.console, kFatalOldDos);
    EXPECT_TRUE(outcome.violations.empty()) << outcome.violationReport;
    EXPECT_EQ(machine.vectors(), vectorsBefore);
}

TEST(FatalExit, DosOneGetsMessageZeroAndTheTerminateEntry)
{
    ExpectDosOneRefused(pcsim::MachineConfig{});
}

// A filter on int 21h that counts the version calls (AH=30h) and, once
// armed, answers them with DOS 1.0; every other call, and the version calls
// before it is armed, go on to the handler found before it:
//   cmp ah, 30h / jne chain / inc word [cs:count] / cmp byte [cs:armed], 0 /
//   je chain / mov ax, 0001h / iret / chain: jmp far [cs:previous]
// It sits in pcsim's scaffold segment, far above what the scaffold hands out.
constexpr pcsim::FarPtr kVersionFilter{pcsim::layout::scaffoldSegment, 0xFF00};
constexpr pcsim::FarPtr kVersionFilterPrevious{kVersionFilter.segment, 0xFF1B};
constexpr pcsim::FarPtr kVersionCalls{kVersionFilter.segment, 0xFF1F};
constexpr pcsim::FarPtr kVersionFilterArmed{kVersionFilter.segment, 0xFF21};

void InstallVersionFilter(pcsim::Machine& machine)
{
    const pcsim::FarPtr previous = machine.vector(0x21);
    machine.writeBytes(kVersionFilter, {0x80, 0xFC, 0x30,                    // cmp ah, 30h
                                        0x75, 0x11,                          // jne chain
                                        0x2E, 0xFF, 0x06, 0x1F, 0xFF,        // inc word [cs:count]
                                        0x2E, 0x80, 0x3E, 0x21, 0xFF, 0x00,  // cmp byte [cs:armed], 0
                                        0x74, 0x04,                          // je chain
                                        0xB8, 0x01, 0x00,                    // mov ax, 0001h
                                        0xCF,                                // iret
                                        0x2E, 0xFF, 0x2E, 0x1B, 0xFF});      // chain: jmp far [cs:previous]
    machine.writeFarPtr(kVersionFilterPrevious, previous);
    machine.writeBytes(kVersionCalls, {0x00, 0x00, 0x00});
    machine.setVector(0x21, kVersionFilter);
}

// The DOS version is asked once, by the entry stub before any C++ runs:
// counted from the program's first instruction on, one version call has
// been made when ProgramEntry is reached. From there on the filter answers
// DOS 1.0, and nothing asks again: the installation runs to its end, the
// break guards put the BREAK state back, and only the hooked vectors change.
TEST(FatalExit, TheVersionIsAskedOnceByTheEntryStub)
{
    for (const bool breakOn : {false, true}) {
        SCOPED_TRACE(breakOn ? "BREAK on" : "BREAK off");
        pcsim::MachineConfig config;
        config.breakOn = breakOn;
        pcsim::Machine machine(config);
        const std::uint16_t programEntry = static_cast<std::uint16_t>(Map().At("ProgramEntry"));
        unsigned callsAtProgramEntry = 0;
        bool armed = false;
        const auto outcome = Start(machine, {.tail = "/I5 /I4", .atEntry = [&](pcsim::Machine& m, std::uint16_t psp) {
                                                 InstallVersionFilter(m);
                                                 const std::uint16_t segment = static_cast<std::uint16_t>(psp + 0x10);
                                                 for (int step = 0; step < 10000; ++step) {
                                                     const pcsim::Registers r = m.registers();
                                                     if (r.cs == segment && r.ip == programEntry) {
                                                         callsAtProgramEntry = m.readWord(kVersionCalls);
                                                         m.writeBytes(kVersionFilterArmed, {0x01});
                                                         armed = true;
                                                         return;
                                                     }
                                                     if (m.resume(1).ending != pcsim::Ending::BudgetExhausted) {
                                                         return;
                                                     }
                                                 }
                                             }});
        ASSERT_TRUE(armed) << "ProgramEntry was never reached";
        EXPECT_EQ(callsAtProgramEntry, 1u);
        EXPECT_EQ(machine.readWord(kVersionCalls), 1u) << "the version was asked again after the entry";
        EXPECT_EQ(outcome.result.ending, pcsim::Ending::KeepResident) << outcome.result.describe();
        EXPECT_EQ(outcome.result.console, StartPrefix() + InstallReport(5, 4));
        EXPECT_TRUE(outcome.violations.empty()) << outcome.violationReport;
        EXPECT_EQ(machine.breakState(), breakOn);
    }
}

// DOS 2.0 is enough: the start-up runs as usual.
TEST(FatalExit, DosTwoIsAccepted)
{
    pcsim::MachineConfig config;
    config.dos = pcsim::dos_version::v2;
    pcsim::Machine machine(config);
    const auto outcome = StartWithKey(machine, "/?");
    ExpectExit(outcome, 0);
    EXPECT_EQ(outcome.result.console, ErrorExitConsole(kUsageText));
}

struct Processor {
    const char* name;
    pcsim::CpuKind cpu;
};

void PrintTo(const Processor& c, std::ostream* out)
{
    *out << c.name;
}

class EveryProcessor : public testing::TestWithParam<Processor> {};

// No processor is refused: on an 8086 and a 286, with every newer
// instruction trapped, DOS 1 gets the DOS message through the terminate
// entry and DOS 2 the usage text, as on a 386.
TEST_P(EveryProcessor, IsTakenAndOnlyDosOneRefused)
{
    pcsim::MachineConfig config;
    config.cpu = GetParam().cpu;
    ExpectDosOneRefused(config);

    config.dos = pcsim::dos_version::v2;
    pcsim::Machine machine(config);
    const auto outcome = StartWithKey(machine, "/?");
    ExpectExit(outcome, 0);
    EXPECT_EQ(outcome.result.console, ErrorExitConsole(kUsageText));
    EXPECT_TRUE(outcome.violations.empty()) << outcome.violationReport;
}

INSTANTIATE_TEST_SUITE_P(Cases, EveryProcessor,
                         testing::Values(Processor{"i8086", pcsim::CpuKind::i8086},
                                         Processor{"i286", pcsim::CpuKind::i286},
                                         Processor{"i386", pcsim::CpuKind::i386}),
                         [](const testing::TestParamInfo<Processor>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace startup_test
