; DISK: reads drive A through the HBF interface's disk controller, when the interface is there:
; the first byte of each of the nine sectors of track 0, side 0. The machine's controller hands
; over one byte a sector, and its status never shows busy or data waiting, so there is nothing
; to wait for.

HBF_PRESENT     equ 0FEh
FDC_RESTORE     equ 00h
FDC_READ_SECTOR equ 80h
DISK_SECTORS    equ 9

cmd_disk:
        in a,(PORT_HBF_ID)
        cp HBF_PRESENT
        jr nz,cd_no_interface
        ld a,01h                ; drive A, side 0
        out (PORT_HBF_DRIVE),a
        ld a,FDC_RESTORE        ; head to track 0
        out (PORT_FDC_COMMAND),a
        ld hl,text_disk
        call print
        ld b,0
cd_sector:
        ld a,b
        out (PORT_FDC_SECTOR),a
        ld a,FDC_READ_SECTOR
        out (PORT_FDC_COMMAND),a
        in a,(PORT_FDC_DATA)
        call print_hex_byte
        call print_space
        inc b
        ld a,b
        cp DISK_SECTORS
        jr c,cd_sector
        jp print_newline
cd_no_interface:
        ld hl,text_no_interface
        jp print

text_disk       db "DRIVE A, TRACK 0, SECTORS 0-8:\r", 0
text_no_interface db "NO DISK INTERFACE\r", 0
