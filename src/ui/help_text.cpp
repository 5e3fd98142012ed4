/*
 * Builds the help as one string by appending fixed pieces in a set order: the whole English text,
 * then the same sections in Hungarian. What differs between the full and the small program sits in
 * constants of its own, and kFullBuild picks among them at compile time. Some pieces start or stop
 * in the middle of a line or sentence, so the spaces, full stops and line breaks at their edges
 * belong to the joins that helpText() makes. Once the text is whole, a single pass puts the
 * program's name in place of each {program} mark. Nothing is kept between calls.
 */
#include "ui/help_text.h"

#include "kestrel8/build_config.h"

namespace k8::ui {

namespace {

// Opens the whole text, so it starts with its heading and no blank line. It ends in a bullet and
// one line break, which lets the debugger line that follows continue the same list; a blank line
// at the end would split the list in two.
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
- direct loading and saving of cassette files (.cas) and snapshots (.tvs), and cartridges (.crt)
- going back in time: hold Page Up (or tick Speed / Rewind) and the machine steps back, up to its last minute; let go and it runs on from there
- session recordings: File / Record session... writes every key, option, reset and load to NAME.k8r, File / Play session... plays one back exactly (a key outside the TVC keyboard or a click ends the replay); a recording that cannot be written when it stops is kept, and a box asks for another file
)";

// The text starts right after the opening bracket, because in a raw string a line break there
// would become part of the text and leave an empty line in the middle of the list.
constexpr const char* kEnglishDebuggerFull =
    R"(- a built-in debugger (Options / Debug): machine state, logs, breakpoint, single step
)";

// Stands in for kEnglishDebuggerFull and is not added to it: both are the debugger bullet of the
// same list, so helpText() appends one or the other.
constexpr const char* kEnglishDebuggerSmall =
    R"(- a built-in debugger (Options / Debug): machine state, sound and the message log
)";

// One more bullet of the same list, with its own line break, so the small program can leave it out
// without a gap.
constexpr const char* kEnglishFloppy =
    R"(- the TVC64+ model and a partial HBF floppy interface with the disk image proba.dsk
)";

// The line break after the opening bracket is part of the text: the list before has already ended
// its line, so this gives the blank line above the heading. The end has a single line break, so
// the default-snapshot sentence follows directly under the Load Snap paragraph.
constexpr const char* kEnglishMiddle = R"(
What it does not do
- the CRTC is only partly emulated (start address and cursor interrupt)
- there is no clock stretching of video memory accesses
- the sound is a simple square wave and volume steps, not the real analogue output

Requirements
A desktop with a 32-bit (true-colour) display, a sound device for sound (without one the emulator runs silent) and the ROM files in the working directory.

Loading a game
Choose File / Load cas, click the file in the list and press Open (or double-click the file, or choose it with the cursor keys and press Enter). With the free firmware type RUN and press Enter: it starts the loaded program; with the original ROM images press Enter. File / Load CRT plugs a cartridge, which starts at the next Reset2.
File / Load Snap restores a whole machine. The name alap.tvs stands for the machine at rest: choosing it makes that machine anew (a cold start with the ROM files of the working directory, run for two seconds), writes it into alap.tvs in the working directory and restores it.
)";

// For the program whose list shows alap.tvs only after the user has saved a file of that name. Any
// snapshot will do, since choosing the name makes the machine at rest anew and writes it over the
// file, as kEnglishMiddle says.
constexpr const char* kEnglishDefaultSnapshotFull =
    R"(The file panel lists only the files that are there, so alap.tvs appears in the list once a file of that name exists: save any snapshot once with File / Save Snap under the name alap; from then on choosing alap.tvs always restores the machine at rest.
)";

// The counterpart for the program in which a Load cas already leaves alap.tvs behind, so no save
// by hand is described. It ends in one line break like the other, so kEnglishDesktop can follow
// either.
constexpr const char* kEnglishDefaultSnapshotSmall =
    R"(File / Load cas restores the machine at rest first, so alap.tvs appears in the Load Snap list after the first Load cas.
)";

