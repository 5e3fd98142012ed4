; The prompt, the command table and the commands that only print.

command_loop:
        ld hl,text_prompt
        call print
        call read_line
        call execute_line
        jr command_loop

text_prompt     db "> ", 0

; execute_line: runs the command in LINE_BUF. A handler gets HL after the command's name.
execute_line:
        ld hl,LINE_BUF
        call skip_spaces
        ret z
        ld de,command_table
el_entry:
        ld a,(de)
        or a
        jr z,el_unknown
        push hl
        push de
        call match_name
        jr z,el_found
        pop de
        pop hl
el_skip_name:
        ld a,(de)
        inc de
        or a
        jr nz,el_skip_name
        inc de                  ; and the handler's address
        inc de
        jr el_entry
el_found:
        pop bc
        pop bc
        ex de,hl
        ld c,(hl)
        inc hl
        ld b,(hl)
        ex de,hl
        push bc
        ret                     ; into the handler
el_unknown:
        ld hl,text_unknown
        jp print

text_unknown    db "UNKNOWN COMMAND - TRY HELP\r", 0

; match_name: Z set when the word at HL (either case) is the name at DE; then HL stands after
; the word and DE on the handler's address.
match_name:
        ld a,(de)
        or a
        jr z,mn_name_end
        ld a,(hl)
        call to_upper
        ex de,hl
        cp (hl)
        ex de,hl
        ret nz
        inc hl
        inc de
        jr match_name
mn_name_end:
        inc de
        ld a,(hl)               ; the word must end with the name
        or a
        ret z
        cp ' '
        ret

command_table:
        db "HELP", 0
        dw cmd_help
        db "CLS", 0
        dw clear_screen
        db "MODE", 0
        dw cmd_mode
        db "BEEP", 0
        dw cmd_beep
        db "BORDER", 0
        dw cmd_border
        db "MEM", 0
        dw cmd_mem
        db "RUN", 0
        dw cmd_run
        db "CART", 0
        dw cmd_cart
        db "JOY", 0
        dw cmd_joy
        db "DISK", 0
        dw cmd_disk
        db 0

; usage: prints the text at HL in yellow (a command's right form after a wrong one).
usage:
        ld a,INK_YELLOW
        jp print_ink

cmd_help:
        ld hl,text_help
        jp print

text_help:
        db "HELP          THIS LIST\r"
        db "CLS           CLEAR THE SCREEN\r"
        db "MODE 2|4|16   COLOUR TEST\r"
        db "BEEP [PITCH]  TONE, 0-4095\r"
        db "BORDER 0-15   BORDER COLOUR\r"
        db "MEM [ADDR]    HEX DUMP\r"
        db "RUN           START A CAS LOAD\r"
        db "CART          ENTER CARTRIDGE\r"
        db "JOY           JOYSTICK ROW\r"
        db "DISK          READ DRIVE A\r"
        db 0

; MEM [ADDR]: 64 bytes from the hex address (or on from the last dump), read through the paging
; as it stands, 8 to a row.
MEM_ROWS        equ 8

cmd_mem:
        call skip_spaces
        jr z,cm_from_last
        call parse_hex
        jr c,cm_usage
        call skip_spaces
        jr nz,cm_usage
        ld (MEM_NEXT),de
cm_from_last:
        ld hl,(MEM_NEXT)
        ld c,MEM_ROWS
cm_row:
        call print_hex_word
        ld b,8
cm_byte:
        call print_space
        ld a,(hl)
        call print_hex_byte
        inc hl
        djnz cm_byte
        call print_newline
        dec c
        jr nz,cm_row
        ld (MEM_NEXT),hl
        ret
cm_usage:
        ld hl,text_mem_usage
        jp usage

text_mem_usage  db "USAGE: MEM [HEX ADDRESS]\r", 0

; BORDER n: the border colour code 0-15 (I R G B), written in the border's odd bit placement.
cmd_border:
        call parse_decimal
        jr c,cb_usage
        call skip_spaces
        jr nz,cb_usage
        ld a,d
        or a
        jr nz,cb_usage
        ld a,e
        cp 16
        jr nc,cb_usage
        ld hl,colour_bytes
        ld d,0
        add hl,de
        ld a,(hl)
        and 0AAh                ; the odd placement: B, R, G, I in bits 1, 3, 5, 7
        ld (BORDER_COPY),a
        out (PORT_BORDER),a
        ret
cb_usage:
        ld hl,text_border_usage
        jp usage

text_border_usage db "USAGE: BORDER 0-15\r", 0
