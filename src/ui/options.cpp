/*
 * Supplies the option and speed menus with their items and turns a speed command into a change of
 * the settings. The option table is cut down to the current build at compile time, and its items
 * point at the bool members of Settings they stand for. Speed is a single value, so its marks are
 * not stored: speedMarked() derives them, and applySpeedCommand() asks it whether a command
 * switches a speed on or off.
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
    OptionRow{{"Options", "TVC64+", &Settings::tvc64Plus, false}, true},
    OptionRow{{"Patch", "CRT IT", &Settings::crtIt, false}, false},
    OptionRow{{"Patch", "NOHALT ", &Settings::noHalt, false}, false},
    OptionRow{{"Patch", "NOBEEP", &Settings::noBeep, true}, false},
    OptionRow{{"Patch", "NOSOUNDIT", &Settings::noSoundIt, true}, false},
    OptionRow{{"Patch", "FULL Z80", &Settings::fullZ80, false}, false},
};

constexpr bool inThisBuild(const OptionRow& row) {
    return kFullBuild || !row.fullOnly;
}

// The count and the copying use the same test, so the array has exactly as many places as rows are
// copied: all 10 in the full build, 8 in the small one.
constexpr auto kOptionItems = [] {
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
    SpeedMenuItem{SpeedItem::Pause, "Pause"},
    SpeedMenuItem{SpeedItem::Slow, "Slow"},
    SpeedMenuItem{SpeedItem::Normal, "Normal"},
    SpeedMenuItem{SpeedItem::Fast, "Fast"},
};

}  // namespace

std::span<const OptionItem> optionItems() {
    return kOptionItems;
}

std::span<const SpeedMenuItem> speedItems() {
    return kSpeedItems;
}

bool speedMarked(Speed speed, SpeedItem item) {
    switch (item) {
        case SpeedItem::Pause: return speed == Speed::Paused;
        case SpeedItem::Slow: return speed == Speed::Slow;
        // A paused machine shows two marks, Pause and Normal, while Speed::Unmarked matches no
        // case and shows none.
        case SpeedItem::Normal: return speed == Speed::Normal || speed == Speed::Paused;
        case SpeedItem::Fast: return speed == Speed::Fast;
    }
    return false;
}

// A marked item is switched off, an unmarked one on. Leaving Pause gives Normal, whatever ran
// before it: Slow, Pause, Pause ends at Normal. Choosing Normal while paused gives Unmarked,
// because Normal counts as marked then.
void applySpeedCommand(Settings& settings, SpeedItem item) {
    const bool before = speedMarked(settings.speed, item);
    switch (item) {
        case SpeedItem::Pause: settings.speed = before ? Speed::Normal : Speed::Paused; return;
        case SpeedItem::Slow: settings.speed = before ? Speed::Unmarked : Speed::Slow; return;
        case SpeedItem::Normal: settings.speed = before ? Speed::Unmarked : Speed::Normal; return;
        case SpeedItem::Fast: settings.speed = before ? Speed::Unmarked : Speed::Fast; return;
    }
}

}  // namespace k8::ui
