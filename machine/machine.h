// Every DOS, BIOS, processor and port operation of the transient half, each a
// thin wrapper whose asm constraints say exactly which registers carry what.
// Nothing else in the transient half writes asm.
//
// The compiled C++ assumes DS = ES = SS at every moment (clang emits
// rep movs / rep stos through ES). A wrapper whose call returns a segment in
// ES or DS, or may change them, saves and restores them itself and hands
// segment values back in ordinary variables. Every register a call changes is
// an output or a clobber: DOS returns values in AX and the flags, and the
// compiler must never assume that AX survives an int 21h.
#pragma once

#include "machine/types.h"

// ---------------------------------------------------------------------------
// Processor

static inline void DisableInterrupts()
{
    asm volatile("cli" : : : "memory");
}

static inline void EnableInterrupts()
{
    asm volatile("sti" : : : "memory");
}

// A pause of one short jump to the next instruction; follows every port access.
static inline void IoDelay()
{
    asm volatile("jmp 1f\n1:" : : : "memory");
}

static inline u8 ReadPort(u16 port)
{
    u8 value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port) : "memory");
    return value;
}

static inline void WritePort(u16 port, u8 value)
{
    asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port) : "memory");
}

// ---------------------------------------------------------------------------
// Interrupt controllers: the mask register of each 8259A. A set bit masks its
// line; lines 0-7 are the primary's, 8-15 the secondary's.

inline constexpr u16 kPrimaryMaskPort = 0x21;
inline constexpr u16 kSecondaryMaskPort = 0xA1;

constexpr u16 MaskPortOfIrq(u8 irq)
{
    return irq < 8 ? kPrimaryMaskPort : kSecondaryMaskPort;
}

constexpr u8 MaskRegisterBitOfIrq(u8 irq)
{
    return static_cast<u8>(1u << (irq & 7));
}

// ---------------------------------------------------------------------------
// Far memory, through FS. Offsets are 16-bit and wrap at 64 KiB as real-mode
// offsets do; the zero-extended offset never exceeds FFFFh.

static inline u8 FarReadByte(u16 segment, u16 offset)
{
    u8 value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<u32>(offset))
                 : "memory");
    return value;
}

static inline u16 FarReadWord(u16 segment, u16 offset)
{
    u16 value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<u32>(offset))
                 : "memory");
    return value;
}

static inline void FarWriteByte(u16 segment, u16 offset, u8 value)
{
    asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(static_cast<u32>(offset)), "q"(value)
                 : "memory");
}

// ---------------------------------------------------------------------------
// DOS, interrupt 21h

// AH=09h: writes the text up to its "$" to standard output.
static inline void PrintString(const char* text)
{
    u16 ax = 0x0900;
    asm volatile("int $0x21" : "+a"(ax) : "d"(text) : "cc", "memory");
}

// AH=40h to handle 1: writes exactly count bytes; the result is ignored.
static inline void WriteHandle(u16 handle, const void* bytes, u16 count)
{
    u16 ax = 0x4000;
    asm volatile("int $0x21"
                 : "+a"(ax), "+b"(handle), "+c"(count)
                 : "d"(bytes)
                 : "cc", "memory");
}

// AH=25h: the vector holds segment:offset from the return on. DS carries the
// segment for the call only.
static inline void SetVector(u8 vector, FarPointer handler)
{
    u16 ax = static_cast<u16>(0x2500 | vector);
    asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(ax)
                 : "d"(handler.offset), "c"(handler.segment)
                 : "cc", "memory");
}

// A DOS function that answers with a far pointer in ES:BX (CX carries ES
// out). ES is restored before the compiler sees it.
static inline FarPointer DosCallForEsBx(u16 ax)
{
    u16 offset;
    u16 segment;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w2\n\tpopw %%es"
                 : "+a"(ax), "=b"(offset), "=c"(segment)
                 :
                 : "cc", "memory");
    return FarPointer{offset, segment};
}

// AH=35h: the handler now on the vector (0000h:0000h when empty).
static inline FarPointer GetVector(u8 vector)
{
    return DosCallForEsBx(static_cast<u16>(0x3500 | vector));
}

// AH=30h: the major version in AL (00h under DOS 1). DOS 5 and later also
// return the OEM number in BH and a serial number in BL:CX.
static inline u8 GetDosVersion()
{
    u16 ax = 0x3000;
    u16 bx;
    u16 cx;
    asm volatile("int $0x21" : "+a"(ax), "=b"(bx), "=c"(cx) : : "cc", "memory");
    return static_cast<u8>(ax);
}

// AX=3100h: stays resident keeping the given paragraphs from the program
// segment prefix on. Does not return.
[[noreturn]] static inline void KeepResident(u16 paragraphs, u8 exitCode)
{
    asm volatile("int $0x21" : : "a"(static_cast<u16>(0x3100 | exitCode)), "d"(paragraphs) : "memory");
    __builtin_unreachable();
}

