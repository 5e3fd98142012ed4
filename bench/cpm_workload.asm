; A long CP/M program for measuring the CPU exerciser mode: documented instructions only, in a
; mix of 8-bit ALU work, loads and stores, 16-bit arithmetic, block moves, jumps, calls and
; returns. It prints "workload done" and a checksum, then returns to CP/M.

        org 0100h

BDOS    equ 0005h
OUTER   equ 50000

start:  ld sp, stack
        ld hl, OUTER
        ld (count), hl
        ld ix, table
        ld iy, table + 64

outer:  ; 8-bit ALU on registers and memory
        ld b, 64
        ld hl, table
        xor a
alu:    add a, (hl)
        adc a, b
        ld c, a
        sub 3
        sbc a, c
        and 0F7h
        or 10h
        xor c
        cp 40h
        jr nc, alu1
        inc a
alu1:   rlca
        rrca
        ld (hl), a
        inc hl
        djnz alu
        ld hl, (total)          ; the checksum: the sum of the ALU loop's results
        ld e, a
        ld d, 0
        add hl, de
        ld (total), hl

        ; loads, 16-bit arithmetic, indexed access
        ld b, 32
        ld de, 1234h
wide:   ld hl, (sum16)
        add hl, de
        ld (sum16), hl
        ex de, hl
        ld hl, 0F00h
        sbc hl, de
        ld a, (ix + 3)
        add a, (iy + 1)
        ld (ix + 5), a
        inc de
        dec de
        inc de
        djnz wide

        ; block moves
        ld hl, table
        ld de, copy
        ld bc, 32
        ldir
        ld hl, copy + 31
        ld de, table + 31
        ld bc, 16
        lddr

        ; calls, returns, the stack
        ld b, 16
calls:  push bc
        call leaf
        call nz, leaf
        pop bc
        djnz calls

        ; jumps
        ld a, 0
        ld b, 20
jumps:  inc a
        cp 10
        jp c, jumps1
        jp z, jumps1
        sub 1
jumps1: djnz jumps

        ld hl, (count)
        dec hl
        ld (count), hl
        ld a, h
        or l
        jp nz, outer

        ld de, done
        jp report

leaf:   ld a, (hl)
        rla
        rra
        push af
        ld a, e
        add a, l
        ld e, a
        pop af
        or a
        ret

        include "cpm_report.asm"

done:   db "workload done, checksum $"
count:  dw 0
total:  dw 0
sum16:  dw 0
table:  ds 128
copy:   ds 64
        ds 128
stack:
