/*
 * Fills the session's scratch directory once, at construction, and then starts the runner on the
 * chosen ROM directory as often as a test asks. Runs of one session share that working directory,
 * so a file saved by one run is there for the next.
 */
#include "support/runner_session.h"

namespace k8::test {

namespace {

// What the free firmware build leaves in the programs' directory for the machine to read.
constexpr const char* kFirmwareFiles[] = {
    "TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom", "TVC22_D6.rom", "TVC22_D4.rom",
    "TVC22_D7.rom", "hbf.rom",      "proba.dsk",    "demo.cas",     "demo.crt",
};

}  // namespace

RunnerSession::RunnerSession(Roms roms) : roms_(roms) {
    if (roms == Roms::HandMade) {
        writeTestRomSet(scratch_.path());
    } else if (roms == Roms::FirmwareCopy) {
        // copy_file throws when a source is missing, which stops the construction at once.
        for (const char* name : kFirmwareFiles) {
            std::filesystem::copy_file(firmwareDirectory() / name, scratch_ / name);
        }
    }
}

std::filesystem::path RunnerSession::romDirectory() const {
    // Both other choices put their ROM files into the scratch directory.
    return roms_ == Roms::Firmware ? firmwareDirectory() : scratch_.path();
}

ProcessResult RunnerSession::run(const std::string& script,
                                 const std::vector<std::string>& options) const {
    std::vector<std::string> args{"--dir", romDirectory().string()};
    args.insert(args.end(), options.begin(), options.end());
    return runProgram(K8_RUNNER, args, script, scratch_.path());
}

}  // namespace k8::test