// AX=3300h: the BREAK state in DL (00h off, 01h on).
static inline u8 GetBreakState()
{
    u16 ax = 0x3300;
    u16 dx = 0;
    asm volatile("int $0x21" : "+a"(ax), "+d"(dx) : : "cc", "memory");
    return static_cast<u8>(dx);
}

// AX=3301h: sets the BREAK state from DL.
static inline void SetBreakState(u8 state)
{
    u16 ax = 0x3301;
    u16 dx = state;
    asm volatile("int $0x21" : "+a"(ax), "+d"(dx) : : "cc", "memory");
}

// AH=3Eh: closes a file handle of the current program. AX gets an error code
// when the handle was not open; the result is ignored.
static inline void CloseHandle(u16 handle)
{
    u16 ax = 0x3E00;
    asm volatile("int $0x21" : "+a"(ax) : "b"(handle) : "cc", "memory");
}

// AH=49h: releases the memory block at the segment; the result is ignored.
static inline void FreeMemory(u16 segment)
{
    u16 ax = 0x4900;
    asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tint $0x21\n\tpopw %%es"
                 : "+a"(ax)
                 : "b"(segment)
                 : "cc", "memory");
}

// AH=52h: DOS's list of lists, undocumented but there in every DOS since
// 2.0. The word in front of it (ES:[BX-2]) is the segment of the first memory
// control block.
static inline FarPointer GetListOfLists()
{
    return DosCallForEsBx(0x5200);
}

// AH=4Ch: ends the program with an exit code. Does not return.
[[noreturn]] static inline void ExitProgram(u8 exitCode)
{
    asm volatile("int $0x21" : : "a"(static_cast<u16>(0x4C00 | exitCode)) : "memory");
    __builtin_unreachable();
}

// A far jump to offset 0 of the program segment prefix, where DOS keeps an
// int 20h; it needs CS = the prefix's segment. Does not return.
[[noreturn]] static inline void TerminateViaPsp(u16 pspSegment)
{
    asm volatile("pushw %w0\n\tpushw $0\n\tlretw" : : "r"(pspSegment) : "memory");
    __builtin_unreachable();
}

// ---------------------------------------------------------------------------
// Multiplex chain, interrupt 2Fh. The handler that answers may change any
// register, DS and ES included, so the call goes through a glove box in
// multiplex_call.asm that saves and restores everything and hands back every
// register the handler left.

struct MultiplexRegisters {
    u16 ax;
    u16 bx;
    u16 cx;
    u16 dx;
    u16 si;
    u16 di;
    u16 bp;
    u16 ds;
    u16 es;
} __attribute__((packed));

// In: ax, bx, cx, dx, si, di as given (DS and ES are our own segment).
// Out: every register and segment as the handler returned them.
extern "C" void MultiplexCallRegisters(MultiplexRegisters* registers);

static inline MultiplexRegisters MultiplexCall(u8 identifier, u8 function)
{
    MultiplexRegisters registers{};
    registers.ax = static_cast<u16>(identifier << 8 | function);
    MultiplexCallRegisters(&registers);
    return registers;
}

// ---------------------------------------------------------------------------
// BIOS

struct SystemConfiguration {
    bool supported;        // carry clear and AH neither 80h nor 86h
    FarPointer table;      // the SystemConfigurationTable, when supported
};

// Interrupt 15h, AH=C0h.
static inline SystemConfiguration GetSystemConfiguration()
{
    u16 ax = 0xC000;
    u16 bx = 0;
    u16 segment;
    bool carry;
    asm volatile("pushw %%es\n\tint $0x15\n\tmovw %%es, %w3\n\tpopw %%es"
                 : "+a"(ax), "+b"(bx), "=@ccc"(carry), "=c"(segment)
                 :
                 : "memory");
    const u8 status = static_cast<u8>(ax >> 8);
    const bool supported = !carry && status != 0x80 && status != 0x86;
    return SystemConfiguration{supported, FarPointer{bx, segment}};
}

// Interrupt 16h, AH=05h: puts a key word into the BIOS buffer. AL says
// whether it fitted; the caller ignores it.
static inline void StoreKey(u16 keyWord)
{
    u16 ax = 0x0500;
    asm volatile("int $0x16" : "+a"(ax) : "c"(keyWord) : "cc", "memory");
}

// Interrupt 16h, AH=00h (basic) or 10h (enhanced): the next key word,
// removed from the buffer; waits for a key.
static inline u16 ReadKey(u8 function)
{
    u16 ax = static_cast<u16>(function << 8);
    asm volatile("int $0x16" : "+a"(ax) : : "cc", "memory");
    return ax;
}

// Interrupt 16h, AH=01h (basic) or 11h (enhanced): whether a key waits. The
// key word stays in the buffer.
static inline bool CheckKey(u8 function)
{
    u16 ax = static_cast<u16>(function << 8);
    bool empty;
    asm volatile("int $0x16" : "+a"(ax), "=@ccz"(empty) : : "memory");
    return !empty;
}
