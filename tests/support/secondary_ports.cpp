#include "support/secondary_ports.h"

#include "harness/build_outputs.h"

namespace velotar::test {

std::vector<std::uint8_t> AsInstalled(std::vector<std::uint8_t> bytes, Controllers controllers)
{
    if (controllers == Controllers::Two) {
        return bytes;
    }
    for (const SecondaryPortSite& site : kSecondaryPortSites) {
        const std::size_t at = SymbolOffset(site.symbol);
        for (std::size_t i = 0; i < site.oneController.size(); ++i) {
            if (at + i < bytes.size()) {
                bytes[at + i] = site.oneController[i];
            }
        }
    }
    return bytes;
}

}  // namespace velotar::test
