"""Reads a drawing through the Python module and takes every field of every
entity, for `make bench`:

  python_read.py FILE             each array's columns (ArrayView.columns())
  python_read.py --objects FILE   one record per entity in drawing order, every
                                  field read from it (operator.attrgetter)
"""
import operator
import sys

import jwwgaibu

# The drawing order, then the array of each kind by its number (EntKind).
ARRAYS = ("EntNo", "EntLine", "EntCirc", "EntArc", "EntText", "EntPnt", "EntMark", "EntDim",
          "EntBlk", "EntSld2", "EntSld3", "EntSld4", "EntSldC", "EntSldE", "EntSldO", "EntSldG")


def by_columns(jg):
    return sum(len(column) for name in ARRAYS for column in getattr(jg, name).columns().values())


def by_objects(jg):
    # Every field path of a kind's records, as the columns of its (empty) array name them.
    empty = jwwgaibu.TJGdata()
    getters = {}
    values = 0
    for kind, record in jg.entities():
        get = getters.get(kind)
        if get is None:
            paths = getattr(empty, ARRAYS[kind]).columns()
            get = getters[kind] = operator.attrgetter(*paths)
        values += len(get(record))
    return values


def main(argv):
    objects = argv[:1] == ["--objects"]
    files = argv[1:] if objects else argv
    if len(files) != 1:
        sys.exit("usage: python_read.py [--objects] FILE")
    jg = jwwgaibu.TJGdata()
    if not jg.OpenTempFile(files[0]):
        sys.exit(f"python_read.py: {files[0]} cannot be read")
    values = by_objects(jg) if objects else by_columns(jg)
    print(f"{jg.EntN} entities, {values} values")


if __name__ == "__main__":
    main(sys.argv[1:])
