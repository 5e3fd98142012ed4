; MODE 2|4|16: the screen in that video mode with a bar for every palette entry (2 and 4
; colours) or every colour code (16 colours), until a key is typed; then the console again.

; The byte whose two 16-colour pixels both show colour code c (I R G B): the left pixel takes
; B, R, G, I from bits 1, 3, 5, 7, the right one from bits 0, 2, 4, 6.
colour_bytes    db 00h, 03h, 30h, 33h, 0Ch, 0Fh, 3Ch, 3Fh
                db 0C0h, 0C3h, 0F0h, 0F3h, 0CCh, 0CFh, 0FCh, 0FFh
; 2 colours: 8 pixels a byte, palette 0 or 1 from each bit.
palette2_bytes  db 00h, 0FFh
; 4 colours: 4 pixels a byte, palette bit 0 from bits 7-4, bit 1 from bits 3-0.
palette4_bytes  db 00h, 0F0h, 0Fh, 0FFh

; One row per MODE argument: the number typed, the mode bits, the bar bytes, how many bars.
mode_table      db 2, MODE_2
                dw palette2_bytes
                db 2
                db 4, MODE_4
                dw palette4_bytes
                db 4
                db 16, MODE_16
                dw colour_bytes
                db 16
                db 0

cmd_mode:
        call parse_decimal
        jr c,cmo_usage
        call skip_spaces
        jr nz,cmo_usage
        ld a,d
        or a
        jr nz,cmo_usage
        ld hl,mode_table
cmo_find:
        ld a,(hl)
        or a
        jr z,cmo_usage
        cp e
        jr z,cmo_found
        ld bc,5
        add hl,bc
        jr cmo_find
cmo_found:
        inc hl
        ld a,(PORT6_COPY)
        and 0FCh
        or (hl)
        call set_port6
        inc hl
        ld e,(hl)
        inc hl
        ld d,(hl)
        inc hl
        ld b,(hl)               ; bars
        ex de,hl                ; HL = bar bytes
        call draw_bars
        call wait_key
        jp console_start
cmo_usage:
        ld hl,text_mode_usage
        jp usage

text_mode_usage db "USAGE: MODE 2|4|16\r", 0

; draw_bars: B bars (2, 4 or 16) across the screen, the bytes from HL, each bar 64 / B bytes
; wide on every line.
draw_bars:
        call video_paging
        push af
        ld a,VIDEO_LINE         ; bar width = 64 / B
        ld c,0
db_width:
        inc c
        sub b
        jr nz,db_width
        ld de,VIDEO
db_bar:
        ld a,(hl)
        push bc
db_byte:
        ld (de),a
        inc de
        dec c
        jr nz,db_byte
        pop bc
        inc hl
        djnz db_bar
        ld hl,VIDEO             ; the first line copied down over the rest
        ld de,VIDEO + VIDEO_LINE
        ld bc,VIDEO_SIZE - VIDEO_LINE
        ldir
        pop af
        out (PORT_PAGING),a
        ret
