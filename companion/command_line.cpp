// The command line: one command at most (/OFF, /ON, /IRQ, /SB, /COM, /?), and /Q
// with any of them (it only silences the output), in any order and any case.
#include "companion/companion.h"
#include "companion/output.h"
#include "companion/switches.h"

namespace {

// The end of the word that begins at start: the next blank or "/".
u16 WordEnd(const char* text, u16 length, u16 start)
{
    u16 end = static_cast<u16>(start + 1);
    while (end < length && !IsBlank(text[end]) && text[end] != '/') {
        ++end;
    }
    return end;
}

const Switch* FindSwitch(const char* word, u16 length)
{
    for (const Switch& candidate : kSwitches) {
        if (candidate.text.length != length) {
            continue;
        }
        bool same = true;
        for (u16 i = 0; i < length && same; ++i) {
            same = word[i] == candidate.text.bytes[i];
        }
        if (same) {
            return &candidate;
        }
    }
    return nullptr;
}

CommandLine Wrong(CommandLine line, const char* word, u16 length)
{
    line.wrong = true;
    line.word = word;
    line.wordLength = length;
    return line;
}

}  // namespace

CommandLine ReadCommandLine(const char* text, u16 length)
{
    CommandLine line{Command::kStatus, false, false, nullptr, 0, nullptr, 0};
    const char* commandWord = nullptr;
    u16 commandLength = 0;
    u16 position = 0;
    while (position < length) {
        if (IsBlank(text[position])) {
            ++position;
            continue;
        }
        const u16 end = WordEnd(text, length, position);
        const char* word = text + position;
        const u16 wordLength = static_cast<u16>(end - position);
        position = end;

        const Switch* found = FindSwitch(word, wordLength);
        if (found == nullptr) {
            return Wrong(line, word, wordLength);
        }
        if (found->quiet) {
            line.quiet = true;
            continue;
        }
        if (commandWord != nullptr && found->command != line.command) {
            line.other = commandWord;
            line.otherLength = commandLength;
            return Wrong(line, word, wordLength);
        }
        line.command = found->command;
        commandWord = word;
        commandLength = wordLength;
    }
    return line;
}

// One line that names the switch, at most 20 bytes of it.
void WriteCommandLineError(const CommandLine& line)
{
    constexpr u16 kShownBytes = 20;
    Write("VELOCTL: ");
    Write(line.word, line.wordLength < kShownBytes ? line.wordLength : kShownBytes);
    if (line.other == nullptr) {
        Write(" is not a switch of VELOCTL (VELOCTL /? lists them).\r\n");
        return;
    }
    Write(" cannot be combined with ");
    Write(line.other, line.otherLength);
    Write(".\r\n");
}
