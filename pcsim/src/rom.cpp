// The ROM at F000h: the BIOS and DOS entry points the vector table holds at
// power-on.  Handlers that a PC's BIOS does in machine code (the timer
// tick, the keyboard interrupt's call of int 1Bh, the default IRQ
// handlers' EOIs) are machine code here too; the services behind them are
// C++ run by traps at the stubs' addresses.
#include "rom.h"

#include "core.h"
#include "emitter.h"

namespace pcsim {

namespace {

constexpr uint16_t kCodeStart = 0x1000;

void setVector(Memory& mem, uint8_t v, FarPtr p) { mem.setFarPtr(uint32_t(v) * 4, p); }

// The ROM's code with the devices' services behind its stubs.
class RomBuilder {
public:
    RomBuilder(Core& core) : c_(core), mem_(core.mem), e_(core.mem, layout::romSegment, kCodeStart) {}

    RomPoints build() {
        rom_.iretStub = e_.here();
        e_.iret();
        rom_.idleLoop = e_.here();
        e_.label("idle").sti().jmpShort("idle");
        rom_.terminateAddress = rom_.idleLoop;
        rom_.shellStackTop = {layout::shellPsp, 0x0FFE};

        // Most BIOS vectors return at once; the user vectors are empty.
        for (int v = 0; v < 256; ++v) setVector(mem_, uint8_t(v), rom_.iretStub);
        for (int v = 0x60; v < 0x70; ++v) setVector(mem_, uint8_t(v), {});
        for (int v = 0x78; v < 0x100; ++v) setVector(mem_, uint8_t(v), {});

        emitBios();
        rom_.dosCodeBegin = e_.here();
        emitDos();
        rom_.dosCodeEnd = e_.here();
        emitDefaultIrqHandlers();
        return rom_;
    }

private:
    // A stub that returns with IRET after `fn` has run as its trap.
    FarPtr serviceStub(std::function<void()> fn) {
        FarPtr at = e_.here();
        e_.iret();
        c_.traps.add(at, std::move(fn));
        return at;
    }

    void emitBios();
    void emitDos();
    void emitDefaultIrqHandlers();

