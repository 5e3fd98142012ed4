// The SingleStepTests suite of Z80 vectors: one JSON file per opcode (every unprefixed, CB, ED,
// DD, FD, DDCB and FDCB one), each an array of vectors that give the whole state before and after
// one instruction, the port traffic and one entry per T-state. They are run on a bare machine in
// the full Z80 mode, with a port script that answers the reads the vector lists and logs every
// access. Every register is compared, with IFF1, IFF2, IM, WZ (MEMPTR), the EI delay ("ei"), the
// LD A,I / LD A,R mark ("p") and the Q latch ("q"), the RAM cells, the port traffic in order and
// the T-states.
//
// The folder is ../shared/z80-tests/sst/v1 beside the repository (a sample of each file), or the
// one named by KESTREL8_SST_DIR, which may hold the whole suite: the files are parsed one vector
// at a time, each vector run and dropped as soon as it is read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/buses/bare_machine.h"
#include "support/machines.h"

namespace k8::test {
namespace {

using nlohmann::json;

std::filesystem::path sstFolder() {
    const char* override = std::getenv("KESTREL8_SST_DIR");
    return override != nullptr ? std::filesystem::path(override)
                               : std::filesystem::path(K8_SST_DIR);
}

// The vector files in name order.
std::vector<std::filesystem::path> vectorFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The registers a vector names one by one, with their cells.
struct Register {
    const char* name;
    int32_t CpuState::*cell;
};

const Register kRegisters[] = {
    {"a", &CpuState::a},       {"b", &CpuState::b},       {"c", &CpuState::c},
    {"d", &CpuState::d},       {"e", &CpuState::e},       {"h", &CpuState::h},
    {"l", &CpuState::l},       {"i", &CpuState::i},       {"r", &CpuState::r},
    {"ix", &CpuState::ix},     {"iy", &CpuState::iy},     {"sp", &CpuState::sp},
    {"wz", &CpuState::memptr}, {"iff1", &CpuState::iff1}, {"iff2", &CpuState::iff2},
    {"im", &CpuState::im},
};

// The alternate pairs, high and low byte.
struct AlternatePair {
    const char* name;
    int32_t CpuState::*high;
    int32_t CpuState::*low;
};

const AlternatePair kAlternatePairs[] = {
    {"bc_", &CpuState::bAlt, &CpuState::cAlt},
    {"de_", &CpuState::dAlt, &CpuState::eAlt},
    {"hl_", &CpuState::hAlt, &CpuState::lAlt},
};

// The marks a vector gives as cells of their own: "ei" after EI, "p" after LD A,I or LD A,R.
struct Mark {
    const char* name;
    uint8_t bit;
};

const Mark kMarks[] = {{"ei", kMarkEnabledInterrupts}, {"p", kMarkLoadedIOrR}};

int cellOf(const json& state, const char* name) {
    return state.at(name).get<int>();
}

std::string hex(int v) {
    std::ostringstream text;
    text << std::hex << v;
    return text.str();
}

// Runs vectors one at a time on one bare machine. Between vectors its memory is all zero: a
// vector's cells are written before it runs and cleared after it.
class VectorRunner {
public:
    VectorRunner() : machine_(bareMachine(true)) { machine_->portScript = &ports_; }

    // Runs one vector; returns its differences as text, empty when it matches.
    std::string run(const json& vector) {
        const json& initial = vector.at("initial");
        const json& final = vector.at("final");
        std::string diff;
        load(initial, vector, diff);
        const int tStates = step(*machine_);
        compare(final, diff);
        compareTraffic(vector, diff);
        const int wanted = static_cast<int>(vector.at("cycles").size());
        if (tStates != wanted) {
            diff +=
                "T-states " + std::to_string(tStates) + " want " + std::to_string(wanted) + "; ";
        }
        clearMemory(initial, final, diff);
        return diff;
    }

private:
    void load(const json& s, const json& vector, std::string& diff) {
        CpuState& c = machine_->cpu;
        c = CpuState{};
        for (const Register& r : kRegisters) {
            c.*r.cell = cellOf(s, r.name);
        }
        c.pc = cellOf(s, "pc");
        unpackFlags(c.f, cellOf(s, "f"));
        const int af = cellOf(s, "af_");
        c.aAlt = af >> 8;
        unpackFlags(c.fAlt, af & 0xFF);
        for (const AlternatePair& pair : kAlternatePairs) {
            const int value = cellOf(s, pair.name);
            c.*pair.high = value >> 8;
            c.*pair.low = value & 0xFF;
        }
        for (const Mark& mark : kMarks) {
            if (cellOf(s, mark.name) != 0) {
                c.marks |= mark.bit;
            }
        }
        // The machine's Q is F or 0: whether the instruction before wrote F.
        const int q = cellOf(s, "q");
        if (q != 0) {
            c.marks |= kMarkFlagsWritten;
            if (q != cellOf(s, "f")) {
                diff += "initial q " + hex(q) + " is neither 0 nor F; ";
            }
        }
        for (const json& cell : s.at("ram")) {
            machine_->memory[cell.at(0).get<int>() & 0xFFFF] =
                static_cast<uint8_t>(cell.at(1).get<int>());
        }
        ports_.answers.clear();
        ports_.nextAnswer = 0;
        ports_.traffic.clear();
        if (vector.contains("ports")) {
            for (const json& access : vector.at("ports")) {
                if (access.at(2) == "r") {
                    ports_.answers.push_back(access.at(1).get<int>());
                }
            }
        }
    }

