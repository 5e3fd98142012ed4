// Another program racing the machine in its directory: one that plants links where a save puts
// its new file, and one that swaps a FIFO and a regular file at a name the machine loads. A save
// must never write through a link, and a load must never wait for a FIFO's writer. Each race runs
// for a bounded time; a load that blocks is found by a deadline on a child process.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/hardware/reset.h"
#include "core/media/cassette.h"
#include "core/media/chosen_media.h"
#include "core/media/media_files.h"
#include "core/media/snapshot.h"
#include "support/test_support.h"

namespace k8 {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kRaceTime = std::chrono::milliseconds(1500);

// Runs `racer` on a thread until `work` returns.
void whileRacing(const std::function<void(const std::atomic<bool>& stop)>& racer,
                 const std::function<void()>& work) {
    std::atomic<bool> stop{false};
    std::thread thread([&] { racer(stop); });
    work();
    stop = true;
    thread.join();
}

TEST(SaveRace, ALinkPlantedWhereTheNewFileGoesIsNeverWrittenThrough) {
    test::TempDir dir;
    test::TempDir outside;
    const fs::path victim = outside / "victim";
    const std::vector<uint8_t> precious = {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'};
    test::writeFile(victim, precious);
    auto m = makeMachine();
    m->directory = dir.str();
    const std::vector<uint8_t> content(4096, 0x5A);

    // The racer plants links to the victim at the names a save could use: the first few numbered
    // temporary names, and every new file of the save's own that it sees, which it replaces by a
    // link.
    const auto planter = [&](const std::atomic<bool>& stop) {
        const fs::path planted = dir / "planted";
        while (!stop) {
            for (int k = 0; k < 3; ++k) {
                const fs::path name = dir / (".kestrel8-save-" + std::to_string(k) + ".tmp");
                ::symlink(victim.c_str(), name.c_str());
                ::unlink(name.c_str());
            }
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(dir.path(), error)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind(".kestrel8-save-", 0) == 0) {
                    ::symlink(victim.c_str(), planted.c_str());
                    ::rename(planted.c_str(), entry.path().c_str());
                }
            }
        }
    };
    int saves = 0;
    whileRacing(planter, [&] {
        const auto end = Clock::now() + kRaceTime;
        while (Clock::now() < end && test::readFile(victim) == precious) {
            replaceFile(*m, "game.tvs", content);
            m->notices.queue.clear();
            ++saves;
        }
    });
    EXPECT_EQ(test::readFile(victim), precious)
        << "a save wrote through a planted link after " << saves << " saves";
    EXPECT_GT(saves, 10);
}

// Runs `loads` in a child process and waits for it at most `deadline`; false when it had not
// finished by then (it is killed) or did not end normally.
bool finishesWithin(std::chrono::seconds deadline, const std::function<void()>& loads,
                    const std::function<void(const std::atomic<bool>& stop)>& racer) {
    const pid_t child = ::fork();
    if (child == 0) {
        loads();
        ::_exit(0);
    }
    bool finished = false;
    int status = 0;
    whileRacing(racer, [&] {
        const auto end = Clock::now() + deadline;
        while (Clock::now() < end) {
            if (::waitpid(child, &status, WNOHANG) == child) {
                finished = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    if (!finished) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A racer that puts a FIFO and a regular file at `target` by turns.
std::function<void(const std::atomic<bool>&)> fifoSwapper(const fs::path& target) {
    return [target](const std::atomic<bool>& stop) {
        const fs::path fifo = target.parent_path() / "swap.fifo";
        const fs::path regular = target.parent_path() / "swap.file";
        const std::vector<uint8_t> bytes(200, 0x11);
        while (!stop) {
            ::mkfifo(fifo.c_str(), 0600);
            ::rename(fifo.c_str(), target.c_str());
            test::writeFile(regular, bytes);
            ::rename(regular.c_str(), target.c_str());
        }
    };
}

struct LoadCase {
    const char* label;
    const char* file;  // the name swapped
    std::function<void(Machine&)> load;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.label;
}

class LoadRace : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadRace, AFifoSwappedInNeverBlocksTheLoad) {
    const LoadCase& c = GetParam();
    test::TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = makeMachine();
    m->directory = dir.str();
    const auto loads = [&] {
        const auto end = Clock::now() + kRaceTime;
        while (Clock::now() < end) {
            c.load(*m);
            m->notices.queue.clear();
        }
    };
    EXPECT_TRUE(finishesWithin(std::chrono::seconds(20), loads, fifoSwapper(dir / c.file)))
        << "a load waited for a FIFO's writer";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoadRace,
    ::testing::Values(LoadCase{"RomFile", "TVC12_D7.rom", [](Machine& m) { coldStart(m); }},
                      LoadCase{"Cartridge", "game.crt",
                               [](Machine& m) {
                                   m.cartridgeFile = "game.crt";
                                   coldStart(m);
                               }},
                      LoadCase{"DiskImage", "proba.dsk", [](Machine& m) { coldStart(m); }},
                      LoadCase{"Snapshot", "game.tvs",
                               [](Machine& m) { loadSnapshot(m, "game.tvs"); }},
                      LoadCase{"Cassette", "game.cas", [](Machine& m) { loadCas(m, "game.cas"); }},
                      LoadCase{"CassetteSave", "game.cas", [](Machine& m) { saveCas(m, "game"); }}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace k8

namespace k8 {
namespace {

// A chosen cassette or cartridge that another program takes away and puts back: every load
// that fails says so in a box, however the race falls between the look and the load.
TEST(ChosenRace, AFileThatVanishesBeforeItsLoadIsSaid) {
    for (const char* name : {"game.cas", "game.crt"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        auto m = makeMachine();
        m->directory = dir.str();
        const fs::path file = dir / name;
        const fs::path away = dir / "away";
        test::writeFile(away, std::vector<uint8_t>(16384, 0x11));
        int silent = 0;
        int failed = 0;
        whileRacing(
            [&](const std::atomic<bool>& stop) {
                while (!stop) {
                    ::rename(away.c_str(), file.c_str());
                    ::rename(file.c_str(), away.c_str());
                }
            },
            [&] {
                const auto end = Clock::now() + kRaceTime;
                while (Clock::now() < end) {
                    m->notices.queue.clear();
                    if (openChosenMedia(*m, file) == ChosenMedia::Failed) {
                        ++failed;
                        silent += m->notices.queue.empty() ? 1 : 0;
                    }
                }
            });
        EXPECT_GT(failed, 0);
        EXPECT_EQ(silent, 0) << "of " << failed << " failed loads";
    }
}

}  // namespace
}  // namespace k8