// Holds the three English {program} marks: the command line, --version and the settings file. They
// need this exact spelling, braces included, or helpText() leaves them in the text. The figures
// are plain words that nothing here ties to the code they describe, so a changed limit or size has
// to be repeated here and in kHungarianDesktop. The screenshot's 576 × 544, for example, is a
// picture of 512 × 480 with 32 pixels added on each side.
constexpr const char* kEnglishDesktop = R"(
Files from anywhere
{program} [--scale N] [--fullscreen] [FILE] starts with the window at N times its size (1 to 4, for this run only, and at most what fits the screen), in full screen (for this run only), and loads FILE (a .cas, .tvs or .crt file in any directory) after the start as the file panel would; a cartridge starts at once; a session recording (.k8r) plays. Dropping a media file on the window does the same, and File / Recent lists the last eight files loaded (a file that has gone is said in a box and taken off the list). A cartridge from another directory is read from there at every Reset2. A message over the picture names the plugged cartridge for a few seconds; the title bar shows only the speed. {program} --version prints the release. The file panel itself shows the working directory only and takes plain file names.

View menu
Scale 1× to 4× shows the whole window at 1 to 4 times its size, every TVC pixel a sharp square; a scale whose window would not fit the screen is not offered (the item says so). Full screen (F11) puts the window in the window manager's full-screen state and shows the picture with its border at the largest whole scale that fits, centred on black; Escape or F11 leaves it. Screenshot (F12) writes the picture in a 32-pixel frame of the border colour (576 × 544 pixels, the runner's screenshot with border) as a PNG file named after the date and time into the working directory; a message over the picture shows its name for a few seconds. A small mark in the picture's corner says REC while a session is recorded, PLAY while one plays back and REWIND while the machine steps back; the messages and marks are never in a screenshot. Volume sets the loudness of the sound output from 0 to 100 % and Mute silences it; the emulated machine does not notice either.

Keys of the emulator
  Pause = Speed / Pause      F10 = the menus (the cursor keys and Enter choose)
  F11 = Full screen          F12 = Screenshot
  F2 = File / Paste text
The PC's Alt key is no TVC key (the TVC's ALT is F5), so Alt with a letter reaches the TVC as the letter: the menus open with F10. After every menu command, and after a menu is closed in any way, the keys go to the TVC again. The keys also reach the TVC while the file panel or the help is open; click the panel's name box to type a name there (Enter then saves, Escape cancels). Escape closes an open panel.

Remembered settings
The scale, full screen, the volume, the Recent list and the keyboard mode are kept between runs (in ~/.config/kestrel8/{program}.conf); --scale and --fullscreen are not. The windows are not kept where they were: the main window opens centred on the screen, the debug and monitor windows beside it. The options of the menus start as they always do. A link there to a file of yours is written through; anything there but a regular file is left alone, and a settings file that cannot be written (a full disk) is kept as it was, with a line on stderr. Closing the window, SIGTERM and SIGINT all end the program alike: a session being recorded is written, and the settings are saved.

Kept on purpose
A few things differ from the original program on purpose. The error of a missing ROM file reads "Rom File error: " with the file's name, and on standard error it also says where the program looked and where the free ROM set lies (build/bin after a build, share/kestrel8 after an install). A cartridge file that has gone at a Reset2 is unplugged with a box instead of ending the program. A cold start clears a forced interrupt. A cassette save keeps the tail of an older, longer file only up to the longest file a load takes. The sound is streamed: at Slow speed it is stretched to a lower pitch, at Fast speed muted. Page Up (rewind) and F2 (paste) are keys the TVC's matrix does not use. A box that a program raises thousands of times is shown once; how often it came goes to standard error.
)";

