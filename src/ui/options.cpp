#include "ui/options.h"

#include <array>

namespace k8::ui {

namespace {

constexpr std::array kFullOptionItems = {
    OptionItem{"Options", "Screen BW", &Settings::screenBW, false},
    OptionItem{"Options", "Sound", &Settings::sound, false},
    OptionItem{"Options", "Debug", &Settings::debug, false},
    OptionItem{"Options", "Floppy", &Settings::floppy, false},
    OptionItem{"Options", "TVC64+", &Settings::tvc64plus, false},
    OptionItem{"Patch", "CRT IT", &Settings::crtIt, false},
    OptionItem{"Patch", "NOHALT ", &Settings::nohalt, false},
    OptionItem{"Patch", "NOBEEP", &Settings::nobeep, true},
    OptionItem{"Patch", "NOSOUNDIT", &Settings::nosoundit, true},
    OptionItem{"Patch", "FULL Z80", &Settings::fullZ80, false},
};

constexpr std::array kSmallOptionItems = {
    OptionItem{"Options", "Screen BW", &Settings::screenBW, false},
    OptionItem{"Options", "Sound", &Settings::sound, false},
    OptionItem{"Options", "Debug", &Settings::debug, false},
    OptionItem{"Patch", "CRT IT", &Settings::crtIt, false},
    OptionItem{"Patch", "NOHALT ", &Settings::nohalt, false},
    OptionItem{"Patch", "NOBEEP", &Settings::nobeep, true},
    OptionItem{"Patch", "NOSOUNDIT", &Settings::nosoundit, true},
    OptionItem{"Patch", "FULL Z80", &Settings::fullZ80, false},
};

constexpr std::array kSpeedItems = {
    SpeedMenuItem{SpeedItem::Pause, "Pause", &Settings::pause},
    SpeedMenuItem{SpeedItem::Slow, "Slow", &Settings::slow},
    SpeedMenuItem{SpeedItem::Normal, "Normal", &Settings::normal},
    SpeedMenuItem{SpeedItem::Fast, "Fast", &Settings::fast},
};

}  // namespace

std::span<const OptionItem> optionItems() {
    if constexpr (kFullBuild) {
        return kFullOptionItems;
    } else {
        return kSmallOptionItems;
    }
}

std::span<const SpeedMenuItem> speedItems() {
    return kSpeedItems;
}

void applySpeedCommand(Settings& settings, SpeedItem item) {
    bool Settings::*chosen = nullptr;
    for (const SpeedMenuItem& entry : kSpeedItems) {
        if (entry.item == item) {
            chosen = entry.mark;
        }
    }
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
