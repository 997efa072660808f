// DOS: the int 21h functions, console output and input through DOS's loops
// in ROM, Ctrl-C, the program loader and the ways a program ends.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console.h"
#include "cpu.h"
#include "job_file_table.h"
#include "keyboard.h"
#include "pcsim/arena.h"
#include "pcsim/config.h"
#include "pcsim/loader.h"
#include "pcsim/layout.h"
#include "pcsim/run_options.h"
#include "rom.h"
#include "run_control.h"

namespace pcsim {

class Dos {
public:
    Dos(Cpu& cpu, Memory& mem, MemoryArena& arena, Keyboard& keyboard, Console& console, RunControl& run,
        const MachineConfig& config, const RomPoints& rom);

    // The traps of DOS's code in ROM.
    void service();  // int 21h
    void outputStep();
    void inputStep();
    void afterBreakHandler();
    void noteBreak() { breakPending_ = true; }  // DOS's int 1Bh
    void defaultCtrlC();                        // DOS's int 23h
    void int20Service();
    void int27Service();
    void int29Service() { console_.put(cpu_.x().R_AL); }

    // Loads a program and makes it the current one; LoadFailed says why not.
    RunResult load(const RunOptions& o);

    uint16_t currentPsp() const { return currentPsp_; }
    // The last program loaded: its memory block (from its PSP) and where it
    // counts its code offsets from, as its linker did: an EXE's load
    // segment, a .COM's PSP.
    struct LoadedImage {
        uint16_t psp = 0;
        uint16_t paragraphs = 0;
        uint16_t codeBase = 0;
    };
    const LoadedImage& lastLoad() const { return lastLoad_; }
    void setCurrentPsp(uint16_t psp) { currentPsp_ = psp; }
    bool breakOn() const { return breakOn_; }

private:
    // A console write that DOS performs one byte per pass of its output loop,
    // so that interrupts (a key press) can land in the middle.
    struct ConsoleOutput {
        bool active = false;
        std::vector<uint8_t> bytes;
        size_t next = 0;
        bool returnsCount = false;  // 40h: AX = bytes written
    };

    bool functionChecksBreak(uint8_t ah) const;
    // Where handle 0-19's byte of the current program's job file table is.
    uint32_t fileTableByte(uint16_t handle) const;
    // The current program's file table entry for a handle; nullopt when the
    // handle is closed or beyond the table.
    std::optional<uint8_t> fileTableEntry(uint16_t handle) const;
    void writeHandle();        // 40h
    void deviceInformation();  // 44h 00h
    std::optional<uint16_t> deviceWord(uint8_t entry) const;
    // 02h, 06h and 09h: to standard output, wherever it leads.
    void writeStandardOutput(std::vector<uint8_t> bytes);
    // Bytes to a redirected standard output: kept for the run's result.
    void writeRedirected(uint8_t entry, const std::vector<uint8_t>& bytes);
    bool takeCtrlC();
    void startConsoleOutput(std::vector<uint8_t> bytes, bool returnsCount);
    void startConsoleInput(uint8_t function);
    void enterBreakHandler();
    void listOfListsService();  // dos_lists.cpp
    void terminateProgram(Ending how, uint8_t code, TerminateVia via, uint16_t keepParagraphs = 0);
    std::optional<uint16_t> allocateEnvironment(const RunOptions& o);
    void setEntryRegisters(const ProgramImage& prog, uint16_t psp, uint16_t size);

    Cpu& cpu_;
    Memory& mem_;
    MemoryArena& arena_;
    Keyboard& keyboard_;
    Console& console_;
    RunControl& run_;
    const MachineConfig& config_;
    const RomPoints& rom_;

    uint16_t currentPsp_ = layout::shellPsp;
    LoadedImage lastLoad_;
    bool breakOn_ = false;
    bool breakPending_ = false;  // Ctrl-Break seen by DOS's int 1Bh handler
    ConsoleOutput output_;
    uint8_t inputFunction_ = 0;   // 01h, 07h or 08h while waiting for a key
    uint16_t spBeforeBreak_ = 0;  // SP when DOS issued int 23h
    uint8_t lastReturnCode_ = 0;
    uint8_t lastTerminationType_ = 0;
    bool fileWritten_ = false;  // the redirection's file, since the program's load
};

}  // namespace pcsim