// Stops inside a sentence, right after the underscore, because either the F9 characters or the
// closing full stop comes next. A closing bracket directly followed by a double quote would end
// the raw string early, so the character list must keep those two apart. The sentence about F9
// further up goes into both programs and therefore carries its own "full program only".
constexpr const char* kEnglishKeyboard = R"(
Keyboard
Options / Keyboard chooses how the PC's keys become TVC keys; the choice is kept between runs.
  By label (the first choice): a key that types a digit or a punctuation mark (with Shift or AltGr as held) presses the TVC key that gives that character, with the TVC's Shift put as the character needs it while the key is held, so the TVC types what the PC's key shows, whatever the layout is (US, UK, German, French...). A letter key gives the TVC key of the letter printed on it, with the Shift as held, so games see held keys and Shift. Keys without a character (Shift, Ctrl, Enter, the cursor keys...) and characters the TVC has no key for go by place: a key whose Hungarian place holds a letter or digit that sits elsewhere here takes the place of that other key (on a US layout the key left of 1 gives the TVC key of the Hungarian layout's ö, whose place the 0 has taken). On the Hungarian layout, where places and labels agree, every key goes by its place as before (its AltGr characters and - give the TVC key of their place; the TVC's - is keypad -).
  The TVC has no key for $ & ; ` and the accented letters; \ and | are on F9 (full program only).
  Hungarian positions: every key by its place on the Hungarian PC layout, whatever the PC's layout: for a Hungarian keyboard, or for games played by position.
  Typing: each character the PC types, with Shift or AltGr too, goes to the TVC key that gives it, with or without the TVC's Shift, so text and programs can be typed as printed on the PC's keys; the PC's Shift and Caps Lock reach the TVC only through the characters. Keys without a character (Enter, Backspace, the cursor and function keys, Ctrl) and keys held with Ctrl work as in By label.
The characters of the Typing mode are those of the free firmware's keys: capitals without Shift and small letters with it, the digits, the space and ' " + ! % / = ( ) # * ^ @ ~ [ { ] } < > , ? . : - _)";

constexpr const char* kEnglishTypingF9 = " \\ |";

// Begins with the full stop that closes the character list in both programs, so the pieces before
// it must not bring one. The paste times add up: 80 ms held and 80 ms let go make 160 ms for a
// character, so 100 characters take about 16 seconds of the machine's time. The last line is a
// complete row of the key table, after which the F9 row can slot in.
constexpr const char* kEnglishTypingEnd =
    R"(. Other characters ($ & ; ` and the accented letters) type nothing. With original ROM images the TVC's keys carry Hungarian labels, and some of them give other characters.
File / Paste text (F2) types the clipboard's text into the TVC with these characters, key by key, each held for 80 ms of the machine's time and let go for as long, alike at every speed; a line break is Enter, and a box says how many characters had no TVC key. A text pasted while another is still being typed comes after it, and a message over the picture says so. Escape, File / Cancel paste (the item after Paste text) and Reset2 stop the typing.
TVC keys without a PC counterpart:
  ESC = End           ALT = F5            joystick fire = F1
  [ = F6              ] = F7              < = F8
)";

// A whole table row with the two-space indent of its neighbours and its own line break, so the
// table stays unbroken with or without it.
constexpr const char* kEnglishF9 = "  \\ = F9\n";

// The two spaces after the opening bracket are the indent of a table row. The text stops after the
// last ROM name with neither space nor full stop, because the sentence goes on in
// kEnglishOwnRomsFull or straight in kEnglishClosing.
constexpr const char* kEnglishEnd = R"(  @ = keypad /       * = keypad *        - = keypad -
  DEL = Backspace     joystick = cursor keys (or a gamepad's d-pad and south button)

Firmware
The emulator ships its own free firmware, written for this project: no original ROM image is included. To use your own ROM images, put TVC12_D4.rom, TVC12_D3.rom and TVC12_D7.rom)";

// An insert in brackets within a running sentence. It starts with a space and ends without one,
// since kEnglishClosing brings its own. The two literals are joined as they stand, so the space
// after "floppy" is what parts it from "interface".
constexpr const char* kEnglishOwnRomsFull =
    " (and for the TVC64+ model TVC22_D6.rom, TVC22_D4.rom and TVC22_D7.rom, for the floppy "
    "interface hbf.rom)";

