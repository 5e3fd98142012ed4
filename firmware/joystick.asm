; JOY: shows the joystick row (keyboard row 8) live on a cleared screen until a key is typed.

joy_names:      db 1 << 1, "UP", 0
                db 1 << 2, "DOWN", 0
                db 1 << 6, "LEFT", 0
                db 1 << 5, "RIGHT", 0
                db 1 << 3, "FIRE", 0
                db 0

cmd_joy:
        call clear_screen
        ld hl,text_joy_title
        call print
        ld a,(CURSOR_ROW)
        ld c,a
cj_frame:
        xor a                   ; redraw the row in place
        ld (CURSOR_COL),a
        ld a,c
        ld (CURSOR_ROW),a
        ld hl,text_joy_row
        call print
        ld a,(KEY_NOW + 8)
        ld d,a
        call print_binary
        call print_newline
        ld hl,joy_names
cj_name:
        ld a,(hl)
        or a
        jr z,cj_wait
        inc hl
        and d
        push af
        call print_space
        pop af
        call print_joy_name
        jr cj_name
cj_wait:
        push bc
        ld b,1
        call wait_frames
        pop bc
        call take_key
        jr nc,cj_frame
        jp print_newline

text_joy_title  db "JOYSTICK - TYPE A KEY TO END\r", 0
text_joy_row    db "ROW 8 ", 0

; print_binary: D as eight binary digits, bit 7 first.
print_binary:
        ld b,8
        ld e,d
pb_bit:
        ld a,'0'
        rl e
        adc a,0
        call putchar
        djnz pb_bit
        ret

; print_joy_name: the name at HL when Z is clear, else as many dots; HL ends after its zero.
print_joy_name:
        jr z,pjn_dots
        jp print
pjn_dots:
        ld a,(hl)
        inc hl
        or a
        ret z
        ld a,'.'
        call putchar
        jr pjn_dots
