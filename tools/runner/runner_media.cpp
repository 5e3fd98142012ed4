// Media commands of the runner: load-snap, save-snap, load-cas, save-cas, load-crt, unload. Each
// acts as the file panel's button does with that name (the save commands take the name without
// extension, as the name box does; no name is the empty selection or an empty name box). A box
// that the command leaves for the user (a refused name, "Snapshot not valid!", a write error) is
// printed to stderr and taken off the queue, and the script goes on.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include "core/host/files.h"
#include "core/media/cartridge.h"
#include "core/media/cassette.h"
#include "core/media/default_snapshot.h"
#include "core/media/media_files.h"
#include "core/media/snapshot.h"
#include "runner.h"

namespace k8::runner {

namespace {

using MediaAction = std::function<void(Machine&, const std::string&)>;

// How a command treats its file: a load reads it (and must be able to), a save writes it.
enum class Use { Load, Save };

// Why the file a load names cannot be read; nothing when it can, or when the load itself
// handles the name (no name, a name the panel refuses, the default snapshot it writes first).
std::optional<std::string> unreadable(Machine& m, const std::string& name) {
    if (name.empty() || !isPlainFileName(name) || name == kDefaultSnapshotName) {
        return std::nullopt;
    }
    std::error_code error;
    if (ReadableFile::open(pathIn(m.directory, name), Links::Follow, error)) {
        return std::nullopt;
    }
    return error.message();
}

Command mediaCommand(const std::string& commandName, Use use, MediaAction action) {
    return [commandName, use, action](Runner& r, const Words& args) {
        if (args.size() > 1) {
            return scriptError(commandName +
                               " takes one file name (in double quotes if it has blanks)");
        }
        Machine& m = machineOf(r);
        const std::string name = args.empty() ? std::string() : fileName(args[0]);
        if (use == Use::Load) {
            if (const std::optional<std::string> reason = unreadable(m, name)) {
                return scriptError(commandName + ": cannot read " + name + ": " + *reason);
            }
        }
        const std::size_t before = m.notices.queue.size();
        action(m, name);
        for (std::size_t k = before; k < m.notices.queue.size(); ++k) {
            const Notice& notice = m.notices.queue[k];
            *r.err << (notice.title.empty() ? "" : notice.title + ": ") << noticeText(notice)
                   << "\n";
        }
        m.notices.queue.resize(before);
        return ok();
    };
}

}  // namespace

void registerMediaCommands(Runner& runner) {
    runner.commands["load-snap"] = mediaCommand("load-snap", Use::Load, loadSnapshot);
    runner.commands["save-snap"] = mediaCommand("save-snap", Use::Save, saveSnapshot);
    runner.commands["load-cas"] = mediaCommand("load-cas", Use::Load, loadCas);
    runner.commands["save-cas"] = mediaCommand("save-cas", Use::Save, saveCas);
    runner.commands["load-crt"] = mediaCommand("load-crt", Use::Load, loadCrt);
    runner.commands["unload"] = [](Runner& r, const Words& args) {
        if (!args.empty()) {
            return scriptError("unload takes no arguments");
        }
        unloadCrt(machineOf(r));
        return ok();
    };
    runner.variables["cartridge"] = {
        [](Runner& r) { return "\"" + machineOf(r).cartridgeFile + "\""; },
        {},
    };
}

}  // namespace k8::runner
