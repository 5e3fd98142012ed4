// Numbers in a script are 64-bit at most: a longer one is a script error, never an overflow
// (which the sanitizer build stops at). The runner's `set` reaches the emulation loop's counters
// directly, so it must refuse values the machine itself can never hold: a frame counter or frame
// period near the top of the 32-bit range makes the next instruction's count overflow. The
// machine's own largest frame period is 17 x 0xFFFF (the CRTC cursor address R14:R15 at its top),
// and the counter never passes the period by more than one instruction.

#include <gtest/gtest.h>

#include "support/runner_session.h"

namespace k8 {
namespace {

struct LimitCase {
    const char* assignment;
    bool accepted;
};

using RunnerLimits = test::RunnerTest;

TEST_F(RunnerLimits, LoopCountersOnlyTakeValuesTheMachineCanHold) {
    const LimitCase cases[] = {
        {"frameperiod=1114095", true},
        {"framecounter=1114095", true},
        {"framecounter=2147483647", false},
        {"frameperiod=2147483647", false},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.assignment);
        const test::ProcessResult result =
            run(std::string("set ") + c.assignment + "\nstep 3\nprint framecounter\n");
        if (c.accepted) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
        } else {
            EXPECT_EQ(result.exitCode, 2) << result.out;
            EXPECT_NE(result.err.find(std::string("cannot set '") + c.assignment + "'"),
                      std::string::npos)
                << result.err;
        }
    }
}

TEST_F(RunnerLimits, NumbersBeyondSixtyFourBitsAreScriptErrors) {
    for (const char* number : {"0xFFFFFFFFFFFFFFFF", "0x8000000000000000", "-0x8000000000000000",
                               "0xD666666666666663", "99999999999999999999"}) {
        SCOPED_TRACE(number);
        const test::ProcessResult result = run(std::string("poke 0x100 ") + number + "\nprint a\n");
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_EQ(result.out, "") << "the script ends at the bad number";
    }
}

}  // namespace
}  // namespace k8
