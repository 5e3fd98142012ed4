/*
 * Connects a WAV writer to the runner: the file is opened first, blocks are appended as they play,
 * and the end hook completes it.
 */
#include "wav_sink.h"

#include <memory>
#include <ostream>

#include "wav_writer.h"

namespace k8::runner {

bool openWavSink(Runner& runner, const std::string& path) {
    auto writer = std::make_shared<WavWriter>();
    if (!writer->open(path)) {
        if (runner.err != nullptr) {
            *runner.err << "cannot write " << path << ": " << writer->failure() << "\n";
        }
        return false;
    }
    // Both closures share ownership of the writer, which keeps it alive after this function
    // returns.
    runner.playWave = [writer](Runner&, const uint8_t* samples, int count) {
        writer->append(samples, count);
    };
    runner.atEnd.push_back([writer, path](Runner&) {
        if (!writer->finish()) {
            return scriptError("cannot write " + path + ": " + writer->failure());
        }
        return ok();
    });
    return true;
}

}  // namespace k8::runner
