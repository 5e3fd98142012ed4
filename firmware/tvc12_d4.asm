; The system ROM code half of the TVC 64K model (TVC12_D4.rom).
MODEL64 equ 0
        include "system.asm"
