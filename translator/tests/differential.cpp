// translator_differential: random functions (random_function.h) built by
// the host compiler under UBSan and through the product's route (the same
// clang and flags, msp430_to_nasm, NASM and the runtime), the route's build
// run in pcsim as an 8086 that traps newer instructions, and the two
// compared input by input.
//
//   translator_differential [--from N] [--count K] [--level -Os] [--jobs J]
//                           [--check [--known N]...] [--small] [--keep] [--work DIR]
//                           [--route FILE] [--source FILE]
//
// Prints how many cases agreed, were refused by the translator, or were
// miscompiled, and for each miscompile its source and whether it agrees
// when built at -O0. --small writes small cases, for reading a fault;
// --keep leaves every case's files in the work directory; --source runs the
// case in FILE (as printed, namespace caseN, with --from N --count 1), to
// narrow a miscompile down by hand. With --check the exit code is 1 if a
// case was miscompiled or could not be built, other than the seeds given
// with --known N (each once), which must still be miscompiled.
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "assembly_reader.h"
#include "case_inputs.h"
#include "case_program.h"
#include "random_function.h"
#include "translation.h"

namespace fs = std::filesystem;

namespace {

// The route as the build sets it up (differential.conf, written by CMake).
struct Route {
    std::string clang;
    std::vector<std::string> clangFlags;  // the product's, its -O level among them
    std::string nasm;
    std::vector<std::string> nasmFlags;
    std::string linker;
    std::string linkerScript;
    std::vector<std::string> runnerObjects;  // case_runner.asm and the runtime, assembled
    std::string memoryFunctions;             // machine/memory_functions.cpp
    std::string hostCompiler;
    std::string sourceDir;
};

Route ReadRoute(const std::string& path)
{
    Route r;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "clang") r.clang = value;
        if (key == "clang_flag") r.clangFlags.push_back(value);
        if (key == "nasm") r.nasm = value;
        if (key == "nasm_flag") r.nasmFlags.push_back(value);
        if (key == "linker") r.linker = value;
        if (key == "linker_script") r.linkerScript = value;
        if (key == "runner_object") r.runnerObjects.push_back(value);
        if (key == "memory_functions") r.memoryFunctions = value;
        if (key == "host_compiler") r.hostCompiler = value;
        if (key == "source_dir") r.sourceDir = value;
    }
    return r;
}

std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs a command with its output in `log`; true if it exited with 0.
bool Command(const std::vector<std::string>& words, const fs::path& log)
{
    std::string line;
    for (const auto& w : words) line += Quote(w) + " ";
    line += ">" + Quote(log.string()) + " 2>&1";
    return std::system(line.c_str()) == 0;
}

