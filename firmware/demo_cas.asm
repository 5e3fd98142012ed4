; demo.cas: a cassette file for RUN. A 144-byte header, then a program at 0x19EF that draws a
; 16-colour picture (sixteen nested frames, one per colour code), plays a short tune and
; returns to the prompt when a key is typed.
        include "layout.inc"

        org CAS_PROGRAM - 144
        db "KESTREL8 DEMO CASSETTE: A 16-COLOUR PICTURE AND A TUNE", 0
        ds CAS_PROGRAM - $, 0

demo:
        ld a,MODE_16
        out (PORT_MODE_VOL),a
        ld a,PAGING_VIDEO       ; the video RAM into page 2 while drawing
        out (PORT_PAGING),a
        call draw_picture
        ld a,PAGING_SYS
        out (PORT_PAGING),a
        call play_tune
        jp ROM_WAITKEY          ; and back to RUN

; draw_picture: the byte at column x (0-63) of line y (0-239) is ring min(x', y') of the nested
; frames, x' = min(x, 63 - x) / 2 and y' = min(y, 239 - y) / 7 (at most 15). Lines of the same
; y' are alike, so a line is worked out only where y' changes and copied otherwise.
draw_picture:
        ld hl,VIDEO
        xor a
        ld (picture_line),a
        dec a
        ld (picture_ring),a
dp_line:
        ld a,(picture_line)
        cp VIDEO_LINES / 2
        jr c,dp_upper
        ld b,a
        ld a,VIDEO_LINES - 1
        sub b
dp_upper:
        ld b,-1                 ; B = distance from the nearer edge / 7
dp_seventh:
        inc b
        sub 7
        jr nc,dp_seventh
        ld a,b
        cp 16
        jr c,dp_ring_known
        ld b,15
dp_ring_known:
        ld a,(picture_ring)
        cp b
        jr z,dp_copy
        ld a,b
        ld (picture_ring),a
        call picture_row
        jr dp_next
dp_copy:
        ld d,h                  ; the line above, once more
        ld e,l
        ld bc,-VIDEO_LINE
        add hl,bc
        ld bc,VIDEO_LINE
        ldir
        ex de,hl
dp_next:
        ld a,(picture_line)
        inc a
        ld (picture_line),a
        cp VIDEO_LINES
        jr c,dp_line
        ret

; picture_row: the 64 bytes of a line of ring y' = B from HL on; HL ends after them.
picture_row:
        ld c,0                  ; column
pr_byte:
        ld a,c
        cp VIDEO_LINE / 2
        jr c,pr_left
        ld a,VIDEO_LINE - 1
        sub c
pr_left:
        srl a
        cp b
        jr c,pr_ring
        ld a,b
pr_ring:
        ld de,ring_colours
        add a,e
        ld e,a
        ld a,(de)
        ld (hl),a
        inc hl
        inc c
        ld a,c
        cp VIDEO_LINE
        jr c,pr_byte
        ret

picture_line    db 0
picture_ring    db 0

; play_tune: each note is its length in frames and its pitch; a length of 0 ends the tune.
; Pitch P sounds at 195312.5 / (4096 - P) Hz.
play_tune:
        ld hl,tune
pt_note:
        ld a,(hl)
        or a
        jr z,pt_end
        ld b,a
        inc hl
        ld a,(hl)
        out (PORT_PITCH_LO),a
        inc hl
        ld a,(hl)
        or TONE_ON
        out (PORT_PITCH_HI),a
        inc hl
        ld a,MODE_16 | VOLUME_MAX
        out (PORT_MODE_VOL),a
        push hl
        call ROM_WAIT_FRAMES
        ld a,MODE_16            ; a short rest between the notes
        out (PORT_MODE_VOL),a
        ld b,2
        call ROM_WAIT_FRAMES
        pop hl
        jr pt_note
pt_end:
        xor a
        out (PORT_PITCH_HI),a
        ret

tune:   db 8
        dw 3723                 ; C (524 Hz)
        db 8
        dw 3800                 ; E (660 Hz)
        db 8
        dw 3847                 ; G (784 Hz)
        db 16
        dw 3909                 ; high C (1044 Hz)
        db 8
        dw 3847
        db 24
        dw 3909
        db 0

; The byte of two 16-colour pixels of colour code c, for c = 0-15 (left pixel B, R, G, I in bits
; 1, 3, 5, 7, right pixel in bits 0, 2, 4, 6). Aligned so that it never crosses a 256-byte page.
        ds (($ + 15) & 0FFF0h) - $, 0
ring_colours    db 00h, 03h, 30h, 33h, 0Ch, 0Fh, 3Ch, 3Fh
                db 0C0h, 0C3h, 0F0h, 0F3h, 0CCh, 0CFh, 0FCh, 0FFh
