; Taking typed characters from the key ring, waiting for frames, and the line editor.

LINE_MAX        equ 28                  ; characters after the prompt, so a line fits one row
CURSOR_BITS     equ (1 << FLAG_BLINK) | (1 << FLAG_SHOWN)

; take_key: carry set and A = the oldest typed character, or carry clear when none waits.
take_key:
        ld a,(KEY_HEAD)
        ld hl,KEY_TAIL
        cp (hl)
        ret z                   ; equal: nothing typed (and carry is clear)
        ld e,a
        ld d,0
        inc a
        and KEY_QUEUE_MASK
        ld (KEY_HEAD),a
        ld hl,KEY_QUEUE
        add hl,de
        ld a,(hl)
        scf
        ret

; wait_key: A = the next typed character; the CPU sleeps in HALT until one comes.
wait_key:
        push de
        push hl
wk_wait:
        call take_key
        jr c,wk_done
        call idle
        jr wk_wait
wk_done:
        pop hl
        pop de
        ret

; wait_frames: waits B frames (HALT between them). Changes AF, B, C.
wait_frames:
        ld a,(FRAMES)
        ld c,a
wf_same:
        call idle
        ld a,(FRAMES)
        cp c
        jr z,wf_same
        djnz wait_frames
        ret

; idle: one HALT, which the frame interrupt normally ends. With the frame interrupt off (the
; full build's CRT IT patch) HALT does not wait (NOHALT); after IDLE_POLLS passes without a
; frame the idle loop does the frame's work itself, every IDLE_FRAME passes from then on, so
; that typing, the cursor and the waits go on. A frame interrupt hands the work back to it.
; Keeps BC, DE, HL.
IDLE_POLLS      equ 2000                ; a frame is some 250 passes
IDLE_FRAME      equ 250

idle:
        push de
        push hl
        halt
        ld hl,(FRAMES)
        ld de,(IDLE_FRAMES)
        ld (IDLE_FRAMES),hl
        or a
        sbc hl,de
        ld hl,0
        jr nz,idle_count        ; a frame came since the last pass: count afresh
        ld hl,(IDLE_COUNT)
        inc hl
        ld (IDLE_COUNT),hl
        ld de,IDLE_POLLS
        or a
        sbc hl,de
        jr c,idle_done
        push bc
        di
        call frame_interrupt
        ld hl,(FRAMES)          ; that frame was the idle loop's own
        ld (IDLE_FRAMES),hl
        ei
        pop bc
        ld hl,IDLE_POLLS - IDLE_FRAME
idle_count:
        ld (IDLE_COUNT),hl
idle_done:
        pop hl
        pop de
        ret

; key_with_cursor: wait_key with the cursor blinking at the cursor position meanwhile; the cell
; is left as it was. Changes AF, B, DE, HL.
key_with_cursor:
        di
        ld a,BLINK_FRAMES
        ld (BLINK_COUNT),a
        ld a,(CON_FLAGS)
        or CURSOR_BITS
        ld (CON_FLAGS),a
        call cursor_toggle
        ei
        call wait_key
        push af
        di
        ld a,(CON_FLAGS)
        bit FLAG_SHOWN,a
        call nz,cursor_toggle
        ld a,(CON_FLAGS)
        and ~CURSOR_BITS
        ld (CON_FLAGS),a
        ei
        pop af
        ret

; read_line: the line editor. Typed characters go to LINE_BUF and the screen, DEL takes the last
; one back, Enter ends the line (zero-terminated in LINE_BUF) and moves to the next row.
read_line:
        xor a
        ld (LINE_LEN),a
rl_key:
        call key_with_cursor
        cp KEY_ENTER
        jr z,rl_done
        cp KEY_DEL
        jr z,rl_delete
        cp 20h
        jr c,rl_key
        ld c,a
        ld a,(LINE_LEN)
        cp LINE_MAX
        jr nc,rl_key
        ld e,a
        ld d,0
        ld hl,LINE_BUF
        add hl,de
        ld (hl),c
        inc a
        ld (LINE_LEN),a
        ld a,c
        call putchar
        jr rl_key
rl_delete:
        ld a,(LINE_LEN)
        or a
        jr z,rl_key
        dec a
        ld (LINE_LEN),a
        ld a,KEY_DEL
        call putchar
        jr rl_key
rl_done:
        ld a,(LINE_LEN)
        ld e,a
        ld d,0
        ld hl,LINE_BUF
        add hl,de
        ld (hl),0
        ld a,KEY_ENTER
        jp putchar
