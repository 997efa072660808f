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

void setVector(Memory& mem, uint8_t v, FarPtr p) { mem.setFarPtr(uint32_t(v) * 4, p); }

}  // namespace

void Core::buildRom() {
    Emitter e(mem, layout::romSegment, kCodeStart);
    rom.iretStub = e.here();
    e.iret();
    rom.idleLoop = e.here();
    e.label("idle").sti().jmpShort("idle");
    rom.terminateAddress = rom.idleLoop;
    rom.shellStackTop = {layout::shellPsp, 0x0FFE};

    // Most BIOS vectors return at once; the user vectors are empty.
    for (int v = 0; v < 256; ++v) setVector(mem, uint8_t(v), rom.iretStub);
    for (int v = 0x60; v < 0x70; ++v) setVector(mem, uint8_t(v), {});
    for (int v = 0x78; v < 0x100; ++v) setVector(mem, uint8_t(v), {});

    emitBios(e);
    emitDos(e);
    emitDefaultIrqHandlers(e);
    writeConfigTable();
}

// A stub that returns with IRET after `fn` has run as its trap.
FarPtr Core::emitServiceStub(Emitter& e, std::function<void()> fn) {
    FarPtr at = e.here();
    e.iret();
    addTrap(at, std::move(fn));
    return at;
}

void Core::emitBios(Emitter& e) {
    // int 08h: the timer tick.
    setVector(mem, 0x08, e.here());
    e.pushDs().push(Reg16::ax).movRegImm(Reg16::ax, 0x0040).movDsAx();
    e.addWordMemImm8(bda::tickCount, 1).adcWordMemImm8(bda::tickCount + 2, 0);
    e.intN(0x1C);
    e.cli().movAlImm(0x20).outImmAl(0x20);
    e.pop(Reg16::ax).popDs().iret();

    // int 09h: the keyboard interrupt.  It reads the scan code from port
    // 60h; the trap takes the key from the keyboard controller; AL=1 comes
    // back for Ctrl-Break.
    setVector(mem, 0x09, e.here());
    e.push(Reg16::ax).inAlImm(0x60);
    addTrap(e.here(), [this] { x().R_AL = int09Service(); });
    e.testAlAl().jz("kbd_eoi").intN(0x1B);
    e.label("kbd_eoi").cli().movAlImm(0x20).outImmAl(0x20).pop(Reg16::ax).iret();

    // int 16h: keyboard services; a read with an empty buffer waits in a
    // loop with interrupts enabled.
    setVector(mem, 0x16, e.here());
    addTrap(e.here(), [this] { int16Service(); });
    e.label("int16").iret();
    rom.kbdReadWait = e.here();
    e.sti().jmpShort("int16");

    setVector(mem, 0x10, emitServiceStub(e, [this] { int10Service(); }));
    setVector(mem, 0x11, emitServiceStub(e, [this] { x().R_AX = equipmentWord(); }));
    setVector(mem, 0x12, emitServiceStub(e, [this] { x().R_AX = 640; }));
    setVector(mem, 0x15, emitServiceStub(e, [this] { int15Service(); }));
    setVector(mem, 0x1A, emitServiceStub(e, [this] { int1AService(); }));
    FarPtr mouse = emitServiceStub(e, [this] { mouseService(); });
    setVector(mem, 0x33, config.mouseDriver ? mouse : FarPtr{});

    // Faults nobody handles end the run.
    for (uint8_t vector : {uint8_t(0x00), uint8_t(0x06)}) {
        setVector(mem, vector, emitServiceStub(e, [this, vector] {
                      result.faultVector = vector;
                      finish(Ending::Fault);
                      // Where the fault happened: the frame's return address.
                      uint32_t frame = linear(x().R_SS, x().R_SP);
                      result.stoppedAt = {mem.word(frame + 2), mem.word(frame)};
                  }));
    }
}

