// Media commands of the runner: load-snap, save-snap, load-cas, save-cas, load-crt, unload. Each
// acts as the file panel's button does with that name (the save commands take the name without
// extension, as the name box does; no name is the empty selection or an empty name box). A box
// that the command leaves for the user (a refused name, "Snapshot not valid!", a write error) is
// printed to stderr and taken off the queue, and the script goes on.

#include <functional>
#include <ostream>

#include "core/media/cartridge.h"
#include "core/media/cassette.h"
#include "core/media/snapshot.h"
#include "runner.h"

namespace k8::runner {

namespace {

using MediaAction = std::function<void(Machine&, const std::string&)>;

Command mediaCommand(const std::string& commandName, MediaAction action) {
    return [commandName, action](Runner& r, const Words& args) {
        if (args.size() > 1) {
            return scriptError(commandName +
                               " takes one file name (in double quotes if it has blanks)");
        }
        Machine& m = machineOf(r);
        const std::size_t before = m.notices.queue.size();
        action(m, args.empty() ? std::string() : fileName(args[0]));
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
    runner.commands["load-snap"] = mediaCommand("load-snap", loadSnapshot);
    runner.commands["save-snap"] = mediaCommand("save-snap", saveSnapshot);
    runner.commands["load-cas"] = mediaCommand("load-cas", loadCas);
    runner.commands["save-cas"] = mediaCommand("save-cas", saveCas);
    runner.commands["load-crt"] = mediaCommand("load-crt", loadCrt);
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
