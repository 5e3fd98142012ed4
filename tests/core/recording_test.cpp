// Recording a session and playing it back on the free firmware: the replay goes through the
// same states slice by slice as the recorded machine did (compared where the slice is paced,
// when every input of the slice up to its sound has been applied), in both CPU modes, twice over,
// on machines that have no ROM files of their own; where each kind of input is placed on the
// recording's clock; and a replay that loses step with its recording says so.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/hardware/reset.h"
#include "core/media/cassette.h"
#include "core/media/snapshot.h"
#include "core/run/emulation.h"
#include "core/run/slice.h"
#include "core/session/recording.h"
#include "core/session/replay.h"
#include "core/session/state_image.h"
#include "support/machines.h"
#include "support/test_support.h"

namespace k8 {
namespace {

constexpr int kSessionSlices = 140;

// The state with the speed readout's counter left out, to compare two runs.
std::vector<uint8_t> comparable(const MachineState& state) {
    const std::unique_ptr<MachineState> copy = copyOfState(state);
    copy->loop.sliceCount = 0;
    const std::span<const uint8_t> bytes = stateBytes(*copy);
    return {bytes.begin(), bytes.end()};
}

// Keeps the state of every slice when it is paced.
class KeepingHost : public SliceHost {
public:
    std::vector<std::vector<uint8_t>> states;
    void pace(Machine& m) override { states.push_back(comparable(m.state)); }
};

// Inputs by slice, made where the desktop program makes them: while paused (before the slice's
// sound) and in the hand-over of events (after it), the key events inside a hand-over.
class ScriptedHost : public KeepingHost {
public:
    std::map<int64_t, std::function<void(Machine&)>> whilePaused;
    std::map<int64_t, std::function<void(Machine&)>> inHandOver;

