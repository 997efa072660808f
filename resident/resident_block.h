// The record that stays in memory with the resident handlers, and the
// vector record that the handlers, the installer, the remover and the break
// guards share.
//
// This header is the only description of both layouts. The assembly side
// takes its offsets from asm_offsets.inc, which the build generates
// from asm_offsets.cpp, and resident_block.asm refuses to assemble when its
// data does not land on those offsets. The static_asserts below pin the
// offsets that other copies of the program rely on.
#pragma once

#include "machine/types.h"

// One hooked interrupt vector. Another copy of the program reads these
// records through the pointer that RemoveRequest hands out, so the layout
// is fixed byte for byte.
struct VectorRecord {
    u8 vectorNumber;
    u8 busy;                     // 00h idle; decremented on entry, incremented on exit
    FarPointer previousHandler;  // the vector's handler before it was hooked
    u16 handlerEntry;            // our handler, an offset in the block's segment
} __attribute__((packed));

// The signature: "Velotar ", then the notice of resident/notice.txt (the text
// the banner's notice line shows too), no terminator.
inline constexpr unsigned kSignaturePrefixLength = 8;
inline constexpr unsigned kNoticeLength = 78;
inline constexpr unsigned kSignatureLength = kSignaturePrefixLength + kNoticeLength;
inline constexpr unsigned kVectorRecordCount = 4;

// Record indexes inside ResidentBlock::vectors.
inline constexpr unsigned kTimerRecord = 0;
inline constexpr unsigned kHardwareRecord = 1;
inline constexpr unsigned kMultiplexRecord = 2;
inline constexpr unsigned kMouseRecord = 3;

struct ResidentBlock {
    char signature[kSignatureLength];  // "Velotar " and the notice, no terminator
    u8 multiplexId;
    u8 softwareIrq;
    u8 hardwareIrq;
    u16 maskSnapshot;
    u16 softwareBit;
    u16 hardwareBit;
    VectorRecord vectors[kVectorRecordCount];
    u8 mouseGateHooked;
    u8 passThrough;
    u16 residentPsp;
    u8 removeRequested;
    u8 portSilenced;
    u16 uartPort;
    u8 savedIer;
    u8 savedMcr;
} __attribute__((packed));

// Whether the device line was masked when the copy was installed: FFh
// masked, 00h open. It is kept in the multiplex record's busy byte, which no
// handler consults (MultiplexService has no busy section), so it costs the
// region nothing. Removal reads it through the RemoveRequest reply's DS at
// this offset and puts the line's mask bit back from it.
inline constexpr u16 kDeviceLineMaskedOffset = __builtin_offsetof(ResidentBlock, vectors) +
                                               kMultiplexRecord * sizeof(VectorRecord) +
                                               __builtin_offsetof(VectorRecord, busy);

static_assert(sizeof(VectorRecord) == 8);
static_assert(__builtin_offsetof(VectorRecord, vectorNumber) == 0);
static_assert(__builtin_offsetof(VectorRecord, busy) == 1);
static_assert(__builtin_offsetof(VectorRecord, previousHandler) == 2);
static_assert(__builtin_offsetof(VectorRecord, handlerEntry) == 6);

static_assert(__builtin_offsetof(ResidentBlock, signature) == 0);
static_assert(__builtin_offsetof(ResidentBlock, multiplexId) == 86);
static_assert(__builtin_offsetof(ResidentBlock, softwareIrq) == 87);
static_assert(__builtin_offsetof(ResidentBlock, hardwareIrq) == 88);
static_assert(__builtin_offsetof(ResidentBlock, maskSnapshot) == 89);
static_assert(__builtin_offsetof(ResidentBlock, softwareBit) == 91);
static_assert(__builtin_offsetof(ResidentBlock, hardwareBit) == 93);
static_assert(__builtin_offsetof(ResidentBlock, vectors) == 95);
static_assert(__builtin_offsetof(ResidentBlock, mouseGateHooked) == 127);
static_assert(__builtin_offsetof(ResidentBlock, passThrough) == 128);
static_assert(__builtin_offsetof(ResidentBlock, residentPsp) == 129);
static_assert(__builtin_offsetof(ResidentBlock, removeRequested) == 131);
static_assert(__builtin_offsetof(ResidentBlock, portSilenced) == 132);
static_assert(__builtin_offsetof(ResidentBlock, uartPort) == 133);
static_assert(__builtin_offsetof(ResidentBlock, savedIer) == 135);
static_assert(__builtin_offsetof(ResidentBlock, savedMcr) == 136);
static_assert(sizeof(ResidentBlock) == 137);
static_assert(kDeviceLineMaskedOffset == 112);

// The resident region: the block's 200h-byte segment, then MouseGate in the
// first bytes of the paragraph behind it. The program keeps 31h paragraphs
// from its program segment prefix: the prefix, the segment, that paragraph.
inline constexpr u16 kResidentSegmentBytes = 0x200;
inline constexpr u16 kMouseGateOffset = 0x200;
inline constexpr u16 kMouseGateMaxBytes = 14;
inline constexpr u16 kTransientStart = 0x210;
inline constexpr u16 kResidentParagraphs = 0x31;
static_assert(kResidentParagraphs == 0x10 + kResidentSegmentBytes / 16 + 1);
static_assert(kTransientStart == kMouseGateOffset + 16);
