; The frame interrupt (IM 1, every 17 x the CRTC cursor address in T-states): counts frames,
; ends a key click, scans the keyboard, blinks the cursor and follows the display type.

BLINK_FRAMES    equ 16                  ; the cursor shows 16 frames, then hides 16
REPEAT_DELAY    equ 24                  ; a held key types again after half a second,
REPEAT_RATE     equ 4                   ; then 12 times a second
CLICK_LEVEL     equ 20h                 ; volume 8 for the click

; frame_interrupt: called by the entry, which keeps AF, DE and HL.
frame_interrupt:
        push bc
        ld hl,(FRAMES)
        inc hl
        ld (FRAMES),hl
        ld hl,CLICK_PENDING
        ld a,(hl)
        or a
        jr z,fi_keys
        ld (hl),0
        ld a,(PORT6_COPY)       ; the click's frame is over: the volume as it was
        out (PORT_MODE_VOL),a
fi_keys:
        call scan_keyboard
        call blink_cursor
        ld a,(CON_FLAGS)        ; while no program runs, the palette follows the display type
        bit FLAG_CONSOLE,a
        jr z,fi_done
        in a,(PORT_DISPLAY)
        and DISPLAY_COLOUR
        ld hl,DISPLAY_LAST
        cp (hl)
        call nz,set_palette
fi_done:
        pop bc
        ret

; scan_keyboard: reads rows 0-8 into KEY_NOW and queues the character of every key that went
; down since the last frame.
scan_keyboard:
        ld hl,KEY_NOW
        ld b,0
sk_read:
        ld a,b                  ; expansion slot bits stay 0
        out (PORT_KEYROW),a
        in a,(PORT_KEYS)
        cpl
        ld (hl),a
        inc hl
        inc b
        ld a,b
        cp 9
        jr c,sk_read
        ld hl,KEY_NOW
        ld de,KEY_LAST
        ld c,0                  ; the key index of the row's bit 0: row * 8
sk_row:
        ld a,(de)
        cpl
        and (hl)                ; held now, not held last frame
        ld b,a
        ld a,(hl)
        ld (de),a
        ld a,b
        or a
        call nz,sk_row_presses
        inc hl
        inc de
        ld a,c
        add a,8
        ld c,a
        cp 9 * 8
        jr c,sk_row
        ; fall through to the repeat of a held key

; key_repeat: while the last key that typed a character stays held, it types again, first
; after REPEAT_DELAY frames, then every REPEAT_RATE.
key_repeat:
        ld a,(REPEAT_ON)
        or a
        ret z
        ld a,(REPEAT_KEY)
        ld e,a
        rrca                    ; its row: index / 8
        rrca
        rrca
        and 0Fh
        ld c,a
        ld b,0
        ld hl,KEY_NOW
        add hl,bc
        ld a,e                  ; its bit: index AND 7
        and 07h
        ld b,a
        ld a,(hl)
        inc b
kr_bit:
        rrca
        djnz kr_bit
        jr nc,kr_released       ; the bit went into carry
        ld hl,REPEAT_COUNT
        dec (hl)
        ret nz
        call key_pressed
        ld a,REPEAT_RATE
        ld (REPEAT_COUNT),a
        ret
kr_released:
        xor a
        ld (REPEAT_ON),a
        ret

; sk_row_presses: A = the row's new presses, C = the row's first key index. Keeps BC, DE, HL.
sk_row_presses:
        push bc
        push de
        push hl
        ld b,a
        ld e,c
srp_bit:
        srl b
        jr nc,srp_next
        push bc
        push de
        call key_pressed
        pop de
        pop bc
srp_next:
        inc e
        ld a,b
        or a
        jr nz,srp_bit
        pop hl
        pop de
        pop bc
        ret

; key_pressed: E = key index. Queues its character (Shift chooses the table) and clicks.
key_pressed:
        ld d,0
        ld hl,KEYMAP
        ld a,(KEY_NOW + 6)
        and 08h                 ; Shift: row 6 bit 3
        jr z,kp_table
        ld hl,KEYMAP_SHIFT
kp_table:
        add hl,de
        ld a,(hl)
        or a
        ret z
        push de
        call queue_key
        pop de
        ld a,e                  ; this key repeats while it stays held
        ld (REPEAT_KEY),a
        ld a,REPEAT_DELAY
        ld (REPEAT_COUNT),a
        ld a,1
        ld (REPEAT_ON),a
        ld a,(CON_FLAGS)
        bit FLAG_CONSOLE,a
        ret z
        ld a,(PORT6_COPY)
        and 0C3h
        or CLICK_LEVEL
        out (PORT_MODE_VOL),a
        ld a,1
        ld (CLICK_PENDING),a
        ret

; queue_key: A = character, put at the tail of the ring; a full ring drops it.
queue_key:
        ld c,a
        ld a,(KEY_TAIL)
        ld e,a
        inc a
        and KEY_QUEUE_MASK
        ld hl,KEY_HEAD
        cp (hl)
        ret z
        ld b,a
        ld d,0
        ld hl,KEY_QUEUE
        add hl,de
        ld (hl),c
        ld a,b
        ld (KEY_TAIL),a
        ret

; blink_cursor: while a line is being typed, inverts the cursor cell every BLINK_FRAMES.
blink_cursor:
        ld a,(CON_FLAGS)
        bit FLAG_BLINK,a
        ret z
        ld hl,BLINK_COUNT
        dec (hl)
        ret nz
        ld (hl),BLINK_FRAMES
        xor 1 << FLAG_SHOWN
        ld (CON_FLAGS),a
        jp cursor_toggle
