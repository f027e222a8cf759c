#!/usr/bin/env python3
"""A tool with a form: asks a radius and a count, then draws that many
concentric circles at the origin on the layer where the user works; the
dialog previews them over the selection while the values are typed."""
import sys

import jwwgaibu

form = jwwgaibu.Form("同心円")
form.add_real("radius", "半径：", unit="mm", value=10,
              check=jwwgaibu.FormCheck.greater_than(0, "0 より大きい数値を入力して下さい。"))
form.add_integer("count", "本数：", value=3,
                 check=jwwgaibu.FormCheck.between(1, 100, "1 から 100 までの整数を入力して下さい。"))
form.add_preview()


def draw(jg, answers):
    jg.S_LGrp(jg.CurLGrp)
    jg.S_Lay(jg.CurLay)
    for i in range(1, answers["count"] + 1):
        jg.S_Circle(0, 0, answers["radius"] * i)


sys.exit(jwwgaibu.run_tool(form, draw))  # Cancel leaves JWC_TEMP.TXT as the host wrote it
