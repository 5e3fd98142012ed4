; Reading the arguments of a command line. HL walks the line; the parsers leave it after what
; they took.

; skip_spaces: HL past any blanks; A = the character there, Z set at the end of the line.
skip_spaces:
        ld a,(hl)
        cp ' '
        jr nz,ss_end
        inc hl
        jr skip_spaces
ss_end:
        or a
        ret

; to_upper: A as a capital when it is a small letter.
to_upper:
        cp 'a'
        ret c
        cp 'z' + 1
        ret nc
        sub 'a' - 'A'
        ret

; parse_decimal: DE = the decimal number at HL (after blanks); carry set when there is no digit,
; the number passes 65535 or it runs into something other than a blank or the line's end.
parse_decimal:
        call skip_spaces
        call digit_value
        ret c
        ld de,0
pd_digit:
        push hl
        ld h,d                  ; DE * 10 + the digit, watching for overflow
        ld l,e
        add hl,hl
        jr c,pd_overflow
        add hl,hl
        jr c,pd_overflow
        add hl,de
        jr c,pd_overflow
        add hl,hl
        jr c,pd_overflow
        ld e,a
        ld d,0
        add hl,de
        jr c,pd_overflow
        ex de,hl
        pop hl
        inc hl
        call digit_value
        jr nc,pd_digit
        jr number_end
pd_overflow:
        pop hl
        scf
        ret

; parse_hex: DE = the hex number (1-4 digits) at HL, with the same rules as parse_decimal.
parse_hex:
        call skip_spaces
        call hex_digit_value
        ret c
        ld de,0
        ld b,4
ph_digit:
        ex de,hl
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        or l
        ld l,a
        ex de,hl
        inc hl
        call hex_digit_value
        jr c,number_end
        djnz ph_digit
        scf                     ; a fifth digit
        ret

; number_end: carry clear when HL stands on a blank or the line's end.
number_end:
        ld a,(hl)
        or a
        ret z
        cp ' '
        ret z
        scf
        ret

; digit_value: A = the value of the decimal digit at HL, carry set when it is none.
digit_value:
        ld a,(hl)
        sub '0'
        cp 10
        ccf
        ret

; hex_digit_value: A = the value of the hex digit at HL (either case), carry set when none.
hex_digit_value:
        call digit_value
        ret nc
        ld a,(hl)
        call to_upper
        sub 'A'
        cp 6
        ccf
        ret c
        add a,10
        ret
