/*
 * Holds the tables behind the check-mark menus and carries out a speed command. Each option row
 * says whether it belongs to the full program only, and at compile time the rows that fit this
 * build are copied into an array that optionItems() exposes. The speed rows serve twice:
 * speedItems() hands them to the menu, and applySpeedCommand() walks them to find the chosen mark
 * and clear the others.
 */
#include "ui/options.h"

#include <algorithm>
#include <array>

namespace k8::ui {

namespace {

struct OptionRow {
    OptionItem item;
    bool fullOnly;  // the small program's Options menu has no Floppy and no TVC64+
};

constexpr std::array kOptionRows = {
    OptionRow{{"Options", "Screen BW", &Settings::screenBW, false}, false},
    OptionRow{{"Options", "Sound", &Settings::sound, false}, false},
    OptionRow{{"Options", "Debug", &Settings::debug, false}, false},
    OptionRow{{"Options", "Floppy", &Settings::floppy, false}, true},
    OptionRow{{"Options", "TVC64+", &Settings::tvc64plus, false}, true},
    OptionRow{{"Patch", "CRT IT", &Settings::crtIt, false}, false},
    OptionRow{{"Patch", "NOHALT ", &Settings::nohalt, false}, false},
    OptionRow{{"Patch", "NOBEEP", &Settings::nobeep, true}, false},
    OptionRow{{"Patch", "NOSOUNDIT", &Settings::nosoundit, true}, false},
    OptionRow{{"Patch", "FULL Z80", &Settings::fullZ80, false}, false},
};

constexpr bool inThisBuild(const OptionRow& row) {
    return kFullBuild || !row.fullOnly;
}

constexpr auto kOptionItems = [] {
    // An array's size must be a constant, so the rows are counted first and copied second. Both
    // passes ask inThisBuild, so k ends exactly at count: of the ten rows two are fullOnly, which
    // leaves eight in the small build.
    constexpr auto count = std::count_if(kOptionRows.begin(), kOptionRows.end(), inThisBuild);
    std::array<OptionItem, count> items{};
    std::size_t k = 0;
    for (const OptionRow& row : kOptionRows) {
        if (inThisBuild(row)) {
            items[k++] = row.item;
        }
    }
    return items;
}();

constexpr std::array kSpeedItems = {
    SpeedMenuItem{SpeedItem::Pause, "Pause", &Settings::pause},
    SpeedMenuItem{SpeedItem::Slow, "Slow", &Settings::slow},
    SpeedMenuItem{SpeedItem::Normal, "Normal", &Settings::normal},
    SpeedMenuItem{SpeedItem::Fast, "Fast", &Settings::fast},
};

}  // namespace

std::span<const OptionItem> optionItems() {
    return kOptionItems;
}

std::span<const SpeedMenuItem> speedItems() {
    return kSpeedItems;
}

void applySpeedCommand(Settings& settings, SpeedItem item) {
    // Each SpeedItem needs a row in kSpeedItems: without one this stays null, and it is
    // dereferenced below.
    bool Settings::*chosen = nullptr;
    for (const SpeedMenuItem& entry : kSpeedItems) {
        if (entry.item == item) {
            chosen = entry.mark;
        }
    }
    // Read before the loop clears it; otherwise choosing Fast while Fast is on would turn it on
    // again instead of off.
    const bool before = settings.*chosen;
    for (const SpeedMenuItem& entry : kSpeedItems) {
        settings.*entry.mark = false;
    }
    settings.*chosen = !before;
    if (item == SpeedItem::Pause) {
        settings.normal = true;
    }
}

}  // namespace k8::ui
