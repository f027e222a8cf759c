#!/usr/bin/env python3
"""Offset copy: the selection stays, and a copy of it goes 20 to the right and
20 down, polylines and every kind whole."""
import jwwgaibu

with jwwgaibu.exchange() as jg:  # JWC_TEMP.TXT beside this program; written back at the end
    jg.S_EntAllp()  # the selection as it is
    jg.S_EntAllp(transform=jwwgaibu.Transform.Translation(20, -20))  # and its copy
