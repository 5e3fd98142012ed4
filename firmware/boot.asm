; From address 0 to the prompt. The CPU starts at 0x0000 with every latch 0: the system ROM in
; page 0, the cartridge in page 3. The first instructions bring the system ROM into page 3 too
; and jump there; from then on page 0 is RAM.

        org 0C000h
reset:
        di
        ld a,PAGING_BOOT
        out (PORT_PAGING),a
        jp boot

        ; Entry points for programs, at the addresses layout.inc gives them.
entry_waitkey:  jp wait_key
entry_putchar:  jp putchar
entry_print:    jp print
entry_frames:   jp wait_frames
        if entry_waitkey != ROM_WAITKEY || entry_putchar != ROM_PUTCHAR || entry_print != ROM_PRINT || entry_frames != ROM_WAIT_FRAMES
        .error An entry point is not where layout.inc says
        endif

        ds 0C038h - $, 0FFh
; The interrupt entry, at 0x0038 of the ROM and copied to 0x0038 of RAM at boot. The emulated
; CPU takes the interrupt before a waiting HALT sees the request, so the return address can be
; the HALT itself, which would wait for ever with NOHALT off; the entry then returns past it,
; as a Z80 leaving HALT does. It brings the system ROM into page 3 whatever the interrupted
; program had there (a cartridge, say) and puts the program's paging back afterwards.
irq_entry:
        push af
        push hl
        push de
        ld hl,6
        add hl,sp               ; HL = where the return address lies
        ld e,(hl)
        inc hl
        ld d,(hl)
        ld a,(de)
        cp 76h                  ; HALT
        jr nz,irq_paging
        inc de
        ld (hl),d
        dec hl
        ld (hl),e
irq_paging:
        in a,(PORT_PAGING)
        push af
        and PAGE3_MASK
        or PAGE3_SYS
        out (PORT_PAGING),a
        call frame_interrupt
        pop af
        out (PORT_PAGING),a
        pop de
        pop hl
        pop af
        ei
        reti
irq_entry_end:

        if $ > 0C066h
        .error The interrupt entry runs into the NMI entry
        endif
        ds 0C066h - $, 0FFh
nmi_entry:
        retn
nmi_entry_end:

; The CRTC registers R0-R15. R14-R15, the cursor address 0EFFh, set the frame interrupt to
; 17 x 0EFFh = 65263 T-states (about 48 a second).
crtc_values     db 99, 64, 75, 50, 77, 2, 60, 66, 0, 3, 3, 3, 0, 0, 14, 255

; What boot copies into the bottom of RAM: source, destination, length.
ram_vectors     dw warm_stub, RAM_WARM, warm_stub_end - warm_stub
                dw irq_entry, RAM_IRQ, irq_entry_end - irq_entry
                dw nmi_entry, RAM_NMI, nmi_entry_end - nmi_entry
                dw cart_stub, RAM_CART_ENTRY, cart_stub_end - cart_stub
RAM_VECTOR_COUNT equ 4

; RST 0 from a program: the firmware's paging again and on to the prompt.
warm_stub:
        di
        ld a,PAGING_SYS
        out (PORT_PAGING),a
        jp warm_start
warm_stub_end:

; CART: runs in RAM because it switches page 3 away from the system ROM.
cart_stub:
        ld a,PAGING_CART
        out (PORT_PAGING),a
        jp 0C000h
cart_stub_end:

boot:
        ld a,PAGING_SYS
        out (PORT_PAGING),a
        ld sp,STACK_TOP
        ld hl,SYSVARS
        ld bc,SYSVARS_SIZE
        call clear_bytes
        call setup_crtc
        ld a,BORDER_DEFAULT
        ld (BORDER_COPY),a
        call start_machine
        ld hl,CAS_PROGRAM
        ld (CAS_START),hl
        ld hl,text_banner
        ld a,INK_YELLOW
        call print_ink
        ld hl,text_banner_rest
        call print
        jp command_loop

; warm_start: back from a program (RST 0, or RET from RUN): the console afresh, RAM as it is.
warm_start:
        ld sp,STACK_TOP
        ld a,(KEY_TAIL)         ; what was typed for the program is not for the prompt
        ld (KEY_HEAD),a
        call start_machine
        jp command_loop

; start_machine: keyboard row 0, sound off, the RAM vectors (a program may have overwritten
; them), interrupts on in mode 1, the console's screen. Interrupts come before the screen, so
; that keys typed while it clears are not missed.
start_machine:
        xor a
        out (PORT_KEYROW),a
        call sound_off
        call install_ram_vectors
        im 1
        ei
        jp console_start

install_ram_vectors:
        ld ix,ram_vectors
        ld a,RAM_VECTOR_COUNT
irv_copy:
        ld l,(ix + 0)
        ld h,(ix + 1)
        ld e,(ix + 2)
        ld d,(ix + 3)
        ld c,(ix + 4)
        ld b,(ix + 5)
        ldir
        ld bc,6
        add ix,bc
        dec a
        jr nz,irv_copy
        ret

; setup_crtc: R15 down to R0, so that the frame period is never the 0 that R14 = R15 = 0 gives.
setup_crtc:
        ld hl,crtc_values + 15
        ld b,16
sc_register:
        ld a,b
        dec a
        out (PORT_CRTC_SEL),a
        ld a,(hl)
        out (PORT_CRTC_DATA),a
        dec hl
        djnz sc_register
        ret

        if MODEL64
text_banner     db "KESTREL8 - TVC 64+\r", 0
        else
text_banner     db "KESTREL8 - TVC 64K\r", 0
        endif
text_banner_rest:
        db "FREE FIRMWARE 1.0\r"
        db "TYPE HELP FOR THE COMMANDS\r"
        db "\r", 0
