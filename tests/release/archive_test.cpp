// The two archives scripts/release makes, as reproducible_release.sh left
// them in RELEASE_WORK: the plain archive VELOTnn.ZIP and the FreeDOS package
// VELOTAR.ZIP with its SOURCES.ZIP. What they hold and in which order, their
// structure as DOS and FreeDOS's package tools read it (8.3 upper-case names,
// Deflate or stored, no extra fields, one time stamp and one mode), the
// package's layout and name, and the formats of FILE_ID.DIZ, VELOTAR.LSM and
// the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dos_text.h"
#include "zip_reader.h"

namespace velotar::test {
namespace {

const std::string kWork = RELEASE_WORK;
const std::string kVersion = VELOTAR_VERSION;

// VELOT and the version's digits: VELOT11.ZIP for 1.1.
std::string PlainName()
{
    std::string digits;
    for (char c : kVersion) {
        if (c != '.') {
            digits += c;
        }
    }
    return "VELOT" + digits + ".ZIP";
}

std::string PlainArchive()
{
    return kWork + "/a/build/release/" + PlainName();
}

std::string Package()
{
    return kWork + "/a/build/release/VELOTAR.ZIP";
}

std::string Sources()
{
    return kWork + "/package/SOURCE/VELOTAR/SOURCES.ZIP";
}

std::string Plain(const std::string& name)
{
    return ReadFile(kWork + "/plain/" + name);
}

std::vector<std::string> Names(const std::vector<ZipEntry>& entries)
{
    std::vector<std::string> names;
    for (const ZipEntry& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

// An 8.3 name as DOS keeps it: one to eight capitals, digits or
// underscores, then optionally a dot and one to three more.
bool IsDosName(const std::string& name)
{
    const auto isDosCharacter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3 || (dot != std::string::npos && extension.empty())) {
        return false;
    }
    for (char c : base + extension) {
        if (!isDosCharacter(c)) {
            return false;
        }
    }
    return true;
}

// Every folder and the file of a path in 8.3 form.
bool IsDosPath(const std::string& path)
{
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
        if (!IsDosName(path.substr(start, slash - start))) {
            return false;
        }
        start = slash + 1;
    }
    return IsDosName(path.substr(start));
}

// The MS-DOS date of a zip entry as YYYY-MM-DD.
std::string DosDate(std::uint16_t date)
{
    char text[11];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", 1980u + (date >> 9), (date >> 5) & 0x0Fu, date & 0x1Fu);
    return text;
}

TEST(PlainArchive, HoldsTheProgramsTextsAndChecksumsInOrder)
{
    EXPECT_EQ(Names(ReadZipDirectory(PlainArchive())),
              (std::vector<std::string>{"VELOTAR.EXE", "VELOCTL.EXE", "VELOTAR.TXT", "LICENSE.TXT", "CHANGES.TXT",
                                        "FILE_ID.DIZ", "VELOTAR.LSM", "SHA256.TXT"}));
}

TEST(Package, HoldsTheFreeDosLayoutInOrder)
{
    EXPECT_EQ(Names(ReadZipDirectory(Package())),
              (std::vector<std::string>{"APPINFO/VELOTAR.LSM", "BIN/VELOTAR.EXE", "BIN/VELOCTL.EXE",
                                        "DOC/VELOTAR/VELOTAR.TXT", "DOC/VELOTAR/LICENSE.TXT",
                                        "DOC/VELOTAR/CHANGES.TXT", "SOURCE/VELOTAR/SOURCES.ZIP"}));
}

// FreeDOS's rule for a package: its name at most 8 characters of a-z, 0-9
// and underscore, the file that name with .ZIP; its LSM APPINFO/<name>.LSM,
// and its documentation and source in folders of that name.
TEST(Package, FollowsFreeDosPackageRules)
{
    const std::string file = std::filesystem::path(Package()).filename().string();
    ASSERT_GE(file.size(), 5u);
    EXPECT_EQ(file.substr(file.size() - 4), ".ZIP");
    const std::string name = file.substr(0, file.size() - 4);
    EXPECT_LE(name.size(), 8u);
    for (char c : name) {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '_')
            << "'" << c << "' in the package name";
    }
    const std::vector<std::string> names = Names(ReadZipDirectory(Package()));
    EXPECT_NE(std::find(names.begin(), names.end(), "APPINFO/" + name + ".LSM"), names.end());
    for (const std::string& entry : names) {
        const bool placed = entry.rfind("APPINFO/", 0) == 0 || entry.rfind("BIN/", 0) == 0 ||
                            entry.rfind("DOC/" + name + "/", 0) == 0 || entry.rfind("SOURCE/" + name + "/", 0) == 0;
        EXPECT_TRUE(placed) << entry << " lies outside FreeDOS's folders";
    }
}

struct ArchiveCase {
    const char* name;
    std::function<std::string()> path;
    bool dosNames;  // 8.3 names, made under MS-DOS (zip -k)
};

std::ostream& operator<<(std::ostream& out, const ArchiveCase& archive)
{
    return out << archive.name;
}

class ArchiveStructure : public ::testing::TestWithParam<ArchiveCase> {};

// Deflate or stored, no extra fields, comments, encryption or data
// descriptors, no folder entries, the local headers agreeing with the
// central directory, one time stamp and one mode throughout.
TEST_P(ArchiveStructure, OneStampOneModeNoExtrasDeflateOrStored)
{
    const std::vector<ZipEntry> entries = ReadZipDirectory(GetParam().path());
    ASSERT_FALSE(entries.empty());
    const ZipEntry& first = entries.front();
    for (const ZipEntry& entry : entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(entry.method == 0 || entry.method == 8) << "method " << entry.method;
        EXPECT_EQ(entry.localMethod, entry.method);
        EXPECT_EQ(entry.localName, entry.name);
        EXPECT_EQ(entry.extraBytes, 0u);
        EXPECT_EQ(entry.localExtraBytes, 0u);
        EXPECT_EQ(entry.commentBytes, 0u);
        EXPECT_EQ(entry.flags & 0x0009u, 0u) << "encrypted or with a data descriptor";
        EXPECT_NE(entry.name.back(), '/') << "a folder entry";
        EXPECT_EQ(entry.time, first.time);
        EXPECT_EQ(entry.date, first.date);
        EXPECT_EQ(entry.madeBy, first.madeBy);
        EXPECT_EQ(entry.externalAttributes, first.externalAttributes);
    }
    if (GetParam().dosNames) {
        EXPECT_EQ(first.madeBy >> 8, 0) << "not marked as made under MS-DOS";
        EXPECT_EQ(first.externalAttributes, 0u) << "DOS attributes other than none";
        EXPECT_TRUE(IsDosName(std::filesystem::path(GetParam().path()).filename().string()));
        for (const ZipEntry& entry : entries) {
            EXPECT_TRUE(IsDosPath(entry.name)) << entry.name << " is no upper-case 8.3 path";
        }
    } else {
        EXPECT_EQ(first.madeBy >> 8, 3) << "not marked as made under Unix";
        EXPECT_EQ(first.externalAttributes >> 16, 0100644u) << "mode";
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveStructure,
                         ::testing::Values(ArchiveCase{"Plain", PlainArchive, true},
                                           ArchiveCase{"Package", Package, true},
                                           ArchiveCase{"Sources", Sources, false}),
                         [](const ::testing::TestParamInfo<ArchiveCase>& info) { return std::string(info.param.name); });

// The source of the commit: every tracked file, in byte order, under its
// own name, and nothing else.
TEST(Sources, AreTheTrackedFiles)
{
    const std::string listPath = kWork + "/tracked.list";
    if (!std::filesystem::exists(listPath)) {
        GTEST_SKIP() << "the source is no git work tree: no list of tracked files to compare with";
    }
    std::ifstream list(listPath);
    std::vector<std::string> tracked;
    for (std::string line; std::getline(list, line);) {
        tracked.push_back(line);
    }
    ASSERT_FALSE(tracked.empty());
    EXPECT_EQ(Names(ReadZipDirectory(Sources())), tracked);
}

TEST(FileIdDiz, TenLinesOf45AsciiColumnsNameVersionAndPurposeFirst)
{
    const std::string diz = Plain("FILE_ID.DIZ");
    for (const std::string& fault : DosTextFaults(diz, 45)) {
        ADD_FAILURE() << fault;
    }
    const std::vector<std::string> lines = DosLines(diz);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), 10u);
    const std::string head = "Velotar " + kVersion + " - ";
    EXPECT_EQ(lines.front().substr(0, head.size()), head) << lines.front();
    EXPECT_GT(lines.front().size(), head.size()) << "no purpose after the version";
}

