; The code half of the system ROM (0xC000-0xDFFF; the file TVC12_D4.rom, or TVC22_D6.rom for
; the 64+ model). The including file sets MODEL64 to 0 or 1; only the banner differs.
        include "layout.inc"
        include "boot.asm"
        include "interrupt.asm"
        include "input.asm"
        include "console.asm"
        include "glyph.asm"
        include "numbers.asm"
        include "commands.asm"
        include "video_test.asm"
        include "sound.asm"
        include "programs.asm"
        include "joystick.asm"
        include "disk.asm"

        if $ > 0E000h
        .error The code half is larger than 8 KB
        endif
        ds 0E000h - $, 0FFh
