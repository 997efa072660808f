// BIOS services other than the keyboard, and the BIOS's state at power-on.
#include "bios.h"
#include "job_file_table.h"

#include "pci_bios.h"
#include "pcsim/machine.h"

namespace pcsim {

void Bios::powerOn() {
    setupDataArea();
    writeConfigTable();
}

void Bios::int15Service() {
    auto& r = cpu_.x();
    if (r.R_AH == 0xC0 && config_.systemConfig.supported) {
        cpu_.setSegment(R_ES_INDEX, layout::configTable.segment);
        r.R_BX = layout::configTable.offset;
        r.R_AH = 0;
        cpu_.setFrameFlag(flag::CF, false);
        return;
    }
    r.R_AH = 0x86;
    cpu_.setFrameFlag(flag::CF, true);
}

void Bios::int1AService() {
    auto& r = cpu_.x();
    if (r.R_AH == 0xB1 && pci_.present()) {
        pciBiosService(cpu_, pci_);
        return;
    }
    if (r.R_AH != 0x00) return;
    uint32_t ticks = mem_.dword(bda::base + bda::tickCount);
    r.R_CX = uint16_t(ticks >> 16);
    r.R_DX = uint16_t(ticks);
    r.R_AL = mem_.byte(bda::base + bda::midnight);
    mem_.setByte(bda::base + bda::midnight, 0);
}

// Only teletype output (AH=0Eh) does anything: the character goes to the
// console like DOS output.
void Bios::int10Service() {
    if (cpu_.x().R_AH == 0x0E) console_.put(cpu_.x().R_AL);
}

// The table int 15h C0h points at.
void Bios::writeConfigTable() {
    const auto& t = config_.systemConfig;
    uint32_t a = layout::configTable.linear();
    mem_.setWord(a, 8);
    const uint8_t body[] = {t.model,    t.submodel, t.revision, t.feature1,
                            t.feature2, t.feature3, t.feature4, t.feature5};
    for (int i = 0; i < 8; ++i) mem_.setByte(a + 2 + uint32_t(i), body[i]);
}

// Equipment word: a floppy drive, a colour display, and the serial ports.
uint16_t Bios::equipmentWord() const { return uint16_t(0x0021 | ((uarts_.size() > 4 ? 4 : uarts_.size()) << 9)); }

void Bios::setupDataArea() {
    const uint32_t b = bda::base;
    for (size_t i = 0; i < 4; ++i)
        mem_.setWord(b + bda::comPorts + uint32_t(2 * i), i < uarts_.size() ? uarts_[i].base() : 0);
    mem_.setWord(b + 0x10, equipmentWord());
    mem_.setWord(b + bda::memorySizeKb, 640);
    mem_.setWord(b + bda::kbdHead, bda::kbdBufferStart);
    mem_.setWord(b + bda::kbdTail, bda::kbdBufferStart);
    mem_.setWord(b + bda::kbdStartPtr, bda::kbdBufferStart);
    mem_.setWord(b + bda::kbdEndPtr, bda::kbdBufferEnd);
    // The shell's PSP, so that programs have a parent, the idle loop a
    // stack (shellPsp:0100h-0FFFh) and code that runs while the shell is
    // the current program the standard handles.
    uint32_t p = linear(layout::shellPsp, 0);
    mem_.setByte(p, 0xCD);
    mem_.setByte(p + 1, 0x20);
    mem_.setWord(p + 2, layout::arenaTop);
    mem_.setWord(p + 0x16, layout::shellPsp);
    const auto handles = jobFileTable();
    mem_.setBytes(p + sft::tableOffset, handles.data(), handles.size());
}

}  // namespace pcsim
