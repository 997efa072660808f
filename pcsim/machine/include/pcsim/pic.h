// The 8259A programmable interrupt controllers.  As wired in an AT: the
// primary at ports 20h/21h (IRQ 0-7, vectors 08h-0Fh), the secondary at
// A0h/A1h (IRQ 8-15, vectors 70h-77h) cascaded into the primary's line 2.
// As wired in a PC or XT: the primary alone, its line 2 a line like the
// others, nothing at A0h/A1h.
//
// Modelled: the request (IRR), in-service (ISR) and mask (IMR) registers;
// fixed priority (line 0 highest); edge requests latched in IRR until the
// processor takes them, masked or not; OCW2 non-specific EOI (20h, ends the
// highest-priority in-service level of that chip) and specific EOI
// (60h+level); OCW3 selection of IRR or ISR for reads of the command port;
// the ICW1-ICW4 initialisation sequence (new vector base from ICW2).
// Taking a secondary interrupt sets in-service bits on both chips: its own
// line on the secondary and line 2 on the primary.
//
// Not modelled: rotation, priority setting, special mask mode, poll,
// automatic EOI, special fully nested mode, level-triggered mode, single
// mode, 8080 mode.  Such commands are accepted, do what of them is modelled
// (the EOI of a rotating EOI, the rest of the initialisation), and are
// recorded as unmodelled commands, so that a test can ask that none came.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pcsim {

// The ports the controllers answer on (A0h and A1h only on an AT), and the
// vector bases the BIOS programs.
inline constexpr uint16_t picPrimaryCommandPort = 0x20;
inline constexpr uint16_t picPrimaryMaskPort = 0x21;
inline constexpr uint16_t picSecondaryCommandPort = 0xA0;
inline constexpr uint16_t picSecondaryMaskPort = 0xA1;
inline constexpr uint8_t picPrimaryVectorBase = 0x08;
inline constexpr uint8_t picSecondaryVectorBase = 0x70;

// The vector the BIOS gives line 0-15.
constexpr uint8_t vectorOfIrq(int line) {
    return uint8_t(line < 8 ? picPrimaryVectorBase + line : picSecondaryVectorBase + (line - 8));
}

struct PicChipState {
    uint8_t irr = 0;
    uint8_t isr = 0;
    uint8_t imr = 0;
    uint8_t vectorBase = 0;
    bool operator==(const PicChipState&) const = default;
};

struct PicState {
    PicChipState primary;
    PicChipState secondary;
    // The 16-bit interrupt mask word: bits 0-7 primary, 8-15 secondary.
    uint16_t maskWord() const { return uint16_t(primary.imr | (secondary.imr << 8)); }
    bool operator==(const PicState&) const = default;
};

// A command that asked for something the model does not do.
struct UnmodelledCommand {
    uint16_t port;
    uint8_t value;
    std::string_view what;  // "rotate on non-specific EOI", ...
    bool operator==(const UnmodelledCommand&) const = default;
};

// "port 20h value A0h: rotate on non-specific EOI", one a line.
std::string describe(const std::vector<UnmodelledCommand>& commands);

// One 8259A.
class PicChip {
public:
    explicit PicChip(uint8_t vectorBase) { state_.vectorBase = vectorBase; }

    void request(int line) { state_.irr |= uint8_t(1u << line); }
    // The input fell before INTA: the request leaves IRR.
    void cancel(int line) { state_.irr &= uint8_t(~(1u << line)); }

    // The highest-priority unmasked request that is not blocked by an
    // equal or higher level in service; `cascadeInput` is the INT output
    // of a chip on line 2 (the primary only).
    std::optional<int> pendingLine(bool cascadeInput = false) const;
    // INTA: moves `line` from request to in-service.
    void acknowledge(int line);

    uint8_t readCommand() const { return readIsr_ ? state_.isr : state_.irr; }
    bool readsIsr() const { return readIsr_; }
    uint8_t readData() const { return state_.imr; }
    // Both return what of the command the model leaves out, or nothing.
    std::string_view writeCommand(uint8_t value);
    std::string_view writeData(uint8_t value);

    const PicChipState& state() const { return state_; }
    PicChipState& state() { return state_; }

private:
    void endOfInterrupt(std::optional<int> level);
    PicChipState state_;
    bool readIsr_ = false;
    int initStep_ = 0;  // 0: operating; 2..4: expecting ICW2..ICW4
    bool expectIcw4_ = false;
    bool single_ = false;
};

// How the controllers are wired.
enum class PicWiring {
    Cascaded,  // the AT's pair
    Single,    // the PC's and XT's one chip
};

// The controllers of one board.
class Pic {
public:
    explicit Pic(PicWiring wiring = PicWiring::Cascaded);

    PicWiring wiring() const { return wiring_; }
    bool cascaded() const { return wiring_ == PicWiring::Cascaded; }

    // A device raises a line.  On an AT, 0-15, and line 2 is the cascade:
    // a card raising the bus's IRQ 2 pin reaches the secondary's line 1
    // (IRQ 9), and that is what raising 2 does here.  On a single chip,
    // 0-7, line 2 included; 8-15 do not exist and raise nothing.
    void raise(int line);
    // The device drops line 0-15 again before it was taken: its request
    // leaves IRR, as the 8259A's request follows its input until INTA.
    void lower(int line);
    // True while the primary's INT output is asserted.
    bool interruptPending() const;
    // INTA cycle: acknowledges the winning line(s) and returns the vector.
    // Call only when interruptPending().
    uint8_t acknowledge(int* irqOut = nullptr);

    // Whether the controllers answer at `port`: 20h and 21h, and on an AT
    // A0h and A1h.
    bool decodes(uint16_t port) const;
    // A port the controllers do not decode reads FFh; a write to one is lost.
    uint8_t read(uint16_t port) const;
    void write(uint16_t port, uint8_t value);

    // The commands written so far that the model does not carry out, in
    // order.
    const std::vector<UnmodelledCommand>& unmodelledCommands() const { return unmodelled_; }

    PicChip& primary() { return primary_; }
    // Without the secondary (a single chip), this one is never requested,
    // never decoded, and shows IMR FFh: no line of it can interrupt.
    PicChip& secondary() { return secondary_; }
    // IRR of the primary shows line 2 while the secondary's output is up.
    PicState state() const;

private:
    bool secondaryOutput() const { return cascaded() && secondary_.pendingLine().has_value(); }
    // The chip and its input that bus line 0-15 reaches; none for others.
    std::pair<PicChip*, int> input(int line);
    PicWiring wiring_;
    PicChip primary_;
    PicChip secondary_;
    std::vector<UnmodelledCommand> unmodelled_;
};

}  // namespace pcsim
