; The ROM of the HBF disk interface (hbf.rom): four pages of 4 KB, each seen at 0xC000-0xCFFF
; (page 3 = EXT, slot 0) as port 0x18 bits 5-4 select it. Each page starts with its name, so
; the debug window's ROM cells and a MEM dump show which page is in. It boots no disk.
        irp page, 0, 1, 2, 3
        org 0C000h + page * 1000h
        db "HBF", '0' + page, " KESTREL8 FREE HBF ROM, PAGE ", '0' + page, 0
        ds 0C000h + (page + 1) * 1000h - $, 0FFh
        endm
