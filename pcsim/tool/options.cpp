#include "options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pcsim/linker_map.h"

namespace pcsim::tool {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

uint64_t parseHex(std::string t, const std::string& what) {
    if (t.size() > 2 && (t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0)) t = t.substr(2);
    if (!t.empty() && (t.back() == 'h' || t.back() == 'H')) t.pop_back();
    if (t.empty() || t.size() > 16 ||
        !std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isxdigit(c); }))
        throw UsageError("bad " + what + ": expected a hexadecimal number");
    return std::stoull(t, nullptr, 16);
}

DosVersion parseDos(const std::string& t) {
    if (t == "1" || t == "1.x" || t == "1.1" || t == "1.10") return dos_version::v1;
    if (t == "2" || t == "2.0") return dos_version::v2;
    if (t == "3.3" || t == "3.30") return dos_version::v33;
    if (t == "5" || t == "5.0") return dos_version::v50;
    if (t == "6.22") return dos_version::v622;
    throw UsageError("bad --dos version '" + t + "': use 1.x, 2.0, 3.3, 5.0 or 6.22");
}

CpuKind parseCpu(const std::string& t) {
    if (t == "8086" || t == "88" || t == "8088") return CpuKind::i8086;
    if (t == "286") return CpuKind::i286;
    if (t == "386") return CpuKind::i386;
    throw UsageError("bad --cpu '" + t + "': use 8086, 286 or 386");
}

uint8_t byteOf(const std::string& t, const std::string& what) {
    uint64_t v = parseHex(t, what);
    if (v > 0xFF) throw UsageError("bad " + what + ": more than a byte");
    return uint8_t(v);
}

// ID:AL[:SIGNATURE]
MultiplexProgram parseMultiplex(const std::string& t) {
    auto c1 = t.find(':');
    if (c1 == std::string::npos) throw UsageError("bad --multiplex '" + t + "': expected ID:AL[:SIGNATURE]");
    auto c2 = t.find(':', c1 + 1);
    MultiplexProgram p;
    p.id = byteOf(t.substr(0, c1), "multiplex identifier");
    p.alReply = byteOf(t.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1),
                       "multiplex AL reply");
    if (c2 != std::string::npos) {
        std::string sig = t.substr(c2 + 1);
        p.signature.assign(sig.begin(), sig.end());
    }
    return p;
}

// PRIMARY,SECONDARY
InterruptMasks parseMasks(const std::string& text) {
    auto comma = text.find(',');
    if (comma == std::string::npos) throw UsageError("bad --masks '" + text + "': expected PP,SS");
    return {byteOf(text.substr(0, comma), "primary mask"), byteOf(text.substr(comma + 1), "secondary mask")};
}

// BASE[:REG=VALUE,...]
UartConfig parseUart(const std::string& t) {
    UartConfig u;
    auto colon = t.find(':');
    u.base = parseUartBase(t.substr(0, colon));
    if (colon == std::string::npos) return u;
    std::string rest = t.substr(colon + 1);
    size_t at = 0;
    while (at <= rest.size()) {
        auto comma = rest.find(',', at);
        std::string item = rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        auto eq = item.find('=');
        if (eq == std::string::npos) throw UsageError("bad UART register setting '" + item + "': expected REG=VALUE");
        std::string reg = lower(item.substr(0, eq));
        uint8_t v = byteOf(item.substr(eq + 1), "UART register value");
        auto& r = u.initial;
        if (reg == "ier")
            r.ier = v;
        else if (reg == "mcr")
            r.mcr = v;
        else if (reg == "lcr")
            r.lcr = v;
        else if (reg == "lsr")
            r.lsr = v;
        else if (reg == "msr")
            r.msr = v;
        else if (reg == "iir")
            r.iir = v;
        else if (reg == "scr")
            r.scr = v;
        else if (reg == "rbr")
            r.rbr = v;
        else if (reg == "dll")
            r.dll = v;
        else if (reg == "dlm")
            r.dlm = v;
        else
            throw UsageError("unknown UART register '" + reg + "'");
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return u;
}

// BUS:DEV.FN:VENDOR:DEVICE:CLASS:SUBCLASS:LINE:PIN, all hexadecimal.
PciFunction parsePci(const std::string& t) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : t + ":") {
        if (c == ':' || c == '.') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (fields.size() != 9)
        throw UsageError("bad --pci '" + t + "': expected BUS:DEV.FN:VENDOR:DEVICE:CLASS:SUBCLASS:LINE:PIN");
    PciFunction f;
    f.bus = byteOf(fields[0], "PCI bus");
    f.device = byteOf(fields[1], "PCI device");
    f.function = byteOf(fields[2], "PCI function");
    if (f.device > 31 || f.function > 7) throw UsageError("bad --pci '" + t + "': device 0-1F, function 0-7");
    uint64_t vendor = parseHex(fields[3], "PCI vendor"), device = parseHex(fields[4], "PCI device ID");
    if (vendor > 0xFFFF || device > 0xFFFF) throw UsageError("bad --pci '" + t + "': vendor and device are words");
    f.vendor = uint16_t(vendor);
    f.deviceId = uint16_t(device);
    f.classCode = byteOf(fields[5], "PCI class");
    f.subclass = byteOf(fields[6], "PCI subclass");
    f.interruptLine = byteOf(fields[7], "PCI interrupt line");
    f.interruptPin = byteOf(fields[8], "PCI interrupt pin");
    return f;
}

