; demo.crt: a 16 KB cartridge. CART enters it at 0xC000 with the cartridge in page 3, where the
; system ROM is out of sight, so it brings its own font, text routine and keyboard test. It
; shows where it runs and goes back to the prompt (RST 0) once a key is pressed and let go.
        include "layout.inc"

        org 0C000h
        jp cartridge_start
        db "KESTREL8 DEMO CARTRIDGE", 0

CART_INK        equ 0FFh
hex_text        equ LINE_BUF        ; the firmware's line buffer is free meanwhile

cartridge_palette db 04h, 54h, 50h, 55h     ; red, bright yellow, bright green, bright white

cartridge_start:
        ld hl,cartridge_palette
        ld c,PORT_PALETTE
        ld b,4
cst_palette:
        ld a,(hl)
        out (c),a
        inc hl
        inc c
        djnz cst_palette
        ld a,MODE_4
        out (PORT_MODE_VOL),a
        ld hl,VIDEO             ; clear the screen to palette 0
        ld de,VIDEO + 1
        ld bc,VIDEO_SIZE - 1
        ld (hl),0
        ldir

        ld de,VIDEO + 2 * TEXT_ROW_BYTES + 2
        ld hl,text_running
        call cartridge_print
        ld de,VIDEO + 4 * TEXT_ROW_BYTES + 2
        ld hl,text_port
        call cartridge_print
        in a,(PORT_PAGING)
        call cartridge_hex
        ld de,VIDEO + 6 * TEXT_ROW_BYTES + 2
        ld hl,text_pc
        call cartridge_print
        call where_am_i
here:   ld a,h
        call cartridge_hex
        ld a,l
        call cartridge_hex
        ld de,VIDEO + 9 * TEXT_ROW_BYTES + 2
        ld hl,text_key
        call cartridge_print

wait_for_release:                       ; the key that typed CART may still be down
        call any_key
        jr nz,wait_for_release
wait_for_key:
        call any_key
        jr z,wait_for_key
wait_for_end:                           ; and up again, so the prompt does not get it
        call any_key
        jr nz,wait_for_end
        rst 0

; any_key: Z clear while any key of rows 0-7 is held. It reads the keyboard itself, so it works
; with or without the frame interrupt, which must not select another row meanwhile.
any_key:
        ld b,0
ak_row:
        di
        ld a,b
        out (PORT_KEYROW),a
        in a,(PORT_KEYS)
        ei
        cp 0FFh
        ret nz
        inc b
        ld a,b
        cp 8
        jr c,ak_row
        xor a                   ; Z: none
        ret

; where_am_i: HL = the address the call returns to (here), read from the stack.
where_am_i:
        pop hl
        push hl
        ret

; cartridge_print: the zero-terminated text at HL from the cell at DE on; DE ends after it.
cartridge_print:
        ld a,(hl)
        or a
        ret z
        push hl
        push de
        ld c,CART_INK
        call draw_glyph
        pop de
        pop hl
        inc de
        inc de
        inc hl
        jr cartridge_print

; cartridge_hex: A as two hex digits at DE.
cartridge_hex:
        push hl
        push af
        rrca
        rrca
        rrca
        rrca
        call cartridge_digit
        pop af
        call cartridge_digit
        pop hl
        ret
cartridge_digit:
        and 0Fh
        add a,'0'
        cp '9' + 1
        jr c,cd_digit
        add a,'A' - '9' - 1
cd_digit:
        ld hl,hex_text          ; a one-character text in RAM (the cartridge itself is ROM)
        ld (hl),a
        inc hl
        ld (hl),0
        dec hl
        jr cartridge_print

text_running    db "RUNNING FROM THE CARTRIDGE", 0
text_port       db "PORT 02 = ", 0
text_pc         db "PC = ", 0
text_key        db "TYPE A KEY FOR THE PROMPT", 0

        include "glyph.asm"
GLYPHS:
        include "font.asm"

        ds 10000h - $, 0FFh
