#!/usr/bin/env python3
"""Moves the selection from the first point the user indicated to the second
(100 to the right when the host gave no two points), every kind whole."""
import jwwgaibu

with jwwgaibu.exchange() as jg:
    start, end = jg.IPoints[1], jg.IPoints[2]
    if start.flg and end.flg:
        move = jwwgaibu.Transform.Translation(end.x - start.x, end.y - start.y)
    else:
        move = jwwgaibu.Transform.Translation(100, 0)
    jg.S_EntAllp(transform=move)
