// EnvironmentPass: the ZULCOMn variables of the environment block, each
// parsed as a switch text of COMn.
#include "common/upper_case.h"
#include "config/config.h"
#include "console/console.h"
#include "console/fixed_text.h"
#include "machine/machine.h"
#include "machine/memory_control_block.h"
#include "machine/program_segment_prefix.h"
#include "machine/program_segments.h"

static constexpr char kKey[] = "ZULCOM";
inline constexpr u16 kKeyBytes = sizeof kKey - 1;
static_assert(kKeyBytes == 6);

static constexpr FixedText<52> kInvalidVariable{" - WARNING: ignored. Invalid environment variable.\r\n"};

// The environment block being searched: its segment, the bytes its memory
// block holds, and the search region [0, regionEnd).
struct EnvironmentBlock {
    u16 segment;
    u16 bytes;
    u16 regionEnd;
};

static u8 BlockByte(const EnvironmentBlock& block, u16 offset)
{
    return FarReadByte(block.segment, offset);
}

// Upper-cases the variables in place and returns the end of the search
// region: the offset of the zero that ends the last variable (the first of
// the two zeros in a row; 0 when the block begins with its empty closing
// string). A block without that closing pair ends at its memory's end.
static u16 UpperCaseVariables(const EnvironmentBlock& block)
{
    bool afterZero = true;  // the block's start counts as a string start
    for (u16 offset = 0; offset < block.bytes; ++offset) {
        const u8 byte = BlockByte(block, offset);
        if (byte == 0) {
            if (afterZero) {
                return offset == 0 ? 0 : static_cast<u16>(offset - 1);
            }
            afterZero = true;
            continue;
        }
        afterZero = false;
        const u8 upper = UpperCase(byte);
        if (upper != byte) {
            FarWriteByte(block.segment, offset, upper);
        }
    }
    return block.bytes;
}

static bool KeyAt(const EnvironmentBlock& block, u16 offset)
{
    for (u16 i = 0; i < kKeyBytes; ++i) {
        if (BlockByte(block, static_cast<u16>(offset + i)) != static_cast<u8>(kKey[i])) {
            return false;
        }
    }
    return true;
}

// The first offset at or after from where the key stands wholly inside the
// region, or regionEnd when there is none.
static u16 FindKey(const EnvironmentBlock& block, u16 from)
{
    for (u16 offset = from; block.regionEnd - offset >= kKeyBytes; ++offset) {
        if (KeyAt(block, offset)) {
            return offset;
        }
    }
    return block.regionEnd;
}

// The offset of the zero that ends the variable holding offset, or
// regionEnd.
static u16 VariableEnd(const EnvironmentBlock& block, u16 offset)
{
    while (offset < block.regionEnd && BlockByte(block, offset) != 0) {
        ++offset;
    }
    return offset;
}

// Writes length bytes of the block from offset to standard output, through
// workBuffer in pieces.
static void WriteBlockText(const EnvironmentBlock& block, u16 offset, u16 length)
{
    while (length != 0) {
        const u16 piece = length < kWorkBufferBytes ? length : static_cast<u16>(kWorkBufferBytes);
        for (u16 i = 0; i < piece; ++i) {
            workBuffer[i] = BlockByte(block, static_cast<u16>(offset + i));
        }
        WriteHandle(1, workBuffer, piece);
        offset = static_cast<u16>(offset + piece);
        length = static_cast<u16>(length - piece);
    }
}

// In: the environment segment at offset 2Ch of the program segment prefix.
// Out: the block upper-cased up to its closing double zero; every variable
// holding "ZULCOM" followed by "1" to "8" parsed from the key on with
// currentCom = that digit, every other one holding the key echoed from the
// key on with the warning, in the order they stand. An environment segment
// of 0 means there is no environment: the pass does nothing. Nothing outside
// the block's own memory is read or written.
void EnvironmentPass()
{
    EnvironmentBlock block{};
    block.segment = FarReadWord(pspSegment, kPspEnvironmentSegment);
    if (block.segment == 0) {
        return;
    }
    block.bytes = MemoryBlockBytes(block.segment);
    block.regionEnd = UpperCaseVariables(block);

    u16 search = 0;
    for (;;) {
        const u16 key = FindKey(block, search);
        if (key == block.regionEnd) {
            return;
        }
        const u16 end = VariableEnd(block, key);
        const u16 after = static_cast<u16>(key + kKeyBytes);
        const u8 digit = after < end ? BlockByte(block, after) : 0;
        if (digit >= '1' && digit <= '8') {
            switchState.currentCom = static_cast<u8>(digit - '0');
            SwitchParser(FarPointer{key, block.segment}, static_cast<u16>(end - key));
        } else {
            WriteBlockText(block, key, static_cast<u16>(end - key));
            WriteHandle(1, kInvalidVariable.bytes, kInvalidVariable.length);
        }
        search = end;
    }
}
