; The table half of the system ROM (0xE000-0xFFFF, the file TVC12_D3.rom or TVC22_D4.rom):
; the font and the key maps, at the fixed addresses of layout.inc that the code half uses.
        include "layout.inc"

        org TABLES_ID
        db "KESTREL8 FREE TVC FIRMWARE 1.0 - TABLES", 0

        org FONT
        include "font.asm"
        if $ > KEYMAP
        .error The font runs into the key maps
        endif

        org KEYMAP
        include "keymap.asm"
        if keymap_shift != KEYMAP_SHIFT
        .error The shifted key map is not at KEYMAP_SHIFT
        endif

        ds 10000h - $, 0FFh