// The leading space finishes the sentence about the ROM files, whether a ROM name or the bracket
// of the insert stands before it. The end is the 1.0 row of the version list with its line break,
// so a further row can be appended.
constexpr const char* kEnglishClosing =
    R"( in the working directory in place of the free files and choose Reset2.

Thanks to everyone who kept the TVC and its documents alive.

Versions
1.0   the 64 KB machine, sound, cassette and snapshot files, debugger
)";

// The number here is the one helpTitle() shows for the full program. A new version has to be
// entered in the title and in the version lists of both languages, as they are separate literals.
constexpr const char* kEnglishVersionFull =
    R"(1.11b the floppy interface, the TVC64+ model, the full Z80 option
)";

// Two line breaks come before the heading; with the one that ends the English version list they
// leave two empty lines between the languages. Accented letters take more than one byte in UTF-8,
// so sizes and offsets in the joined text count bytes and not letters.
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
- kazetta- (.cas) és pillanatkép-fájlok (.tvs) közvetlen betöltése és mentése, cartridge-fájlok (.crt) betöltése
- visszatekerés: a Page Up nyomva tartására (vagy a Speed / Rewind bekapcsolására) a gép visszalép az időben, legfeljebb az utolsó percéig; elengedve onnan fut tovább
- munkamenet-felvétel: a File / Record session... minden billentyűt, beállítást, resetet és betöltést a NÉV.k8r fájlba ír, a File / Play session... pontosan visszajátssza (a TVC billentyűzetén kívüli billentyű vagy egy kattintás leállítja); ha a felvétel leállításkor nem írható ki, megmarad, és egy ablak másik fájlt kér
)";

// The Hungarian pieces match the English ones one for one and have the same kind of edges. A
// section that is split, moved or made build-dependent in one language needs the same change in
// the other, both in the constants and in helpText().
constexpr const char* kHungarianDebuggerFull =
    R"(- beépített nyomkövető (Options / Debug): gépállapot, naplók, töréspont, léptetés
)";

constexpr const char* kHungarianDebuggerSmall =
    R"(- beépített nyomkövető (Options / Debug): gépállapot, hang és az üzenetnapló
)";

constexpr const char* kHungarianFloppy =
    R"(- a TVC64+ modell és részben a HBF floppy-csatoló a proba.dsk lemezképpel
)";

// Starts with a line break for the blank line above its heading. The list before it may end in the
// floppy bullet or in the small program's debugger bullet, and both close with a single line
// break, so the gap is the same.
constexpr const char* kHungarianMiddle = R"(
Amit nem tud
- a CRTC-nek csak egy része működik (kezdőcím és kurzor-megszakítás)
- a video-RAM elérésekor nincs órajel-nyújtás
- a hang egyszerű négyszögjel és hangerő-lépcsők, nem az igazi analóg kimenet

Követelmények
32 bites (true color) kijelző, a hanghoz hangeszköz (anélkül az emulátor hang nélkül fut), és a ROM-fájlok a munkakönyvtárban.

Játék betöltése
File / Load cas, a listában kattints a fájlra és nyomd meg az Open gombot (vagy kattints kétszer a fájlra, vagy válaszd ki a kurzorbillentyűkkel és nyomj Entert). A szabad firmware-rel írd be: RUN, és nyomj Entert: elindul a betöltött program; az eredeti ROM-képekkel elég az Enter. A File / Load CRT bedug egy cartridge-et, amely a következő Reset2 után indul.
A File / Load Snap egy egész gépállapotot tölt vissza. Az alap.tvs név a nyugalmi gépet jelenti: kiválasztásakor az emulátor újra elkészíti (hidegindítás a munkakönyvtár ROM-fájljaival, két másodperc futás), a munkakönyvtár alap.tvs fájljába írja és visszatölti.
)";

// Menu items and the name alap.tvs stay untranslated, here as in the other Hungarian pieces, so
// the two languages name the same commands and the same file.
constexpr const char* kHungarianDefaultSnapshotFull =
    R"(A fájlpanel csak a meglévő fájlokat mutatja, így az alap.tvs akkor jelenik meg a listában, ha már van ilyen nevű fájl: ments egyszer bármilyen pillanatképet a File / Save Snap paranccsal alap néven; ettől kezdve az alap.tvs kiválasztása mindig a nyugalmi gépet adja vissza.
)";