// MAP:SYMBOL[,SYMBOL...]: code of the program the map belongs to (its file
// name without extension).
std::vector<TracedCode> parseTracedCode(const std::string& text) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        throw UsageError("bad --trace-code '" + text + "': expected MAP:SYMBOL[,SYMBOL...]");
    std::filesystem::path map = text.substr(0, colon);
    std::vector<std::string> symbols;
    std::istringstream list(text.substr(colon + 1));
    for (std::string s; std::getline(list, s, ',');)
        if (!s.empty()) symbols.push_back(s);
    std::ifstream in(map);
    if (!in) throw UnreadableFile("cannot read linker map " + map.string());
    std::string error;
    auto code = tracedCodeFromMap(in, map.stem().string(), symbols, error);
    if (!error.empty()) throw UsageError(map.string() + ": " + error);
    return code;
}

}  // namespace

uint64_t parseNumber(const std::string& text, const std::string& what) {
    std::string t = text;
    bool hex = (t.size() > 2 && (t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0)) ||
               (!t.empty() && (t.back() == 'h' || t.back() == 'H'));
    if (hex) return parseHex(t, what);
    if (t.empty() || t.size() > 19 || !std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw UsageError("bad " + what + " '" + text + "': expected a number");
    return std::stoull(t);
}

uint64_t parseHexNumber(const std::string& text, const std::string& what) { return parseHex(text, what); }

uint8_t parseVector(const std::string& text) { return byteOf(text, "vector '" + text + "'"); }

uint16_t parseUartBase(const std::string& text) {
    uint64_t base = parseHex(text, "UART base '" + text + "'");
    if (base == 0 || base > 0xFFF8) throw UsageError("bad UART base address " + text);
    return uint16_t(base);
}

Key parseKey(const std::string& text) {
    std::string t = lower(text);
    if (t == "enter") return keys::Enter;
    if (t == "esc" || t == "escape") return keys::Escape;
    if (t == "space") return keys::Space;
    if (t == "tab") return Key{0x0F09, false};
    if (t == "ctrl-c" || t == "^c") return keys::CtrlC;
    if (t == "ctrl-break") return keys::CtrlBreak;
    if (text.size() == 3 && text.front() == '\'' && text.back() == '\'') return keys::ascii(text[1]);
    if (text.size() == 1) return keys::ascii(text[0]);
    uint64_t w = parseHex(text, "key '" + text + "'");
    if (w > 0xFFFF) throw UsageError("bad key '" + text + "': a key word has 16 bits");
    return Key{uint16_t(w), false};
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    bool uartsGiven = false;
    size_t i = 0;
    auto value = [&](const std::string& name) -> std::string {
        if (i + 1 >= args.size()) throw UsageError("option " + name + " needs a value");
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.empty() || a[0] != '-' || a == "-") break;
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--xt") {
            const MachineConfig xt = xtMachine();
            o.machine.board = xt.board;
            o.machine.cpu = xt.cpu;
            o.machine.systemConfig = xt.systemConfig;
        } else if (a == "--cpu")
            o.machine.cpu = parseCpu(value(a));
        else if (a == "--dos")
            o.machine.dos = parseDos(value(a));
        else if (a == "--model")
            o.machine.systemConfig.model = byteOf(value(a), "--model");
        else if (a == "--submodel")
            o.machine.systemConfig.submodel = byteOf(value(a), "--submodel");
        else if (a == "--feature1")
            o.machine.systemConfig.feature1 = byteOf(value(a), "--feature1");
        else if (a == "--no-config-table")
            o.machine.systemConfig.supported = false;
        else if (a == "--basic-keyboard")
            o.machine.enhancedKeyboard = false;
        else if (a == "--timer") {
            std::string v = value(a);
            o.machine.timerPeriod = v == "off" ? 0 : parseNumber(v, "--timer period");
        } else if (a == "--masks")
            o.machine.powerOnMasks = parseMasks(value(a));
        else if (a == "--mouse")
            o.machine.mouseDriver = true;
        else if (a == "--mouse-buttons") {
            o.machine.mouseDriver = true;
            o.machine.mouseButtons = uint16_t(parseNumber(value(a), "--mouse-buttons"));
        } else if (a == "--multiplex")
            o.machine.multiplexPrograms.push_back(parseMultiplex(value(a)));
        else if (a == "--no-multiplex-vector")
            o.machine.multiplexVector = MultiplexVector::Empty;
        else if (a == "--uart") {
            if (!uartsGiven) o.machine.uarts.clear();
            uartsGiven = true;
            o.machine.uarts.push_back(parseUart(value(a)));
        } else if (a == "--pci-bios") {
            o.machine.pci.biosPresent = true;
        } else if (a == "--pci") {
            o.machine.pci.biosPresent = true;
            o.machine.pci.functions.push_back(parsePci(value(a)));
        } else if (a == "--pci-last-bus") {
            o.machine.pci.biosPresent = true;
            o.machine.pci.lastBus = byteOf(value(a), "--pci-last-bus");
        } else if (a == "--elcr") {
            std::string v = value(a);
            if (lower(v) == "none") {
                o.machine.pci.elcr.reset();
            } else {
                uint64_t bits = parseHex(v, "--elcr");
                if (bits > 0xFFFF) throw UsageError("bad --elcr " + v + ": 16 bits, line 0 in bit 0");
                o.machine.pci.elcr = uint16_t(bits);
            }
        } else if (a == "--no-uarts") {
            uartsGiven = true;
            o.machine.uarts.clear();
        } else if (a == "--break-on")
            o.machine.breakOn = true;
        else if (a == "--budget")
            o.budget = parseNumber(value(a), "--budget");
        else if (a == "--env") {
            std::string v = value(a);
            if (v.find('=') == std::string::npos) throw UsageError("--env needs NAME=value");
            o.environment.push_back(v);
        } else if (a == "--key")
            o.keys.push_back(parseKey(value(a)));
        else if (a == "--raw")
            o.raw = true;
        else if (a == "--session")
            o.sessionFile = value(a);
        else if (a == "--step")
            o.steps.push_back(value(a));
        else if (a == "--trace")
            o.traceFile = value(a);
        else if (a == "--timeline")
            o.timelineFile = value(a);
        else if (a == "--trace-code") {
            auto code = parseTracedCode(value(a));
            o.trace.code.insert(o.trace.code.end(), code.begin(), code.end());
        } else
            throw UsageError("unknown option " + a);
    }
    for (; i < args.size(); ++i) o.program.push_back(args[i]);
    if (!o.help && o.program.empty() && !o.sessionFile && o.steps.empty())
        throw UsageError("no program given (see pcsim --help)");
    if (!o.program.empty() && (o.sessionFile || !o.steps.empty()))
        throw UsageError("give either a program or session steps, not both");
    return o;
}

}  // namespace pcsim::tool
