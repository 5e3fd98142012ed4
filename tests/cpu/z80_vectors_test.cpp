// The outside suite of 1,356 single-instruction Z80 vectors (tests.in / tests.expected), run on
// a bare machine in both CPU modes. The full Z80 must match every vector exactly, MEMPTR and
// flag bits 5 and 3 included, but for the few where Fuse's expectations predate what is now known
// of the silicon (kFullZ80Departures). The faithful CPU is compared without bits 5 and 3 and
// MEMPTR; it departs from a Zilog Z80 on every opcode it does not emulate (by the opcode facts)
// and on the vectors written below with the reason. Any other difference, and an expected
// departure that matches after all, fails.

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

#include "cpu/opcode_facts.h"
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

const char* const kWordNames[13] = {"AF",  "BC", "DE", "HL", "AF'", "BC'",   "DE'",
                                    "HL'", "IX", "IY", "SP", "PC",  "MEMPTR"};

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
    return override != nullptr ? std::filesystem::path(override)
                               : std::filesystem::path(K8_FUSE_DIR);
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
    c.b = w[1] >> 8;
    c.c = w[1] & 0xFF;
    c.d = w[2] >> 8;
    c.e = w[2] & 0xFF;
    c.h = w[3] >> 8;
    c.l = w[3] & 0xFF;
    c.aAlt = w[4] >> 8;
    unpackFlags(c.fAlt, w[4] & 0xFF);
    c.bAlt = w[5] >> 8;
    c.cAlt = w[5] & 0xFF;
    c.dAlt = w[6] >> 8;
    c.eAlt = w[6] & 0xFF;
    c.hAlt = w[7] >> 8;
    c.lAlt = w[7] & 0xFF;
    c.ix = w[8];
    c.iy = w[9];
    c.sp = w[10];
    c.pc = w[11];
    c.memptr = w[12];
    c.i = s.i;
    c.r = s.r;
    c.iff1 = s.iff1;
    c.iff2 = s.iff2;
    c.im = s.im;
    c.halted = s.halted != 0;
    const auto memory = memoryOf(s, {});
    for (int a = 0; a < 0x10000; ++a) {
        poke(m, a, {memory[a]});
    }
}

std::array<int, 13> wordsOf(const CpuState& c) {
    return {(c.a << 8) | packFlagsExact(c.f),
            (c.b << 8) | c.c,
            (c.d << 8) | c.e,
            (c.h << 8) | c.l,
            (c.aAlt << 8) | packFlagsExact(c.fAlt),
            (c.bAlt << 8) | c.cAlt,
            (c.dAlt << 8) | c.eAlt,
            (c.hAlt << 8) | c.lAlt,
            c.ix,
            c.iy,
            c.sp,
            c.pc & 0xFFFF,
            c.memptr};
}

std::string hex(int v) {
    std::ostringstream text;
    text << std::hex << v;
    return text.str();
}

// What a comparison looks at: the bits of both flag registers, and MEMPTR or not.
struct Comparison {
    int flagBits;
    bool memptr;
};
// The faithful CPU: without bits 5 and 3 and MEMPTR.
constexpr Comparison kFaithfulComparison{0xD7, false};
constexpr Comparison kFullComparison{0xFF, true};
// A repeating block instruction where Fuse keeps the single-step rule: without bits 5, 4, 3 and 2
// (F5, H, F3, P/V) and MEMPTR.
constexpr Comparison kRepeatingBlockComparison{0xC3, false};

// Runs one vector; returns its differences as text, empty when it matches.
std::string runVector(const Vector& v, bool fullZ80, Comparison compare) {
    auto machine = bareMachine(fullZ80);
    BareMachine& m = *machine;
    loadState(m, v.in);
    int tStates = 0;
    while (tStates < v.in.tStates) {
        tStates += step(m);
        correctAddress(m.cpu.pc);
    }

    std::ostringstream diff;
    auto got = wordsOf(m.cpu);
    // Fuse keeps a halted CPU's PC on its HALT; the full Z80, like the silicon, has it past.
    if (fullZ80 && m.cpu.halted) {
        got[11] = (got[11] - 1) & 0xFFFF;
    }
    const int wordCount = compare.memptr ? 13 : 12;
    for (int k = 0; k < wordCount; ++k) {
        const int mask = (k == 0 || k == 4) ? 0xFF00 | compare.flagBits : 0xFFFF;
        if ((got[k] & mask) != (v.out.words[k] & mask)) {
            diff << kWordNames[k] << " " << hex(got[k]) << " want " << hex(v.out.words[k]) << "; ";
        }
    }
    const std::pair<const char*, std::pair<int, int>> cells[] = {
        {"I", {m.cpu.i, v.out.i}},
        {"R", {m.cpu.r, v.out.r}},
        {"IFF1", {m.cpu.iff1, v.out.iff1}},
        {"IFF2", {m.cpu.iff2, v.out.iff2}},
        {"IM", {m.cpu.im, v.out.im}},
        {"T", {tStates, v.out.tStates}},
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
            diff << "mem[" << hex(a) << "] " << hex(peek(m, a)) << " want " << hex(want[a]) << "; ";
        }
    }
    return diff.str();
}

// The vectors where the faithful CPU runs an opcode unlike a Zilog Z80, by reason. Besides
// these, the faithful CPU departs on every vector of an opcode it does not emulate (the opcode
// facts say which).
struct Departure {
    const char* reason;
    const char* names;  // vector names separated by spaces
};

