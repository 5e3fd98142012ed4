// Session commands of the runner: record, replay, rewind.
//
//   record FILE   starts recording a session (core/session_file.h): the machine as it stands,
//                 then every input the following commands make (key, type, set, warm, cold, the
//                 loads, and the machine edits of set, poke, pokei, out and in)
//   record end    finishes it and writes FILE (a recording still running when the script ends
//                 is written then)
//   replay FILE   restores the recording's start and runs it with its inputs to its end; exit 1
//                 when the machine does not end on the recorded state
//   rewind N      the machine as it was N slices back (the rewind ring, core/rewind_ring.h)
//
// File names are taken as given, like the screenshot's. The runner keeps its rewind ring on, so
// that `rewind` can go back over what the script ran.

#include <memory>
#include <ostream>
#include <string>

#include "core/host/quit_signals.h"
#include "core/media/media_files.h"
#include "core/session/recording.h"
#include "core/session/replay.h"
#include "core/session/rewind.h"
#include "core/session/session_file.h"
#include "core/session/state_image.h"
#include "replace_file.h"
#include "runner.h"

namespace k8::runner {

namespace {

struct SessionState {
    std::string recordPath;
};
using SessionStatePtr = std::shared_ptr<SessionState>;

// Commands that change the machine's state by hand: recorded as machine edits.
constexpr const char* kEditCommands[] = {"set", "poke", "pokei", "out", "in"};

Result writeRecording(Runner& runner, SessionState& session) {
    const SessionFile file = finishRecording(machineOf(runner));
    std::string error;
    if (!replaceFile(session.recordPath, encodeSession(file), error)) {
        return scriptError(error);
    }
    return ok();
}

Result recordCommand(Runner& runner, SessionState& session, const Words& args) {
    if (args.size() != 1) {
        return scriptError("record needs a file name, or end");
    }
    Machine& m = machineOf(runner);
    if (args[0] == "end") {
        if (!recording(m)) {
            return scriptError("record end: no recording is running");
        }
        return writeRecording(runner, session);
    }
    if (!startRecording(m)) {
        return scriptError("record: a recording is running already (record end finishes it)");
    }
    session.recordPath = fileName(args[0]);
    return ok();
}

Result replay(Runner& runner, const std::string& path) {
    Machine& m = machineOf(runner);
    if (recording(m)) {
        return scriptError("replay: a recording is running (record end finishes it)");
    }
    const FileBytes read = readFileBytes(path, kSessionFileLimit);
    if (!read.readable) {
        return scriptError("cannot read " + path);
    }
    if (read.length > kSessionFileLimit) {
        return scriptError(path + ": too large for a session recording");
    }
    SessionReadResult decoded = decodeSession(read.bytes);
    if (!decoded.ok) {
        return scriptError(path + ": " + decoded.problem);
    }
    // The debugger's stops are the user's, not the recording's: the replay runs to its end.
    Settings& settings = m.settings;
    const bool stepByStep = settings.stepByStep;
    const bool breakpoint = settings.breakpoint;
    settings.stepByStep = false;
    settings.breakpoint = false;
    startReplay(m, std::move(decoded.session));
    while (runnerSlice(runner) != SliceResult::ReplayEnded && quitSignal() == 0) {
    }
    const std::string problem = endReplay(m);
    settings.stepByStep = stepByStep;
    settings.breakpoint = breakpoint;
    if (!problem.empty()) {
        return {Status::ExpectFailed, problem};
    }
    return ok();
}

Result replayCommand(Runner& runner, const Words& args) {
    if (args.size() != 1) {
        return scriptError("replay needs a file name");
    }
    return replay(runner, fileName(args[0]));
}

Result rewindCommand(Runner& runner, const Words& args) {
    int64_t slices = 0;
    if (args.size() != 1 || !parseNumber(args[0], slices) || slices < 1) {
        return scriptError("rewind needs a number of slices from 1 up");
    }
    Machine& m = machineOf(runner);
    const int reach = rewindReach(m);
    if (slices > reach) {
        return scriptError("rewind can go back at most " + std::to_string(reach) +
                           " slices here, not " + std::to_string(slices));
    }
    rewindMachine(m, static_cast<int>(slices));
    return ok();
}

// Wraps a command that edits the machine by hand so that a recording notes the change.
Command recordedAsEdit(Command command) {
    return [command](Runner& r, const Words& args) {
        Machine& m = machineOf(r);
        if (!recording(m)) {
            return command(r, args);
        }
        const std::unique_ptr<MachineState> before = copyOfState(m.state);
        const Result result = command(r, args);
        if (recording(m)) {
            m.recorder->noteEdit(SessionEventKind::Edit, *before);
        }
        return result;
    };
}

}  // namespace

void registerSessionCommands(Runner& runner) {
    const SessionStatePtr session = std::make_shared<SessionState>();
    runner.commands["record"] = [session](Runner& r, const Words& args) {
        return recordCommand(r, *session, args);
    };
    runner.commands["replay"] = replayCommand;
    runner.commands["rewind"] = rewindCommand;
    for (const char* name : kEditCommands) {
        runner.commands[name] = recordedAsEdit(runner.commands[name]);
    }
    runner.atEnd.push_back([session](Runner& r) {
        return recording(machineOf(r)) ? writeRecording(r, *session) : ok();
    });
    runner.variables["rewindreach"] = {
        [](Runner& r) { return std::to_string(rewindReach(machineOf(r))); },
        {},
    };
    runner.variables["rewindbytes"] = {
        [](Runner& r) { return std::to_string(machineOf(r).rewind.bytesHeld()); },
        {},
    };
    machineOf(runner).rewind.setEnabled(true);
}

int replaySessionFile(Runner& runner, const std::string& path) {
    const Result result = replay(runner, path);
    if (result.status != Status::Ok) {
        *runner.err << result.message << "\n";
    }
    switch (result.status) {
        case Status::Ok: return 0;
        case Status::ScriptError: return 2;
        default: return 1;
    }
}

}  // namespace k8::runner
