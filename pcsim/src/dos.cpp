// DOS's int 21h functions.
#include <algorithm>

#include "core.h"

namespace pcsim {

namespace {

constexpr FarPtr kInDosFlag{0x0060, 0x0000};

}  // namespace

// Functions that look for Ctrl-C even with BREAK off: the console
// functions.  With BREAK on, all but the few DOS serves without checking.
bool Core::dosFunctionChecksBreak(uint8_t ah) const {
    if (ah >= 0x01 && ah <= 0x0C) return true;
    if (!dos.breakOn) return false;
    switch (ah) {
        case 0x00: case 0x31: case 0x33: case 0x4C: case 0x50: case 0x51: case 0x59: case 0x62: case 0x64:
            return false;
        default:
            return true;
    }
}

void Core::dosService() {
    auto& r = x();
    uint8_t ah = r.R_AH;
    if (config.dos.major < 2 && ah > 0x2E) {
        r.R_AL = 0;
        return;
    }
    if (dosFunctionChecksBreak(ah) && takeCtrlC()) {
        enterBreakHandler();
        return;
    }
    auto carry = [this](bool on) { setFrameFlag(flag::CF, on); };
    auto fail = [&](uint16_t code) { r.R_AX = code; carry(true); };
    switch (ah) {
        case 0x00:
            terminateProgram(Ending::Terminate, 0, TerminateVia::Function00);
            return;
        case 0x01:
        case 0x07:
        case 0x08:
            startConsoleInput(ah);
            return;
        case 0x02:
            startConsoleOutput({r.R_DL}, false);
            return;
        case 0x06:
            if (r.R_DL != 0xFF) {
                startConsoleOutput({r.R_DL}, false);
            } else if (auto k = takeKey()) {
                r.R_AL = uint8_t(*k);
                setFrameFlag(flag::ZF, false);
            } else {
                r.R_AL = 0;
                setFrameFlag(flag::ZF, true);
            }
            return;
        case 0x09: {
            std::vector<uint8_t> text;
            for (uint32_t i = 0; i < 0xFFFF; ++i) {
                uint8_t b = mem.byte(linear(r.R_DS, uint16_t(r.R_DX + i)));
                if (b == '$') break;
                text.push_back(b);
            }
            r.R_AL = '$';
            startConsoleOutput(std::move(text), false);
            return;
        }
        case 0x0B:
            r.R_AL = peekKey() ? 0xFF : 0x00;
            return;
        case 0x0C:  // flush the buffer, then an input function
            clearKeyBuffer();
            if (r.R_AL == 0x01 || r.R_AL == 0x07 || r.R_AL == 0x08) {
                startConsoleInput(r.R_AL);
            }
            return;
        case 0x19:
            r.R_AL = 2;
            return;
        case 0x25:
            mem.setFarPtr(uint32_t(r.R_AL) * 4, {r.R_DS, r.R_DX});
            return;
        case 0x30:
            r.R_AL = config.dos.major;
            r.R_AH = config.dos.minor;
            r.R_BX = 0;
            r.R_CX = 0;
            return;
        case 0x31:
            terminateProgram(Ending::KeepResident, r.R_AL, TerminateVia::None, r.R_DX);
            return;
        case 0x33:
            switch (r.R_AL) {
                case 0x00: r.R_DL = dos.breakOn ? 1 : 0; break;
                case 0x01: dos.breakOn = (r.R_DL & 1) != 0; break;
                case 0x02: { bool old = dos.breakOn; dos.breakOn = (r.R_DL & 1) != 0; r.R_DL = old ? 1 : 0; break; }
                case 0x05: r.R_DL = 3; break;
                default: r.R_AL = 0xFF; break;
            }
            return;
        case 0x34:
            setSegment(R_ES_INDEX, kInDosFlag.segment);
            r.R_BX = kInDosFlag.offset;
            return;
        case 0x35: {
            FarPtr v = mem.farPtr(uint32_t(r.R_AL) * 4);
            setSegment(R_ES_INDEX, v.segment);
            r.R_BX = v.offset;
            return;
        }
        case 0x3E: {
            // Closes the handle in the current program's job file table
            // (PSP:0018h, 20 entries); FFh marks a closed entry.
            const uint32_t entry = linear(dos.currentPsp, 0x18) + r.R_BX;
            if (r.R_BX >= 20 || mem.byte(entry) == 0xFF) { fail(6); return; }
            mem.setByte(entry, 0xFF);
            carry(false);
            return;
        }
        case 0x40:
            if (r.R_BX != 1 && r.R_BX != 2) { fail(6); return; }
            carry(false);
            if (r.R_CX == 0) { r.R_AX = 0; return; }
            startConsoleOutput(mem.bytes(linear(r.R_DS, r.R_DX), r.R_CX), true);
            return;
        case 0x44:
            if (r.R_AL == 0x00 && r.R_BX <= 2) { r.R_DX = 0x80D3; carry(false); return; }
            fail(1);
            return;
        case 0x48: {
            auto got = arena.allocate(r.R_BX, dos.currentPsp);
            if (got.ok) { r.R_AX = got.value; carry(false); }
            else { r.R_BX = got.largest; fail(got.value); }
            return;
        }
        case 0x49: {
            auto got = arena.release(r.R_ES);
            if (got.ok) carry(false);
            else fail(got.value);
            return;
        }
        case 0x4A: {
            auto got = arena.resize(r.R_ES, r.R_BX);
            if (got.ok) carry(false);
            else { r.R_BX = got.largest; fail(got.value); }
            return;
        }
        case 0x4C:
            terminateProgram(Ending::Exit, r.R_AL, TerminateVia::None);
            return;
        case 0x4D:
            r.R_AL = dos.lastReturnCode;
            r.R_AH = dos.lastTerminationType;
            return;
        case 0x50:
            dos.currentPsp = r.R_BX;
            return;
        case 0x51:
        case 0x62:
            r.R_BX = dos.currentPsp;
            return;
        default:
            r.R_AL = 0;
            return;
    }
}

}  // namespace pcsim