    Core& c_;
    Memory& mem_;
    Emitter e_;
    RomPoints rom_;
};

void RomBuilder::emitBios() {
    Emitter& e = e_;
    // int 08h: the timer tick.
    setVector(mem_, 0x08, e.here());
    e.pushDs().push(Reg16::ax).movRegImm(Reg16::ax, 0x0040).movDsAx();
    e.addWordMemImm8(bda::tickCount, 1).adcWordMemImm8(bda::tickCount + 2, 0);
    e.intN(0x1C);
    e.cli().movAlImm(0x20).outImmAl(0x20);
    e.pop(Reg16::ax).popDs().iret();

    // int 09h: the keyboard interrupt.  It reads the scan code from port
    // 60h; the trap takes the key from the keyboard controller; AL=1 comes
    // back for Ctrl-Break.
    Core& c = c_;
    setVector(mem_, 0x09, e.here());
    e.push(Reg16::ax).inAlImm(0x60);
    c.traps.add(e.here(), [&c] { c.cpu.x().R_AL = c.keyboard.int09Service(); });
    e.testAlAl().jz("kbd_eoi").intN(0x1B);
    e.label("kbd_eoi").cli().movAlImm(0x20).outImmAl(0x20).pop(Reg16::ax).iret();

    // int 16h: keyboard services; a read with an empty buffer waits in a
    // loop with interrupts enabled.
    setVector(mem_, 0x16, e.here());
    c.traps.add(e.here(), [&c] { c.keyboard.int16Service(); });
    e.label("int16").iret();
    rom_.kbdReadWait = e.here();
    e.sti().jmpShort("int16");

    setVector(mem_, 0x10, serviceStub([&c] { c.bios.int10Service(); }));
    setVector(mem_, 0x11, serviceStub([&c] { c.bios.int11Service(); }));
    setVector(mem_, 0x12, serviceStub([&c] { c.bios.int12Service(); }));
    setVector(mem_, 0x15, serviceStub([&c] { c.bios.int15Service(); }));
    setVector(mem_, 0x1A, serviceStub([&c] { c.bios.int1AService(); }));
    FarPtr mouse = serviceStub([&c] { c.mouse.service(); });
    setVector(mem_, 0x33, c.config.mouseDriver ? mouse : FarPtr{});

    // Faults nobody handles end the run.
    for (uint8_t vector : {uint8_t(0x00), uint8_t(0x06)}) {
        setVector(mem_, vector, serviceStub([&c, vector] {
                      c.run.result.faultVector = vector;
                      c.run.finish(Ending::Fault);
                      // Where the fault happened: the frame's return address.
                      uint32_t frame = linear(c.cpu.x().R_SS, c.cpu.x().R_SP);
                      c.run.result.stoppedAt = {c.mem.word(frame + 2), c.mem.word(frame)};
                  }));
    }
}

void RomBuilder::emitDos() {
    Emitter& e = e_;
    Core& c = c_;
    Dos& dos = c.dos;
    setVector(mem_, 0x20, serviceStub([&dos] { dos.int20Service(); }));
    setVector(mem_, 0x22, rom_.terminateAddress);
    setVector(mem_, 0x27, serviceStub([&dos] { dos.int27Service(); }));
    setVector(mem_, 0x29, serviceStub([&dos] { dos.int29Service(); }));
    // DOS's int 1Bh notes the Ctrl-Break for the next break check; its
    // int 23h ends the program; its int 24h fails the operation.
    setVector(mem_, 0x1B, serviceStub([&dos] { dos.noteBreak(); }));
    setVector(mem_, 0x23, serviceStub([&dos] { dos.defaultCtrlC(); }));
    setVector(mem_, 0x24, serviceStub([&c] { c.cpu.x().R_AL = 3; }));

    // DOS's multiplex handler: nobody home, AL unchanged.
    FarPtr multiplex = e.here();
    e.iret();
    bool dosMultiplex = c.config.multiplexVector == MultiplexVector::DosHandler ||
                        (c.config.multiplexVector == MultiplexVector::Default && c.config.dos.major >= 3);
    setVector(mem_, 0x2F, dosMultiplex ? multiplex : FarPtr{});

    // int 21h.  The entry trap runs the function; console output goes
    // round the output loop one byte per pass with interrupts enabled; a
    // Ctrl-C found by DOS calls int 23h and, when that returns, starts the
    // function again.
    rom_.dosEntry = e.here();
    setVector(mem_, 0x21, rom_.dosEntry);
    c.traps.add(rom_.dosEntry, [&dos] { dos.service(); });
    e.label("int21").nop();
    rom_.dosReturn = e.here();
    e.iret();
    rom_.dosOutputLoop = e.here();
    e.label("out").sti();
    c.traps.add(e.here(), [&dos] { dos.outputStep(); });
    e.nop().jmpShort("out");
    rom_.dosInputLoop = e.here();
    e.label("in").sti();
    c.traps.add(e.here(), [&dos] { dos.inputStep(); });
    e.nop().jmpShort("in");
    // A handler may also return with RETF, leaving the FLAGS word behind:
    // then carry set ends the program, carry clear goes on.
    rom_.dosBreak = e.here();
    e.intN(0x23);
    c.traps.add(e.here(), [&dos] { dos.afterBreakHandler(); });
    e.jmpShort("int21");
}

// Default hardware interrupt handlers: acknowledge and return.  IRQ 9 is
// the AT's redirected IRQ 2: EOI to the secondary, then int 0Ah.  An XT
// BIOS knows nothing of IRQ 8-15 and leaves vectors 70h-77h empty.
void RomBuilder::emitDefaultIrqHandlers() {
    Emitter& e = e_;
    FarPtr eoiPrimary = e.here();
    e.push(Reg16::ax).movAlImm(0x20).outImmAl(0x20).pop(Reg16::ax).iret();
    FarPtr eoiBoth = e.here();
    e.push(Reg16::ax).movAlImm(0x20).outImmAl(0xA0).outImmAl(0x20).pop(Reg16::ax).iret();
    FarPtr irq9 = e.here();
    e.push(Reg16::ax).movAlImm(0x20).outImmAl(0xA0).pop(Reg16::ax).intN(0x0A).iret();
    for (uint8_t v = 0x0A; v <= 0x0F; ++v) setVector(mem_, v, eoiPrimary);
    bool xt = c_.config.board == Board::Xt;
    for (uint8_t v = 0x70; v <= 0x77; ++v) setVector(mem_, v, xt ? FarPtr{} : eoiBoth);
    if (xt) return;
    setVector(mem_, 0x71, irq9);
}

}  // namespace

RomPoints buildRom(Core& core) { return RomBuilder(core).build(); }

}  // namespace pcsim
