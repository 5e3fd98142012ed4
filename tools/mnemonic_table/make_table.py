#!/usr/bin/env python3
"""Writes the embedded Z80 mnemonic table (src/resources/data/mnemonic_table.txt).

Format: one line per key, ">" + key, spaces up to column 13 (counting from 0 at the ">"), then
the mnemonic; CR LF between lines; the last line is ">end of file" with nothing after it. The six
prefix lines come first, every other line follows in ascending order of its key text. A mnemonic
ending in "*" is an undocumented instruction.

Usage: make_table.py OUTPUT
"""
import sys

REGS = ["B", "C", "D", "E", "H", "L", "(HL)", "A"]
PAIRS = ["BC", "DE", "HL", "SP"]
STACK_PAIRS = ["BC", "DE", "HL", "AF"]
CONDITIONS = ["NZ", "Z", "NC", "C", "PO", "PE", "P", "M"]
ALU = ["ADD A,", "ADC A,", "SUB ", "SBC A,", "AND ", "XOR ", "OR ", "CP "]
ROTATES = ["RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"]
PREFIXES = ["CB", "ED", "DD", "FD", "DDCB", "FDCB"]

FIXED = {
    0x00: "NOP", 0x02: "LD (BC),A", 0x07: "RLCA", 0x08: "EX AF,AF\u2019",
    0x0A: "LD A,(BC)", 0x0F: "RRCA", 0x10: "DJNZ (PC+e)", 0x12: "LD (DE),A", 0x17: "RLA",
    0x18: "JR (PC+e)", 0x1A: "LD A,(DE)", 0x1F: "RRA", 0x20: "JR NZ,(PC+e)",
    0x22: "LD (nn),HL", 0x27: "DAA", 0x28: "JR Z,(PC+e)", 0x2A: "LD HL,(nn)", 0x2F: "CPL",
    0x30: "JR NC,(PC+e)", 0x32: "LD (nn),A", 0x37: "SCF", 0x38: "JR C,(PC+e)",
    0x3A: "LD A,(nn)", 0x3F: "CCF", 0x76: "HALT", 0xC3: "JP (nn)", 0xC9: "RET",
    0xCD: "CALL (nn)", 0xD3: "OUT (n),A", 0xD9: "EXX", 0xDB: "IN A,(n)", 0xE3: "EX (SP),HL",
    0xE9: "JP (HL)", 0xEB: "EX DE,HL", 0xF3: "DI", 0xF9: "LD SP,HL", 0xFB: "EI",
}


def unprefixed(op):
    x, y, z = op >> 6, (op >> 3) & 7, op & 7
    if op in FIXED:
        return FIXED[op]
    if x == 0:
        if z == 1:
            return f"LD {PAIRS[y >> 1]},nn" if y % 2 == 0 else f"ADD HL,{PAIRS[y >> 1]}"
        if z == 3:
            return f"{'INC' if y % 2 == 0 else 'DEC'} {PAIRS[y >> 1]}"
        if z == 4:
            return f"INC {REGS[y]}"
        if z == 5:
            return f"DEC {REGS[y]}"
        if z == 6:
            return f"LD {REGS[y]},n"
    if x == 1:
        return f"LD {REGS[y]},{REGS[z]}"
    if x == 2:
        return ALU[y] + REGS[z]
    if z == 0:
        return f"RET {CONDITIONS[y]}"
    if z == 1:
        return f"POP {STACK_PAIRS[y >> 1]}"
    if z == 2:
        return f"JP {CONDITIONS[y]},(nn)"
    if z == 4:
        return f"CALL {CONDITIONS[y]},(nn)"
    if z == 5:
        return f"PUSH {STACK_PAIRS[y >> 1]}"
    if z == 6:
        return ALU[y] + "n"
    if z == 7:
        return f"RST {y * 8:X}H"
    raise ValueError(f"no mnemonic for {op:02X}")


def bit_group(op):
    x, y, z = op >> 6, (op >> 3) & 7, op & 7
    if x == 0:
        text = f"{ROTATES[y]} {REGS[z]}"
        return text + "*" if y == 6 else text
    return f"{['', 'BIT', 'RES', 'SET'][x]} {y},{REGS[z]}"


def indexed_bit_group(op, index):
    x, y, z = op >> 6, (op >> 3) & 7, op & 7
    operand = f"({index}+d)"
    operation = f"{ROTATES[y]} {operand}" if x == 0 else f"{['', 'BIT', 'RES', 'SET'][x]} {y},{operand}"
    if z == 6:
        return operation + "*" if x == 0 and y == 6 else operation
    if x == 1:
        return operation + "*"
    return f"LD {REGS[z]},{operation}*"


