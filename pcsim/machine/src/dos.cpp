// DOS's int 21h functions.
#include <algorithm>

#include "dos.h"

namespace pcsim {

Dos::Dos(Cpu& cpu, Memory& mem, MemoryArena& arena, Keyboard& keyboard, Console& console, RunControl& run,
         const MachineConfig& config, const RomPoints& rom)
    : cpu_(cpu),
      mem_(mem),
      arena_(arena),
      keyboard_(keyboard),
      console_(console),
      run_(run),
      config_(config),
      rom_(rom),
      breakOn_(config.breakOn) {}

namespace {

constexpr FarPtr kInDosFlag{0x0060, 0x0000};

}  // namespace

// Functions that look for Ctrl-C even with BREAK off: the console
// functions.  With BREAK on, all but the few DOS serves without checking.
bool Dos::functionChecksBreak(uint8_t ah) const {
    if (ah >= 0x01 && ah <= 0x0C) return true;
    if (!breakOn_) return false;
    switch (ah) {
        case 0x00:
        case 0x31:
        case 0x33:
        case 0x4C:
        case 0x50:
        case 0x51:
        case 0x59:
        case 0x62:
        case 0x64:
            return false;
        default:
            return true;
    }
}

void Dos::service() {
    auto& r = cpu_.x();
    uint8_t ah = r.R_AH;
    if (config_.dos.major < 2 && ah > 0x2E) {
        r.R_AL = 0;
        return;
    }
    if (functionChecksBreak(ah) && takeCtrlC()) {
        enterBreakHandler();
        return;
    }
    auto carry = [this](bool on) { cpu_.setFrameFlag(flag::CF, on); };
    auto fail = [&](uint16_t code) {
        r.R_AX = code;
        carry(true);
    };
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
            writeStandardOutput({r.R_DL});
            return;
        case 0x06:
            if (r.R_DL != 0xFF) {
                writeStandardOutput({r.R_DL});
            } else if (auto k = keyboard_.takeKey()) {
                r.R_AL = uint8_t(*k);
                cpu_.setFrameFlag(flag::ZF, false);
            } else {
                r.R_AL = 0;
                cpu_.setFrameFlag(flag::ZF, true);
            }
            return;
        case 0x09: {
            std::vector<uint8_t> text;
            for (uint32_t i = 0; i < 0xFFFF; ++i) {
                uint8_t b = mem_.byte(linear(r.R_DS, uint16_t(r.R_DX + i)));
                if (b == '$') break;
                text.push_back(b);
            }
            r.R_AL = '$';
            writeStandardOutput(std::move(text));
            return;
        }
        case 0x0B:
            r.R_AL = keyboard_.peekKey() ? 0xFF : 0x00;
            return;
        case 0x0C:  // flush the buffer, then an input function
            keyboard_.clearBuffer();
            if (r.R_AL == 0x01 || r.R_AL == 0x07 || r.R_AL == 0x08) {
                startConsoleInput(r.R_AL);
            }
            return;
        case 0x19:
            r.R_AL = 2;
            return;
        case 0x25:
            mem_.setFarPtr(uint32_t(r.R_AL) * 4, {r.R_DS, r.R_DX});
            return;
        case 0x30:
            r.R_AL = config_.dos.major;
            r.R_AH = config_.dos.minor;
            r.R_BX = 0;
            r.R_CX = 0;
            return;
        case 0x31:
            terminateProgram(Ending::KeepResident, r.R_AL, TerminateVia::None, r.R_DX);
            return;
        case 0x33:
            switch (r.R_AL) {
                case 0x00:
                    r.R_DL = breakOn_ ? 1 : 0;
                    break;
                case 0x01:
                    breakOn_ = (r.R_DL & 1) != 0;
                    break;
                case 0x02: {
                    bool old = breakOn_;
                    breakOn_ = (r.R_DL & 1) != 0;
                    r.R_DL = old ? 1 : 0;
                    break;
                }
                case 0x05:
                    r.R_DL = 3;
                    break;
                default:
                    r.R_AL = 0xFF;
                    break;
            }
            return;
        case 0x34:
            cpu_.setSegment(R_ES_INDEX, kInDosFlag.segment);
            r.R_BX = kInDosFlag.offset;
            return;
        case 0x35: {
            FarPtr v = mem_.farPtr(uint32_t(r.R_AL) * 4);
            cpu_.setSegment(R_ES_INDEX, v.segment);
            r.R_BX = v.offset;
            return;
        }
        case 0x3E: {
            // Closes the handle in the current program's job file table.
            if (!fileTableEntry(r.R_BX)) {
                fail(6);
                return;
            }
            mem_.setByte(fileTableByte(r.R_BX), sft::closed);
            carry(false);
            return;
        }
        case 0x40:
            writeHandle();
            return;
        case 0x44:
            if (r.R_AL == 0x00) {
                deviceInformation();
                return;
            }
            fail(1);
            return;
        case 0x48: {
            auto got = arena_.allocate(r.R_BX, currentPsp_);
            if (got.ok) {
                r.R_AX = got.value;
                carry(false);
            } else {
                r.R_BX = got.largest;
                fail(got.value);
            }
            return;
        }
        case 0x49: {
            auto got = arena_.release(r.R_ES);
            if (got.ok)
                carry(false);
            else
                fail(got.value);
            return;
        }
        case 0x4A: {
            auto got = arena_.resize(r.R_ES, r.R_BX);
            if (got.ok)
                carry(false);
            else {
                r.R_BX = got.largest;
                fail(got.value);
            }
            return;
        }
        case 0x52:
            listOfListsService();
            return;
        case 0x4C:
            terminateProgram(Ending::Exit, r.R_AL, TerminateVia::None);
            return;
        case 0x4D:
            r.R_AL = lastReturnCode_;
            r.R_AH = lastTerminationType_;
            return;
        case 0x50:
            currentPsp_ = r.R_BX;
            return;
        case 0x51:
        case 0x62:
            r.R_BX = currentPsp_;
            return;
        default:
            r.R_AL = 0;
            return;
    }
}

}  // namespace pcsim
