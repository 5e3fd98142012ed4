// The outside suite of 1,356 single-instruction Z80 vectors (tests.in / tests.expected), run on
// a bare machine in both CPU modes. The full Z80 must match every vector exactly, MEMPTR and
// flag bits 5 and 3 included. The faithful CPU is compared without bits 5 and 3 and MEMPTR, and
// every vector where this machine's CPU departs from a Zilog Z80 is listed below with the reason;
// any other difference, and a listed vector that matches after all, fails.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/machines.h"

namespace k8::test {
namespace {

struct MemoryRun {
    int address = 0;
    std::vector<int> bytes;
};

// Registers in the vector files' order: AF BC DE HL AF' BC' DE' HL' IX IY SP PC MEMPTR, then
// I R IFF1 IFF2 IM HALTED.
struct VectorState {
    std::array<int, 13> words{};
    int i = 0, r = 0, iff1 = 0, iff2 = 0, im = 0, halted = 0;
    int tStates = 0;
    std::vector<MemoryRun> memory;
};

struct Vector {
    std::string name;
    VectorState in;
    VectorState out;
};

const char* const kWordNames[13] = {"AF", "BC", "DE", "HL", "AF'", "BC'", "DE'", "HL'",
                                    "IX", "IY", "SP", "PC", "MEMPTR"};

bool readRegisters(std::istream& in, VectorState& state) {
    for (int& word : state.words) {
        if (!(in >> std::hex >> word)) {
            return false;
        }
    }
    in >> std::hex >> state.i >> state.r >> std::dec >> state.iff1 >> state.iff2 >> state.im >>
        state.halted >> state.tStates;
    return static_cast<bool>(in);
}

// Memory runs "ADDR BYTE ... -1" until a line that is "-1" alone (input) or blank (expected).
void readMemory(std::istream& in, VectorState& state) {
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line == "-1") {
            return;
        }
        std::istringstream words(line);
        MemoryRun run;
        words >> std::hex >> run.address;
        int byte = 0;
        while (words >> std::hex >> byte && byte >= 0) {
            run.bytes.push_back(byte);
        }
        state.memory.push_back(run);
    }
}

std::string nextNonBlank(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            return line;
        }
    }
    return "";
}

// The folder with the vectors, or empty when they are not there.
std::filesystem::path vectorFolder() {
    const char* override = std::getenv("KESTREL8_FUSE_TESTS");
    return override != nullptr ? std::filesystem::path(override) : std::filesystem::path(K8_FUSE_DIR);
}

std::vector<Vector> loadVectors(const std::filesystem::path& folder) {
    std::vector<Vector> vectors;
    std::ifstream in(folder / "tests.in");
    std::ifstream expected(folder / "tests.expected");
    for (;;) {
        Vector v;
        v.name = nextNonBlank(in);
        if (v.name.empty() || !readRegisters(in, v.in)) {
            break;
        }
        std::string rest;
        std::getline(in, rest);
        readMemory(in, v.in);

        const std::string name = nextNonBlank(expected);
        EXPECT_EQ(name, v.name) << "the two vector files are out of step";
        // Skip the bus events (indented lines); the register lines follow.
        std::string line;
        std::streampos start;
        do {
            start = expected.tellg();
            std::getline(expected, line);
        } while (!line.empty() && (line[0] == ' ' || line[0] == '\t'));
        expected.seekg(start);
        readRegisters(expected, v.out);
        std::getline(expected, rest);
        readMemory(expected, v.out);
        vectors.push_back(std::move(v));
    }
    return vectors;
}

std::array<uint8_t, 0x10000> memoryOf(const VectorState& state, std::array<uint8_t, 0x10000> base) {
    for (const MemoryRun& run : state.memory) {
        for (std::size_t k = 0; k < run.bytes.size(); ++k) {
            base[(run.address + k) & 0xFFFF] = static_cast<uint8_t>(run.bytes[k]);
        }
    }
    return base;
}