std::string Tail(const fs::path& log)
{
    const std::string text = ReadText(log);
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

enum class Outcome { Agreed, Refused, Miscompiled, Failed };

struct Built {
    Outcome outcome = Outcome::Agreed;  // Agreed: built; else Refused or Failed
    std::string message;
    std::vector<uint8_t> program;
};

class Differential {
public:
    Differential(Route route, fs::path work) : route_(std::move(route)), work_(std::move(work)) {}

    // An MSP430 object from a C++ source at `level`, or why not.
    Built Object(const fs::path& source, const std::string& level, const fs::path& object)
    {
        Built b;
        const fs::path assembly = fs::path(object).replace_extension(".s");
        const fs::path nasmSource = fs::path(object).replace_extension(".asm");
        const fs::path log = fs::path(object).replace_extension(".log");
        std::vector<std::string> words{route_.clang};
        for (const auto& f : route_.clangFlags) words.push_back(f.rfind("-O", 0) == 0 ? level : f);
        words.insert(words.end(), {"-S", "-o", assembly.string(), source.string()});
        if (!Command(words, log)) {
            b.outcome = Outcome::Failed;
            b.message = "clang: " + Tail(log);
            return b;
        }
        try {
            WriteText(nasmSource, translator::Translate(ReadText(assembly)));
        } catch (const translator::TranslationError& e) {
            b.outcome = Outcome::Refused;
            b.message = e.what();
            return b;
        }
        words = {route_.nasm};
        words.insert(words.end(), route_.nasmFlags.begin(), route_.nasmFlags.end());
        words.insert(words.end(), {"-o", object.string(), nasmSource.string()});
        if (!Command(words, log)) {
            b.outcome = Outcome::Failed;
            b.message = "nasm: " + Tail(log);
        }
        return b;
    }

    // The memory functions the compiler may call, at `level`.
    bool PrepareLevel(const std::string& level)
    {
        const fs::path object = work_ / ("memory_functions" + level + ".o");
        Built b = Object(route_.memoryFunctions, level, object);
        if (b.outcome != Outcome::Agreed) {
            std::cerr << "translator_differential: machine/memory_functions.cpp at " << level << ": " << b.message
                      << "\n";
            return false;
        }
        return true;
    }

    // The case program for `seed` at `level`: the case's table holds it alone.
    Built Program(uint32_t seed, const std::string& level)
    {
        const fs::path dir = work_ / ("case" + std::to_string(seed) + level);
        fs::create_directories(dir);
        const fs::path source = dir / "case.cpp";
        WriteText(source, "#include <stdint.h>\n#include \"translator/tests/function_cases.h\"\n\n" + CaseSource(seed) +
                              "\nextern \"C\" const FunctionCase kFunctionCases[] = {{\"random\", &" + Space(seed) +
                              "::Run}};\nextern \"C\" const uint16_t kFunctionCaseCount = 1;\n");
        const fs::path object = dir / "case.o";
        Built b = Object(source, level, object);
        if (b.outcome != Outcome::Agreed) return b;
        const fs::path com = dir / "CASE.COM";
        std::vector<std::string> words{route_.linker,
                                       "-m",
                                       "elf_i386",
                                       "-nostdlib",
                                       "--no-dynamic-linker",
                                       "--gc-sections",
                                       "-T",
                                       route_.linkerScript,
                                       "-o",
                                       com.string(),
                                       object.string(),
                                       (work_ / ("memory_functions" + level + ".o")).string()};
        words.insert(words.end(), route_.runnerObjects.begin(), route_.runnerObjects.end());
        const fs::path log = dir / "link.log";
        if (!Command(words, log)) {
            b.outcome = Outcome::Failed;
            b.message = "ld: " + Tail(log);
            return b;
        }
        b.program = cases::ReadProgram(com.string());
        return b;
    }

    // Every case built by the host compiler under UBSan, its results on
    // each case's inputs; false if a case is undefined on some input. The
    // cases go in groups of kHostGroup, one program each, built in parallel.
    bool HostResults(uint32_t from, uint32_t count, unsigned jobs, std::map<uint32_t, std::vector<uint32_t>>& results)
    {
        std::vector<uint32_t> firsts;
        for (uint32_t s = from; s < from + count; s += kHostGroup) firsts.push_back(s);
        std::vector<std::string> failures(firsts.size());
        std::vector<std::string> bytes(firsts.size());
        std::atomic<size_t> next{0};
        std::vector<std::thread> workers;
        for (unsigned j = 0; j < std::min<size_t>(jobs, firsts.size()); ++j) {
            workers.emplace_back([&] {
                for (size_t g = next++; g < firsts.size(); g = next++) {
                    const uint32_t last = std::min(firsts[g] + kHostGroup, from + count);
                    failures[g] = HostGroup(firsts[g], last, bytes[g]);
                }
            });
        }
        for (auto& w : workers) w.join();
        for (size_t g = 0; g < firsts.size(); ++g) {
            if (!failures[g].empty()) {
                std::cerr << "translator_differential: " << failures[g];
                return false;
            }
            size_t at = 0;
            for (uint32_t s = firsts[g]; s < std::min(firsts[g] + kHostGroup, from + count); ++s) {
                const size_t n = Inputs(s).size();
                std::vector<uint32_t>& r = results[s];
                for (size_t i = 0; i < n && at + 4 <= bytes[g].size(); ++i, at += 4) {
                    uint32_t v = 0;
                    for (int k = 3; k >= 0; --k)
                        v = v << 8 | static_cast<uint8_t>(bytes[g][at + static_cast<size_t>(k)]);
                    r.push_back(v);
                }
                if (r.size() != n) {
                    std::cerr << "translator_differential: too few host results\n";
                    return false;
                }
            }
        }
        return true;
    }

    // One group of cases [first, last) on the host: their results' bytes,
    // or what went wrong.
    std::string HostGroup(uint32_t first, uint32_t last, std::string& bytes)
    {
        std::string text = "#include <stdint.h>\n#include <stdio.h>\n#include \"translator/tests/case_inputs.h\"\n\n";
        for (uint32_t s = first; s < last; ++s) text += CaseSource(s) + "\n";
        text += "int main()\n{\n    FILE* out = fopen(\"host_results.bin\", \"wb\");\n";
        for (uint32_t s = first; s < last; ++s) {
            text += "    for (const auto& in : cases::InputsFor(" + std::to_string(s) + "u, " +
                    std::to_string(kEdgeStep) + ", " + std::to_string(kRandomInputs) +
                    ")) {\n        uint32_t r = " + Space(s) +
                    "::Run(in.a, in.b, in.c, in.d);\n        fwrite(&r, 4, 1, out);\n    }\n";
        }
        text += "    return fclose(out) == 0 ? 0 : 1;\n}\n";
        const fs::path dir = work_ / ("host" + std::to_string(first));
        fs::create_directories(dir);
        WriteText(dir / "host.cpp", text);
        const fs::path log = dir / "host.log";
        if (!Command(
                {route_.hostCompiler, "-std=c++20", "-O0", "-w", "-fsanitize=undefined", "-fno-sanitize-recover=all",
                 "-I", route_.sourceDir, "-o", (dir / "host").string(), (dir / "host.cpp").string()},
                log)) {
            return "the host build of seeds " + std::to_string(first) + "-" + std::to_string(last - 1) + " failed:\n" +
                   Tail(log);
        }
        if (!Command({"sh", "-c", "cd " + Quote(dir.string()) + " && ./host"}, log)) {
            return "the host build of seeds " + std::to_string(first) + "-" + std::to_string(last - 1) +
                   " is undefined on some input:\n" + Tail(log);
        }
        bytes = ReadText(dir / "host_results.bin");
        fs::remove_all(dir);
        return {};
    }

    // A case's files stay only where it was miscompiled or not built.
    void Clean(uint32_t seed, const std::string& level)
    {
        if (!keep_) fs::remove_all(work_ / ("case" + std::to_string(seed) + level));
    }
    static void SetKeep(bool keep) { keep_ = keep; }

    static std::vector<cases::Inputs> Inputs(uint32_t seed) { return cases::InputsFor(seed, kEdgeStep, kRandomInputs); }
    static std::string Space(uint32_t seed) { return "case" + std::to_string(seed); }
    static std::string CaseSource(uint32_t seed)
    {
        return source_.empty() ? differential::RandomFunction(seed, Space(seed), small_) : source_;
    }
    static void SetSource(const std::string& text) { source_ = text; }
    static void SetSmall(bool small) { small_ = small; }

    // Edge values 0, 2, 4, ... in pairs (121), 60 + 20 pseudo-random inputs.
    static constexpr size_t kEdgeStep = 2;
    static constexpr int kRandomInputs = 60;
    static constexpr uint32_t kHostGroup = 10;

private:
    Route route_;
    fs::path work_;
    static inline bool small_ = false;
    static inline bool keep_ = false;   // every case's files stay
    static inline std::string source_;  // one case's source in place of the generator's
};

struct Result {
    uint32_t seed = 0;
    Outcome outcome = Outcome::Agreed;
    std::string message;  // the refusal, the failure, or the first difference
    std::string atO0;     // for a miscompile: what the case does when built at -O0
};

// The outcome of one case at `level` against the host's results.
Result Compare(Differential& d, uint32_t seed, const std::string& level, const std::vector<uint32_t>& host)
{
    Result r;
    r.seed = seed;
    Built b = d.Program(seed, level);
    if (b.outcome == Outcome::Refused) d.Clean(seed, level);
    if (b.outcome != Outcome::Agreed) {
        r.outcome = b.outcome;
        r.message = b.message;
        return r;
    }
    const std::vector<cases::Inputs> inputs = Differential::Inputs(seed);
    const cases::CaseRun run = cases::RunCase(b.program, 0, inputs);
    if (!run.completed) {
        r.outcome = Outcome::Miscompiled;
        r.message = run.failure;
        return r;
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (run.results[i] != host[i]) {
            std::ostringstream m;
            m << std::hex << "Run(0x" << inputs[i].a << ", 0x" << inputs[i].b << ", 0x" << inputs[i].c << ", 0x"
              << inputs[i].d << "): host 0x" << host[i] << ", 8086 0x" << run.results[i];
            r.outcome = Outcome::Miscompiled;
            r.message = m.str();
            return r;
        }
    }
    d.Clean(seed, level);
    return r;
}

const char* OutcomeName(Outcome o)
{
    switch (o) {
    case Outcome::Agreed:
        return "agreed";
    case Outcome::Refused:
        return "refused";
    case Outcome::Miscompiled:
        return "miscompiled";
    case Outcome::Failed:
        return "not built";
    }
    return "?";
}

// A refusal without its line number, to count the reasons.
std::string Reason(const std::string& message)
{
    const size_t colon = message.find(": ");
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

int Usage()
{
    std::cerr
        << "usage: translator_differential [--from N] [--count K] [--level -Os] [--jobs J] [--check [--known N]...] "
           "[--small] [--keep] [--work DIR] [--route FILE] [--source FILE]\n";
    return 64;
}

}  // namespace

int main(int argc, char** argv)
{
    uint32_t from = 1;
    uint32_t count = 100;
    std::string level = "-Os";
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    bool check = false;
    std::set<uint32_t> known;  // seeds miscompiled today that no guard refuses yet
    fs::path work;
    std::string route = DIFFERENTIAL_CONF;  // the build's route; another for a copy of it
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        try {
            if (a == "--from")
                from = static_cast<uint32_t>(std::stoul(value()));
            else if (a == "--count")
                count = static_cast<uint32_t>(std::stoul(value()));
            else if (a == "--level")
                level = value();
            else if (a == "--jobs")
                jobs = std::max(1u, static_cast<unsigned>(std::stoul(value())));
            else if (a == "--check")
                check = true;
            else if (a == "--known")
                known.insert(static_cast<uint32_t>(std::stoul(value())));
            else if (a == "--small")
                Differential::SetSmall(true);
            else if (a == "--keep")
                Differential::SetKeep(true);
            else if (a == "--source")
                Differential::SetSource(ReadText(value()));
            else if (a == "--work")
                work = value();
            else if (a == "--route")
                route = value();
            else
                return Usage();
        } catch (const std::exception&) {
            return Usage();
        }
    }
    if (level.rfind("-O", 0) != 0 || count == 0) return Usage();
    const bool ownWork = work.empty();
    if (ownWork) {
        std::string pattern = (fs::temp_directory_path() / "differential.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::cerr << "translator_differential: no work directory\n";
            return 73;
        }
        work = pattern;
    }
    fs::create_directories(work);
    Differential d(ReadRoute(route), work);

    std::map<uint32_t, std::vector<uint32_t>> host;
    if (!d.HostResults(from, count, jobs, host) || !d.PrepareLevel(level) ||
        (level != "-O0" && !d.PrepareLevel("-O0"))) {
        return 1;
    }

    std::vector<Result> results(count);
    std::atomic<uint32_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < std::min<unsigned>(jobs, count); ++j) {
        workers.emplace_back([&] {
            for (uint32_t k = next++; k < count; k = next++) {
                const uint32_t seed = from + k;
                Result r = Compare(d, seed, level, host[seed]);
                if (r.outcome == Outcome::Miscompiled) {
                    Result o0 = level == "-O0" ? r : Compare(d, seed, "-O0", host[seed]);
                    r.atO0 = OutcomeName(o0.outcome);
                }
                results[k] = r;
            }
        });
    }
    for (auto& w : workers) w.join();

    std::map<Outcome, int> tally;
    std::map<std::string, int> reasons;
    for (const auto& r : results) {
        ++tally[r.outcome];
        if (r.outcome == Outcome::Refused) ++reasons[Reason(r.message)];
    }
    std::cout << "clang --target=msp430 " << level << ", seeds " << from << "-" << from + count - 1 << ", "
              << Differential::Inputs(from).size() << " inputs each\n\n";
    std::cout << "| outcome | cases | share |\n|---|---:|---:|\n";
    for (Outcome o : {Outcome::Agreed, Outcome::Refused, Outcome::Miscompiled, Outcome::Failed}) {
        char share[16];
        std::snprintf(share, sizeof share, "%.1f %%", 100.0 * tally[o] / count);
        std::cout << "| " << OutcomeName(o) << " | " << tally[o] << " | " << share << " |\n";
    }
    if (!reasons.empty()) {
        std::cout << "\nrefusals:\n";
        for (const auto& [reason, n] : reasons) std::cout << "  " << n << "  " << reason << "\n";
    }
    for (const auto& r : results) {
        if (r.outcome != Outcome::Miscompiled && r.outcome != Outcome::Failed) continue;
        std::cout << "\n== seed " << r.seed << ": " << OutcomeName(r.outcome) << ": " << r.message << "\n";
        if (r.outcome == Outcome::Miscompiled) std::cout << "   at -O0: " << r.atO0 << "\n";
        std::cout << Differential::CaseSource(r.seed);
    }
    if (ownWork) fs::remove_all(work);
    bool clean = true;
    for (const auto& r : results) {
        const bool expected = known.count(r.seed) != 0;
        if ((r.outcome == Outcome::Miscompiled) != expected || r.outcome == Outcome::Failed) {
            clean = false;
            if (check) {
                std::cerr << "translator_differential: seed " << r.seed << " " << OutcomeName(r.outcome)
                          << (expected ? ", listed as a known miscompile\n" : "\n");
            }
        }
    }
    return check && !clean ? 1 : 0;
}
