#!/usr/bin/env python3
"""Marks the middle of every selected line segment with a small circle and a
label giving the segment's length, in the host's current layer and colour."""
import math

import jwwgaibu


def round_half_away(x):
    """x >= 0 to the nearest whole number, halves away from zero (Python's round()
    takes halves to even)."""
    whole = math.floor(x)
    return whole + 1 if x - whole >= 0.5 else whole


with jwwgaibu.exchange() as jg:  # JWC_TEMP.TXT beside this program; written back at the end
    jg.S_LGrp(jg.CurLGrp)
    jg.S_Lay(jg.CurLay)
    jg.S_Col(jg.CurCol, 0)  # 0: CurCol is already the host's colour code
    for line in jg.EntLine:  # the segments read, polylines' included
        mx, my = (line.x1 + line.x2) / 2, (line.y1 + line.y2) / 2
        length = jwwgaibu.PointDistance(line.x1, line.y1, line.x2, line.y2)
        jg.S_Circle(mx, my, 2)
        label = jwwgaibu.RealToText(round_half_away(length * 100) / 100)  # 2 decimals at most
        jg.S_Text(0, mx + 3, my + 3, 1, 0, label)