// Begin3, the fields FreeDOS's APPINFO files carry, each once and in this
// order with a value, End. The version is the project's, the Entered-date
// the archives' own date.
TEST(VelotarLsm, HoldsTheAppinfoFieldsInOrder)
{
    const std::string lsm = Plain("VELOTAR.LSM");
    for (const std::string& fault : DosTextFaults(lsm, 79)) {
        ADD_FAILURE() << fault;
    }
    const std::vector<std::string> lines = DosLines(lsm);
    const std::vector<std::string> fields = {"Title",    "Version",       "Entered-date", "Description",
                                             "Keywords", "Author",        "Maintained-by", "Primary-site",
                                             "Platforms", "Copying-policy"};
    ASSERT_EQ(lines.size(), fields.size() + 2) << lsm;
    EXPECT_EQ(lines.front(), "Begin3");
    EXPECT_EQ(lines.back(), "End");
    std::vector<std::string> values;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& line = lines[i + 1];
        const std::string name = fields[i] + ":";
        ASSERT_EQ(line.substr(0, name.size()), name) << "line " << i + 2 << ": " << line;
        const std::size_t value = line.find_first_not_of(' ', name.size());
        ASSERT_NE(value, std::string::npos) << fields[i] << " has no value";
        values.push_back(line.substr(value));
    }
    EXPECT_EQ(values[1], kVersion);
    EXPECT_EQ(values[2], DosDate(ReadZipDirectory(PlainArchive()).front().date)) << "Entered-date";
    EXPECT_EQ(ReadFile(kWork + "/package/APPINFO/VELOTAR.LSM"), lsm);
}

