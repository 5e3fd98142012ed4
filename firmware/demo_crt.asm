; demo.crt: a 16 KB cartridge. CART enters it at 0xC000 with the cartridge in page 3, where the
; system ROM is out of sight, so it brings its own font and text routine. It shows where it
; runs and goes back to the prompt (RST 0) when a key is typed.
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

        ld a,(KEY_TAIL)         ; typed characters from before do not count
        ld (KEY_HEAD),a
wait_for_key:
        halt
        ld a,(KEY_HEAD)
        ld hl,KEY_TAIL
        cp (hl)
        jr z,wait_for_key
        ld a,(hl)
        ld (KEY_HEAD),a
        rst 0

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