    void waitWhilePaused(Machine& m) override { run(whilePaused, m); }
    void handOverEvents(Machine& m) override {
        m.keyInput.beginHandOver(m.state);
        run(inHandOver, m);
        m.keyInput.endHandOver();
    }

private:
    static void run(std::map<int64_t, std::function<void(Machine&)>>& inputs, Machine& m) {
        const auto found = inputs.find(m.clock.slice);
        if (found != inputs.end()) {
            found->second(m);
        }
    }
};

void tap(Machine& m, int code) {
    m.keyInput.press(m.state, code, false);
    m.keyInput.release(m.state, code);
}

struct Recorded {
    SessionFile session;
    std::vector<std::vector<uint8_t>> states;  // of each slice, when paced
};

// The free firmware cold-started in the CPU mode given and run for 12 slices, at its prompt.
std::unique_ptr<Machine> firmwareAtItsPrompt(bool fullZ80) {
    auto m = makeMachine();
    m->directory = test::firmwareDirectory().string();
    m->settings.fullZ80 = fullZ80;
    EXPECT_TRUE(coldStart(*m).ok);
    enterEmulation(*m);
    SliceHost plain;
    for (int k = 0; k < 12; ++k) {
        runSlice(*m, plain);
    }
    return m;
}

// Whether a replay went through the recorded states, slice by slice.
void expectSameStates(const std::vector<std::vector<uint8_t>>& played,
                      const std::vector<std::vector<uint8_t>>& recorded) {
    ASSERT_EQ(played.size(), recorded.size());
    for (std::size_t k = 0; k < played.size(); ++k) {
        ASSERT_TRUE(played[k] == recorded[k]) << "the states part at slice " << k;
    }
}

// The firmware cold-started and run for a while, then a session of every kind of input.
Recorded recordSession(bool fullZ80) {
    auto m = firmwareAtItsPrompt(fullZ80);
    const std::vector<uint8_t> snapshot = serialiseSnapshot(*m);
    EXPECT_TRUE(startRecording(*m));

    ScriptedHost host;
    host.inHandOver[m->clock.slice + 2] = [](Machine& mm) {
        tap(mm, 'H');
        tap(mm, 'E');
    };
    host.inHandOver[m->clock.slice + 4] = [](Machine& mm) {
        tap(mm, 'L');
        tap(mm, 'P');
        tap(mm, 13);
    };
    host.whilePaused[m->clock.slice + 10] = [](Machine& mm) {
        mm.settings.screenBW = !mm.settings.screenBW;
        mm.keyInput.press(mm.state, 'M', false);
    };
    host.whilePaused[m->clock.slice + 13] = [](Machine& mm) { mm.keyInput.release(mm.state, 'M'); };
    host.inHandOver[m->clock.slice + 30] = [](Machine& mm) { loadCas(mm, "demo.cas"); };
    host.inHandOver[m->clock.slice + 32] = [](Machine& mm) {
        tap(mm, 'R');
        tap(mm, 'U');
        tap(mm, 'N');
        tap(mm, 13);
    };
    host.inHandOver[m->clock.slice + 70] = [](Machine& mm) {
        editMachine(mm, [&mm] { mm.state.loop.intRequest = 1; });
        mm.settings.noHalt = !mm.settings.noHalt;
    };
    host.inHandOver[m->clock.slice + 90] = [](Machine& mm) { warmReset(mm); };
    host.inHandOver[m->clock.slice + 100] = [](Machine& mm) {
        coldStart(mm);
        enterEmulation(mm);
    };
    host.inHandOver[m->clock.slice + 120] = [&snapshot](Machine& mm) {
        applySnapshot(mm, snapshot);
    };

    for (int k = 0; k < kSessionSlices; ++k) {
        if (k == 50) {
            // In the middle of a slice, as a debugger stop or the runner's step leaves it.
            beforeRunning(*m);
            for (int n = 0; n < 3000; ++n) {
                runStep(*m);
            }
            m->keyInput.press(m->state, 'X', false);
        }
        runSlice(*m, host);
    }
    return {finishRecording(*m), std::move(host.states)};
}

// Plays `session` on a machine with no ROM files and no options of its own; the states of
// each slice, when paced.
std::vector<std::vector<uint8_t>> play(const SessionFile& session, std::string& problem) {
    test::TempDir empty;
    auto m = makeMachine();
    m->directory = empty.str();
    EXPECT_TRUE(startReplay(*m, session));
    KeepingHost host;
    for (SliceResult result = runSlice(*m, host); result != SliceResult::ReplayEnded;
         result = runSlice(*m, host)) {
        EXPECT_EQ(result, SliceResult::Ended);
    }
    problem = endReplay(*m);
    return std::move(host.states);
}

TEST(SessionReplay, GoesThroughTheRecordedStatesSliceBySliceInBothCpuModes) {
    for (const bool fullZ80 : {false, true}) {
        SCOPED_TRACE(fullZ80 ? "complete Z80" : "faithful CPU");
        const Recorded recorded = recordSession(fullZ80);
        ASSERT_EQ(recorded.states.size(), static_cast<std::size_t>(kSessionSlices));
        // Once from the session as it was recorded, once from its file's bytes.
        const SessionReadResult read = decodeSession(encodeSession(recorded.session));
        ASSERT_TRUE(read.ok) << read.problem;
        for (const SessionFile* session : {&recorded.session, &read.session}) {
            std::string problem;
            const std::vector<std::vector<uint8_t>> played = play(*session, problem);
            EXPECT_EQ(problem, "");
            expectSameStates(played, recorded.states);
        }
    }
}

// Inputs in the middle of slices, each after a number of single steps from the slice's start
// (as debugger stops leave them): the replay runs on to each point without stepping and must
// stand where the steps stood, whether the point lies one instruction in, deep in the slice, in
// a wait at a HALT or after an interrupt entry.
TEST(SessionReplay, StandsWhereTheStepsStoodAtEveryPointInsideASlice) {
    for (const bool fullZ80 : {false, true}) {
        SCOPED_TRACE(fullZ80 ? "complete Z80" : "faithful CPU");
        auto m = firmwareAtItsPrompt(fullZ80);
        ASSERT_TRUE(startRecording(*m));
        KeepingHost host;
        const int stepsIn[] = {1, 2, 3, 5, 17, 400, 1234, 3000, 5001, 8000};
        for (std::size_t k = 0; k < std::size(stepsIn); ++k) {
            beforeRunning(*m);
            for (int n = 0; n < stepsIn[k]; ++n) {
                runStep(*m);
            }
            const int code = 'A' + static_cast<int>(k % 2);
            if (k % 2 == 0) {
                m->keyInput.press(m->state, code, false);
            } else {
                m->keyInput.release(m->state, code - 1);
            }
            runSlice(*m, host);
        }
        const SessionFile session = finishRecording(*m);
        std::string problem;
        const std::vector<std::vector<uint8_t>> played = play(session, problem);
        EXPECT_EQ(problem, "");
        expectSameStates(played, host.states);
    }
}

TEST(SessionRecording, PlacesEachInputWhereTheCoreAppliedIt) {
    const SessionFile session = recordSession(false).session;
    auto first = [&session](SessionEventKind kind, int code = 0) {
        for (const SessionEvent& event : session.events) {
            if (event.kind == kind && event.code == code) {
                return event.at;
            }
        }
        ADD_FAILURE() << "no event of kind " << static_cast<int>(kind);
        return SessionPoint{};
    };
    // A key tapped in the hand-over after slice 2's sound: pressed from slice 3 on, and its
    // release waits for the next hand-over, so it counts from slice 4.
    EXPECT_EQ(first(SessionEventKind::KeyDown, 'H'), (SessionPoint{3, 0}));
    EXPECT_EQ(first(SessionEventKind::KeyUp, 'H'), (SessionPoint{4, 0}));
    // While paused, before slice 10's sound: at the slice's last instruction boundary.
    const SessionPoint option = first(SessionEventKind::Option, 1);
    EXPECT_EQ(option.slice, 10);
    EXPECT_GT(option.cycles, 125000);
    EXPECT_EQ(first(SessionEventKind::KeyDown, 'M'), option);
    // In the middle of slice 50, after 3,000 instructions.
    const SessionPoint middle = first(SessionEventKind::KeyDown, 'X');
    EXPECT_EQ(middle.slice, 50);
    EXPECT_GT(middle.cycles, 3000 * 4);
    EXPECT_LT(middle.cycles, 125000);
    EXPECT_EQ(first(SessionEventKind::LoadCassette), (SessionPoint{31, 0}));
    EXPECT_EQ(first(SessionEventKind::Edit), (SessionPoint{71, 0}));
    EXPECT_EQ(first(SessionEventKind::Option, 6), (SessionPoint{71, 0})) << "NOHALT";
    EXPECT_EQ(first(SessionEventKind::WarmReset), (SessionPoint{91, 0}));
    EXPECT_EQ(first(SessionEventKind::ColdStart), (SessionPoint{101, 0}));
    EXPECT_EQ(first(SessionEventKind::EnterLoop), (SessionPoint{101, 0}));
    EXPECT_EQ(first(SessionEventKind::LoadSnapshot), (SessionPoint{121, 0}));
    EXPECT_EQ(session.events.back().kind, SessionEventKind::End);
    EXPECT_EQ(session.events.back().at, (SessionPoint{kSessionSlices, 0}));
}

TEST(SessionReplay, SaysSoWhenTheMachineDoesNotEndOnTheRecordedState) {
    SessionFile session = recordSession(false).session;
    session.events.back().value ^= 1;
    std::string problem;
    play(session, problem);
    EXPECT_NE(problem.find("did not end on the recorded state"), std::string::npos) << problem;
}

TEST(SessionReplay, SaysSoWhenTheMachineRunsPastAnInputsPoint) {
    SessionFile session = recordSession(false).session;
    for (SessionEvent& event : session.events) {
        if (event.kind == SessionEventKind::KeyDown && event.code == 'X') {
            event.at.cycles += 1;  // between two instruction boundaries
        }
    }
    std::string problem;
    play(session, problem);
    EXPECT_NE(problem.find("lost step"), std::string::npos) << problem;
    EXPECT_NE(problem.find("slice 50"), std::string::npos) << problem;
}

TEST(SessionReplay, IgnoresTheUsersKeysAndRestoresTheRecordedOptions) {
    auto recorder = makeMachine();
    recorder->directory = test::firmwareDirectory().string();
    ASSERT_TRUE(coldStart(*recorder).ok);
    recorder->settings.crtIt = false;
    recorder->settings.sound = false;
    ASSERT_TRUE(startRecording(*recorder));
    SliceHost plain;
    runSlice(*recorder, plain);
    const SessionFile session = finishRecording(*recorder);

    auto m = makeMachine();
    ASSERT_TRUE(startReplay(*m, session));
    EXPECT_FALSE(startRecording(*m)) << "no recording while a session plays";
    m->keyInput.press(m->state, 'A', false);
    EXPECT_EQ(m->state.keys[4], 0);
    EXPECT_EQ(runSlice(*m, plain), SliceResult::Ended);
    EXPECT_FALSE(m->settings.crtIt);
    EXPECT_FALSE(m->settings.sound);
    EXPECT_EQ(runSlice(*m, plain), SliceResult::ReplayEnded);
    EXPECT_EQ(endReplay(*m), "");
    m->keyInput.press(m->state, 'A', false);
    EXPECT_EQ(m->state.keys[4], 0x40) << "the user's keys count again";
}

TEST(SessionRecording, AStateThatChangedNothingIsNoEdit) {
    auto m = makeMachine();
    ASSERT_TRUE(startRecording(*m));
    EXPECT_FALSE(startRecording(*m)) << "one recording at a time";
    editMachine(*m, [] {});
    editMachine(*m, [&m] { m->state.cpu.a = 0x12; });
    const SessionFile session = finishRecording(*m);
    ASSERT_EQ(session.events.size(), 2u);
    EXPECT_EQ(session.events[0].kind, SessionEventKind::Edit);
}

// Machine edits, each a state-sized difference, until the recording reaches what a file may
// unpack to: it ends there by itself with a box, takes no more inputs, and its file is one the
// reader takes (never "damaged") and plays to the state the recording ended on.
TEST(SessionRecording, ARecordingThatReachesTheFileLimitsEndsThereAndPlays) {
    auto m = test::ramMachine();
    ASSERT_TRUE(startRecording(*m));
    SliceHost plain;
    // What the edits may unpack to, less the room the recorder keeps for one more event.
    const uint64_t most = kSessionUnpackedLimit / kStateBytes;
    const uint64_t least =
        (kSessionUnpackedLimit - 2 * (kStateBytes + kDiskBufferSize + kSessionSnapshotLimit)) /
        kStateBytes;
    uint64_t edits = 0;
    while (!m->recorder->ended()) {
        ASSERT_LT(edits, most) << "a recording of state-sized edits must end before this";
        editMachine(*m, [&m, edits] { m->state.memory.bytes[0x8000 + edits % 0x4000] ^= 0x5A; });
        ++edits;
        if (edits % 500 == 0) {
            runSlice(*m, plain);
        }
    }
    EXPECT_GT(edits, least) << "the limits are those of the reader, not smaller";
    ASSERT_EQ(m->notices.queue.size(), 1u);
    EXPECT_NE(m->notices.queue[0].text.find("ends here"), std::string::npos);
    const std::unique_ptr<MachineState> atEnd = copyOfState(m->state);
    editMachine(*m, [&m] { m->state.cpu.a ^= 0xFF; });  // after the end: not recorded
    runSlice(*m, plain);
    const SessionFile session = finishRecording(*m);
    const std::vector<uint8_t> file = encodeSession(session);
    EXPECT_LE(file.size(), kSessionFileLimit);
    const SessionReadResult read = decodeSession(file);
    ASSERT_TRUE(read.ok) << read.problem;

    auto player = test::ramMachine();
    ASSERT_TRUE(startReplay(*player, read.session));
    while (runSlice(*player, plain) != SliceResult::ReplayEnded) {
    }
    EXPECT_EQ(endReplay(*player), "");
    EXPECT_EQ(comparable(player->state), comparable(*atEnd));
}

}  // namespace
}  // namespace k8
