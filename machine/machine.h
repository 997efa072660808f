// Every DOS, BIOS, processor and port operation of the transient half. Each
// is a small 8086 routine in machine/*.asm, called under the MSP430
// convention the translated C++ uses (translator/README.md): arguments in
// r12, r13, r14 (DX, CX, the register file's r14), the result in r12 (DX) or
// r12:r13 (DX:CX); the routine keeps SI, DI, BP, DS, ES, SS and r4-r7 and
// may change AX, BX, CX, DX, r11, r14, r15 and FLAGS. A byte or bool result
// comes zero-extended in DX. Nothing else in the transient half touches a
// port, an interrupt or another segment.
//
// The translated C++ assumes DS = ES = SS at every moment. A routine that
// needs another segment in DS or ES, or calls code that may change them,
// restores them itself and hands segment values back as numbers.
#pragma once

#include "machine/types.h"

extern "C" {

// ---------------------------------------------------------------------------
// Processor (processor.asm)

void DisableInterrupts();
void EnableInterrupts();

// A pause of one short jump to the next instruction; follows every port access.
void IoDelay();

// IN AL, DX / OUT DX, AL.
u8 ReadPort(u16 port);
void WritePort(u16 port, u8 value);

// Whether the processor is a 286 or later: an 8086, 8088, 80186 or V20 keeps
// FLAGS bits 12-15 set whatever POPF writes. FLAGS are put back as found.
bool ProcessorIs286OrLater();

// Whether the processor is a 386 or later: a 286 in real mode keeps FLAGS
// bits 12-14 clear. FLAGS are put back as found.
bool ProcessorIs386OrLater();

// ---------------------------------------------------------------------------
// Far memory (far_memory.asm), through ES. Offsets are 16-bit and wrap at
// 64 KiB as real-mode offsets do.

u8 FarReadByte(u16 segment, u16 offset);
u16 FarReadWord(u16 segment, u16 offset);
void FarWriteByte(u16 segment, u16 offset, u8 value);

// ---------------------------------------------------------------------------
// DOS, interrupt 21h (dos_calls.asm)

// AH=09h: writes the text up to its "$" to standard output.
void PrintString(const char* text);

// AH=40h: writes exactly count bytes to the handle; the result is ignored.
void WriteHandle(u16 handle, const void* bytes, u16 count);

// AX=4400h: the handle's device information word in the low half (DX),
// DOS's carry in the high half (CX: 1 when DOS refused, the word then
// meaningless). DOS also changes AX.
u32 DeviceInformationCall(u16 handle);

// AH=3Eh: closes a file handle of the current program; the result (an error
// when the handle was not open) is ignored.
void CloseHandle(u16 handle);

// AH=25h: the vector holds segment:offset from the return on. DS carries the
// segment for the call only.
void SetVectorTo(u8 vector, u16 offset, u16 segment);

// A DOS function (AX as given) that answers with a far pointer in ES:BX:
// the offset in the low word, the segment in the high word. ES is our own
// segment again on return.
u32 DosCallForEsBx(u16 ax);

// AH=30h: the major version (00h under DOS 1). DOS 5 and later also change
// BX and CX (the OEM and serial numbers), which the call may change anyway.
u8 GetDosVersion();

// AX=3100h: stays resident keeping the given paragraphs from the program
// segment prefix on. Does not return.
[[noreturn]] void KeepResident(u16 paragraphs, u8 exitCode);

// AX=3300h: the BREAK state (00h off, 01h on).
u8 GetBreakState();

// AX=3301h: sets the BREAK state.
void SetBreakState(u8 state);

// AH=49h: releases the memory block at the segment. Returns DOS's carry:
// true when DOS refused (a damaged memory control block, say) and the block
// is still allocated.
bool FreeMemory(u16 segment);

// AH=4Ch: ends the program with an exit code. Does not return.
[[noreturn]] void ExitProgram(u8 exitCode);

// ---------------------------------------------------------------------------
// BIOS (bios_calls.asm)

// Interrupt 15h, AH=C0h: ES:BX into *table; the result holds AH in its high
// byte and the carry in bit 0.
u16 SystemConfigurationCall(FarPointer* table);

// Interrupt 16h, AH=05h: puts a key word into the BIOS buffer. AL says
// whether it fitted; the caller ignores it.
void StoreKey(u16 keyWord);

// Interrupt 16h, AH=00h (basic) or 10h (enhanced): the next key word,
// removed from the buffer; waits for a key.
u16 ReadKey(u8 function);

// Interrupt 16h, AH=01h (basic) or 11h (enhanced): whether a key waits. The
// key word stays in the buffer.
bool CheckKey(u8 function);

// ---------------------------------------------------------------------------
// PCI BIOS, interrupt 1Ah AH=B1h (pci_bios.asm). Only on a 386 or later.

// What the installation check (AX=B101h) left: AL (the configuration
// mechanisms), AH (00h: present), EDX's low word ("PC", 4350h), CL (the last
// bus), the carry.
struct PciBiosAnswer {
    u8 mechanisms;
    u8 status;
    u16 signature;
    u8 lastBus;
    u8 carry;
} __attribute__((packed));

void PciBiosCall(PciBiosAnswer* answer);

// AX=B108h and B109h: a byte or word of a function's configuration space.
// busDevFn: the bus in the high byte, device << 3 | function in the low
// byte. The low word is the value (a byte in its low byte); the high word is
// 0 on success.
u32 PciReadConfigByte(u16 busDevFn, u16 offset);
u32 PciReadConfigWord(u16 busDevFn, u16 offset);

}  // extern "C"

