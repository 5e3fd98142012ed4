#pragma once
// The option state of the menus: which check-mark items the Options and Patch menus hold in this
// build, and the rules their commands follow. The marks live in Machine::settings, where the core
// reads them; the menus only show them.

#include <span>

#include "core/machine.h"

namespace k8::ui {

// A check-mark item of the Options or Patch menu.
struct OptionItem {
    const char* menu;      // "Options" or "Patch"
    const char* caption;   // exactly as the menu shows it
    bool Settings::*mark;  // the setting the mark stands for
    bool hidden;           // in the menu but not shown
};

// The items of both menus in menu order; the small build's Options menu has only "Screen BW",
// "Sound" and "Debug".
std::span<const OptionItem> optionItems();

// An option command sets its mark to the opposite of what it was.
inline void toggleOption(Settings& settings, bool Settings::*mark) {
    settings.*mark = !(settings.*mark);
}

enum class SpeedItem { Pause, Slow, Normal, Fast };

struct SpeedMenuItem {
    SpeedItem item;
    const char* caption;
};
std::span<const SpeedMenuItem> speedItems();

// Whether the Speed menu marks `item` while the speed is `speed`: Pause shows with Normal.
bool speedMarked(Speed speed, SpeedItem item);

// The speed rule. With x the chosen item's own mark before the command: "Pause" gives
// Pause = not x and Normal on; every other item gives itself not x and the rest off. So choosing
// an item that is already on leaves no speed mark at all (unslept pacing to the Normal period).
void applySpeedCommand(Settings& settings, SpeedItem item);

}  // namespace k8::ui
