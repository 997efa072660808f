// The header and layout of the built VELOTAR.EXE: what DOS reads from the
// header, where the resident block, the handlers and MouseGate lie, and what
// the block holds when the program is loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resident/resident_block.h"
#include "harness/build_outputs.h"
#include "support/secondary_ports.h"
#include "harness/velotar_image.h"
#include "harness/velotar_map.h"

namespace {

using velotar::test::VelotarImage;
using velotar::test::VelotarMap;

ResidentBlock BlockOf(const std::vector<std::uint8_t>& image)
{
    ResidentBlock block{};
    std::memcpy(&block, image.data(), sizeof block);
    return block;
}

class ExeLayout : public testing::Test {
protected:
    VelotarImage exe{velotar::test::VelotarExe()};
    const VelotarMap& map = velotar::test::Map();
};

TEST_F(ExeLayout, HeaderDescribesOneSegmentWithoutRelocations)
{
    const auto& h = exe.Header();
    EXPECT_EQ(h.signature, 0x5A4D);
    EXPECT_EQ(h.relocations, 0);
    EXPECT_EQ(h.headerParagraphs, 2);

    // DOS takes the file size from pages and the bytes of the last page.
    const std::size_t size = exe.File().size();
    EXPECT_EQ(h.pages, (size + 511) / 512);
    EXPECT_EQ(h.lastPageBytes, size % 512);

    // Entry at the start of the transient area, stack at the top of its area.
    EXPECT_EQ(h.initialCs, 0);
    EXPECT_EQ(h.initialIp, kTransientStart);
    EXPECT_EQ(h.initialIp, map.At("VelotarEntry"));
    EXPECT_EQ(h.initialSs, 0);
    EXPECT_EQ(h.initialSp, map.At("__stack_top"));
    EXPECT_EQ(h.initialSp % 2, 0);
}

// DOS gives the program what lies behind the loaded image up to the top of
// the stack, and no more: the stack lies above .bss, and the allocation ends
// with the paragraph that holds the top of the stack.
TEST_F(ExeLayout, AllocationEndsWithTheStackAboveBss)
{
    const auto& h = exe.Header();
    const std::size_t imageParagraphs = (exe.Image().size() + 15) / 16;
    const std::uint32_t stackTop = map.At("__stack_top");
    EXPECT_EQ(imageParagraphs + h.minimumAllocation, (stackTop + 15) / 16);
    EXPECT_EQ(h.maximumAllocation, h.minimumAllocation);

    const std::uint32_t bssEnd = map.At("__bss_end");
    EXPECT_LE(map.At("__bss_start"), bssEnd);
    EXPECT_GE(map.At("__stack_bottom"), bssEnd);
    EXPECT_GT(stackTop, map.At("__stack_bottom"));
    // With the PSP, well inside DOSBox's usual 63 KB upper memory block.
    EXPECT_LT(0x10 + imageParagraphs + h.minimumAllocation, 0x0FFFu);
}

TEST_F(ExeLayout, ImageOpensWithTheSignature)
{
    const auto image = exe.Image();
    ASSERT_GE(image.size(), sizeof(ResidentBlock));
    const std::string notice = velotar::test::NoticeText();
    ASSERT_EQ(notice.size(), kNoticeLength);
    EXPECT_EQ(notice.back(), ' ');
    const std::string signature(image.begin(), image.begin() + kSignatureLength);
    EXPECT_EQ(signature, "Velotar " + notice);
    EXPECT_EQ(map.At("residentBlock"), 0u);
}

TEST_F(ExeLayout, ResidentRegionHoldsTheHandlersAndMouseGate)
{
    EXPECT_LE(map.At("__resident_end"), kResidentSegmentBytes);
    EXPECT_EQ(map.At("MouseGate"), kMouseGateOffset);
    EXPECT_LE(map.At("__mouse_gate_end") - map.At("__mouse_gate_start"), kMouseGateMaxBytes);
    for (const char* handler :
         {"BareReturn", "MaskFollower", "RedirectHandler", "MultiplexService", "softwareVector"}) {
        EXPECT_LT(map.At(handler), kResidentSegmentBytes) << handler;
        EXPECT_GE(map.At(handler), sizeof(ResidentBlock)) << handler;
    }
    // Everything else starts behind the resident region.
    for (const char* transient : {"VelotarEntry", "ProgramEntry", "__bss_start"}) {
        EXPECT_GE(map.At(transient), kTransientStart) << transient;
    }
}

// The installer rewrites these four instructions on a machine with one
// controller, two bytes each: they must be the two-byte port forms on A1h
// it expects, inside the resident handlers.
TEST_F(ExeLayout, SecondaryPortSitesHoldTheirPortInstructions)
{
    const auto image = exe.Image();
    const std::uint32_t end = map.At("__resident_end");
    for (const velotar::test::SecondaryPortSite& site : velotar::test::kSecondaryPortSites) {
        SCOPED_TRACE(site.symbol);
        const std::uint32_t at = map.At(site.symbol);
        EXPECT_GE(at, sizeof(ResidentBlock));
        ASSERT_LE(at + site.built.size(), end);
        EXPECT_EQ(image.at(at), site.built[0]);
        EXPECT_EQ(image.at(at + 1), site.built[1]);
    }
    EXPECT_LT(map.At("RedirectHandler"), map.At("SecondaryMaskReadBefore"));
    EXPECT_LT(map.At("SecondaryMaskReadBefore"), map.At("SecondaryMaskReadAfter"));
    EXPECT_LT(map.At("MaskFollower"), map.At("SecondaryMaskReadOnTick"));
    EXPECT_LT(map.At("WriteMaskRegisters"), map.At("SecondaryMaskWrite"));
}

TEST_F(ExeLayout, BlockHoldsItsInitialValues)
{
    const ResidentBlock block = BlockOf(exe.Image());
    struct Expected {
        std::uint8_t vectorNumber;
        const char* handler;
    };
    const Expected records[kVectorRecordCount] = {
        {0x08, "MaskFollower"}, {0x00, "RedirectHandler"}, {0x2F, "MultiplexService"}, {0x33, "MouseGate"}};
    for (unsigned i = 0; i < kVectorRecordCount; ++i) {
        SCOPED_TRACE(records[i].handler);
        const VectorRecord& record = block.vectors[i];
        EXPECT_EQ(record.vectorNumber, records[i].vectorNumber);
        EXPECT_EQ(record.busy, 0);
        EXPECT_EQ(record.previousHandler.offset, 0);
        EXPECT_EQ(record.previousHandler.segment, 0);
        EXPECT_EQ(record.handlerEntry, map.At(records[i].handler));
    }
    // Every other field starts at zero.
    EXPECT_EQ(block.multiplexId | block.softwareIrq | block.hardwareIrq | block.mouseGateHooked | block.passThrough |
                  block.removeRequested | block.portSilenced | block.savedIer | block.savedMcr,
              0);
    EXPECT_EQ(block.maskSnapshot | block.softwareBit | block.hardwareBit | block.residentPsp | block.uartPort, 0);
}

}  // namespace
