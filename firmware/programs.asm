; RUN and CART: handing the machine to a program loaded from cassette or plugged as a cartridge.

; RUN: calls the program that a cassette load put at 0x19EF. It runs with the firmware's paging
; and interrupt, may use the ROM entry points, and returns with RET (or RST 0); the console then
; starts afresh, with interrupts on whatever the program left.
cmd_run:
        ld a,(CAS_PROGRAM)
        or a
        jr z,cr_nothing
        ld hl,CON_FLAGS         ; the program owns screen and sound: no key clicks, no
        res FLAG_CONSOLE,(hl)   ; palette changes meanwhile
        call CAS_PROGRAM
        ld a,PAGING_SYS
        out (PORT_PAGING),a
        jp warm_start
cr_nothing:
        ld hl,text_no_program
        jp print

text_no_program db "NO PROGRAM AT 19EF - LOAD A CAS\r", 0

; CART: enters the cartridge at 0xC000 with the cartridge in page 3 (page 0 stays RAM, so the
; interrupt entry and the stack stay in place). An empty slot reads 0 at its first byte. The
; cartridge comes back to the prompt through RST 0.
cmd_cart:
        di                      ; page 0 shows the cartridge for a moment
        ld a,PAGING_PEEKCART
        out (PORT_PAGING),a
        ld a,(0000h)
        ld b,a
        ld a,PAGING_SYS
        out (PORT_PAGING),a
        ei
        ld a,b
        or a
        jr z,cc_empty
        inc a
        jr z,cc_empty
        call sound_off
        ld hl,CON_FLAGS
        res FLAG_CONSOLE,(hl)
        jp RAM_CART_ENTRY
cc_empty:
        ld hl,text_no_cartridge
        jp print

text_no_cartridge db "NO CARTRIDGE\r", 0
