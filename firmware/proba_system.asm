; The first 8 KB of the disk image proba.dsk: a freshly formatted 360 KB FAT12 disk (2 sides,
; 40 tracks, 9 sectors of 512 bytes) named PROBA, with no files. The build appends 44 blocks
; of disk_fill.asm to make the 368,640 bytes of the whole image.
SECTOR          equ 512
RESERVED        equ 1
FATS            equ 2
FAT_SECTORS     equ 2
ROOT_ENTRIES    equ 112
ROOT_SECTORS    equ ROOT_ENTRIES * 32 / SECTOR
TOTAL_SECTORS   equ 720
MEDIA           equ 0FDh
FORMAT_FILL     equ 0F6h            ; what formatting leaves in a data sector

        org 0
; Sector 0: the boot sector with the disk's parameters.
        db 0EBh, 3Ch, 90h           ; the customary jump over the parameters
        db "KESTREL8"
        dw SECTOR
        db 2                        ; sectors per cluster
        dw RESERVED
        db FATS
        dw ROOT_ENTRIES
        dw TOTAL_SECTORS
        db MEDIA
        dw FAT_SECTORS
        dw 9                        ; sectors per track
        dw 2                        ; sides
        dw 0, 0                     ; hidden sectors
        dw 0, 0                     ; total sectors, 32-bit form (unused)
        db 0, 0                     ; drive number, reserved
        db 29h                      ; the extended fields follow
        dw 5052h, 4B38h             ; serial number
        db "PROBA      "
        db "FAT12   "
        db "KESTREL8 PROBA DISK: FORMATTED, NO FILES", 0Dh, 0Ah, 0
        ds SECTOR - 2 - $, 0
        db 55h, 0AAh

; The two copies of the FAT: the media byte and the end mark of the two reserved entries.
        rept FATS
        db MEDIA, 0FFh, 0FFh
        ds FAT_SECTORS * SECTOR - 3, 0
        endm

; The root directory: only the volume label.
        db "PROBA      ", 08h
        ds ROOT_SECTORS * SECTOR - 12, 0

        ds 2000h - $, FORMAT_FILL
