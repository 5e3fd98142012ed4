// The machine state's layout that session files carry: every byte of the state that is no
// padding belongs to one listed field, and the layout is the one the committed recordings were
// written with. A change of MachineState that moves, resizes or adds a field fails here (an
// unlisted new field already fails to build, core/session/state_layout.cpp): the committed
// recordings of tests/fixtures/sessions then no longer play and must be made again.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/machine_state.h"
#include "core/session/state_layout.h"

namespace k8 {
namespace {

TEST(StateLayout, ListsEveryFieldOnceInTheOrderOfTheBytes) {
    std::set<std::string> names;
    uint32_t end = 0;
    std::size_t listed = 0;
    for (const StateField& field : stateLayout()) {
        EXPECT_TRUE(names.insert(field.name).second) << field.name << " twice";
        EXPECT_GE(field.offset, end) << field.name << " overlaps the field before";
        EXPECT_GT(field.size, 0u) << field.name;
        end = field.offset + field.size;
        listed += field.size;
    }
    EXPECT_LE(end, sizeof(MachineState));
    // What is not listed is padding: a few bytes between cells of different widths.
    EXPECT_LT(sizeof(MachineState) - listed, 64u);
}

TEST(StateLayout, IsTheLayoutOfTheCommittedRecordings) {
    const uint32_t committed = kFullBuild ? 1447563590u : 2488556986u;
    EXPECT_EQ(stateLayoutCheck(), committed)
        << "MachineState's layout changed: old recordings are refused from now on. Make the "
           "recordings of tests/fixtures/sessions again (its README) and put the new check here.";
}

}  // namespace
}  // namespace k8