void loadState(BareMachine& m, const VectorState& s) {
    CpuState& c = m.cpu;
    const auto& w = s.words;
    c.a = w[0] >> 8;
    unpackFlags(c.f, w[0] & 0xFF);
    c.b = w[1] >> 8; c.c = w[1] & 0xFF;
    c.d = w[2] >> 8; c.e = w[2] & 0xFF;
    c.h = w[3] >> 8; c.l = w[3] & 0xFF;
    c.aAlt = w[4] >> 8;
    unpackFlags(c.fAlt, w[4] & 0xFF);
    c.bAlt = w[5] >> 8; c.cAlt = w[5] & 0xFF;
    c.dAlt = w[6] >> 8; c.eAlt = w[6] & 0xFF;
    c.hAlt = w[7] >> 8; c.lAlt = w[7] & 0xFF;
    c.ix = w[8]; c.iy = w[9]; c.sp = w[10]; c.pc = w[11]; c.memptr = w[12];
    c.i = s.i; c.r = s.r; c.iff1 = s.iff1; c.iff2 = s.iff2; c.im = s.im;
    c.halted = s.halted != 0;
    const auto memory = memoryOf(s, {});
    for (int a = 0; a < 0x10000; ++a) {
        poke(m, a, {memory[a]});
    }
}

std::array<int, 13> wordsOf(const CpuState& c) {
    return {(c.a << 8) | packFlagsExact(c.f), (c.b << 8) | c.c, (c.d << 8) | c.e,
            (c.h << 8) | c.l, (c.aAlt << 8) | packFlagsExact(c.fAlt), (c.bAlt << 8) | c.cAlt,
            (c.dAlt << 8) | c.eAlt, (c.hAlt << 8) | c.lAlt, c.ix, c.iy, c.sp, c.pc & 0xFFFF,
            c.memptr};
}

std::string hex(int v) {
    std::ostringstream text;
    text << std::hex << v;
    return text.str();
}

// Runs one vector; returns its differences as text, empty when it matches. The faithful
// comparison leaves out bits 5 and 3 of both flag registers and MEMPTR.
std::string runVector(const Vector& v, bool fullZ80) {
    auto machine = bareMachine(fullZ80);
    BareMachine& m = *machine;
    loadState(m, v.in);
    int tStates = 0;
    while (tStates < v.in.tStates) {
        tStates += step(m);
        correctAddress(m.cpu.pc);
    }

    std::ostringstream diff;
    const auto got = wordsOf(m.cpu);
    const int wordCount = fullZ80 ? 13 : 12;
    for (int k = 0; k < wordCount; ++k) {
        const int mask = (!fullZ80 && (k == 0 || k == 4)) ? 0xFFD7 : 0xFFFF;
        if ((got[k] & mask) != (v.out.words[k] & mask)) {
            diff << kWordNames[k] << " " << hex(got[k]) << " want " << hex(v.out.words[k]) << "; ";
        }
    }
    const std::pair<const char*, std::pair<int, int>> cells[] = {
        {"I", {m.cpu.i, v.out.i}},          {"R", {m.cpu.r, v.out.r}},
        {"IFF1", {m.cpu.iff1, v.out.iff1}}, {"IFF2", {m.cpu.iff2, v.out.iff2}},
        {"IM", {m.cpu.im, v.out.im}},       {"T", {tStates, v.out.tStates}},
        {"HALTED", {fullZ80 ? int(m.cpu.halted) : v.out.halted, v.out.halted}},
    };
    for (const auto& [name, values] : cells) {
        if (values.first != values.second) {
            diff << name << " " << hex(values.first) << " want " << hex(values.second) << "; ";
        }
    }
    const auto want = memoryOf(v.out, memoryOf(v.in, {}));
    for (int a = 0; a < 0x10000; ++a) {
        if (peek(m, a) != want[a]) {
            diff << "mem[" << hex(a) << "] " << hex(peek(m, a)) << " want " << hex(want[a])
                 << "; ";
        }
    }
    return diff.str();
}

// The vectors where the faithful CPU departs from a Zilog Z80, by reason.
struct Departure {
    const char* reason;
    const char* names;   // vector names separated by spaces
};

