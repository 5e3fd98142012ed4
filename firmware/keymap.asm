; The character of every key position: KEYMAP_LAYOUT gives row * 8 + bit (bit 0 first), the
; second table the same with Shift held. 0 marks a key without a character (Shift, Ctrl, Alt,
; Caps Lock, the accented letters, the joystick row). Letters are capitals unless Shift is held.
;                bit 0     1    2    3    4    5    6    7
keymap_plain    db '5', '3', '2', 0,   '6', 0,   '1', '4'          ; row 0
                db 0,   '8', '9', 0,   '*', 0,   0,   '7'          ; row 1
                db 'T', 'E', 'W', 0,   'Y', '@', 'Q', 'R'          ; row 2
                db ']', 'I', 'O', '0', '[', 0,   'P', 'U'          ; row 3
                db 'G', 'D', 'S', 5Ch, 'H', '<', 'A', 'F'         ; row 4
                db KEY_DEL, 'K', 'L', 0, KEY_ENTER, 0, 0, 'J'      ; row 5
                db 'B', 'C', 'X', 0,   'N', 0,   'Z', 'V'          ; row 6
                db 0,   ',', '.', KEY_ESC, 0, ' ', '-', 'M'        ; row 7
                db 0,   0,   0,   0,   0,   0,   0,   0            ; row 8, the joystick

keymap_shift    db '%', '+', '"', 0,   '/', 0,   27h, '!'          ; row 0
                db 0,   '(', ')', 0,   '^', 0,   0,   '='          ; row 1
                db 't', 'e', 'w', 0,   'y', '~', 'q', 'r'          ; row 2
                db '}', 'i', 'o', '#', '{', 0,   'p', 'u'          ; row 3
                db 'g', 'd', 's', '|', 'h', '>', 'a', 'f'          ; row 4
                db KEY_DEL, 'k', 'l', 0, KEY_ENTER, 0, 0, 'j'      ; row 5
                db 'b', 'c', 'x', 0,   'n', 0,   'z', 'v'          ; row 6
                db 0,   '?', ':', KEY_ESC, 0, ' ', '_', 'm'        ; row 7
                db 0,   0,   0,   0,   0,   0,   0,   0            ; row 8
