; One character cell of the 4-colour text screen: 8 lines of 2 bytes, 4 pixels per byte. In a
; 4-colour byte the pixel k takes its low palette bit from bit 7-k and its high bit from bit 3-k,
; so a glyph nibble n becomes n * 11h (palette 3) and the colour mask keeps the bits of the
; wanted palette entry: 0FFh for 3, 0F0h for 1, 00Fh for 2. Ink never sets palette 0, the
; background.
;
; draw_glyph: A = character (020h-07Fh; any other draws as a space), DE = video address of the
; cell's top line, C = colour mask. The program that includes this file names its font
; GLYPHS. Changes AF, B, DE (8 lines further down), HL.
draw_glyph:
        sub 20h
        cp 60h
        jr c,glyph_in_font
        xor a
glyph_in_font:
        ld l,a
        ld h,0
        add hl,hl
        add hl,hl
        add hl,hl
        push bc
        ld bc,GLYPHS
        add hl,bc
        pop bc
        ld b,8
glyph_line:
        push bc
        ld a,(hl)               ; left four pixels from the high nibble
        and 0F0h
        ld b,a
        rrca
        rrca
        rrca
        rrca
        or b
        and c
        ld (de),a
        inc de
        ld a,(hl)               ; right four pixels from the low nibble
        and 0Fh
        ld b,a
        rlca
        rlca
        rlca
        rlca
        or b
        and c
        ld (de),a
        ld a,e                  ; on to the next line: 63 more bytes
        add a,VIDEO_LINE - 1
        ld e,a
        jr nc,glyph_same_page
        inc d
glyph_same_page:
        inc hl
        pop bc
        djnz glyph_line
        ret
