// Emits the offsets of every record that C++ and assembly share (the
// ResidentBlock, the VectorRecord, the multiplex register block), the
// resident region's sizes and offsets, and the constants both halves use
// (the flag values, the hooked vectors, the multiplex functions, the
// interrupt controllers' ports, commands and split) for NASM and the linker
// script. The build compiles this file to assembly and turns every
// "->NAME value" line into "NAME equ value" in asm_offsets.inc, and every
// "=>NAME value" line into both that and "NAME = value;" in layout.ld, which
// cmake/velotar.ld includes. Neither the NASM side nor the linker script
// spells a layout of its own.
#include "machine/interrupt_controllers.h"
#include "machine/interrupt_vectors.h"
#include "machine/machine.h"
#include "resident/multiplex_interface.h"
#include "resident/resident_block.h"

// The value is widened first: a byte of FFh would be printed as -1.
#define DEFINE(name, value) asm volatile("\n.ascii \"->" #name " %c0\"\n" : : "i"(static_cast<u32>(value)))
#define LINKER_DEFINE(name, value) asm volatile("\n.ascii \"=>" #name " %c0\"\n" : : "i"(static_cast<u32>(value)))
#define BLOCK(field) DEFINE(RB_##field, __builtin_offsetof(ResidentBlock, field))
#define RECORD(field) DEFINE(VR_##field, __builtin_offsetof(VectorRecord, field))
#define REGISTER(field) DEFINE(MR_##field, __builtin_offsetof(MultiplexRegisters, field))

void EmitOffsets()
{
    BLOCK(signature);
    BLOCK(multiplexId);
    BLOCK(softwareIrq);
    BLOCK(hardwareIrq);
    BLOCK(maskSnapshot);
    BLOCK(softwareBit);
    BLOCK(hardwareBit);
    BLOCK(vectors);
    BLOCK(mouseGateHooked);
    BLOCK(passThrough);
    BLOCK(residentPsp);
    BLOCK(removeRequested);
    BLOCK(portSilenced);
    BLOCK(uartPort);
    BLOCK(savedIer);
    BLOCK(savedMcr);
    DEFINE(RB_size, sizeof(ResidentBlock));

    RECORD(vectorNumber);
    RECORD(busy);
    DEFINE(VR_previousOffset, __builtin_offsetof(VectorRecord, previousHandler) + 0);
    DEFINE(VR_previousSegment, __builtin_offsetof(VectorRecord, previousHandler) + 2);
    RECORD(handlerEntry);
    DEFINE(VR_size, sizeof(VectorRecord));

    DEFINE(RB_timerRecord, __builtin_offsetof(ResidentBlock, vectors) + kTimerRecord * sizeof(VectorRecord));
    DEFINE(RB_hardwareRecord, __builtin_offsetof(ResidentBlock, vectors) + kHardwareRecord * sizeof(VectorRecord));
    DEFINE(RB_multiplexRecord, __builtin_offsetof(ResidentBlock, vectors) + kMultiplexRecord * sizeof(VectorRecord));
    DEFINE(RB_mouseRecord, __builtin_offsetof(ResidentBlock, vectors) + kMouseRecord * sizeof(VectorRecord));

    DEFINE(SIGNATURE_LENGTH, kSignatureLength);
    DEFINE(NOTICE_LENGTH, kNoticeLength);

    LINKER_DEFINE(RESIDENT_SEGMENT_BYTES, kResidentSegmentBytes);
    LINKER_DEFINE(MOUSE_GATE_OFFSET, kMouseGateOffset);
    LINKER_DEFINE(MOUSE_GATE_MAX_BYTES, kMouseGateMaxBytes);
    LINKER_DEFINE(TRANSIENT_START, kTransientStart);

    REGISTER(ax);
    REGISTER(bx);
    REGISTER(cx);
    REGISTER(dx);
    REGISTER(si);
    REGISTER(di);
    REGISTER(bp);
    REGISTER(ds);
    REGISTER(es);

    DEFINE(FLAG_OFF, kFlagOff);
    DEFINE(FLAG_ON, kFlagOn);

    DEFINE(TIMER_VECTOR, kTimerVector);
    DEFINE(MULTIPLEX_VECTOR, kMultiplexVector);
    DEFINE(MOUSE_VECTOR, kMouseVector);

    DEFINE(MULTIPLEX_INSTALL_CHECK, kInstallCheck);
    DEFINE(MULTIPLEX_REMOVE_REQUEST, kRemoveRequest);
    DEFINE(MULTIPLEX_QUERY_STATUS, kQueryStatus);
    DEFINE(MULTIPLEX_RESUME, kResume);
    DEFINE(MULTIPLEX_SUSPEND, kSuspend);
    DEFINE(MULTIPLEX_ANSWERED, kIdentifierTaken);

    DEFINE(PRIMARY_COMMAND, kPrimaryCommandPort);
    DEFINE(PRIMARY_MASK, kPrimaryMaskPort);
    DEFINE(SECONDARY_COMMAND, kSecondaryCommandPort);
    DEFINE(SECONDARY_MASK, kSecondaryMaskPort);
    DEFINE(NONSPECIFIC_EOI, kNonSpecificEoi);
    DEFINE(FIRST_SECONDARY_IRQ, kFirstSecondaryIrq);
}
