#include "harness/velotar_image.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velotar::test {

namespace {

std::uint16_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

}  // namespace

VelotarImage::VelotarImage(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (file_.size() < 28) {
        throw std::runtime_error(path.string() + " is too short for an MZ header");
    }
    std::uint16_t* fields[] = {&header_.signature,         &header_.lastPageBytes,    &header_.pages,
                               &header_.relocations,       &header_.headerParagraphs, &header_.minimumAllocation,
                               &header_.maximumAllocation, &header_.initialSs,        &header_.initialSp,
                               &header_.checksum,          &header_.initialIp,        &header_.initialCs,
                               &header_.relocationTable,   &header_.overlay};
    std::size_t offset = 0;
    for (std::uint16_t* field : fields) {
        *field = WordAt(file_, offset);
        offset += 2;
    }
}

std::vector<std::uint8_t> VelotarImage::Image() const
{
    const std::size_t start = std::size_t{header_.headerParagraphs} * 16;
    if (start > file_.size()) {
        return {};
    }
    return {file_.begin() + static_cast<std::ptrdiff_t>(start), file_.end()};
}

}  // namespace velotar::test
