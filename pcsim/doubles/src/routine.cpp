// The EOI steps of a routine script.
#include "pcsim/routine.h"

namespace pcsim {

RoutineScript& RoutineScript::eoiFor(int line) {
    if (line >= 8) out(0xA0, 0x20);
    return out(0x20, 0x20);
}

RoutineScript& RoutineScript::specificEoi(int line) {
    return line >= 8 ? out(0xA0, uint8_t(0x60 | (line & 7))) : out(0x20, uint8_t(0x60 | (line & 7)));
}

}  // namespace pcsim
