#include "translation.h"

#include <map>
#include <set>

#include "assembly_reader.h"
#include "compiler_faults.h"
#include "data_writer.h"
#include "flag_use.h"
#include "instruction_writer.h"
#include "jump_layout.h"
#include "symbols.h"

namespace translator {

namespace {

// The largest alignment asked for in each section: NASM takes a section's
// alignment where the section is first named.
std::map<std::string, int> SectionAlignments(const std::vector<Statement>& statements)
{
    std::map<std::string, int> alignment;
    std::string section = ".text";
    for (const auto& s : statements) {
        if (s.directive == ".section" || s.directive == ".text" || s.directive == ".data" || s.directive == ".bss" ||
            s.directive == ".rodata") {
            section = DataWriter::SectionOf(s);
        } else if ((s.directive == ".p2align" || s.directive == ".align") && !s.arguments.empty()) {
            long power = 0;
            if (NumericValue(s.arguments[0], power) && power >= 0 && power <= 4) {
                int bytes = 1 << power;
                if (alignment[section] < bytes) alignment[section] = bytes;
            }
        }
    }
    return alignment;
}

}  // namespace

std::string Translate(const std::string& msp430Assembly)
{
    const std::vector<Statement> statements = ReadAssembly(msp430Assembly);
    RefuseCompilerFaults(statements);
    std::set<std::string> used;
    std::set<std::string> defined;
    DataWriter data(used, SectionAlignments(statements));
    InstructionWriter code(used);
    const FlagUses flagUses(statements);
    X86Lines lines;
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& s = statements[i];
        if (!s.directive.empty() && s.labels.empty()) {
            X86Lines d = data.Write(s);
            lines.insert(lines.end(), d.begin(), d.end());
            continue;
        }
        if (data.InDroppedSection()) continue;
        for (const auto& label : s.labels) {
            defined.insert(label);
            X86Line l;
            l.isLabel = true;
            l.target = NasmSymbol(label);
            l.text = l.target + ":";
            lines.push_back(l);
            code.Join();
        }
        X86Lines out;
        if (!s.directive.empty()) {
            out = data.Write(s);
        } else {
            if (!data.InCode()) throw TranslationError(s.line, "an instruction outside a code section");
            Expected<X86Lines> written = code.Write(s, flagUses.After(i));
            if (!written.ok()) throw TranslationError(written.refusal().line, written.refusal().reason);
            out = std::move(written.value());
        }
        lines.insert(lines.end(), out.begin(), out.end());
    }
    LayOutJumps(lines);

    std::string text =
        "; Translated from MSP430 assembly for the 8086 (msp430_to_nasm).\n"
        "cpu 8086\n"
        "bits 16\n"
        "extern msp_r4, msp_r5, msp_r6, msp_r7, msp_r11, msp_r14, msp_r15\n";
    for (const auto& name : used) {
        if (!defined.count(name)) text += "extern " + NasmSymbol(name) + "\n";
    }
    for (const auto& l : lines) {
        text += l.isLabel ? l.text + "\n" : "    " + l.text + "\n";
    }
    return text;
}

}  // namespace translator