constexpr const char* kHungarianDefaultSnapshotSmall =
    R"(A File / Load cas előbb a nyugalmi gépet tölti vissza, így az első Load cas után az alap.tvs megjelenik a Load Snap listájában.
)";

// Carries three {program} marks of its own. Before --version the mark follows the article "A",
// which fits both program names because they start with a consonant; a name starting with a vowel
// would need "Az".
constexpr const char* kHungarianDesktop = R"(
Fájlok bárhonnan
{program} [--scale N] [--fullscreen] [FÁJL]: az ablak N-szeres méretben (1-től 4-ig, csak erre a futásra, és legfeljebb amekkora a képernyőre fér), teljes képernyőn (csak erre a futásra) indul, és indulás után betölti a FÁJL-t (.cas, .tvs vagy .crt fájl, bármelyik könyvtárból) úgy, ahogy a fájlpanel tenné; a cartridge azonnal elindul, a munkamenet-felvétel (.k8r) lejátszódik. Ugyanez történik, ha médiafájlt húzol az ablakra, a File / Recent pedig az utolsó nyolc betöltött fájlt mutatja (az eltűnt fájlról egy ablak szól, és lekerül a listáról). Egy másik könyvtárból választott cartridge-et minden Reset2 onnan olvas be. A bedugott cartridge nevét néhány másodpercig egy üzenet mutatja a kép fölött; a címsor csak a sebességet mutatja. A {program} --version kiírja a kiadás számát. A fájlpanel maga csak a munkakönyvtárat mutatja, és csak egyszerű fájlneveket fogad el.

View menü
A Scale 1× … 4× az egész ablakot 1-4-szeres méretben mutatja, minden TVC-képpont éles négyzet; a képernyőre nem férő nagyítást a menü nem kínálja (a menüpont ezt meg is mondja). A Full screen (F11) az ablakkezelő teljes képernyős állapotába teszi az ablakot, és a képet a keretével a legnagyobb beférő egész nagyítással, fekete alapon középre teszi; az Escape vagy az F11 kilép belőle. A Screenshot (F12) a képet a keret színének 32 képpontos keretében (576 × 544 képpont, mint a futtató keretes képe) PNG-fájlba írja a munkakönyvtárba, a dátumról és időről elnevezve; a nevét néhány másodpercig egy üzenet mutatja a kép fölött. A kép sarkában egy kis jel mutatja: REC, amíg munkamenet-felvétel készül, PLAY, amíg egy lejátszódik, REWIND, amíg a gép visszalép; az üzenetek és jelek sosem kerülnek a képernyőképbe. A Volume a hangkimenet hangerejét állítja 0 és 100 % között, a Mute elnémítja; az emulált gép egyiket sem veszi észre.

Az emulátor billentyűi
  Pause = Speed / Pause      F10 = a menük (kurzorbillentyűk és Enter)
  F11 = Full screen          F12 = Screenshot
  F2 = File / Paste text
A PC Alt billentyűje nem TVC-billentyű (a TVC ALT-ja az F5), így az Alt és egy betű a TVC-hez a betűként jut el: a menük az F10-zel nyílnak. Minden menüparancs után, és ha egy menü bármi módon bezárul, a billentyűk ismét a TVC-hez jutnak. A billentyűk akkor is a TVC-hez jutnak, ha a fájlpanel vagy a súgó nyitva van; a név beírásához kattints a panel névmezőjébe (ott az Enter ment, az Escape elvet). Az Escape bezárja a nyitott panelt.

