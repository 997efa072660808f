// The routines that write each kind of form: the arithmetic ones from the
// form table, and the special cases the instruction writer's switch sends
// to. Each writes its lines through the emitter or refuses.
#pragma once

#include "emitter.h"
#include "form_table.h"

namespace translator {

// Two-operand forms (ADD ... BIC) and the rotates RRA and RRC, by their
// table row.
Refused WriteArithmetic(Emitter& e, const Form& form);
// SWPB and SXT.
Refused WriteSwap(Emitter& e);
Refused WriteSignExtend(Emitter& e);

// MOV in its shapes, PUSH, and a write to the status register (MOV, BIS
// or BIC to r2).
Refused WriteMove(Emitter& e);
Refused WritePush(Emitter& e);
Refused WriteStatus(Emitter& e);

// CALL, the conditional and unconditional jumps, and a write to r0 (BR,
// RET).
Refused WriteCall(Emitter& e);
Refused WriteJump(Emitter& e);
Refused WriteBranch(Emitter& e);

}  // namespace translator
