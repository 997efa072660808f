#include "register_driver.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace velotar::test {

namespace {

// Offsets of the parameter block in the image (the program is loaded at
// 0100h; the block follows the two-byte jump at 0100h).
constexpr size_t kParams = 0x02;
constexpr size_t kInterrupt = kParams + 20;
constexpr size_t kSpin = kParams + 21;

const std::vector<uint8_t>& DriverBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(REGISTER_DRIVER_COM, std::ios::binary);
        if (!in) {
            throw std::runtime_error(std::string("cannot read ") + REGISTER_DRIVER_COM);
        }
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void PutWord(std::vector<uint8_t>& image, size_t at, uint16_t value)
{
    image.at(at) = uint8_t(value);
    image.at(at + 1) = uint8_t(value >> 8);
}

}  // namespace

DriverRegisters Distinctive(uint16_t ax)
{
    DriverRegisters r;
    r.ax = ax;
    r.bx = 0xB1B2;
    r.cx = 0xC1C2;
    r.dx = 0xD1D2;
    r.si = 0x5152;
    r.di = 0xD7D8;
    r.bp = 0xB7B8;
    r.ds = 0x6123;
    r.es = 0x6345;
    // CF, PF, ZF, SF, DF, OF set; IF clear (a software interrupt clears it
    // anyway; the IRET must give back exactly this word).
    r.flags = 0x0002 | 0x0001 | 0x0004 | 0x0040 | 0x0080 | 0x0400 | 0x0800;
    return r;
}

std::vector<uint8_t> DriverImage(const DriverRun& run)
{
    std::vector<uint8_t> image = DriverBytes();
    const DriverRegisters& r = run.registers;
    const uint16_t words[] = {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.ds, r.es, r.flags};
    size_t at = kParams;
    for (uint16_t w : words) {
        PutWord(image, at, w);
        at += 2;
    }
    image.at(kInterrupt) = run.interrupt;
    image.at(kSpin) = run.spin ? 1 : 0;
    return image;
}

pcsim::RunResult RunDriver(pcsim::Machine& machine, const DriverRun& run, uint64_t budget)
{
    pcsim::RunOptions options;
    options.program = "DRIVER.COM";
    options.image = DriverImage(run);
    options.budget = budget;
    return machine.run(options);
}

pcsim::HandlerCall CallInterrupt(pcsim::Machine& machine, uint8_t interrupt, const DriverRegisters& registers)
{
    pcsim::HandlerWatch& watch = machine.watchVector(interrupt);
    const size_t before = watch.calls.size();
    const pcsim::RunResult result = RunDriver(machine, {registers, interrupt, false});
    if (result.ending != pcsim::Ending::Exit || result.exitCode != 0) {
        throw std::runtime_error("the driver ended with " + result.describe());
    }
    if (watch.calls.size() != before + 1) {
        throw std::runtime_error("the driver's interrupt was not seen exactly once");
    }
    return watch.calls.back();
}

bool SameRegisters(const pcsim::Registers& actual, const DriverRegisters& expected)
{
    return actual.ax() == expected.ax && actual.bx() == expected.bx && actual.cx() == expected.cx &&
           actual.dx() == expected.dx && actual.si() == expected.si && actual.di() == expected.di &&
           actual.bp() == expected.bp && actual.ds == expected.ds && actual.es == expected.es &&
           uint16_t(actual.flags) == expected.flags;
}

}  // namespace velotar::test