    void compareCell(const char* name, int got, int want, std::string& diff) const {
        if (got != want) {
            diff += std::string(name) + " " + hex(got) + " want " + hex(want) + "; ";
        }
    }

    void compare(const json& s, std::string& diff) const {
        const CpuState& c = machine_->cpu;
        for (const Register& r : kRegisters) {
            compareCell(r.name, c.*r.cell, cellOf(s, r.name), diff);
        }
        compareCell("pc", c.pc & 0xFFFF, cellOf(s, "pc"), diff);
        compareCell("f", packFlagsExact(c.f), cellOf(s, "f"), diff);
        compareCell("af_", (c.aAlt << 8) | packFlagsExact(c.fAlt), cellOf(s, "af_"), diff);
        for (const AlternatePair& pair : kAlternatePairs) {
            compareCell(pair.name, (c.*pair.high << 8) | c.*pair.low, cellOf(s, pair.name), diff);
        }
        for (const Mark& mark : kMarks) {
            compareCell(mark.name, (c.marks & mark.bit) != 0, cellOf(s, mark.name), diff);
        }
        compareCell("q", qLatch(c), cellOf(s, "q"), diff);
        for (const json& cell : s.at("ram")) {
            const int address = cell.at(0).get<int>() & 0xFFFF;
            if (machine_->memory[address] != cell.at(1).get<int>()) {
                diff += "ram[" + hex(address) + "] " + hex(machine_->memory[address]) + " want " +
                        hex(cell.at(1).get<int>()) + "; ";
            }
        }
    }

    void compareTraffic(const json& vector, std::string& diff) {
        std::vector<PortAccess>& wanted = wantedTraffic_;
        wanted.clear();
        if (vector.contains("ports")) {
            for (const json& access : vector.at("ports")) {
                wanted.push_back(
                    {access.at(0).get<int>(), access.at(1).get<int>(), access.at(2) == "w"});
            }
        }
        if (ports_.traffic == wanted) {
            return;
        }
        diff += "ports";
        for (const PortAccess& access : ports_.traffic) {
            diff += std::string(" ") + (access.write ? "w " : "r ") + hex(access.port) + "=" +
                    hex(access.value);
        }
        diff += " want";
        for (const PortAccess& access : wanted) {
            diff += std::string(" ") + (access.write ? "w " : "r ") + hex(access.port) + "=" +
                    hex(access.value);
        }
        diff += "; ";
    }

    // The vector's cells back to zero; a byte left anywhere else was written where the vector
    // has no cell.
    void clearMemory(const json& initial, const json& final, std::string& diff) {
        for (const json* s : {&initial, &final}) {
            for (const json& cell : s->at("ram")) {
                machine_->memory[cell.at(0).get<int>() & 0xFFFF] = 0;
            }
        }
        const auto stray = std::find_if(machine_->memory.begin(), machine_->memory.end(),
                                        [](uint8_t byte) { return byte != 0; });
        if (stray != machine_->memory.end()) {
            diff += "a write to " + hex(static_cast<int>(stray - machine_->memory.begin())) +
                    ", outside the vector's cells; ";
            machine_->memory.fill(0);
        }
    }

    std::unique_ptr<BareMachine> machine_;
    PortScript ports_;
    std::vector<PortAccess> wantedTraffic_;
};

// The mismatches written out in full; past them only counted.
constexpr int kReportedMismatches = 50;

TEST(SingleStepTests, FullZ80MatchesEveryVector) {
    const std::filesystem::path folder = sstFolder();
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "skipped: SingleStepTests vectors not found at " << folder.string();
    }
    const std::vector<std::filesystem::path> files = vectorFiles(folder);
    ASSERT_FALSE(files.empty()) << "no vector files in " << folder.string();

    VectorRunner runner;
    long ran = 0;
    long matched = 0;
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file);
        ASSERT_TRUE(in) << "cannot read " << file.string();
        // Each vector is run as soon as the parser has read it, then dropped from the array.
        const json::parser_callback_t runEachVector = [&](int depth, json::parse_event_t event,
                                                          json& parsed) {
            if (depth != 1 || event != json::parse_event_t::object_end) {
                return true;
            }
            const std::string diff = runner.run(parsed);
            ++ran;
            if (diff.empty()) {
                ++matched;
            } else if (ran - matched <= kReportedMismatches) {
                ADD_FAILURE() << file.filename().string() << ", vector "
                              << parsed.value("name", std::string("?")) << ": " << diff;
            }
            return false;
        };
        try {
            const json rest = json::parse(in, runEachVector);
            EXPECT_TRUE(rest.is_array()) << file.string() << " is not an array of vectors";
        } catch (const json::exception& error) {
            ADD_FAILURE() << file.string() << ": " << error.what();
        }
    }
    std::printf("SingleStepTests: %ld ran, %ld matched\n", ran, matched);
    EXPECT_GT(ran, 0);
    EXPECT_EQ(matched, ran) << ran - matched << " vectors differ";
}

}  // namespace
}  // namespace k8::test
