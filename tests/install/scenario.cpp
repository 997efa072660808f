#include "install/scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace velotar::install {

ResidentBlock ReadBlock(const pcsim::Machine& machine, std::uint16_t psp)
{
    const std::vector<std::uint8_t> bytes = machine.readBytes(pcsim::FarPtr{ImageSegment(psp), 0},
                                                              sizeof(ResidentBlock));
    ResidentBlock block;
    std::memcpy(&block, bytes.data(), sizeof block);
    return block;
}

const VectorRecord& Record(const ResidentBlock& block, unsigned index)
{
    return block.vectors[index];
}

pcsim::FarPtr PreviousHandler(const VectorRecord& record)
{
    return pcsim::FarPtr{record.previousHandler.segment, record.previousHandler.offset};
}

MachineSnapshot Snapshot(pcsim::Machine& machine)
{
    MachineSnapshot s;
    s.vectors = machine.vectors();
    s.maskWord = machine.pic().maskWord();
    // A free block's name is whatever its last owner left there.
    s.chain = machine.memoryChain();
    for (pcsim::MemoryBlock& b : s.chain) {
        if (b.isFree()) {
            b.name.clear();
        }
    }
    for (const pcsim::UartConfig& uart : machine.config().uarts) {
        s.uarts.push_back(machine.uart(uart.base)->registers());
    }
    s.breakOn = machine.breakState();
    return s;
}

namespace {

std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%Xh", value);
    return text;
}

std::string Describe(const pcsim::MemoryBlock& b)
{
    return "MCB " + Hex(b.mcb) + " owner " + Hex(b.owner) + " size " + Hex(b.paragraphs) + " name \"" + b.name + "\"" +
           (b.last ? " last" : "");
}

std::string Describe(const pcsim::UartRegisters& r)
{
    return "IER " + Hex(r.ier) + " MCR " + Hex(r.mcr) + " LCR " + Hex(r.lcr);
}

}  // namespace

std::string Differences(const MachineSnapshot& before, const MachineSnapshot& after, Masks masks)
{
    std::string out;
    for (const pcsim::VectorChange& c : pcsim::diff(before.vectors, after.vectors)) {
        out += "vector " + Hex(c.vector) + ": " + pcsim::toString(c.before) + " -> " + pcsim::toString(c.after) + "\n";
    }
    if (masks == Masks::Compared && before.maskWord != after.maskWord) {
        out += "mask word " + Hex(before.maskWord) + " -> " + Hex(after.maskWord) + "\n";
    }
    if (before.chain != after.chain) {
        out += "memory chain before:\n";
        for (const pcsim::MemoryBlock& b : before.chain) {
            out += "  " + Describe(b) + "\n";
        }
        out += "memory chain after:\n";
        for (const pcsim::MemoryBlock& b : after.chain) {
            out += "  " + Describe(b) + "\n";
        }
    }
    for (std::size_t i = 0; i < before.uarts.size() && i < after.uarts.size(); ++i) {
        if (before.uarts[i] != after.uarts[i]) {
            out += "UART " + std::to_string(i) + ": " + Describe(before.uarts[i]) + " -> " + Describe(after.uarts[i]) +
                   "\n";
        }
    }
    if (before.breakOn != after.breakOn) {
        out += std::string("BREAK ") + (before.breakOn ? "on" : "off") + " -> " + (after.breakOn ? "on" : "off") + "\n";
    }
    return out;
}

std::vector<pcsim::PortAccess> NonControllerAccesses(const std::vector<pcsim::PortAccess>& accesses)
{
    std::vector<pcsim::PortAccess> result;
    for (const pcsim::PortAccess& a : accesses) {
        const bool controller = a.port == 0x20 || a.port == 0x21 || a.port == 0xA0 || a.port == 0xA1;
        if (!controller) {
            result.push_back(a);
        }
    }
    return result;
}

pcsim::MachineConfig ConfigWithArmedCom1()
{
    pcsim::MachineConfig config;
    pcsim::UartRegisters com1;
    com1.ier = kArmedIer;
    com1.mcr = kArmedMcr;
    config.uarts = {pcsim::UartConfig{0x3F8, com1}, pcsim::UartConfig{0x2F8, {}}};
    return config;
}

pcsim::RoutineScript DriverRoutine(int line)
{
    pcsim::RoutineScript script;
    if (line >= 8) {
        script.eoiSecondary();
    }
    script.eoiPrimary();
    return script;
}

std::vector<DosCall> DosCallsSince(const pcsim::HandlerWatch& watch, std::uint64_t from)
{
    std::vector<DosCall> calls;
    for (const pcsim::HandlerCall& c : watch.calls) {
        if (c.enteredAt >= from && !c.hardware) {
            calls.push_back({c.entry.ah(), c.entry.al(), (c.entry.flags & pcsim::flag::IF) != 0, c.enteredAt,
                             c.returnedAt, c.entry.bx()});
        }
    }
    return calls;
}

std::string RunMpxctl(pcsim::Machine& machine, std::string_view command)
{
    const pcsim::RunResult r = machine.run(kMpxctl, command);
    if (r.ending != pcsim::Ending::Exit) {
        throw std::runtime_error("MPXCTL " + std::string(command) + " ended: " + r.describe());
    }
    return r.console;
}

void AllowResidentRunTimeFields(pcsim::WriteGuard& guard, std::uint16_t psp)
{
    velotar::test::AllowCopyRunTimeFields(guard, psp);
    const std::uint32_t block = std::uint32_t(ImageSegment(psp)) << 4;
    guard.allowRange(block + offsetof(ResidentBlock, removeRequested), 1);
}

pcsim::RunResult RunVelotar(pcsim::Machine& machine, std::string_view tail, std::vector<std::string> environment)
{
    // A program's PSP block is owned by the PSP it holds.
    const std::vector<pcsim::MemoryBlock> chain = machine.memoryChain();
    const auto allowResidents = [&chain](pcsim::WriteGuard& guard) {
        for (const pcsim::MemoryBlock& b : chain) {
            if (!b.isFree() && b.owner == b.segment()) {
                AllowResidentRunTimeFields(guard, b.owner);
            }
        }
    };
    const velotar::test::VelotarOutcome outcome = velotar::test::StartVelotar(
        machine, {.tail = std::string(tail), .environment = std::move(environment), .allow = allowResidents});
    EXPECT_TRUE(outcome.violations.empty()) << "VELOTAR " << tail << ":\n" << outcome.violationReport;
    return outcome.result;
}

void LeaveCopyStopped(pcsim::Machine& machine, std::string_view installTail)
{
    const pcsim::RunResult install = RunVelotar(machine, installTail);
    if (install.ending != pcsim::Ending::KeepResident) {
        throw std::runtime_error("VELOTAR " + std::string(installTail) + " ended: " + install.describe());
    }
    machine.hookVector(0x08);
    const pcsim::RunResult removal = RunVelotar(machine, "/D");
    if (removal.ending != pcsim::Ending::Exit || removal.console.find(kLeftInMemoryText) == std::string::npos) {
        throw std::runtime_error("VELOTAR /D did not leave the copy stopped: " + removal.describe() + "\n" +
                                 removal.console);
    }
}

pcsim::Ending IdleEnding(pcsim::Machine& machine)
{
    return machine.idle(kIdleInstructions).ending;
}

}  // namespace velotar::install
