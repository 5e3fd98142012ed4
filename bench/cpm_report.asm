; The end of a CP/M benchmark program: prints the text at DE (ended by "$"), then the 16-bit
; checksum at `total` in hex and CR LF, and returns to CP/M. The program that includes this file
; names BDOS and `total`.

report: ld c, 9
        call BDOS
        ld a, (total + 1)
        call hexbyte
        ld a, (total)
        call hexbyte
        ld e, 13
        ld c, 2
        call BDOS
        ld e, 10
        ld c, 2
        call BDOS
        rst 0

hexbyte: push af
        rrca
        rrca
        rrca
        rrca
        call hexdigit
        pop af
hexdigit: and 0Fh
        add a, 90h
        daa
        adc a, 40h
        daa
        ld e, a
        ld c, 2
        jp BDOS