// A port access and the IoDelay that follows it, as every access needs.
inline u8 ReadPortAndDelay(u16 port)
{
    const u8 value = ReadPort(port);
    IoDelay();
    return value;
}

inline void WritePortAndDelay(u16 port, u8 value)
{
    WritePort(port, value);
    IoDelay();
}

inline void SetVector(u8 vector, FarPointer handler)
{
    SetVectorTo(vector, handler.offset, handler.segment);
}

inline FarPointer FarPointerOf(u32 segmentOffset)
{
    return FarPointer{static_cast<u16>(segmentOffset), static_cast<u16>(segmentOffset >> 16)};
}

// AH=35h: the handler now on the vector (0000h:0000h when empty).
inline FarPointer GetVector(u8 vector)
{
    return FarPointerOf(DosCallForEsBx(static_cast<u16>(0x3500 | vector)));
}

// What DOS says of a handle: a character device (bit 7 of the word) with its
// kind in bits 0-4, or a file with its drive number in bits 0-5.
struct DeviceInformation {
    bool failed;  // DOS set the carry: no such handle open
    u16 word;
};

inline DeviceInformation GetDeviceInformation(u16 handle)
{
    const u32 result = DeviceInformationCall(handle);
    return DeviceInformation{static_cast<u16>(result >> 16) != 0, static_cast<u16>(result)};
}

// AH=52h: DOS's list of lists, undocumented but there in every DOS since
// 2.0. The word in front of it (ES:[BX-2]) is the segment of the first memory
// control block.
inline FarPointer GetListOfLists()
{
    return FarPointerOf(DosCallForEsBx(0x5200));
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

inline MultiplexRegisters MultiplexCall(u8 identifier, u8 function)
{
    MultiplexRegisters registers{};
    registers.ax = static_cast<u16>(identifier << 8 | function);
    MultiplexCallRegisters(&registers);
    return registers;
}

// ---------------------------------------------------------------------------
// The BIOS system configuration table

struct SystemConfiguration {
    bool supported;    // carry clear and AH neither 80h nor 86h
    FarPointer table;  // the SystemConfigurationTable, when supported
};

inline SystemConfiguration GetSystemConfiguration()
{
    FarPointer table{0, 0};
    const u16 result = SystemConfigurationCall(&table);
    const u8 status = static_cast<u8>(result >> 8);
    const bool supported = (result & 1) == 0 && status != 0x80 && status != 0x86;
    return SystemConfiguration{supported, table};
}
