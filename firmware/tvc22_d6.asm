; The system ROM code half of the TVC 64+ model (TVC22_D6.rom).
MODEL64 equ 1
        include "system.asm"