const Departure kFaithfulDepartures[] = {
    {"DAA follows the machine's table: H is kept, a combination without a row changes nothing",
         "27 27_1"},
    {"HALT has no halted state: with NOHALT on, PC moves past it",
         "76"},
    {"PUSH AF packs bits 5 and 3 as 0",
         "f5"},
    {"IN A,(n) and IN r,(C) address the port by n or C alone",
         "db db_1 db_2 db_3 ed40 ed48 ed50 ed58 ed60 ed68 ed78"},
    {"SLL is not emulated",
         "cb30 cb31 cb32 cb33 cb34 cb35 cb36 cb37"},
    {"DD 5C, DD 62 and DD 7C take 19 T-states, as coded",
         "dd5c dd62 dd7c"},
    {"DD 26 and DD 6F as coded: nothing loaded, A copied into L",
         "dd26 dd6f"},
    {"a DD or FD before an opcode without an indexed form is reported, not run",
         "dd00 ddfd00"},
    {"the undocumented IXH, IXL, IYH and IYL forms are not emulated",
         "dd24 dd25 dd2c dd2d dd2e dd44 dd45 dd4c dd4d dd54 dd55 dd5d dd60 dd61 dd63 dd64 dd65 "
         "dd67 dd68 dd69 dd6a dd6b dd6c dd6d dd7d dd84 dd85 dd8c dd8d dd94 dd95 dd9c dd9d dda4 "
         "dda5 ddac ddad ddb4 ddb5 ddbc ddbd fd24 fd25 fd26 fd2c fd2d fd2e fd44 fd45 fd4c fd4d "
         "fd54 fd55 fd5c fd5d fd60 fd61 fd62 fd63 fd64 fd65 fd67 fd68 fd69 fd6a fd6b fd6c fd6d "
         "fd6f fd7c fd7d fd84 fd85 fd8c fd8d fd94 fd95 fd9c fd9d fda4 fda5 fdac fdad fdb4 fdb5 "
         "fdbc fdbd"},
    {"the undocumented DDCB and FDCB forms (copy into a register, SLL) are not emulated",
         "ddcb00 ddcb01 ddcb02 ddcb03 ddcb04 ddcb05 ddcb07 ddcb08 ddcb09 ddcb0a ddcb0b ddcb0c "
         "ddcb0d ddcb0f ddcb10 ddcb11 ddcb12 ddcb13 ddcb14 ddcb15 ddcb17 ddcb18 ddcb19 ddcb1a "
         "ddcb1b ddcb1c ddcb1d ddcb1f ddcb20 ddcb21 ddcb22 ddcb23 ddcb24 ddcb25 ddcb27 ddcb28 "
         "ddcb29 ddcb2a ddcb2b ddcb2c ddcb2d ddcb2f ddcb30 ddcb31 ddcb32 ddcb33 ddcb34 ddcb35 "
         "ddcb36 ddcb37 ddcb38 ddcb39 ddcb3a ddcb3b ddcb3c ddcb3d ddcb3f ddcb40 ddcb41 ddcb42 "
         "ddcb43 ddcb44 ddcb45 ddcb47 ddcb48 ddcb49 ddcb4a ddcb4b ddcb4c ddcb4d ddcb4f ddcb50 "
         "ddcb51 ddcb52 ddcb53 ddcb54 ddcb55 ddcb57 ddcb58 ddcb59 ddcb5a ddcb5b ddcb5c ddcb5d "
         "ddcb5f ddcb60 ddcb61 ddcb62 ddcb63 ddcb64 ddcb65 ddcb67 ddcb68 ddcb69 ddcb6a ddcb6b "
         "ddcb6c ddcb6d ddcb6f ddcb70 ddcb71 ddcb72 ddcb73 ddcb74 ddcb75 ddcb77 ddcb78 ddcb79 "
         "ddcb7a ddcb7b ddcb7c ddcb7d ddcb7f ddcb80 ddcb81 ddcb82 ddcb83 ddcb84 ddcb85 ddcb87 "
         "ddcb88 ddcb89 ddcb8a ddcb8b ddcb8c ddcb8d ddcb8f ddcb90 ddcb91 ddcb92 ddcb93 ddcb94 "
         "ddcb95 ddcb97 ddcb98 ddcb99 ddcb9a ddcb9b ddcb9c ddcb9d ddcb9f ddcba0 ddcba1 ddcba2 "
         "ddcba3 ddcba4 ddcba5 ddcba7 ddcba8 ddcba9 ddcbaa ddcbab ddcbac ddcbad ddcbaf ddcbb0 "
         "ddcbb1 ddcbb2 ddcbb3 ddcbb4 ddcbb5 ddcbb7 ddcbb8 ddcbb9 ddcbba ddcbbb ddcbbc ddcbbd "
         "ddcbbf ddcbc0 ddcbc1 ddcbc2 ddcbc3 ddcbc4 ddcbc5 ddcbc7 ddcbc8 ddcbc9 ddcbca ddcbcb "
         "ddcbcc ddcbcd ddcbcf ddcbd0 ddcbd1 ddcbd2 ddcbd3 ddcbd4 ddcbd5 ddcbd7 ddcbd8 ddcbd9 "
         "ddcbda ddcbdb ddcbdc ddcbdd ddcbdf ddcbe0 ddcbe1 ddcbe2 ddcbe3 ddcbe4 ddcbe5 ddcbe7 "
         "ddcbe8 ddcbe9 ddcbea ddcbeb ddcbec ddcbed ddcbef ddcbf0 ddcbf1 ddcbf2 ddcbf3 ddcbf4 "
         "ddcbf5 ddcbf7 ddcbf8 ddcbf9 ddcbfa ddcbfb ddcbfc ddcbfd ddcbff fdcb00 fdcb01 fdcb02 "
         "fdcb03 fdcb04 fdcb05 fdcb07 fdcb08 fdcb09 fdcb0a fdcb0b fdcb0c fdcb0d fdcb0f fdcb10 "
         "fdcb11 fdcb12 fdcb13 fdcb14 fdcb15 fdcb17 fdcb18 fdcb19 fdcb1a fdcb1b fdcb1c fdcb1d "
         "fdcb1f fdcb20 fdcb21 fdcb22 fdcb23 fdcb24 fdcb25 fdcb27 fdcb28 fdcb29 fdcb2a fdcb2b "
         "fdcb2c fdcb2d fdcb2f fdcb30 fdcb31 fdcb32 fdcb33 fdcb34 fdcb35 fdcb36 fdcb37 fdcb38 "
         "fdcb39 fdcb3a fdcb3b fdcb3c fdcb3d fdcb3f fdcb40 fdcb41 fdcb42 fdcb43 fdcb44 fdcb45 "
         "fdcb47 fdcb48 fdcb49 fdcb4a fdcb4b fdcb4c fdcb4d fdcb4f fdcb50 fdcb51 fdcb52 fdcb53 "
         "fdcb54 fdcb55 fdcb57 fdcb58 fdcb59 fdcb5a fdcb5b fdcb5c fdcb5d fdcb5f fdcb60 fdcb61 "
         "fdcb62 fdcb63 fdcb64 fdcb65 fdcb67 fdcb68 fdcb69 fdcb6a fdcb6b fdcb6c fdcb6d fdcb6f "
         "fdcb70 fdcb71 fdcb72 fdcb73 fdcb74 fdcb75 fdcb77 fdcb78 fdcb79 fdcb7a fdcb7b fdcb7c "
         "fdcb7d fdcb7f fdcb80 fdcb81 fdcb82 fdcb83 fdcb84 fdcb85 fdcb87 fdcb88 fdcb89 fdcb8a "
         "fdcb8b fdcb8c fdcb8d fdcb8f fdcb90 fdcb91 fdcb92 fdcb93 fdcb94 fdcb95 fdcb97 fdcb98 "
         "fdcb99 fdcb9a fdcb9b fdcb9c fdcb9d fdcb9f fdcba0 fdcba1 fdcba2 fdcba3 fdcba4 fdcba5 "
         "fdcba7 fdcba8 fdcba9 fdcbaa fdcbab fdcbac fdcbad fdcbaf fdcbb0 fdcbb1 fdcbb2 fdcbb3 "
         "fdcbb4 fdcbb5 fdcbb7 fdcbb8 fdcbb9 fdcbba fdcbbb fdcbbc fdcbbd fdcbbf fdcbc0 fdcbc1 "
         "fdcbc2 fdcbc3 fdcbc4 fdcbc5 fdcbc7 fdcbc8 fdcbc9 fdcbca fdcbcb fdcbcc fdcbcd fdcbcf "
         "fdcbd0 fdcbd1 fdcbd2 fdcbd3 fdcbd4 fdcbd5 fdcbd7 fdcbd8 fdcbd9 fdcbda fdcbdb fdcbdc "
         "fdcbdd fdcbdf fdcbe0 fdcbe1 fdcbe2 fdcbe3 fdcbe4 fdcbe5 fdcbe7 fdcbe8 fdcbe9 fdcbea "
         "fdcbeb fdcbec fdcbed fdcbef fdcbf0 fdcbf1 fdcbf2 fdcbf3 fdcbf4 fdcbf5 fdcbf7 fdcbf8 "
         "fdcbf9 fdcbfa fdcbfb fdcbfc fdcbfd fdcbff"},
    {"OUTI stores into the port latch and takes the flags of DEC B",
         "eda3 eda3_01 eda3_02 eda3_03 eda3_04 eda3_05 eda3_06 eda3_07 eda3_08 eda3_09 eda3_10 "
         "eda3_11"},
    {"IN F,(C) and OUT (C),0 are not emulated",
         "ed70 ed71"},
    {"INI, IND, OUTD, CPD and the repeating INIR, INDR, OTIR, OTDR, CPDR are not emulated",
         "eda2 eda2_01 eda2_02 eda2_03 eda9 edaa edaa_01 edaa_02 edaa_03 edab edab_01 edab_02 "
         "edb2 edb2_1 edb3 edb3_1 edb9 edb9_1 edb9_2 edba edba_1 edbb edbb_1"},
    {"the ED mirrors of NEG, RETN and IM are not emulated",
         "ed4c ed4e ed54 ed55 ed5c ed5d ed64 ed65 ed66 ed6c ed6d ed6e ed74 ed75 ed76 ed7c ed7d "
         "ed7e"},
};

