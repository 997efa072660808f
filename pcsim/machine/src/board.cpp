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

void attachCommonDevices(Bus& bus, BoardDevices d) {
    bus.attach(0x60, 0x60, {[&kbd = d.keyboard](uint16_t) { return kbd.scanCodeForController(); }, {}});
    for (Uart& u : d.uarts)
        bus.attach(u.base(), uint16_t(u.base() + 7),
                   {[&u](uint16_t port) { return u.read(port); },
                    [&u](uint16_t port, uint8_t value) { u.write(port, value); }});
}

}  // namespace

PicWiring picWiringOf(Board board) { return board == Board::Xt ? PicWiring::Single : PicWiring::Cascaded; }

void attachBoard(Board board, Bus& bus, BoardDevices d) {
    attachController(bus, 0x20, d);
    if (board == Board::Xt) {
        // Every port from A0h to BFh selects the latch; nothing answers a read.
        NmiMask& latch = d.nmiMask.emplace();
        bus.attach(NmiMask::first, NmiMask::last, {{}, [&latch](uint16_t, uint8_t value) { latch.write(value); }});
    } else {
        attachController(bus, 0xA0, d);
    }
    attachCommonDevices(bus, d);
}

}  // namespace pcsim
