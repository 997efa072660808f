// The ROM at F000h: the BIOS and DOS entry points the vector table holds at
// power-on.  Handlers that a PC's BIOS does in machine code (the timer
// tick, the keyboard interrupt's call of int 1Bh, the default IRQ
// handlers' EOIs) are machine code here too; the services behind them are
// C++ run by traps at the stubs' addresses.
#include "core.h"
#include "emitter.h"

namespace pcsim {

namespace {

constexpr uint16_t kCodeStart = 0x1000;

}  // namespace

void Core::buildRom() {
    Emitter e(mem, layout::romSegment, kCodeStart);

    rom.iretStub = e.here();
    e.iret();

    rom.idleLoop = e.here();
    e.label("idle").sti().jmpShort("idle");

    // int 08h: the BIOS timer tick.
    FarPtr int08 = e.here();
    e.pushDs().push(Reg16::ax).movRegImm(Reg16::ax, 0x0040).movDsAx();
    e.addWordMemImm8(bda::tickCount, 1).adcWordMemImm8(bda::tickCount + 2, 0);
    e.intN(0x1C);
    e.cli().movAlImm(0x20).outImmAl(0x20);
    e.pop(Reg16::ax).popDs().iret();

    // int 09h: the keyboard interrupt.  The trap takes the key from the
    // keyboard controller; AL=1 comes back for Ctrl-Break.
    FarPtr int09 = e.here();
    e.push(Reg16::ax);
    FarPtr kbdTrap = e.here();
    e.testAlAl().jz("kbd_eoi").intN(0x1B);
    e.label("kbd_eoi").cli().movAlImm(0x20).outImmAl(0x20).pop(Reg16::ax).iret();
    addTrap(kbdTrap, [this] { x().R_AL = int09Service(); });

    // int 16h: keyboard services; a read with an empty buffer waits in a
    // loop with interrupts enabled.
    FarPtr int16 = e.here();
    e.label("int16").iret();
    rom.kbdReadWait = e.here();
    e.sti().jmpShort("int16");
    addTrap(int16, [this] { int16Service(); });

    auto serviceStub = [&](auto fn) {
        FarPtr at = e.here();
        e.iret();
        addTrap(at, fn);
        return at;
    };
    FarPtr int10 = serviceStub([this] { int10Service(); });
    FarPtr int11 = serviceStub([this] { x().R_AX = 0x0021 | uint16_t((uarts.size() > 4 ? 4 : uarts.size()) << 9); });
    FarPtr int12 = serviceStub([this] { x().R_AX = 640; });
    FarPtr int15 = serviceStub([this] { int15Service(); });
    FarPtr int1A = serviceStub([this] { int1AService(); });
    FarPtr int33 = serviceStub([this] { mouseService(); });
    FarPtr int20 = serviceStub([this] { int20Service(); });
    FarPtr int27 = serviceStub([this] { int27Service(); });
    FarPtr int29 = serviceStub([this] { consoleByte(x().R_AL); });
    FarPtr int2F = e.here();  // DOS's multiplex handler: nobody home, AL unchanged
    e.iret();
    // DOS's int 1Bh: note the Ctrl-Break for the next break check.
    FarPtr int1B = serviceStub([this] { dos.breakPending = true; });
    // DOS's default int 23h: end the program.
    FarPtr int23 = serviceStub([this] { dosDefaultCtrlC(); });
    FarPtr int24 = serviceStub([this] { x().R_AL = 3; });

    // int 21h.  The entry trap runs the function; console output goes
    // round the output loop one byte per pass with interrupts enabled; a
    // Ctrl-C found by DOS calls int 23h and, when that returns, starts the
    // function again.
    rom.dosEntry = e.here();
    e.label("int21").nop();
    rom.dosReturn = e.here();
    e.iret();
    rom.dosOutputLoop = e.here();
    e.label("out").sti();
    FarPtr outStep = e.here();
    e.nop().jmpShort("out");
    rom.dosBreak = e.here();
    e.intN(0x23).jmpShort("int21");
    addTrap(rom.dosEntry, [this] { dosService(); });
    addTrap(outStep, [this] { dosOutputStep(); });

    // Faults nobody handles end the run.
    auto faultStub = [&](uint8_t vector) {
        return serviceStub([this, vector] {
            result.faultVector = vector;
            finish(Ending::Fault);
        });
    };
    FarPtr divide = faultStub(0x00);
    FarPtr invalid = faultStub(0x06);

    // Default hardware interrupt handlers: acknowledge and return.  IRQ 9
    // is the AT's redirected IRQ 2: EOI to the secondary, then int 0Ah.
    FarPtr eoiPrimary = e.here();
    e.push(Reg16::ax).movAlImm(0x20).outImmAl(0x20).pop(Reg16::ax).iret();
    FarPtr eoiBoth = e.here();
    e.push(Reg16::ax).movAlImm(0x20).outImmAl(0xA0).outImmAl(0x20).pop(Reg16::ax).iret();
    FarPtr irq9 = e.here();
    e.push(Reg16::ax).movAlImm(0x20).outImmAl(0xA0).pop(Reg16::ax).intN(0x0A).iret();

    rom.terminateAddress = rom.idleLoop;
    rom.shellStackTop = {layout::shellPsp, 0x0FFE};

    // The vector table.
    for (int v = 0; v < 256; ++v) mem.setFarPtr(uint32_t(v) * 4, rom.iretStub);
    for (int v = 0x60; v < 0x70; ++v) mem.setFarPtr(uint32_t(v) * 4, {});  // user vectors: empty
    for (int v = 0x78; v < 0x100; ++v) mem.setFarPtr(uint32_t(v) * 4, {});
    auto set = [&](uint8_t v, FarPtr p) { mem.setFarPtr(uint32_t(v) * 4, p); };
    set(0x00, divide);
    set(0x06, invalid);
    set(0x08, int08);
    set(0x09, int09);
    for (uint8_t v = 0x0A; v <= 0x0F; ++v) set(v, eoiPrimary);
    set(0x10, int10);
    set(0x11, int11);
    set(0x12, int12);
    set(0x15, int15);
    set(0x16, int16);
    set(0x1A, int1A);
    set(0x1B, int1B);
    set(0x20, int20);
    set(0x21, rom.dosEntry);
    set(0x22, rom.terminateAddress);
    set(0x23, int23);
    set(0x24, int24);
    set(0x27, int27);
    set(0x29, int29);
    bool dosMultiplex = config.multiplexVector == MultiplexVector::DosHandler ||
                        (config.multiplexVector == MultiplexVector::Default && config.dos.major >= 3);
    set(0x2F, dosMultiplex ? int2F : FarPtr{});
    set(0x33, config.mouseDriver ? int33 : FarPtr{});
    for (uint8_t v = 0x70; v <= 0x77; ++v) set(v, eoiBoth);
    set(0x71, irq9);

    // The configuration table for int 15h C0h.
    const auto& t = config.systemConfig;
    uint32_t a = layout::configTable.linear();
    mem.setWord(a, 8);
    const uint8_t body[] = {t.model, t.submodel, t.revision, t.feature1, t.feature2, t.feature3, t.feature4, t.feature5};
    for (int i = 0; i < 8; ++i) mem.setByte(a + 2 + uint32_t(i), body[i]);
}

void Core::setupIvtAndBda() {
    const uint32_t b = bda::base;
    for (size_t i = 0; i < 4; ++i) mem.setWord(b + bda::comPorts + uint32_t(2 * i), i < uarts.size() ? uarts[i].base() : 0);
    mem.setWord(b + 0x10, 0x0021 | uint16_t((uarts.size() > 4 ? 4 : uarts.size()) << 9));
    mem.setWord(b + bda::memorySizeKb, 640);
    mem.setWord(b + bda::kbdHead, bda::kbdBufferStart);
    mem.setWord(b + bda::kbdTail, bda::kbdBufferStart);
    mem.setWord(b + bda::kbdStartPtr, bda::kbdBufferStart);
    mem.setWord(b + bda::kbdEndPtr, bda::kbdBufferEnd);
    // The shell's PSP, so that programs have a parent and the idle loop a
    // stack (shellPsp:0100h-0FFFh).
    uint32_t p = linear(layout::shellPsp, 0);
    mem.setByte(p, 0xCD);
    mem.setByte(p + 1, 0x20);
    mem.setWord(p + 2, layout::arenaTop);
    mem.setWord(p + 0x16, layout::shellPsp);
}

}  // namespace pcsim
