; The text console: 32 columns by 30 rows on the 4-colour screen, a cursor position in the
; system variables, scrolling by one row when the bottom is passed.

GLYPHS          equ FONT

; The firmware's colours: palette 0 the background, 1-3 inks. Palette bytes hold B, R, G, I in
; bits 0, 2, 4, 6. On a black-and-white display the inks are white and grey on black.
palette_colour  db 01h, 54h, 51h, 55h   ; blue; bright yellow, bright cyan, bright white
palette_mono    db 00h, 55h, 15h, 55h   ; black; white, grey, white
BORDER_DEFAULT  equ 02h                 ; blue, in the border's odd bit placement
INK_WHITE       equ 0FFh
INK_YELLOW      equ 0F0h

; console_start: the firmware's screen: palette, border, 4-colour mode with the sound silent,
; an empty screen with the cursor at the top left; the console owns screen and sound again.
console_start:
        call set_palette
        ld a,(BORDER_COPY)
        out (PORT_BORDER),a
        ld a,MODE_4
        call set_port6
        ld a,INK_WHITE
        ld (TEXT_MASK),a
        ld a,1 << FLAG_CONSOLE
        ld (CON_FLAGS),a
        jp clear_screen

; set_palette: the palette for the display the machine reports (port 0x59 bit 6), which is
; kept so that the frame interrupt follows a change.
set_palette:
        in a,(PORT_DISPLAY)
        and DISPLAY_COLOUR
        ld (DISPLAY_LAST),a
        ld hl,palette_colour
        jr nz,sp_write
        ld hl,palette_mono
sp_write:
        ld c,PORT_PALETTE
        ld b,4
sp_entry:
        ld a,(hl)
        out (c),a
        inc hl
        inc c
        djnz sp_entry
        ret

; set_port6: A = the new value of port 0x06 (video mode, volume), kept for the key click.
set_port6:
        ld (PORT6_COPY),a
        out (PORT_MODE_VOL),a
        ret

; video_paging: the video RAM into page 2; A = the port 0x02 value before, for the caller to
; write back when it is done with the screen.
video_paging:
        in a,(PORT_PAGING)
        push af
        and PAGE2_VIDEO
        out (PORT_PAGING),a
        pop af
        ret

; clear_screen: the whole video bank to palette 0, the cursor home.
clear_screen:
        call video_paging
        push af
        ld hl,VIDEO
        ld bc,4000h
        call clear_bytes
        pop af
        out (PORT_PAGING),a
        xor a
        ld (CURSOR_COL),a
        ld (CURSOR_ROW),a
        ret

; clear_bytes: BC (at least 2) bytes from HL set to 0.
clear_bytes:
        ld (hl),0
        ld d,h
        ld e,l
        inc de
        dec bc
        ldir
        ret

; cell_address: DE = the video address of the cursor's cell.
cell_address:
        ld a,(CURSOR_ROW)
        add a,a                 ; a row of cells is 512 bytes: two pages
        add a,VIDEO >> 8
        ld d,a
        ld a,(CURSOR_COL)
        add a,a
        ld e,a
        ret

; cursor_toggle: inverts the cursor's cell (the cursor both appears and goes with it).
; Changes AF, B, DE, HL.
cursor_toggle:
        call video_paging
        push af
        call cell_address
        ex de,hl
        ld de,VIDEO_LINE - 1
        ld b,8
ct_line:
        ld a,(hl)
        cpl
        ld (hl),a
        inc hl
        ld a,(hl)
        cpl
        ld (hl),a
        add hl,de
        djnz ct_line
        pop af
        out (PORT_PAGING),a
        ret

; putchar: A = a character to print at the cursor; 0Dh starts a new line, 08h steps back over
; the last character and rubs it out, other control codes are ignored. Keeps all registers.
putchar:
        push af
        push bc
        push de
        push hl
        ld b,a
        call video_paging
        push af
        ld a,b
        cp 0Dh
        jr z,pc_newline
        cp 08h
        jr z,pc_back
        cp 20h
        jr c,pc_done
        call draw_at_cursor
        ld hl,CURSOR_COL
        inc (hl)
        ld a,(hl)
        cp TEXT_COLUMNS
        jr c,pc_done
pc_newline:
        call new_line
pc_done:
        pop af
        out (PORT_PAGING),a
        pop hl
        pop de
        pop bc
        pop af
        ret
pc_back:
        ld hl,CURSOR_COL
        ld a,(hl)
        or a
        jr z,pc_done
        dec (hl)
        ld a,' '
        call draw_at_cursor
        jr pc_done

; draw_at_cursor: A = character, drawn in the current ink; the cursor does not move.
draw_at_cursor:
        push af
        call cell_address
        ld a,(TEXT_MASK)
        ld c,a
        pop af
        jp draw_glyph

; new_line: the cursor to the start of the next row, scrolling at the bottom.
new_line:
        xor a
        ld (CURSOR_COL),a
        ld hl,CURSOR_ROW
        inc (hl)
        ld a,(hl)
        cp TEXT_ROWS
        ret c
        ld (hl),TEXT_ROWS - 1
        ld hl,VIDEO + TEXT_ROW_BYTES
        ld de,VIDEO
        ld bc,TEXT_ROW_BYTES * (TEXT_ROWS - 1)
nl_scroll:                              ; 16 LDIs a round: a quarter faster than LDIR
        rept 16
        ldi
        endm
        jp pe,nl_scroll
        ld hl,VIDEO + (TEXT_ROWS - 1) * TEXT_ROW_BYTES
        ld bc,TEXT_ROW_BYTES
        jp clear_bytes

; print: the zero-terminated text at HL; HL ends after the zero.
print:
        ld a,(hl)
        inc hl
        or a
        ret z
        call putchar
        jr print

; print_ink: the text at HL in the ink A, then back to white.
print_ink:
        ld (TEXT_MASK),a
        call print
        ld a,INK_WHITE
        ld (TEXT_MASK),a
        ret

; print_hex_word: HL as four hex digits. print_hex_byte: A as two.
print_hex_word:
        ld a,h
        call print_hex_byte
        ld a,l
print_hex_byte:
        push af
        rrca
        rrca
        rrca
        rrca
        call print_hex_digit
        pop af
print_hex_digit:
        and 0Fh
        add a,'0'
        cp '9' + 1
        jr c,phd_digit
        add a,'A' - '9' - 1
phd_digit:
        jp putchar

; print_newline: the cursor to the next row; keeps all registers.
print_newline:
        push af
        ld a,KEY_ENTER
        call putchar
        pop af
        ret

; print_space: one blank.
print_space:
        ld a,' '
        jp putchar
