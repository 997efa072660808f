// The AT and XT boards as arrangements of port devices.
#include "board.h"

namespace pcsim {

namespace {

// A controller's two ports; a write may change the controllers' output.
void attachController(Bus& bus, uint16_t first, BoardDevices d) {
    bus.attach(first, uint16_t(first + 1),
               {[&pic = d.pic](uint16_t port) { return pic.read(port); },
                [&pic = d.pic, &lines = d.lines](uint16_t port, uint8_t value) {
                    pic.write(port, value);
                    lines.update();
                }});
}

// A UART's holding-register interrupt is a level: its line follows it.
void followUartOutput(Uart& uart, InterruptLines& lines) {
    int change = uart.takeOutputChange();
    if (change == 0 || uart.irq() < 0) return;
    if (change > 0)
        lines.raise(uart.irq());
    else
        lines.lower(uart.irq());
}

void attachPci(Bus& bus, PciBus& pci) {
    PortOps ops{[&pci](uint16_t port) { return pci.read(port); },
                [&pci](uint16_t port, uint8_t value) { pci.write(port, value); }};
    bus.attach(PciBus::kAddressPort, uint16_t(PciBus::kDataPort + 3), ops);
    bus.attach(PciBus::kElcrPrimary, PciBus::kElcrSecondary, ops);
}

void attachCommonDevices(Bus& bus, BoardDevices d) {
    bus.attach(0x60, 0x60, {[&kbd = d.keyboard](uint16_t) { return kbd.scanCodeForController(); }, {}});
    if (d.pci.present()) attachPci(bus, d.pci);
    for (Uart& u : d.uarts)
        bus.attach(u.base(), uint16_t(u.base() + 7),
                   {[&u, &lines = d.lines](uint16_t port) {
                        uint8_t value = u.read(port);
                        followUartOutput(u, lines);
                        return value;
                    },
                    [&u, &lines = d.lines](uint16_t port, uint8_t value) {
                        u.write(port, value);
                        followUartOutput(u, lines);
                    }});
}

}  // namespace

PicWiring picWiringOf(Board board) { return board == Board::Xt ? PicWiring::Single : PicWiring::Cascaded; }

void attachBoard(Board board, Bus& bus, BoardDevices d) {
    attachController(bus, picPrimaryCommandPort, d);
    if (board == Board::Xt) {
        // Every port from A0h to BFh selects the latch; nothing answers a read.
        NmiMask& latch = d.nmiMask.emplace();
        bus.attach(NmiMask::first, NmiMask::last, {{}, [&latch](uint16_t, uint8_t value) { latch.write(value); }});
    } else {
        attachController(bus, picSecondaryCommandPort, d);
    }
    attachCommonDevices(bus, d);
}

}  // namespace pcsim
