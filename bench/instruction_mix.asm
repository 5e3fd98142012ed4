; A broad instruction mix for measuring the CPU (and for training the release build's profile):
; every group of documented instructions that both CPU modes run alike, in short blocks of
; about the same weight: 8- and 16-bit loads, the ALU on registers, (HL) and n, INC and DEC,
; 16-bit arithmetic, the accumulator rotates, DAA, CPL, SCF, CCF, exchanges, the stack, jumps,
; calls and returns, the CB group on registers and (HL), the indexed DD and FD forms, DD CB and
; FD CB, the ED group (ADC and SBC HL, NEG, RLD, RRD, LD A,I, the 16-bit loads through memory,
; the block loads and compares) and IN and OUT. It prints "mix done, checksum XXXX" and
; returns to CP/M.

        org 0100h

BDOS    equ 0005h
ROUNDS  equ 20000

start:  ld sp, stack
        ld hl, ROUNDS
        ld (count), hl
        ld ix, table
        ld iy, table + 32

round:  ; 8-bit loads between registers, immediates and memory
        ld hl, table
        ld b, 8
loads:  ld a, (hl)
        ld c, a
        ld d, c
        ld e, d
        ld (hl), b
        ld a, e
        push bc
        ld bc, copy + 8
        ld de, copy + 9
        ld (bc), a
        ld a, (de)
        ld (de), a
        ld a, (bc)
        pop bc
        inc hl
        djnz loads

        ; the ALU on registers, (HL) and n, INC and DEC
        ld hl, table
        ld b, 16
alu:    add a, b
        adc a, c
        sub d
        sbc a, e
        and (hl)
        xor l
        or h
        cp 33h
        add a, 7
        adc a, (hl)
        sub (hl)
        sbc a, 3
        and 0F0h
        xor (hl)
        or 1
        cp (hl)
        inc c
        dec d
        inc (hl)
        dec (hl)
        inc hl
        djnz alu

        ; 16-bit loads and arithmetic, the ED 16-bit forms
        ld hl, (sum16)
        ld de, 0123h
        add hl, de
        add hl, hl
        ld bc, 0F0Fh
        or a
        sbc hl, bc
        adc hl, de
        ld (sum16), hl
        ld (wordbuf), de
        ld de, (wordbuf)
        ld sp, (stackword)
        ld sp, stack
        inc de
        dec bc
        inc sp
        dec sp
        ld b, 1
        djnz wide1
wide1:  ld a, (count)
        and 7
        ld b, a
        inc b
        djnz wide2
wide2:  ; the accumulator rotates, DAA, CPL, SCF, CCF, NEG
        ld a, l
        rlca
        rrca
        rla
        rra
        add a, 19h
        daa
        cpl
        scf
        ccf
        neg
        ld (table + 40), a

        ; exchanges and the stack
        ld hl, 1234h
        ld de, 5678h
        ex de, hl
        push hl
        push de
        ex (sp), hl
        pop de
        pop hl
        exx
        ld bc, 1111h
        exx
        ex af, af'
        ex af, af'
        push af
        pop af
        push ix
        pop iy
        ld iy, table + 32

        ; jumps, calls, returns and restarts
        ld b, 6
flow:   ld a, b
        cp 3
        jr z, flow1
        jr nc, flow2
flow1:  call leaf
        jp flow3
flow2:  call c, leaf
        call nc, leaf
flow3:  or a
        jp z, flow4
        jp p, flow4
flow4:  djnz flow

        ; the CB group on registers and (HL)
        ld hl, table + 48
        ld b, 4
bits:   rlc (hl)
        rrc c
        rl d
        rr e
        sla (hl)
        sra a
        srl (hl)
        bit 3, (hl)
        bit 7, a
        set 2, (hl)
        res 2, (hl)
        set 5, c
        res 5, c
        djnz bits

        ; DD and FD: loads, ALU and INC/DEC through (IX+d) and (IY+d), DD CB and FD CB
        ld b, 6
index:  ld a, (ix + 1)
        ld (iy + 2), a
        add a, (ix + 3)
        adc a, (iy + 4)
        sub (ix + 5)
        and (iy + 6)
        xor (ix + 7)
        or (iy + 8)
        cp (ix + 9)
        inc (ix + 10)
        dec (iy + 11)
        ld (ix + 12), 77h
        ld c, (iy + 12)
        rlc (ix + 13)
        sra (iy + 14)
        bit 4, (ix + 15)
        set 1, (iy + 16)
        res 1, (iy + 16)
        add ix, de
        add iy, bc
        ld ix, table
        ld iy, table + 32
        inc ix
        dec ix
        djnz index

        ; the ED group: block loads and compares, RLD, RRD, LD A,I
        ld hl, table
        ld de, copy
        ld bc, 16
        ldir
        ld hl, copy + 15
        ld de, table + 15
        ld bc, 8
        lddr
        ld hl, table
        ld de, copy
        ldi
        ldd
        ld hl, table
        ld bc, 24
        ld a, (table + 20)
        cpir
        ld hl, table + 23
        ld bc, 4
        cpi
        cpd
        ld hl, table + 50
        rld
        rrd
        ld a, i

        ; ports: nothing answers but the open bus
        out (0F0h), a
        in a, (0F0h)
        ld c, 0F1h
        out (c), e
        in d, (c)

        ; the checksum: the ALU's and the wide block's results
        ld hl, (total)
        ld a, (table + 40)
        ld e, a
        ld d, 0
        add hl, de
        ld de, (sum16)
        add hl, de
        ld (total), hl

        ld hl, (count)
        dec hl
        ld (count), hl
        ld a, h
        or l
        jp nz, round

        ld de, done
        jp report

leaf:   push bc
        ld c, a
        ld a, (hl)
        add a, c
        pop bc
        ret

        include "cpm_report.asm"

done:   db "mix done, checksum $"
count:  dw 0
total:  dw 0
sum16:  dw 0
wordbuf: dw 0
stackword: dw stack
table:  ds 128
copy:   ds 64
        ds 128
stack:
