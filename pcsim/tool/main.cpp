// pcsim: run DOS programs on the modelled PC from the command line.
#include <fstream>
#include <iostream>

#include "options.h"
#include "session.h"

namespace pcsim::tool {

namespace {

const char* const kHelpStart = R"(Usage: pcsim [MACHINE OPTIONS] PROGRAM [ARGS...]
       pcsim [MACHINE OPTIONS] --session FILE
       pcsim [MACHINE OPTIONS] --step STEP [--step STEP...]

Runs a DOS program (.EXE or .COM) on a modelled IBM PC/AT with DOS and
prints what it wrote to standard output (code page 437 shown as UTF-8),
then a line "pcsim: ..." telling how it ended:
  exit, code N | keep resident, P paragraphs, code N | terminate (...) |
  ended by Ctrl-C | budget exhausted | waiting for a key | halted | fault
ARGS become the command tail, joined by blanks.

Machine options:
  --xt                     an IBM PC/XT: one 8259A (IRQ 2 a line of its own),
                           the NMI mask at ports A0h-BFh, an 8088, model FE;
                           options after it change it further
  --cpu 8086|286|386       processor kind (default 386): an instruction it lacks
                           ends the run as a fault; also PUSHF bits 12-15
  --dos 1.x|2.0|3.3|5.0|6.22   DOS version (default 6.22)
  --model HEX              int 15h C0h model byte (default FC)
  --submodel HEX           submodel byte (default 01)
  --feature1 HEX           feature information byte 1 (default 70)
  --no-config-table        int 15h C0h unsupported (CF set, AH=86h)
  --basic-keyboard         no int 16h functions 05h, 10h, 11h
  --timer N|off            IRQ 0 every N instructions (default 50000)
  --masks PP,SS            interrupt masks at power-on, primary and
                           secondary (hex; default 00,00: every line open)
  --mouse                  mouse driver on int 33h (default: none, vector 0)
  --mouse-buttons N        mouse driver with N buttons
  --multiplex ID:AL[:SIG]  another program on int 2Fh answering identifier
                           ID (hex) with AL (hex) and ES:DI -> SIG (text);
                           repeatable
  --no-multiplex-vector    int 2Fh empty (0000:0000) at power-on
  --uart BASE[:REG=V,...]  an 8250 at BASE (hex) with initial registers
                           (ier, iir, lcr, mcr, lsr, msr, scr, rbr, dll, dlm);
                           repeatable; replaces the default 3F8 and 2F8
  --no-uarts               no serial ports
  --pci-bios               a PCI BIOS (int 1Ah AX=B101h) and configuration
                           mechanism #1, no devices unless --pci adds them
  --pci BUS:DEV.FN:VENDOR:DEVICE:CLASS:SUBCLASS:LINE:PIN
                           a PCI function (hex; LINE is offset 3Ch, PIN 3Dh);
                           repeatable; implies --pci-bios
  --pci-last-bus HEX       the last bus the installation check reports
  --elcr HHHH|none         edge/level control registers 4D0h/4D1h (bit n:
                           line n level-triggered; default 0000); none: both
                           read FFh
  --break-on               DOS BREAK on at power-on
Run options:
  --budget N               instructions per run before "budget exhausted"
                           (default 20000000)
  --env NAME=value         environment string; repeatable
  --key KEY                a key typed when the program waits; repeatable
  --raw                    console bytes as they are, not converted
  --trace FILE.vcd         write a Value Change Dump of the interrupt flow:
                           IRQ requests, IRR/ISR/IMR, IF, the kind of code
                           running, port accesses, timer ticks (one time
                           unit per instruction)
  --timeline FILE.svg      draw the same trace as an SVG timing diagram
  --trace-code MAP:SYM,... name the code of symbols SYM in the GNU ld map
                           MAP in the trace, for the program named like MAP
                           (build/VELOTAR.MAP: VELOTAR.EXE); repeatable
  --help                   this text

Session steps (in FILE one a line, '#' starts a comment; or --step):
)";

const char* const kHelpEnd = R"(KEY is a character ('a' or a), a key word in hex (2E03h), or one of enter,
esc, space, tab, ctrl-c, ctrl-break.  Numbers are decimal unless written
0x.. or ..h; vectors are always hex.

Exit status: the program's exit code (exit or keep resident) or 0
(terminate, Ctrl-C) after the last run; 125 when it ended otherwise (budget,
key wait, halt, fault); 64 for a bad command line or script, 66 when a
program, a script or a map cannot be read, 73 when a trace cannot be
written, 70 when pcsim itself fails (its scaffold area full, say).
)";

}  // namespace

std::string helpText() { return kHelpStart + Session::stepsHelp() + kHelpEnd; }

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        Options o = parseOptions(args);
        if (o.help) {
            std::cout << helpText();
            return 0;
        }
        Session s(o, std::cout);
        if (!o.program.empty()) {
            std::string line = "run";
            for (const auto& a : o.program) line += " " + a;
            s.step(line);
            s.finish();
            return s.status();
        }
        if (o.sessionFile) {
            std::ifstream in(*o.sessionFile);
            if (!in) {
                std::cerr << "pcsim: cannot read session file " << *o.sessionFile << "\n";
                return 66;
            }
            s.script(in, *o.sessionFile);
        }
        for (const auto& st : o.steps) s.step(st);
        s.finish();
        return s.status();
    } catch (const UsageError& e) {
        std::cerr << "pcsim: " << e.what() << "\n";
        return 64;
    } catch (const UnreadableFile& e) {
        std::cerr << "pcsim: " << e.what() << "\n";
        return 66;
    } catch (const UnwritableFile& e) {
        std::cerr << "pcsim: " << e.what() << "\n";
        return 73;
    } catch (const std::exception& e) {
        std::cerr << "pcsim: " << e.what() << "\n";
        return 70;
    }
}

}  // namespace pcsim::tool

int main(int argc, char** argv) { return pcsim::tool::main(argc, argv); }
