#include "zip_reader.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velotar::test {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::size_t kEndBytes = 22;
constexpr std::size_t kCentralBytes = 46;
constexpr std::size_t kLocalBytes = 30;

class Bytes {
public:
    Bytes(std::string path, std::vector<std::uint8_t> bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}

    std::size_t size() const { return bytes_.size(); }

    std::uint16_t Word(std::size_t at) const
    {
        Need(at, 2);
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }

    std::uint32_t Long(std::size_t at) const { return Word(at) | static_cast<std::uint32_t>(Word(at + 2)) << 16; }

    std::string Text(std::size_t at, std::size_t length) const
    {
        Need(at, length);
        return std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes_.begin() + static_cast<std::ptrdiff_t>(at + length));
    }

    [[noreturn]] void Fail(const std::string& what) const { throw std::runtime_error(path_ + ": " + what); }

private:
    void Need(std::size_t at, std::size_t length) const
    {
        if (at > bytes_.size() || length > bytes_.size() - at) {
            Fail("truncated at byte " + std::to_string(at));
        }
    }

    std::string path_;
    std::vector<std::uint8_t> bytes_;
};

Bytes Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return Bytes(path, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// The end of central directory record: the last signature that leaves room
// for the record and its comment.
std::size_t FindEnd(const Bytes& zip)
{
    if (zip.size() < kEndBytes) {
        zip.Fail("too short for a zip archive");
    }
    for (std::size_t at = zip.size() - kEndBytes + 1; at-- > 0;) {
        if (zip.Long(at) == kEndSignature && at + kEndBytes + zip.Word(at + 20) == zip.size()) {
            return at;
        }
    }
    zip.Fail("no end of central directory");
}

}  // namespace

std::vector<ZipEntry> ReadZipDirectory(const std::string& path)
{
    const Bytes zip = Load(path);
    const std::size_t end = FindEnd(zip);
    if (zip.Word(end + 4) != 0 || zip.Word(end + 6) != 0 || zip.Word(end + 8) != zip.Word(end + 10)) {
        zip.Fail("spans several disks");
    }
    const std::size_t count = zip.Word(end + 10);
    std::size_t at = zip.Long(end + 16);

    std::vector<ZipEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        if (zip.Long(at) != kCentralSignature) {
            zip.Fail("no central directory entry at byte " + std::to_string(at));
        }
        ZipEntry entry;
        entry.madeBy = zip.Word(at + 4);
        entry.flags = zip.Word(at + 8);
        entry.method = zip.Word(at + 10);
        entry.time = zip.Word(at + 12);
        entry.date = zip.Word(at + 14);
        const std::size_t nameBytes = zip.Word(at + 28);
        entry.extraBytes = zip.Word(at + 30);
        entry.commentBytes = zip.Word(at + 32);
        entry.externalAttributes = zip.Long(at + 38);
        const std::size_t local = zip.Long(at + 42);
        entry.name = zip.Text(at + kCentralBytes, nameBytes);

        if (zip.Long(local) != kLocalSignature) {
            zip.Fail("no local header for " + entry.name);
        }
        entry.localMethod = zip.Word(local + 8);
        entry.localExtraBytes = zip.Word(local + 28);
        entry.localName = zip.Text(local + kLocalBytes, zip.Word(local + 26));

        entries.push_back(entry);
        at += kCentralBytes + nameBytes + entry.extraBytes + entry.commentBytes;
    }
    return entries;
}

}  // namespace velotar::test