// LICENSE and CHANGES.md with DOS line ends, nothing else changed.
TEST(Texts, LicenceAndHistoryAreTheSourcesWithDosLineEnds)
{
    const auto withCrLf = [](const std::string& text) {
        std::string dos;
        for (char c : text) {
            if (c == '\n') {
                dos += '\r';
            }
            dos += c;
        }
        return dos;
    };
    EXPECT_EQ(Plain("LICENSE.TXT"), withCrLf(ReadFile(LICENSE_TEXT)));
    EXPECT_EQ(Plain("CHANGES.TXT"), withCrLf(ReadFile(CHANGES_TEXT)));
    EXPECT_NE(Plain("LICENSE.TXT").find("Copyright (c) 2026 the Velotar developers"), std::string::npos);
}

class DosTextFile : public ::testing::TestWithParam<const char*> {};

// The manual's byte rules: code page 437, CR LF, at most 79 columns.
TEST_P(DosTextFile, KeepsTheManualsByteRules)
{
    for (const std::string& fault : DosTextFaults(ReadFile(kWork + "/" + GetParam()), 79)) {
        ADD_FAILURE() << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, DosTextFile,
                         ::testing::Values("plain/LICENSE.TXT", "plain/CHANGES.TXT", "plain/VELOTAR.TXT",
                                           "plain/SHA256.TXT", "package/DOC/VELOTAR/LICENSE.TXT",
                                           "package/DOC/VELOTAR/CHANGES.TXT", "package/DOC/VELOTAR/VELOTAR.TXT"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

// The package carries the plain archive's programs and texts byte for byte.
TEST(Package, CarriesThePlainArchivesFiles)
{
    for (const auto& [plain, packaged] : std::vector<std::pair<std::string, std::string>>{
             {"VELOTAR.EXE", "BIN/VELOTAR.EXE"},
             {"VELOCTL.EXE", "BIN/VELOCTL.EXE"},
             {"VELOTAR.TXT", "DOC/VELOTAR/VELOTAR.TXT"},
             {"LICENSE.TXT", "DOC/VELOTAR/LICENSE.TXT"},
             {"CHANGES.TXT", "DOC/VELOTAR/CHANGES.TXT"}}) {
        EXPECT_EQ(ReadFile(kWork + "/package/" + packaged), Plain(plain)) << packaged;
    }
}

}  // namespace
}  // namespace velotar::test
