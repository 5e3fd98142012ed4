; 8 KB of formatted, unused data sectors; the build appends 44 of them to proba_system.asm.
        org 0
        ds 2000h, 0F6h
