// The firmware files as the build leaves them beside the programs: names, sizes, the parts that
// other code reads by offset (the interrupt entry, the disk's first sector, the HBF ROM pages),
// and the sources, which must keep to the instructions the faithful CPU emulates.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "firmware_session.h"
#include "kestrel8/build_config.h"

namespace k8::test {
namespace {

TEST(FirmwareFiles, EveryFileIsThereWithItsSize) {
    struct Case {
        const char* name;
        std::size_t size;
    };
    const Case cases[] = {
        {"TVC12_D4.rom", 8192}, {"TVC12_D3.rom", 8192}, {"TVC12_D7.rom", 8192},
        {"TVC22_D6.rom", 8192}, {"TVC22_D4.rom", 8192}, {"TVC22_D7.rom", 8192},
        {"hbf.rom", 16384},     {"proba.dsk", 368640},  {"demo.crt", 16384},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firmwareFile(c.name).size(), c.size) << c.name;
    }
    const std::vector<uint8_t> cas = firmwareFile("demo.cas");
    EXPECT_GT(cas.size(), 144u) << "a header and a program";
    EXPECT_EQ(std::string(cas.begin(), cas.begin() + 8), "KESTREL8");
}

TEST(FirmwareFiles, TheSixtyFourPlusSetDiffersOnlyInItsBanner) {
    const std::vector<uint8_t> plain = firmwareFile("TVC12_D4.rom");
    const std::vector<uint8_t> plus = firmwareFile("TVC22_D6.rom");
    ASSERT_EQ(plain.size(), plus.size());
    std::vector<std::size_t> differing;
    for (std::size_t k = 0; k < plain.size(); ++k) {
        if (plain[k] != plus[k]) {
            differing.push_back(k);
        }
    }
    ASSERT_EQ(differing.size(), 1u);
    EXPECT_EQ(plain[differing[0]], 'K');
    EXPECT_EQ(plus[differing[0]], '+');
    EXPECT_EQ(firmwareFile("TVC12_D3.rom"), firmwareFile("TVC22_D4.rom"));
    EXPECT_EQ(firmwareFile("TVC12_D7.rom"), firmwareFile("TVC22_D7.rom"));
}

TEST(FirmwareFiles, TheSystemRomStartsAtAddressZeroAndHasItsInterruptEntryAt0x38) {
    const std::vector<uint8_t> rom = firmwareFile("TVC12_D4.rom");
    // DI; LD A,0x40; OUT (0x02),A: the system ROM into page 3 before anything else.
    const uint8_t start[] = {0xF3, 0x3E, 0x40, 0xD3, 0x02, 0xC3};
    EXPECT_TRUE(std::equal(std::begin(start), std::end(start), rom.begin()));
    EXPECT_EQ(rom.at(0x38), 0xF5) << "PUSH AF";
    EXPECT_EQ(rom.at(0x66), 0xED) << "RETN";
    EXPECT_EQ(rom.at(0x67), 0x45);
}

TEST(FirmwareFiles, TheDiskImageIsAnEmptyFormattedFat12DiskNamedProba) {
    const std::vector<uint8_t> disk = firmwareFile("proba.dsk");
    ASSERT_EQ(disk.size(), 368640u);
    auto word = [&](std::size_t at) { return disk[at] | disk[at + 1] << 8; };
    EXPECT_EQ(std::string(disk.begin() + 3, disk.begin() + 11), "KESTREL8");
    EXPECT_EQ(word(11), 512) << "bytes per sector";
    EXPECT_EQ(word(19) * 512, 368640) << "sectors";
    EXPECT_EQ(word(24), 9) << "sectors per track";
    EXPECT_EQ(std::string(disk.begin() + 43, disk.begin() + 54), "PROBA      ");
    EXPECT_EQ(disk[510], 0x55);
    EXPECT_EQ(disk[511], 0xAA);
    // Both FATs start with the media byte; the root directory holds only the label.
    EXPECT_EQ(disk[512], 0xFD);
    EXPECT_EQ(disk[3 * 512], 0xFD);
    EXPECT_EQ(std::string(disk.begin() + 5 * 512, disk.begin() + 5 * 512 + 11), "PROBA      ");
    EXPECT_EQ(disk[5 * 512 + 32], 0) << "no second directory entry";
    EXPECT_TRUE(
        std::all_of(disk.begin() + 12 * 512, disk.end(), [](uint8_t b) { return b == 0xF6; }));
}

TEST(FirmwareFiles, EachHbfRomPageNamesItselfWherePort0x18SelectsIt) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no HBF interface";
    }
    FirmwareSession session;
    std::string script = "run 2\n";
    for (int page = 0; page < 4; ++page) {
        // Page 3 = EXT, slot 0, HBF ROM page from port 0x18 bits 5-4.
        script += "set latch[2]=0xC0 latch[3]=0 latch[24]=" + std::to_string(page << 4) +
                  "\nprint mem[0xC000] mem[0xC001] mem[0xC002] mem[0xC003]\n";
    }
    const FirmwareRun run = session.run(script);
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    ASSERT_EQ(run.printed.size(), 4u);
    for (int page = 0; page < 4; ++page) {
        std::string name;
        for (int k = 0; k < 4; ++k) {
            name +=
                static_cast<char>(run.printedValue("mem[0xC00" + std::to_string(k) + "]", page));
        }
        EXPECT_EQ(name, "HBF" + std::to_string(page));
    }
}

TEST(FirmwareFiles, TheSourcesUseNoInstructionTheFaithfulCpuLacks) {
    // Not emulated: SLL, the IXH/IXL/IYH/IYL forms, INI/IND/OUTD and their repeats, CPD/CPDR,
    // IN F,(C), OUT (C),0; IM 0 and IM 2 interrupts are never taken; OUTI skips the port's effect.
    const std::regex forbidden(
        R"(^\s*(\w+:)?\s*(sll|ini|ind|inir|indr|outi|outd|otir|otdr|cpd|cpdr|im\s+[02])\b|\b(ixh|ixl|iyh|iyl)\b|\bin\s+f\s*,|\bout\s*\(\s*c\s*\)\s*,\s*0\b)",
        std::regex::icase);
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(K8_SOURCE_DIR) / "firmware")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".asm" && extension != ".inc") {
            continue;
        }
        ++files;
        std::ifstream file(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(file, line)) {
            ++number;
            const std::string code = line.substr(0, line.find(';'));
            EXPECT_FALSE(std::regex_search(code, forbidden))
                << entry.path().filename() << ":" << number << ": " << line;
        }
    }
    EXPECT_GT(files, 0) << "no firmware sources found";
}

}  // namespace
}  // namespace k8::test