Megjegyzett beállítások
A nagyítás, a teljes képernyő, a hangerő, a Recent lista és a billentyűzet módja megmarad a futások között (a ~/.config/kestrel8/{program}.conf fájlban); a --scale és a --fullscreen nem. Az ablakok helye nem marad meg: a főablak a képernyő közepén nyílik, a debug- és a monitorablak mellette. A menük opciói mindig a szokott állásukban indulnak. Ha ez a fájl egy saját fájlodra mutató link, a program a link célját írja; ha ott nem közönséges fájl van, azt érintetlenül hagyja, és ha a fájl nem írható (megtelt a lemez), a régi megmarad, a hibáról egy sor szól a stderr-en. Az ablak bezárása, a SIGTERM és a SIGINT egyformán fejezi be a programot: a futó munkamenet-felvétel kiíródik, a beállítások elmentődnek.

Szándékos eltérések
Néhány dolog szándékosan tér el az eredeti programtól. A hiányzó ROM-fájl hibája "Rom File error: " és a fájl neve, a szabványos hibakimeneten pedig az is, hol kereste a program, és hol van a szabad ROM-készlet (fordítás után a build/bin, telepítés után a share/kestrel8). A Reset2-kor eltűnt cartridge-fájlt a program egy ablakkal kihúzza, ahelyett hogy kilépne. A hidegindítás törli a kényszerített megszakítást. A kazetta mentése egy régebbi, hosszabb fájl végét csak addig tartja meg, amilyen hosszú fájlt a betöltés elfogad. A hang folyamatos: Slow sebességen mélyebbre nyújtva szól, Fast sebességen néma. A Page Up (visszatekerés) és az F2 (beillesztés) olyan billentyűk, amelyeket a TVC mátrixa nem használ. Az ezerszer feldobott ablak egyszer jelenik meg; hogy hányszor jött, az a szabványos hibakimenetre megy.
)";

// Left open after the underscore like its English counterpart, for the same join. The list of
// characters at the end is not a matter of language, so it has to stay equal to the one in
// kEnglishKeyboard.
constexpr const char* kHungarianKeyboard = R"(
Billentyűzet
Az Options / Keyboard választja meg, hogyan lesznek a PC billentyűiből TVC-billentyűk; a választás megmarad a futások között.
  By label (az első): a számot vagy írásjelet adó billentyű (a nyomva tartott Shifttel vagy AltGr-rel) azt a TVC-billentyűt nyomja le, amely ezt a karaktert adja, a TVC Shiftjét pedig a billentyű nyomva tartásáig úgy állítja, ahogy a karakter kívánja, így a TVC azt írja, ami a PC billentyűjén áll, bármilyen a kiosztás (amerikai, angol, német, francia...). A betűbillentyű a rajta álló betű TVC-billentyűje, a Shift úgy, ahogy nyomva van, így a játékok látják a nyomva tartott billentyűket és a Shiftet. A karakter nélküli billentyűk (Shift, Ctrl, Enter, kurzorbillentyűk...) és azok a karakterek, amelyekhez a TVC-nek nincs billentyűje, a helyüket követik; az a billentyű, amelynek magyar helyén olyan betű vagy szám áll, amely itt máshol van, annak a másik billentyűnek a helyét kapja (amerikai kiosztáson az 1 melletti billentyű a magyar kiosztás ö-jének TVC-billentyűje, mert az ö helyén itt a 0 áll). Magyar kiosztáson, ahol a helyek és a feliratok egyeznek, minden billentyű a helyét követi, mint eddig (az AltGr-es karakterek és a - a helyük TVC-billentyűjét adják; a TVC - jele a numerikus -).
  A TVC-nek nincs billentyűje a $ & ; ` jelekhez és az ékezetes betűkhöz; a \ és a | az F9-en van (csak a teljes programban).
  Hungarian positions: minden billentyű a magyar PC-kiosztásbeli helyét követi, bármilyen a PC kiosztása: magyar billentyűzethez, vagy hely szerint játszott játékokhoz.
  Typing: minden karakter, amelyet a PC ír, Shifttel vagy AltGr-rel is, ahhoz a TVC-billentyűhöz megy, amely azt adja, a TVC Shiftjével vagy anélkül, így a szöveg és a program úgy írható be, ahogy a PC billentyűin áll; a PC Shiftje és Caps Lockja csak a karaktereken át hat a TVC-re. A karakter nélküli billentyűk (Enter, Backspace, a kurzor- és funkcióbillentyűk, Ctrl) és a Ctrl-lal nyomott billentyűk úgy működnek, mint a By label módban.
A Typing mód karakterei a szabad firmware billentyűiéi: nagybetűk Shift nélkül, kisbetűk Shifttel, a számjegyek, a szóköz és ' " + ! % / = ( ) # * ^ @ ~ [ { ] } < > , ? . : - _)";

// Equal to kEnglishTypingF9 but a constant of its own, so a change to these characters must be
// made in both.
constexpr const char* kHungarianTypingF9 = " \\ |";

// Supplies the full stop after the character list and ends with the F8 row of the key table, so
// the F9 row or the keypad row can come next.
constexpr const char* kHungarianTypingEnd =
    R"(. Más karakter ($ & ; ` és az ékezetes betűk) nem ír semmit. Eredeti ROM-képekkel a TVC billentyűin magyar feliratok állnak, és némelyikük más karaktert ad.