std::map<std::string, std::string> faithfulDepartures() {
    std::map<std::string, std::string> byName;
    for (const Departure& departure : kFaithfulDepartures) {
        std::istringstream names(departure.names);
        std::string name;
        while (names >> name) {
            byName[name] = departure.reason;
        }
    }
    return byName;
}

class Z80Vectors : public ::testing::Test {
protected:
    void SetUp() override {
        const auto folder = vectorFolder();
        if (!std::filesystem::exists(folder / "tests.in") ||
            !std::filesystem::exists(folder / "tests.expected")) {
            GTEST_SKIP() << "skipped: Z80 vectors not found at " << folder.string();
        }
        vectors = loadVectors(folder);
        ASSERT_FALSE(vectors.empty()) << "no vectors could be read from " << folder.string();
    }
    std::vector<Vector> vectors;
};

TEST_F(Z80Vectors, FaithfulCpuMatchesAllButItsListedDepartures) {
    const auto departures = faithfulDepartures();
    int matched = 0;
    int departed = 0;
    std::set<std::string> seen;
    for (const Vector& v : vectors) {
        seen.insert(v.name);
        const std::string diff = runVector(v, false);
        const auto listed = departures.find(v.name);
        if (listed == departures.end()) {
            EXPECT_EQ(diff, "") << "vector " << v.name;
            matched += diff.empty();
        } else {
            EXPECT_NE(diff, "") << "vector " << v.name << " is listed as a departure ("
                                << listed->second << ") but matches";
            departed += !diff.empty();
        }
    }
    for (const auto& [name, reason] : departures) {
        EXPECT_TRUE(seen.count(name)) << "listed departure " << name << " is not a vector";
    }
    std::printf("faithful CPU: %zu vectors ran, %d matched, %d expected departures\n",
                vectors.size(), matched, departed);
}

TEST_F(Z80Vectors, FullZ80MatchesEveryVector) {
    int matched = 0;
    for (const Vector& v : vectors) {
        const std::string diff = runVector(v, true);
        EXPECT_EQ(diff, "") << "vector " << v.name;
        matched += diff.empty();
    }
    std::printf("full Z80: %zu vectors ran, %d matched\n", vectors.size(), matched);
}

}  // namespace
}  // namespace k8::test