const Departure kFaithfulDepartures[] = {
    {"DAA follows the machine's table: H is kept, a combination without a row changes nothing",
     "27 27_1"},
    {"HALT has no halted state: with NOHALT on, PC moves past it", "76"},
    {"PUSH AF packs bits 5 and 3 as 0", "f5"},
    {"IN A,(n) and IN r,(C) address the port by n or C alone",
     "db db_1 db_2 db_3 ed40 ed48 ed50 ed58 ed60 ed68 ed78"},
    {"DD 5C, DD 62 and DD 7C take 19 T-states, the count of the (IX+d) loads", "dd5c dd62 dd7c"},
    {"DD 26 loads nothing and runs its operand as an instruction; DD 6F copies A into L",
     "dd26 dd6f"},
    {"OUTI stores into the port latch and takes the flags of DEC B",
     "eda3 eda3_01 eda3_02 eda3_03 eda3_04 eda3_05 eda3_06 eda3_07 eda3_08 eda3_09 eda3_10 "
     "eda3_11"},
};

// The vectors where the full Z80 departs from Fuse's expectations: iterations of CPDR, INIR,
// INDR, OTIR and OTDR that repeat. Fuse gives them the flags and MEMPTR of a single step; the
// silicon, as SingleStepTests records it (sst_vectors_test.cpp), takes bits 5 and 3 from PC and
// MEMPTR = PC + 1, and the block I/O changes H and P/V too. They must match in every other cell.
const Departure kFullZ80Departures[] = {
    {"a repeating block iteration keeps the single-step flags and MEMPTR in Fuse",
     "edb2_1 edb3_1 edb9_2 edba_1 edbb_1"},
};

template <std::size_t N>
std::map<std::string, std::string> departuresByName(const Departure (&table)[N]) {
    std::map<std::string, std::string> byName;
    for (const Departure& departure : table) {
        std::istringstream names(departure.names);
        std::string name;
        while (names >> name) {
            byName[name] = departure.reason;
        }
    }
    return byName;
}

// The opcode a vector is named after: its prefix bytes and opcode in hexadecimal, a case number
// after "_" ("ddcb06" is DD CB d 06, "ddfd00" is FD after DD, "eda3_01" a case of ED A3).
const OpcodeFact& factOfVector(const std::string& name) {
    const std::string bytes = name.substr(0, name.find('_'));
    struct Lead {
        const char* text;
        Prefix group;
    };
    const Lead leads[] = {{"ddcb", Prefix::DDCB}, {"fdcb", Prefix::FDCB}, {"cb", Prefix::CB},
                          {"ed", Prefix::ED},     {"dd", Prefix::DD},     {"fd", Prefix::FD}};
    for (const Lead& lead : leads) {
        const std::string text = lead.text;
        if (bytes.rfind(text, 0) == 0 && bytes.size() >= text.size() + 2) {
            return opcodeFact(lead.group, std::stoi(bytes.substr(text.size(), 2), nullptr, 16));
        }
    }
    return opcodeFact(Prefix::None, std::stoi(bytes.substr(0, 2), nullptr, 16));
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

TEST_F(Z80Vectors, FaithfulCpuMatchesAllButItsExpectedDepartures) {
    const auto departures = departuresByName(kFaithfulDepartures);
    int matched = 0;
    int departed = 0;
    std::set<std::string> seen;
    for (const Vector& v : vectors) {
        seen.insert(v.name);
        const std::string diff = runVector(v, false, kFaithfulComparison);
        const auto written = departures.find(v.name);
        std::string reason = written == departures.end() ? "" : written->second;
        if (!factOfVector(v.name).faithful) {
            EXPECT_EQ(reason, "") << "vector " << v.name << " is not emulated, and written as well";
            reason = "not emulated by the faithful CPU";
        }
        if (reason.empty()) {
            EXPECT_EQ(diff, "") << "vector " << v.name;
            matched += diff.empty();
        } else {
            EXPECT_NE(diff, "") << "vector " << v.name << " is an expected departure (" << reason
                                << ") but matches";
            departed += !diff.empty();
        }
    }
    for (const auto& [name, reason] : departures) {
        EXPECT_TRUE(seen.count(name)) << "departure " << name << " is not a vector";
    }
    std::printf("faithful CPU: %zu vectors ran, %d matched, %d expected departures\n",
                vectors.size(), matched, departed);
}

TEST_F(Z80Vectors, FullZ80MatchesAllButTheRepeatingBlockIterations) {
    const auto departures = departuresByName(kFullZ80Departures);
    int matched = 0;
    int departed = 0;
    std::set<std::string> seen;
    for (const Vector& v : vectors) {
        seen.insert(v.name);
        const std::string diff = runVector(v, true, kFullComparison);
        if (departures.count(v.name) == 0) {
            EXPECT_EQ(diff, "") << "vector " << v.name;
            matched += diff.empty();
            continue;
        }
        EXPECT_NE(diff, "") << "vector " << v.name << " is an expected departure but matches";
        EXPECT_EQ(runVector(v, true, kRepeatingBlockComparison), "")
            << "vector " << v.name << " departs beyond the flags and MEMPTR";
        departed += !diff.empty();
    }
    for (const auto& [name, reason] : departures) {
        EXPECT_TRUE(seen.count(name)) << "departure " << name << " is not a vector";
    }
    std::printf("full Z80: %zu vectors ran, %d matched, %d expected departures\n", vectors.size(),
                matched, departed);
}

}  // namespace
}  // namespace k8::test
