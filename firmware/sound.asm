; BEEP [PITCH]: a tone from the tone generator, about half a second long. The tone runs at
; 195312.5 / (4096 - PITCH) Hz; the default pitch gives 977 Hz.

BEEP_PITCH      equ 3896
BEEP_FRAMES     equ 24

cmd_beep:
        call skip_spaces
        ld de,BEEP_PITCH
        jr z,cbe_play
        call parse_decimal
        jr c,cbe_usage
        call skip_spaces
        jr nz,cbe_usage
        ld a,d
        cp 10h
        jr nc,cbe_usage
cbe_play:
        ld a,e
        out (PORT_PITCH_LO),a
        ld a,d
        ld (PITCH_HI_COPY),a
        or TONE_ON
        out (PORT_PITCH_HI),a
        ld a,(PORT6_COPY)
        or VOLUME_MAX
        call set_port6
        ld b,BEEP_FRAMES
        call wait_frames
        jp sound_off
cbe_usage:
        ld hl,text_beep_usage
        jp usage

text_beep_usage db "USAGE: BEEP [PITCH 0-4095]\r", 0

; sound_off: tone off and volume 0; the pitch of the last tone and the video mode stay.
sound_off:
        ld a,(PITCH_HI_COPY)
        out (PORT_PITCH_HI),a
        ld a,(PORT6_COPY)
        and 03h
        jp set_port6
