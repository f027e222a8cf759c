#!/usr/bin/env python3
"""Takes the picture of the dialog for the docs: the real program in its own X
server, a size typed into the horizontal box, the window grabbed.

usage: screenshot.py --rectangle BIN --grab BIN --data DIR --work DIR --out PNG
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    for name in ("--rectangle", "--grab", "--data", "--work", "--out"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()
    args.case, args.wm_delete = "screenshot", ""
    ctx = e2e.Context(args)
    ctx.host_writes("host_cp932.txt")
    ctx.x = e2e.XServer()
    try:
        s = e2e.Session(ctx)
        s.type("100")
        s.keys("Tab")
        s.type("50")
        x, y, w, h = s.geometry()
        subprocess.run([args.grab, args.out, str(x), str(y), str(w), str(h)], env=s.env,
                       check=True, timeout=20)
        s.keys("Escape")
        s.wait_end()
    finally:
        ctx.x.stop()


if __name__ == "__main__":
    main()
