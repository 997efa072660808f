// int 21h function 52h: DOS's list of lists, as far as programs read it. The
// word in front of the list is the first memory control block's segment;
// offset 66h, the first upper memory block of DOS 5 and later, says there is
// none (FFFFh). Everything else in the list reads as zeros.
#include "dos.h"

namespace pcsim {

namespace {

constexpr FarPtr kListOfLists{0x0060, 0x0010};
constexpr uint16_t kFirstMcbBefore = 2;
constexpr uint16_t kFirstUpperMcb = 0x66;
constexpr uint16_t kNoUpperMemory = 0xFFFF;

}  // namespace

void Dos::listOfListsService() {
    auto& r = cpu_.x();
    mem_.setWord(FarPtr{kListOfLists.segment, uint16_t(kListOfLists.offset - kFirstMcbBefore)}.linear(),
                 arena_.firstMcb());
    mem_.setWord(FarPtr{kListOfLists.segment, uint16_t(kListOfLists.offset + kFirstUpperMcb)}.linear(), kNoUpperMemory);
    cpu_.setSegment(R_ES_INDEX, kListOfLists.segment);
    r.R_BX = kListOfLists.offset;
}

}  // namespace pcsim
