#!/usr/bin/env python3
"""Numbers the selected circles and arcs in drawing order: "1", "2", ... at
each centre, in the host's current layer and text type."""
import jwwgaibu
from jwwgaibu import EntKind

with jwwgaibu.exchange() as jg:
    jg.S_LGrp(jg.CurLGrp)
    jg.S_Lay(jg.CurLay)
    jg.S_Mjs(jg.CurMjs, jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC, 0)
    circles = [e for kind, e in jg.entities() if kind in (EntKind.kCircle, EntKind.kArc)]
    for n, e in enumerate(circles, start=1):
        jg.S_Text(0, e.cx, e.cy, 1, 0, str(n))
