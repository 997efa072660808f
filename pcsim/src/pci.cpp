// The PCI configuration spaces, mechanism #1 and the edge/level control
// registers.
#include "pcsim/pci.h"

namespace pcsim {

namespace {

constexpr uint16_t kAddressPort = 0xCF8;
constexpr uint16_t kDataPort = 0xCFC;
constexpr uint16_t kElcrPrimary = 0x4D0;
constexpr uint16_t kElcrSecondary = 0x4D1;
constexpr uint32_t kEnable = 0x80000000u;

uint8_t devfnOf(const PciFunction& f) { return uint8_t((f.device & 0x1F) << 3 | (f.function & 7)); }

std::array<uint8_t, 256> headerOf(const PciFunction& f, bool multiFunction) {
    std::array<uint8_t, 256> b{};
    b[0x00] = uint8_t(f.vendor);
    b[0x01] = uint8_t(f.vendor >> 8);
    b[0x02] = uint8_t(f.deviceId);
    b[0x03] = uint8_t(f.deviceId >> 8);
    b[0x09] = f.progIf;
    b[0x0A] = f.subclass;
    b[0x0B] = f.classCode;
    b[0x0E] = uint8_t(f.headerType | (multiFunction ? 0x80 : 0));
    b[0x3C] = f.interruptLine;
    b[0x3D] = f.interruptPin;
    return b;
}

}  // namespace

PciBus::PciBus(const PciConfig& config) : config_(config), elcr_(config.elcr.value_or(0xFFFF)) {
    for (const PciFunction& f : config_.functions) {
        bool multi = false;
        if (f.function == 0 && config_.markMultiFunction)
            for (const PciFunction& other : config_.functions)
                multi |= other.bus == f.bus && other.device == f.device && other.function != 0;
        spaces_.push_back({f.bus, devfnOf(f), headerOf(f, multi)});
    }
}

const std::array<uint8_t, 256>* PciBus::space(uint8_t bus, uint8_t devfn) const {
    for (const Space& s : spaces_)
        if (s.bus == bus && s.devfn == devfn) return &s.bytes;
    return nullptr;
}

uint8_t PciBus::configByte(uint8_t bus, uint8_t devfn, uint8_t offset) const {
    const auto* s = space(bus, devfn);
    return s ? (*s)[offset] : 0xFF;
}

uint32_t PciBus::configDword(uint8_t bus, uint8_t devfn, uint8_t offset) const {
    offset &= 0xFC;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(configByte(bus, devfn, uint8_t(offset + i))) << (8 * i);
    return v;
}

bool PciBus::owns(uint16_t port) const {
    if (!config_.biosPresent) return false;
    return (port >= kAddressPort && port < kDataPort + 4) || port == kElcrPrimary || port == kElcrSecondary;
}

uint8_t PciBus::read(uint16_t port) const {
    if (port == kElcrPrimary || port == kElcrSecondary) {
        if (!config_.elcr) return 0xFF;
        return uint8_t(port == kElcrPrimary ? elcr_ : elcr_ >> 8);
    }
    if (port < kDataPort) return uint8_t(address_ >> (8 * (port - kAddressPort)));
    if (!(address_ & kEnable)) return 0xFF;
    uint8_t offset = uint8_t((address_ & 0xFC) + (port - kDataPort));
    return configByte(uint8_t(address_ >> 16), uint8_t(address_ >> 8), offset);
}

void PciBus::write(uint16_t port, uint8_t value) {
    if (port == kElcrPrimary || port == kElcrSecondary) {
        if (!config_.elcr) return;
        if (port == kElcrPrimary)
            elcr_ = uint16_t((elcr_ & 0xFF00) | value);
        else
            elcr_ = uint16_t((elcr_ & 0x00FF) | (value << 8));
        return;
    }
    if (port < kDataPort) {
        unsigned shift = 8 * (port - kAddressPort);
        address_ = (address_ & ~(0xFFu << shift)) | (uint32_t(value) << shift);
    }
    // The configuration spaces are read-only here.
}

}  // namespace pcsim