A File / Paste text (F2) a vágólap szövegét ezekkel a karakterekkel írja be a TVC-be, billentyűnként, mindegyiket a gép idejéből 80 ms-ig nyomva és ugyanannyi ideig elengedve, minden sebességen ugyanúgy; a sortörés Enter, és egy ablak megmondja, hány karakternek nem volt TVC-billentyűje. Ha egy szöveg beírása közben újabbat illesztesz be, az utána következik, és egy üzenet a kép fölött ezt jelzi. Az Escape, a File / Cancel paste (a Paste text utáni pont) és a Reset2 leállítja a beírást.
A PC-n nem található TVC billentyűk:
  ESC = End           ALT = F5            botkormány tűz = F1
  [ = F6              ] = F7              < = F8
)";

// The row has no words to translate, so it equals kEnglishF9; the two must be changed together.
constexpr const char* kHungarianF9 = "  \\ = F9\n";

// Ends on "fájlt" without a space. The noun already completes the list of the three ROM files, so
// the sentence can go on with the bracket or without it.
constexpr const char* kHungarianEnd =
    R"(  @ = számbillentyűzet /   * = számbillentyűzet *   - = számbillentyűzet -
  DEL = Backspace     botkormány = kurzorbillentyűk (vagy egy játékvezérlő irányai és alsó gombja)

Firmware
Az emulátor saját, szabad firmware-rel érkezik: eredeti ROM-kép nincs benne. Saját ROM-képekhez tedd a TVC12_D4.rom, TVC12_D3.rom és TVC12_D7.rom fájlt)";

// The bracket has its own list of files and therefore its own "fájlt" at the end. Taken out whole,
// as in the small program, it leaves a correct sentence behind.
constexpr const char* kHungarianOwnRomsFull =
    " (a TVC64+ modellhez a TVC22_D6.rom, TVC22_D4.rom és TVC22_D7.rom, a floppy-csatolóhoz a "
    "hbf.rom fájlt)";

// The leading space parts "a munkakönyvtárba" from the word or bracket before it. Without it the
// two pieces would run together in both programs.
constexpr const char* kHungarianClosing =
    R"( a munkakönyvtárba a szabad fájlok helyére, és válaszd a Reset2 menüt.

Köszönet mindenkinek, aki életben tartotta a TVC-t és a leírásait.

Változatok
1.0   a 64 KB-os gép, hang, kazetta- és pillanatkép-fájlok, nyomkövető
)";

// The last row of the full program's text; the small program's text ends with the 1.0 row instead.
// Either way the result closes with a line break.
constexpr const char* kHungarianVersionFull = R"(1.11b floppy-csatoló, TVC64+ modell, teljes Z80
)";

}  // namespace

// Returns a string literal, which lasts as long as the program: the pointer stays valid and the
// caller must not free it.
const char* helpTitle() {
    // Settled at compile time, so kFullBuild has to be a constant expression. This is not a
    // template, so the branch that is not taken must still compile.
    if constexpr (kFullBuild) {
        return "KESTREL8  V.1.11b";
    } else {
        return "KESTREL8  V.1.0";
    }
}