void Core::emitDos(Emitter& e) {
    setVector(mem, 0x20, emitServiceStub(e, [this] { int20Service(); }));
    setVector(mem, 0x22, rom.terminateAddress);
    setVector(mem, 0x27, emitServiceStub(e, [this] { int27Service(); }));
    setVector(mem, 0x29, emitServiceStub(e, [this] { consoleByte(x().R_AL); }));
    // DOS's int 1Bh notes the Ctrl-Break for the next break check; its
    // int 23h ends the program; its int 24h fails the operation.
    setVector(mem, 0x1B, emitServiceStub(e, [this] { dos.breakPending = true; }));
    setVector(mem, 0x23, emitServiceStub(e, [this] { dosDefaultCtrlC(); }));
    setVector(mem, 0x24, emitServiceStub(e, [this] { x().R_AL = 3; }));

    // DOS's multiplex handler: nobody home, AL unchanged.
    FarPtr multiplex = e.here();
    e.iret();
    bool dosMultiplex = config.multiplexVector == MultiplexVector::DosHandler ||
                        (config.multiplexVector == MultiplexVector::Default && config.dos.major >= 3);
    setVector(mem, 0x2F, dosMultiplex ? multiplex : FarPtr{});

    // int 21h.  The entry trap runs the function; console output goes
    // round the output loop one byte per pass with interrupts enabled; a
    // Ctrl-C found by DOS calls int 23h and, when that returns, starts the
    // function again.
    rom.dosEntry = e.here();
    setVector(mem, 0x21, rom.dosEntry);
    addTrap(rom.dosEntry, [this] { dosService(); });
    e.label("int21").nop();
    rom.dosReturn = e.here();
    e.iret();
    rom.dosOutputLoop = e.here();
    e.label("out").sti();
    addTrap(e.here(), [this] { dosOutputStep(); });
    e.nop().jmpShort("out");
    rom.dosInputLoop = e.here();
    e.label("in").sti();
    addTrap(e.here(), [this] { dosInputStep(); });
    e.nop().jmpShort("in");
    // A handler may also return with RETF, leaving the FLAGS word behind:
    // then carry set ends the program, carry clear goes on.
    rom.dosBreak = e.here();
    e.intN(0x23);
    addTrap(e.here(), [this] { afterBreakHandler(); });
    e.jmpShort("int21");
}

// Default hardware interrupt handlers: acknowledge and return.  IRQ 9 is
// the AT's redirected IRQ 2: EOI to the secondary, then int 0Ah.
void Core::emitDefaultIrqHandlers(Emitter& e) {
    FarPtr eoiPrimary = e.here();
    e.push(Reg16::ax).movAlImm(0x20).outImmAl(0x20).pop(Reg16::ax).iret();
    FarPtr eoiBoth = e.here();
    e.push(Reg16::ax).movAlImm(0x20).outImmAl(0xA0).outImmAl(0x20).pop(Reg16::ax).iret();
    FarPtr irq9 = e.here();
    e.push(Reg16::ax).movAlImm(0x20).outImmAl(0xA0).pop(Reg16::ax).intN(0x0A).iret();
    for (uint8_t v = 0x0A; v <= 0x0F; ++v) setVector(mem, v, eoiPrimary);
    for (uint8_t v = 0x70; v <= 0x77; ++v) setVector(mem, v, eoiBoth);
    setVector(mem, 0x71, irq9);
}

// The table int 15h C0h points at.
void Core::writeConfigTable() {
    const auto& t = config.systemConfig;
    uint32_t a = layout::configTable.linear();
    mem.setWord(a, 8);
    const uint8_t body[] = {t.model, t.submodel, t.revision, t.feature1, t.feature2, t.feature3, t.feature4, t.feature5};
    for (int i = 0; i < 8; ++i) mem.setByte(a + 2 + uint32_t(i), body[i]);
}

// Equipment word: a floppy drive, a colour display, and the serial ports.
uint16_t Core::equipmentWord() const {
    return uint16_t(0x0021 | ((uarts.size() > 4 ? 4 : uarts.size()) << 9));
}

void Core::setupBiosDataArea() {
    const uint32_t b = bda::base;
    for (size_t i = 0; i < 4; ++i) mem.setWord(b + bda::comPorts + uint32_t(2 * i), i < uarts.size() ? uarts[i].base() : 0);
    mem.setWord(b + 0x10, equipmentWord());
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
