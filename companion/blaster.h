// The BLASTER environment variable ("A220 I10 D1 H5 T6") and what follows
// from it for Velotar.
#pragma once

#include "machine/types.h"

inline constexpr u16 kBlasterValueBytes = 128;

// The value of BLASTER from this program's environment, at most 127 bytes.
struct BlasterVariable {
    bool present;
    u16 length;
    char value[kBlasterValueBytes];
};

// blaster_variable.cpp
void ReadBlasterVariable(BlasterVariable& variable);

// One setting of the value, by its letter.
enum class SettingState : u8 {
    kMissing,
    kGiven,
    kMalformed,  // the word is there but its value is not one the letter takes
};

struct BlasterSetting {
    SettingState state;
    u16 value;
    u16 word;  // offset of the word in the value
    u16 wordLength;
};

struct BlasterSettings {
    BlasterSetting base;     // A: hexadecimal port
    BlasterSetting irq;      // I: 0-15
    BlasterSetting dma;      // D: 0-7
    BlasterSetting highDma;  // H: 0-7
    bool junk;               // a word that is no setting
    u16 junkWord;
    u16 junkLength;
};

// blaster_decoder.cpp
BlasterSettings DecodeBlaster(const BlasterVariable& variable);

// blaster_advice.cpp: how a game that offers only IRQ 5 or 7 reaches a card
// on hardwareIrq. blaster, when given with a well-formed I, is repeated in
// the advice with the game's IRQ put in, and with the card's own base in its
// A word when cardBase is not 0 (the card was asked and found there).
void WriteVelotarAdvice(u8 hardwareIrq, const BlasterVariable* blaster, const BlasterSettings* settings, u16 cardBase);
