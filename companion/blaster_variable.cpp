// Finds BLASTER in the environment block (PSP offset 2Ch), reading no byte
// outside the block's memory.
#include "companion/blaster.h"
#include "machine/program_segments.h"
#include "machine/machine.h"
#include "machine/memory_control_block.h"
#include "machine/program_segment_prefix.h"

namespace {

constexpr char kKey[] = "BLASTER=";
constexpr u16 kKeyBytes = sizeof kKey - 1;

bool KeyAt(u16 segment, u16 offset, u16 bytes)
{
    if (bytes - offset < kKeyBytes) {
        return false;
    }
    for (u16 i = 0; i < kKeyBytes; ++i) {
        if (FarReadByte(segment, static_cast<u16>(offset + i)) != static_cast<u8>(kKey[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ReadBlasterVariable(BlasterVariable& variable)
{
    variable.present = false;
    variable.length = 0;
    const u16 segment = FarReadWord(pspSegment, kPspEnvironmentSegment);
    if (segment == 0) {
        return;
    }
    const u16 bytes = MemoryBlockBytes(segment);
    u16 offset = 0;
    // Each string NAME=value ends in a zero; an empty one ends the block.
    while (offset < bytes && FarReadByte(segment, offset) != 0) {
        if (KeyAt(segment, offset, bytes)) {
            variable.present = true;
            offset = static_cast<u16>(offset + kKeyBytes);
            while (offset < bytes && variable.length < kBlasterValueBytes - 1) {
                const u8 byte = FarReadByte(segment, offset++);
                if (byte == 0) {
                    break;
                }
                variable.value[variable.length++] = static_cast<char>(byte);
            }
            return;
        }
        while (offset < bytes && FarReadByte(segment, offset) != 0) {
            ++offset;
        }
        ++offset;
    }
}
