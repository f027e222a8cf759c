#!/usr/bin/env python3
"""A tool whose form takes its values from the selection: a circle about the
selected entities, its centre and radius offered from their extents (the
drawing is read while the dialog opens). Nothing selected: a Cancel, said."""
import math
import sys

import jwwgaibu

form = jwwgaibu.Form("外接円")
form.add_real("cx", "中心 X：", unit="mm", value=lambda jg: jg.extents().centre_x)
form.add_real("cy", "中心 Y：", unit="mm", value=lambda jg: jg.extents().centre_y)
form.add_real("r", "半径：", unit="mm", check=jwwgaibu.FormCheck.at_least(0),
              value=lambda jg: math.hypot(jg.extents().width, jg.extents().height) / 2)


def draw(jg, answers):
    if jg.extents().empty:
        raise jwwgaibu.Cancel("図形を選択して下さい。")
    jg.S_LGrp(jg.CurLGrp)
    jg.S_Lay(jg.CurLay)
    jg.S_Circle(answers["cx"], answers["cy"], answers["r"])


sys.exit(jwwgaibu.run_tool(form, draw))
