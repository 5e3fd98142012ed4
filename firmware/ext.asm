; The extension ROM (0xE000-0xFFFF when page 3 selects EXT; TVC12_D7.rom and TVC22_D7.rom).
; The free firmware keeps nothing here but its name, so that a look at the EXT page shows whose
; ROM it is.
        org 0E000h
        db "KESTREL8 FREE TVC FIRMWARE 1.0 - EXTENSION ROM", 0
        ds 10000h - $, 0FFh
