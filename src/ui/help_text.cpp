#include "ui/help_text.h"

#include "kestrel8/build_config.h"

namespace k8::ui {

namespace {

constexpr const char* kEnglishIntro = R"(ENGLISH

The machine
The Videoton TV Computer (TVC) was a Hungarian home computer of the 1980s: a Zilog Z80 at 3.125 MHz, 64 KB of paged RAM, separate video RAM shown in 2, 4 or 16 colours through a 6845-type CRTC, a one-channel tone generator, a cassette interface, a cartridge slot and four expansion slots.

What this emulator does
- the 64 KB TVC model, the system ROM, the extension ROM and a plugged cartridge
- cycle-counted emulation of the Z80 instructions the TVC software needs (Patch / FULL Z80 switches on a complete Z80)
- the cursor interrupt of the video circuit (Patch / CRT IT)
- the one-channel sound circuit, played in 40 ms blocks
- at Slow speed the sound plays on without gaps, stretched to a lower pitch; at Fast speed it is muted
- the full keyboard, the built-in joystick and the RESET key (Reset menu)
- direct loading and saving of cassette files (.cas) and snapshots (.tvs)
- a built-in debugger (Options / Debug): machine state, logs, breakpoint, single step
)";

constexpr const char* kEnglishFloppy = R"(- the TVC64+ model and a partial HBF floppy interface with the disk image proba.dsk
)";

constexpr const char* kEnglishMiddle = R"(
What it does not do
- the CRTC is only partly emulated (start address and cursor interrupt)
- there is no clock stretching of video memory accesses
- the sound is a simple square wave and volume steps, not the real analogue output

Requirements
A desktop with a 32-bit (true-colour) display, a sound device for sound (without one the emulator runs silent) and the ROM files in the working directory.

Loading a game
Choose File / Load cas, click the file in the list and press Open (or double-click the file), then press Enter: the TVC starts the loaded program. File / Load Snap restores a whole machine; the name alap.tvs always restores the built-in machine at rest.

Keyboard
The keys follow the Hungarian PC layout by position. TVC keys without a PC counterpart:
  ESC = End           ALT = F5            joystick fire = F1
  [ = F6              ] = F7              < = F8
)";

constexpr const char* kEnglishF9 = "  \\ = F9\n";

constexpr const char* kEnglishEnd = R"(  @ = keypad /       * = keypad *        - = keypad -
  DEL = Backspace     joystick = cursor keys (or a gamepad's d-pad and south button)

Firmware
The emulator ships its own free firmware, written for this project: no original ROM image is included. To use your own ROM images, put TVC12_D4.rom, TVC12_D3.rom and TVC12_D7.rom)";

constexpr const char* kEnglishOwnRomsFull =
    " (and for the TVC64+ model TVC22_D6.rom, TVC22_D4.rom and TVC22_D7.rom, for the floppy "
    "interface hbf.rom)";

constexpr const char* kEnglishClosing = R"( in the working directory in place of the free files and choose Reset2.

Thanks to everyone who kept the TVC and its documents alive.

Versions
1.0   the 64 KB machine, sound, cassette and snapshot files, debugger
1.11b the floppy interface, the TVC64+ model, the full Z80 option
)";

constexpr const char* kHungarianIntro = R"(

MAGYARUL

A gép
A Videoton TV Computer (TVC) az 1980-as évek magyar otthoni számítógépe: Zilog Z80 processzor 3,125 MHz-en, 64 KB lapozható RAM, külön video-RAM 2, 4 vagy 16 színnel egy 6845-ös CRTC-vel, egycsatornás hanggenerátor, magnó-csatoló, cartridge-hely és négy bővítőhely.

