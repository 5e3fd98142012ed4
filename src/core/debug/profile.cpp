/*
 * Turns the per-address counters of a profile into a text report. One pass over the addresses in
 * rising order makes a row for each address that ran and adds the same counts to the label that
 * owns it. Both lists are then sorted by T-states and printed with their share of the total.
 * startProfile must run before recordProfile, because it gives the counter arrays their 65536
 * entries.
 */
#include "core/debug/profile.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/debug/disassembler.h"

namespace k8 {

namespace {

struct Row {
    std::string name;
    int64_t instructions = 0;
    int64_t tStates = 0;
};

std::string share(int64_t part, int64_t whole) {
    char text[16];
    // The test avoids dividing by zero when no T-states were counted; 1 of 3 gives 33.33%.
    std::snprintf(text, sizeof text, "%.2f%%", whole == 0 ? 0.0 : 100.0 * part / whole);
    return text;
}

// Most T-states first; equal ones in the order they came.
void sortHottestFirst(std::vector<Row>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& x, const Row& y) { return x.tStates > y.tStates; });
}

void appendRows(std::string& text, const std::vector<Row>& rows, int64_t total, std::size_t lines) {
    const std::size_t shown = lines == 0 ? rows.size() : std::min(lines, rows.size());
    for (std::size_t k = 0; k < shown; ++k) {
        text += rows[k].name + " " + std::to_string(rows[k].instructions) + " " +
                std::to_string(rows[k].tStates) + " " + share(rows[k].tStates, total) + "\n";
    }
}

}  // namespace

void startProfile(Profile& profile, std::string path) {
    profile.instructions.assign(0x10000, 0);
    profile.tStates.assign(0x10000, 0);
    profile.path = std::move(path);
    profile.on = true;
}

std::string profileText(const Profile& profile, const SymbolTable& symbols, std::size_t lines) {
    std::vector<Row> byAddress;
    std::map<std::string, Row> byLabel;
    int64_t instructions = 0;
    int64_t tStates = 0;
    std::string owner = "-";
    for (int32_t address = 0; address < static_cast<int32_t>(profile.instructions.size());
         ++address) {
        // Looked up before the skip below, so a label whose own address never ran still takes over
        // the addresses after it.
        const std::string label = labelAt(symbols, address);
        if (!label.empty()) {
            owner = label;
        }
        if (profile.instructions[address] == 0) {
            continue;
        }
        const int64_t count = profile.instructions[address];
        const int64_t spent = profile.tStates[address];
        instructions += count;
        tStates += spent;
        // This name ends at labelNear's reach, while the owner lasts until the next label: code
        // 300 bytes past `loop` shows "-" here but counts under `loop`.
        const std::string near = labelNear(symbols, address);
        byAddress.push_back(
            {hexWordText(address) + " " + (near.empty() ? "-" : near), count, spent});
        Row& row = byLabel[owner];
        row.name = owner;
        row.instructions += count;
        row.tStates += spent;
    }
    std::vector<Row> labels;
    // The map gives the names in order, so labels with equal T-states stay in name order through
    // the stable sort.
    for (auto& [name, row] : byLabel) {
        labels.push_back(row);
    }
    sortHottestFirst(byAddress);
    sortHottestFirst(labels);
    std::string text = "# KESTREL8 profile 1\n# instructions " + std::to_string(instructions) +
                       " t-states " + std::to_string(tStates) + "\n";
    text += "# address ADDRESS LABEL INSTRUCTIONS T-STATES PERCENT\n";
    // The share is taken of the whole run, so the percentages do not change when `lines` cuts the
    // list.
    appendRows(text, byAddress, tStates, lines);
    text += "# label LABEL INSTRUCTIONS T-STATES PERCENT\n";
    appendRows(text, labels, tStates, lines);
    return text;
}

}  // namespace k8
