#include "harness/build_outputs.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "pcsim/linker_map.h"

namespace velotar::test {

const std::filesystem::path& VelotarExe()
{
    static const std::filesystem::path exe{VELOTAR_EXE};
    return exe;
}

const std::filesystem::path& VeloctlExe()
{
    static const std::filesystem::path exe{VELOCTL_EXE};
    return exe;
}

const VelotarMap& Map()
{
    static const VelotarMap map{VELOTAR_MAP};
    return map;
}

const VelotarMap& VeloctlMap()
{
    static const VelotarMap map{VELOCTL_MAP};
    return map;
}

std::uint16_t SymbolOffset(const std::string& name)
{
    return static_cast<std::uint16_t>(Map().At(name));
}

pcsim::FarPtr ProgramSymbol(std::uint16_t psp, const std::string& name)
{
    return pcsim::FarPtr{ImageSegment(psp), SymbolOffset(name)};
}

pcsim::TraceConfig VelotarTrace()
{
    std::ifstream in(VELOTAR_MAP);
    std::string error;
    pcsim::TraceConfig config;
    config.code = pcsim::tracedCodeFromMap(in, "VELOTAR", {"RedirectHandler", "MaskFollower", "MultiplexService"},
                                           error);
    if (!error.empty()) {
        throw std::runtime_error(std::string(VELOTAR_MAP) + ": " + error);
    }
    return config;
}

const std::string& NoticeText()
{
    static const std::string notice = [] {
        std::ifstream in(NOTICE_TEXT, std::ios::binary);
        if (!in) {
            throw std::runtime_error("cannot read " NOTICE_TEXT);
        }
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return notice;
}

}  // namespace velotar::test
