#!/usr/bin/env python3
# Prints the table of East Asian wide and fullwidth code points (two cells in a fixed-pitch
# font) that src/platform/code_page.cpp holds, from the Unicode data of the Python in use.
# Unassigned code points join the ranges around them, so that the table stays short; the
# ideograph planes 2 and 3 are wide as a whole.
import unicodedata


def wide(cp):
    c = chr(cp)
    if unicodedata.category(c) == "Cn":
        return None
    return unicodedata.east_asian_width(c) in ("W", "F")


ranges = []
start = last = None
for cp in range(0x110000):
    w = wide(cp)
    if w is None:
        continue
    if w:
        if start is None:
            start = cp
        last = cp
    elif start is not None:
        ranges.append((start, last))
        start = None
if start is not None:
    ranges.append((start, last))
ranges = [(a, b) for a, b in ranges if a < 0x20000] + [(0x20000, 0x3FFFD)]

print(f"// Unicode {unicodedata.unidata_version}: {len(ranges)} ranges.")
line = "   "
for a, b in ranges:
    item = f" {{0x{a:X}, 0x{b:X}}},"
    if len(line) + len(item) > 100:
        print(line)
        line = "   "
    line += item
print(line)
