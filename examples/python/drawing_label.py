#!/usr/bin/env python3
"""A text tool: writes "図面 <file name>: <n> 個" (the drawing's file name and
how many entities were selected) at the lower left of the sheet."""
import ntpath

import jwwgaibu

with jwwgaibu.exchange() as jg:
    name = ntpath.basename(jg.ZumenFile)  # the host's path, with Windows separators
    jg.S_LGrp(jg.CurLGrp)
    jg.S_Lay(jg.CurLay)
    jg.S_Text(0, 10, 10, 1, 0, f"図面 {name}: {jg.EntN} 個")