Amit az emulátor tud
- a 64 KB-os TVC modell, a rendszer-ROM, a bővítő ROM és a bedugott cartridge
- ütemre pontos Z80 emuláció a TVC programjai által használt utasításokra (a Patch / FULL Z80 a teljes Z80-at kapcsolja be)
- a videoáramkör kurzor-megszakítása (Patch / CRT IT)
- az egycsatornás hangáramkör, 40 ms-os blokkokban lejátszva
- Slow sebességnél a hang szünet nélkül szól tovább, mélyebben; Fast sebességnél elnémul
- a teljes billentyűzet, a beépített botkormány és a RESET gomb (Reset menü)
- kazetta- (.cas) és pillanatkép-fájlok (.tvs) közvetlen betöltése és mentése
- beépített nyomkövető (Options / Debug): gépállapot, naplók, töréspont, léptetés
)";

constexpr const char* kHungarianFloppy = R"(- a TVC64+ modell és részben a HBF floppy-csatoló a proba.dsk lemezképpel
)";

constexpr const char* kHungarianMiddle = R"(
Amit nem tud
- a CRTC-nek csak egy része működik (kezdőcím és kurzor-megszakítás)
- a video-RAM elérésekor nincs órajel-nyújtás
- a hang egyszerű négyszögjel és hangerő-lépcsők, nem az igazi analóg kimenet

Követelmények
32 bites (true color) kijelző, a hanghoz hangeszköz (anélkül az emulátor hang nélkül fut), és a ROM-fájlok a munkakönyvtárban.

Játék betöltése
File / Load cas, a listában kattints a fájlra és nyomd meg az Open gombot (vagy kattints kétszer a fájlra), majd nyomj Entert: a TVC elindítja a betöltött programot. A File / Load Snap egy egész gépállapotot tölt vissza; az alap.tvs név mindig a beépített alapállapotot adja.

Billentyűzet
A billentyűk a magyar PC-kiosztás helyét követik. A PC-n nem található TVC billentyűk:
  ESC = End           ALT = F5            botkormány tűz = F1
  [ = F6              ] = F7              < = F8
)";

constexpr const char* kHungarianF9 = "  \\ = F9\n";

constexpr const char* kHungarianEnd = R"(  @ = számbillentyűzet /   * = számbillentyűzet *   - = számbillentyűzet -
  DEL = Backspace     botkormány = kurzorbillentyűk (vagy egy játékvezérlő irányai és alsó gombja)

Firmware
Az emulátor saját, szabad firmware-rel érkezik: eredeti ROM-kép nincs benne. Saját ROM-képekhez tedd a TVC12_D4.rom, TVC12_D3.rom és TVC12_D7.rom fájlt)";

constexpr const char* kHungarianOwnRomsFull =
    " (a TVC64+ modellhez a TVC22_D6.rom, TVC22_D4.rom és TVC22_D7.rom, a floppy-csatolóhoz a "
    "hbf.rom fájlt)";

constexpr const char* kHungarianClosing = R"( a munkakönyvtárba a szabad fájlok helyére, és válaszd a Reset2 menüt.

Köszönet mindenkinek, aki életben tartotta a TVC-t és a leírásait.

Változatok
1.0   a 64 KB-os gép, hang, kazetta- és pillanatkép-fájlok, nyomkövető
1.11b floppy-csatoló, TVC64+ modell, teljes Z80
)";

}  // namespace

const char* helpTitle() {
    if constexpr (kFullBuild) {
        return "KESTREL8  V.1.11b";
    } else {
        return "KESTREL8  V.1.0";
    }
}

std::string helpText() {
    std::string text = kEnglishIntro;
    if constexpr (kFullBuild) {
        text += kEnglishFloppy;
    }
    text += kEnglishMiddle;
    if constexpr (kFullBuild) {
        text += kEnglishF9;
    }
    text += kEnglishEnd;
    if constexpr (kFullBuild) {
        text += kEnglishOwnRomsFull;
    }
    text += kEnglishClosing;
    text += kHungarianIntro;
    if constexpr (kFullBuild) {
        text += kHungarianFloppy;
    }
    text += kHungarianMiddle;
    if constexpr (kFullBuild) {
        text += kHungarianF9;
    }
    text += kHungarianEnd;
    if constexpr (kFullBuild) {
        text += kHungarianOwnRomsFull;
    }
    text += kHungarianClosing;
    return text;
}

}  // namespace k8::ui