ED = {
    0x47: "LD I,A", 0x4F: "LD R,A", 0x57: "LD A,I", 0x5F: "LD A,R", 0x67: "RRD", 0x6F: "RLD",
    0x4D: "RETI", 0x45: "RETN", 0x44: "NEG", 0x46: "IM 0", 0x56: "IM 1", 0x5E: "IM 2",
    0x4E: "IM 0/1*", 0x6E: "IM 0/1*", 0x66: "IM 0*", 0x76: "IM 1*", 0x7E: "IM 2*",
    0x70: "IN F,(C)* / IN (C)*", 0x71: "OUT (C),0*",
    0xA0: "LDI", 0xA1: "CPI", 0xA2: "INI", 0xA3: "OUTI",
    0xA8: "LDD", 0xA9: "CPD", 0xAA: "IND", 0xAB: "OUTD",
    0xB0: "LDIR", 0xB1: "CPIR", 0xB2: "INIR", 0xB3: "OTIR",
    0xB8: "LDDR", 0xB9: "CPDR", 0xBA: "INDR", 0xBB: "OTDR",
}


def ed_group(op):
    if op in ED:
        return ED[op]
    y, z = (op >> 3) & 7, op & 7
    if z == 0:
        return f"IN {REGS[y]},(C)"
    if z == 1:
        return f"OUT (C),{REGS[y]}"
    if z == 2:
        return f"{'SBC' if y % 2 == 0 else 'ADC'} HL,{PAIRS[y >> 1]}"
    if z == 3:
        return f"LD (nn),{PAIRS[y >> 1]}" if y % 2 == 0 else f"LD {PAIRS[y >> 1]},(nn)"
    if z == 4:
        return "NEG*"
    if z == 5:
        return "RETN*"
    raise ValueError(f"no mnemonic for ED{op:02X}")


ED_KEYS = list(range(0x40, 0x77)) + list(range(0x78, 0x7F)) + [
    base + k for base in (0xA0, 0xA8, 0xB0, 0xB8) for k in range(4)]

INDEX_KEYS = ([0x09, 0x19] + list(range(0x21, 0x27)) + list(range(0x29, 0x2F)) + [0x34, 0x35, 0x36, 0x39]
              + [row + col for row in (0x44, 0x4C, 0x54, 0x5C) for col in range(3)]
              + list(range(0x60, 0x76)) + [0x77, 0x7C, 0x7D, 0x7E]
              + [row + col for row in range(0x84, 0xBD, 8) for col in range(3)]
              + [0xE1, 0xE3, 0xE5, 0xE9, 0xF9])


def index_group(op, index):
    """The DD or FD form of op: HL becomes the index register, H and L its halves (starred), and
    (HL) the indexed operand, where H and L then stay themselves."""
    plain = unprefixed(op)
    if op == 0xE9:
        return f"JP ({index})"
    if "(HL)" in plain:
        return plain.replace("(HL)", f"({index}+d)")
    if "HL" in plain:
        return plain.replace("HL", index)
    halves = {"H": index + "H", "L": index + "L"}
    mnemonic, _, operands = plain.partition(" ")
    parts = [halves.get(part, part) for part in operands.split(",")]
    return f"{mnemonic} {','.join(parts)}*"


def lines():
    rows = [(p, p) for p in PREFIXES]
    keyed = [(f"{op:02X}", unprefixed(op)) for op in range(256) if op not in (0xCB, 0xDD, 0xED, 0xFD)]
    keyed += [(f"CB{op:02X}", bit_group(op)) for op in range(256)]
    keyed += [(f"ED{op:02X}", ed_group(op)) for op in ED_KEYS]
    for prefix, index in (("DD", "IX"), ("FD", "IY")):
        keyed += [(f"{prefix}{op:02X}", index_group(op, index)) for op in INDEX_KEYS]
        keyed += [(f"{prefix}CB{op:02X}", indexed_bit_group(op, index)) for op in range(256)]
    rows += sorted(keyed)
    for key, mnemonic in rows:
        if len(mnemonic) > 19:
            raise ValueError(f"{key}: mnemonic too long: {mnemonic}")
    return [(">" + key).ljust(13) + mnemonic for key, mnemonic in rows] + [">end of file"]


def main():
    text = "\r\n".join(lines())
    with open(sys.argv[1], "wb") as out:
        out.write(text.encode("utf-8"))


if __name__ == "__main__":
    main()
