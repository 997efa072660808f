// Handles: the job file table in the current program's PSP, writes through
// a handle (40h), the device information word (44h 00h), and standard
// output wherever a redirection left it.
#include "dos.h"

namespace pcsim {

namespace {

// The device information words 44h 00h returns.  A character device has
// bit 7 set, and CON also bits 0 and 1 (console input and output) and 4
// (fast output through int 29h); NUL bit 2.  A file has bit 7 clear, its
// drive number in bits 0-5 (2: C:) and bit 6 set until it is written.
constexpr uint16_t kConDevice = 0x80D3;
constexpr uint16_t kNulDevice = 0x8084;
constexpr uint16_t kFileOnDriveC = 0x0002;
constexpr uint16_t kFileNotWritten = 0x0040;

uint8_t standardOutputEntry(StandardOutput out) {
    switch (out) {
        case StandardOutput::Nul:
            return sft::nul;
        case StandardOutput::File:
            return sft::file;
        case StandardOutput::Closed:
            return sft::closed;
        case StandardOutput::Console:
            break;
    }
    return sft::con;
}

}  // namespace

std::array<uint8_t, sft::handles> jobFileTable(StandardOutput out) {
    std::array<uint8_t, sft::handles> table{};
    table.fill(sft::closed);
    table[0] = sft::con;
    table[1] = standardOutputEntry(out);
    table[2] = sft::con;
    table[3] = sft::aux;
    table[4] = sft::prn;
    return table;
}

uint32_t Dos::fileTableByte(uint16_t handle) const {
    return linear(currentPsp_, uint16_t(sft::tableOffset + handle));
}

std::optional<uint8_t> Dos::fileTableEntry(uint16_t handle) const {
    if (handle >= sft::handles) return std::nullopt;
    uint8_t entry = mem_.byte(fileTableByte(handle));
    if (entry == sft::closed) return std::nullopt;
    return entry;
}

void Dos::writeRedirected(uint8_t entry, const std::vector<uint8_t>& bytes) {
    run_.result.redirected.append(bytes.begin(), bytes.end());
    if (entry == sft::file && !bytes.empty()) fileWritten_ = true;
}

// CON writes through DOS's output loop; NUL and the file take the bytes at
// once; AUX and PRN are not modelled and, like a closed handle, fail.
void Dos::writeHandle() {
    auto& r = cpu_.x();
    auto entry = fileTableEntry(r.R_BX);
    if (!entry || *entry == sft::aux || *entry == sft::prn) {
        r.R_AX = 6;
        cpu_.setFrameFlag(flag::CF, true);
        return;
    }
    cpu_.setFrameFlag(flag::CF, false);
    std::vector<uint8_t> bytes = mem_.bytes(linear(r.R_DS, r.R_DX), r.R_CX);
    if (*entry != sft::con) {
        writeRedirected(*entry, bytes);
        r.R_AX = r.R_CX;
        return;
    }
    if (bytes.empty()) {
        r.R_AX = 0;
        return;
    }
    startConsoleOutput(std::move(bytes), true);
}

std::optional<uint16_t> Dos::deviceWord(uint8_t entry) const {
    switch (entry) {
        case sft::con:
            return kConDevice;
        case sft::nul:
            return kNulDevice;
        case sft::file:
            return uint16_t(kFileOnDriveC | (fileWritten_ ? 0 : kFileNotWritten));
        default:
            return std::nullopt;  // AUX and PRN: not modelled
    }
}

// Error 6 for a closed handle, 1 for a device not modelled; AX holds the
// word as well on success, as DOS leaves it.
void Dos::deviceInformation() {
    auto& r = cpu_.x();
    auto entry = fileTableEntry(r.R_BX);
    auto word = entry ? deviceWord(*entry) : std::nullopt;
    if (!word) {
        r.R_AX = entry ? 1 : 6;
        cpu_.setFrameFlag(flag::CF, true);
        return;
    }
    r.R_DX = *word;
    r.R_AX = *word;
    cpu_.setFrameFlag(flag::CF, false);
}

// CON writes through DOS's output loop, NUL and the file take the bytes at
// once, and a closed standard output (or AUX and PRN) takes nothing.
void Dos::writeStandardOutput(std::vector<uint8_t> bytes) {
    auto entry = fileTableEntry(1);
    if (entry == sft::con) {
        startConsoleOutput(std::move(bytes), false);
    } else if (entry == sft::nul || entry == sft::file) {
        writeRedirected(*entry, bytes);
    }
}

}  // namespace pcsim
