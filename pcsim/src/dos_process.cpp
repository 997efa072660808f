// DOS's program loader and the ways a program ends.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "dos.h"
#include "pcsim/loader.h"

namespace pcsim {

namespace {

// What DOS leaves in memory DOS does not clear: a program that forgets to
// zero its uninitialised data sees this, not zeros.
void fillGarbage(Memory& mem, uint32_t from, uint32_t to) {
    uint32_t s = 0x2F6B1D35u;
    uint8_t* m = mem.raw();
    for (uint32_t a = from; a < to && a < Memory::size; ++a) {
        s = s * 1103515245u + 12345u;
        uint8_t b = uint8_t(s >> 16);
        m[a] = b ? b : 0xA5;
    }
}

std::string defaultDosPath(const std::filesystem::path& program) {
    std::string name = program.filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return "C:\\" + name;
}

std::string mcbName(const std::filesystem::path& program) {
    std::string stem = program.stem().string();
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return stem.substr(0, 8);
}

RunResult loadFailure(std::string why) {
    RunResult r;
    r.ending = Ending::LoadFailed;
    r.error = std::move(why);
    return r;
}

bool readProgramFile(const RunOptions& o, std::vector<uint8_t>& file) {
    if (o.image) {
        file = *o.image;
        return true;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.program, ec)) return false;
    std::ifstream in(o.program, std::ios::binary);
    if (!in) return false;
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The tail as COMMAND.COM passes it: with a leading blank.
std::string commandTail(const RunOptions& o) {
    std::string tail = o.tail;
    if (!o.exactTail && !tail.empty() && tail[0] != ' ' && tail[0] != '\t') tail.insert(tail.begin(), ' ');
    return tail;
}

struct PspFields {
    uint16_t psp, size, environment, parent;
    FarPtr dosCall;
    uint8_t tailLength;
    const std::string& tail;
    StandardOutput standardOutput;
};

void writePsp(Memory& mem, const PspFields& f) {
    uint32_t p = linear(f.psp, 0);
    mem.fill(p, 0x100, 0);
    mem.setByte(p + 0x00, 0xCD);  // int 20h
    mem.setByte(p + 0x01, 0x20);
    mem.setWord(p + 0x02, uint16_t(f.psp + f.size));
    mem.setByte(p + 0x05, 0x9A);  // far call to DOS (CP/M entry)
    mem.setFarPtr(p + 0x06, f.dosCall);
    mem.setFarPtr(p + 0x0A, mem.farPtr(0x22 * 4));
    mem.setFarPtr(p + 0x0E, mem.farPtr(0x23 * 4));
    mem.setFarPtr(p + 0x12, mem.farPtr(0x24 * 4));
    mem.setWord(p + 0x16, f.parent);
    const auto handles = jobFileTable(f.standardOutput);
    mem.setBytes(p + sft::tableOffset, handles.data(), handles.size());
    mem.setWord(p + 0x2C, f.environment);
    mem.setWord(p + 0x32, sft::handles);
    mem.setFarPtr(p + 0x34, {f.psp, sft::tableOffset});
    mem.setByte(p + 0x50, 0xCD);  // int 21h; retf
    mem.setByte(p + 0x51, 0x21);
    mem.setByte(p + 0x52, 0xCB);
    mem.fill(p + 0x5D, 11, ' ');
    mem.fill(p + 0x6D, 11, ' ');
    mem.setByte(p + 0x80, f.tailLength);
    mem.setBytes(p + 0x81, reinterpret_cast<const uint8_t*>(f.tail.data()), f.tail.size());
    mem.setByte(p + 0x81 + uint32_t(f.tail.size()), 0x0D);
}

// An EXE whose minimum and maximum allocation are both 0 is loaded at the
// top of its block; everything else right behind the PSP.
bool loadsHigh(const ProgramImage& prog) { return prog.isExe && prog.minAlloc == 0 && prog.maxAlloc == 0; }

uint16_t loadSegment(const ProgramImage& prog, uint16_t psp, uint16_t size) {
    return loadsHigh(prog) ? uint16_t(psp + size - prog.imageParagraphs()) : uint16_t(psp + 0x10);
}

// The image, relocated, and garbage behind it: over the minimum allocation
// of an EXE, up to the end of the 64 KiB segment of a .COM.
void placeImage(Memory& mem, const ProgramImage& prog, uint16_t psp, uint16_t size) {
    uint16_t loadSeg = loadSegment(prog, psp, size);
    uint32_t base = linear(loadSeg, 0);
    mem.setBytes(base, prog.image);
    for (auto [seg, off] : prog.relocations) {
        uint32_t at = linear(uint16_t(loadSeg + seg), off);
        mem.setWord(at, uint16_t(mem.word(at) + loadSeg));
    }
    uint32_t blockEnd = (uint32_t(psp) + size) << 4;
    uint32_t garbageEnd = prog.isExe ? base + (uint32_t(prog.imageParagraphs()) + prog.minAlloc) * 16
                                     : (uint32_t(psp) << 4) + 0x10000;
    fillGarbage(mem, base + uint32_t(prog.image.size()), std::min(garbageEnd, blockEnd));
}

}  // namespace

// The environment block DOS gives the program: none before DOS 2.0 or
// when asked for none; 0 means none.
std::optional<uint16_t> Dos::allocateEnvironment(const RunOptions& o) {
    if (config_.dos.major < 2 || o.noEnvironment) return uint16_t(0);
    auto env = o.environmentBlock
                   ? *o.environmentBlock
                   : buildEnvironment(o.environment, o.dosPath.empty() ? defaultDosPath(o.program) : o.dosPath,
                                      config_.dos);
    uint16_t paragraphs = uint16_t((env.size() + 15) / 16);
    auto got = arena_.allocate(paragraphs, 0xFFFF);
    if (!got.ok) return std::nullopt;
    mem_.fill(linear(got.value, 0), size_t(paragraphs) * 16, 0);
    mem_.setBytes(linear(got.value, 0), env);
    return got.value;
}

void Dos::setEntryRegisters(const ProgramImage& prog, uint16_t psp, uint16_t size) {
    auto& r = cpu_.x();
    uint16_t loadSeg = loadSegment(prog, psp, size);
    r.R_EAX = 0;
    r.R_EBX = 0;
    r.R_ECX = 0x00FF;
    r.R_EDX = psp;
    r.R_EBP = 0x091C;
    r.R_FLG = 0x0202;
    cpu_.setSegment(R_DS_INDEX, psp);
    cpu_.setSegment(R_ES_INDEX, psp);
    cpu_.setSegment(R_FS_INDEX, 0);
    cpu_.setSegment(R_GS_INDEX, 0);
    if (prog.isExe) {
        cpu_.setSegment(R_SS_INDEX, uint16_t(loadSeg + prog.ss));
        r.R_ESP = prog.sp;
        cpu_.setCsIp({uint16_t(loadSeg + prog.cs), prog.ip});
    } else {
        // A .COM's stack tops its segment, with a 0000h word to RET to PSP:0000.
        cpu_.setSegment(R_SS_INDEX, psp);
        uint32_t top = std::min<uint32_t>(uint32_t(size) * 16, 0x10000);
        r.R_ESP = top - 2;
        mem_.setWord(linear(psp, uint16_t(top - 2)), 0);
        cpu_.setCsIp({psp, 0x100});
    }
    r.R_ESI = r.R_IP;
    r.R_EDI = r.R_SP;
}

RunResult Dos::load(const RunOptions& o) {
    std::vector<uint8_t> file;
    if (!readProgramFile(o, file)) return loadFailure("cannot read " + o.program.string());
    std::string error;
    auto prog = parseProgram(file, error);
    if (!prog) return loadFailure(o.program.string() + ": " + error);
    std::string tail = commandTail(o);
    if (tail.size() > 126) return loadFailure("command tail longer than 126 bytes");

    // The environment first, then the program's block, as DOS does.
    auto envSeg = allocateEnvironment(o);
    if (!envSeg) return loadFailure("not enough memory for the environment");
    uint32_t need = 0x10 + uint32_t(prog->imageParagraphs()) + (prog->isExe ? prog->minAlloc : 0);
    uint32_t want = prog->isExe ? 0x10 + uint32_t(prog->imageParagraphs()) + prog->maxAlloc : 0xFFFF;
    uint16_t largest = arena_.largestFree();
    if (largest < need) {
        if (*envSeg) arena_.release(*envSeg);
        return loadFailure("insufficient memory: " + std::to_string(need) + " paragraphs needed, " +
                           std::to_string(largest) + " free");
    }
    uint16_t size = loadsHigh(*prog) ? largest : uint16_t(std::min<uint32_t>(largest, std::max(want, need)));
    uint16_t psp = arena_.allocate(size, 0xFFFF).value;
    arena_.setOwner(psp, psp);
    if (*envSeg) arena_.setOwner(*envSeg, psp);
    if (config_.dos.major >= 4) arena_.setName(psp, mcbName(o.program));

    uint8_t tailLength = o.tailLengthByte ? *o.tailLengthByte : uint8_t(tail.size());
    writePsp(mem_, {psp, size, *envSeg, currentPsp_, rom_.dosReturn, tailLength, tail, o.standardOutput});
    placeImage(mem_, *prog, psp, size);
    lastLoad_ = {psp, size, prog->isExe ? loadSegment(*prog, psp, size) : psp};
    setEntryRegisters(*prog, psp, size);

    currentPsp_ = psp;
    output_ = {};
    fileWritten_ = false;
    RunResult ok;
    ok.psp = psp;
    ok.ending = Ending::Exit;
    return ok;
}

void Dos::terminateProgram(Ending how, uint8_t code, TerminateVia via, uint16_t keepParagraphs) {
    uint16_t psp = currentPsp_;
    run_.result.exitCode = code;
    run_.result.via = via;
    run_.result.psp = psp;
    output_ = {};
    if (psp != layout::shellPsp) {
        uint32_t p = linear(psp, 0);
        mem_.setFarPtr(0x22 * 4, mem_.farPtr(p + 0x0A));
        mem_.setFarPtr(0x23 * 4, mem_.farPtr(p + 0x0E));
        mem_.setFarPtr(0x24 * 4, mem_.farPtr(p + 0x12));
        if (how == Ending::KeepResident) {
            run_.result.residentParagraphs = keepParagraphs;
            arena_.resize(psp, std::max<uint16_t>(keepParagraphs, 6));
        } else {
            arena_.releaseOwnedBy(psp);
        }
        uint16_t parent = mem_.word(p + 0x16);
        currentPsp_ = parent ? parent : layout::shellPsp;
    }
    lastReturnCode_ = code;
    lastTerminationType_ = how == Ending::CtrlC ? 1 : how == Ending::KeepResident ? 3 : 0;
    run_.finish(how);
}

void Dos::int20Service() {
    uint16_t ip = mem_.word(linear(cpu_.x().R_SS, cpu_.x().R_SP));
    uint16_t cs = mem_.word(linear(cpu_.x().R_SS, uint16_t(cpu_.x().R_SP + 2)));
    bool fromPsp = cs == currentPsp_ && ip == 2;
    terminateProgram(Ending::Terminate, 0, fromPsp ? TerminateVia::PspOffset0 : TerminateVia::Int20);
}

void Dos::int27Service() {
    terminateProgram(Ending::KeepResident, 0, TerminateVia::None, uint16_t((uint32_t(cpu_.x().R_DX) + 15) / 16));
}

void Dos::defaultCtrlC() { terminateProgram(Ending::CtrlC, 0, TerminateVia::None); }

}  // namespace pcsim