// The order of the appends is the reading order, and several pieces make sense only next to their
// neighbours, so a step cannot be moved on its own. Each call joins and copies the whole text
// again and hands the caller a string of its own.
std::string helpText() {
    // The pieces are plain character pointers, which cannot be added to each other; starting with
    // a std::string is what makes the += steps below work.
    std::string text = kEnglishIntro;
    // The full program's list gets two more bullets here and the small program's gets one.
    if constexpr (kFullBuild) {
        text += kEnglishDebuggerFull;
        text += kEnglishFloppy;
    } else {
        text += kEnglishDebuggerSmall;
    }
    text += kEnglishMiddle;
    // Unlike the pieces that the small program just leaves out, this place needs a paragraph in
    // both programs, so a plain choice between two pointers does the job.
    text += kFullBuild ? kEnglishDefaultSnapshotFull : kEnglishDefaultSnapshotSmall;
    text += kEnglishDesktop;
    text += kEnglishKeyboard;
    // There is no else: without this piece the full stop of kEnglishTypingEnd comes straight after
    // the underscore.
    if constexpr (kFullBuild) {
        text += kEnglishTypingF9;
    }
    text += kEnglishTypingEnd;
    // Must come between the F8 row that ends kEnglishTypingEnd and the keypad row that starts
    // kEnglishEnd, or the row would land outside the key table.
    if constexpr (kFullBuild) {
        text += kEnglishF9;
    }
    text += kEnglishEnd;
    // With the insert the sentence reads "TVC12_D7.rom (and for the TVC64+ model ... hbf.rom) in
    // the working directory"; without it, "TVC12_D7.rom in the working directory".
    if constexpr (kFullBuild) {
        text += kEnglishOwnRomsFull;
    }
    text += kEnglishClosing;
    if constexpr (kFullBuild) {
        text += kEnglishVersionFull;
    }
    // The second half repeats the steps above with the same conditions in the same order, so both
    // languages describe the same program. A condition changed in one half has to be changed in
    // the other.
    text += kHungarianIntro;
    if constexpr (kFullBuild) {
        text += kHungarianDebuggerFull;
        text += kHungarianFloppy;
    } else {
        text += kHungarianDebuggerSmall;
    }
    text += kHungarianMiddle;
    text += kFullBuild ? kHungarianDefaultSnapshotFull : kHungarianDefaultSnapshotSmall;
    text += kHungarianDesktop;
    text += kHungarianKeyboard;
    if constexpr (kFullBuild) {
        text += kHungarianTypingF9;
    }
    text += kHungarianTypingEnd;
    if constexpr (kFullBuild) {
        text += kHungarianF9;
    }
    text += kHungarianEnd;
    if constexpr (kFullBuild) {
        text += kHungarianOwnRomsFull;
    }
    text += kHungarianClosing;
    if constexpr (kFullBuild) {
        text += kHungarianVersionFull;
    }
    // The marks are filled in after the joining, so one loop serves all six, three in each
    // language. A piece appended after the loop would show its mark to the user.
    const std::string placeholder = "{program}";
    // The name also ends up in the path of the settings file: ~/.config/kestrel8/KESTREL8FD.conf
    // in the full program and ~/.config/kestrel8/KESTREL8.conf in the small one.
    const std::string program = kFullBuild ? "KESTREL8FD" : "KESTREL8";
    // The search goes on behind the name just put in, so inserted text is not searched again and
    // the loop ends whatever the name contains. With a mark at offset 100, the full program's
    // 10-letter name fills 100 to 109 and the next search starts at 110; with the 8-letter name it
    // starts at 108. Other braces, such as those in the list of typed characters, do not match the
    // whole mark and stay.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + program.size())) {
        // The mark has 9 characters and the names have 10 or 8, so each replacement moves the rest
        // of the text by one. Offsets collected before the loop would no longer fit, which is why
        // each mark is looked up after the previous one has been replaced.
        text.replace(at, placeholder.size(), program);
    }
    return text;
}

}  // namespace k8::ui
