"""Makes the module's docstrings from the contract comments of the public
headers, so that the C++ contracts and the Python help never differ.

    docstrings.py OUT.h HEADER...

A member's contract is the comment block right above its declaration (no blank
line between) and the comment at the end of its line; declarations that follow
one another, each without a comment of its own, share the block above the first. A comment that a
blank line separates from the next declaration heads a section and belongs to
none. The output is a C++ header of (scope, name, overload, text) rows; scope is
the class or struct, empty for a free function.
"""
import os
import re
import sys

DECLARATION_END = re.compile(r";\s*$|\}\s*$")


def comment_of(line):
    """(code, comment) of one line."""
    at = line.find("//")
    return (line, "") if at < 0 else (line[:at], line[at + 2:].strip())


def declared_names(statement):
    """The names a statement declares: a function's, or each field's."""
    statement = re.sub(r"\{[^{}]*\}", "", statement)           # an inline body
    function = re.search(r"(~?\w+)\s*\(", statement)
    if function and not statement.lstrip().startswith(("using", "template <class T> using")):
        return [function.group(1)], True
    statement = re.sub(r"=[^,;]*", "", statement)               # initialisers
    depth, plain = 0, ""
    for c in statement:                                         # template arguments out
        depth += c == "<"
        if depth == 0:
            plain += c
        depth -= c == ">"
    names = [p.split()[-1].strip("*&;") for p in plain.rstrip(";").split(",") if p.split()]
    return [n for n in names if re.fullmatch(r"\w+", n)], False


def parse(lines):
    """[(scope, name, text)] in declared order."""
    rows = []
    scope = None       # the class or struct being read
    pending = []       # the comment block above the next declaration
    group = None       # (scope, block) above the declarations just read, for the next one
    statement = ""     # the declaration being read, over one line or more
    trailing = []      # the comments at the end of its lines
    last = None        # (rows of the last declaration, block above it, its comments, column)
    for raw in lines:
        code, comment = comment_of(raw)
        stripped = code.strip()
        if last and not stripped and comment and raw.find("//") == last[3]:
            last[2].append(comment)                      # its end-of-line comment goes on
            for k in last[0]:
                rows[k] = rows[k][:2] + (join(last[1], last[2]),)
            continue
        last = None
        if not stripped:
            if comment:
                pending.append(comment)
            else:                                        # a blank line
                pending, group = [], None
            continue
        head = re.match(r"(class|struct)\s+(?:JWW_API\s+)?(\w+)[^;]*\{", stripped)
        if head and not statement:
            scope = head.group(2)
            rows.append(("", scope, join(pending, [comment] if comment else [])))
            pending, group = [], None
            continue
        if not statement and (stripped.startswith(("};", "}", "public:", "private:", "protected:",
                                                   "#", "namespace"))):
            if stripped.startswith("};"):
                scope = None
            pending, group = [], None
            continue
        statement += " " + stripped
        if comment:
            trailing.append(comment)
        if statement.count("{") != statement.count("}") or not DECLARATION_END.search(stripped):
            continue
        names, _ = declared_names(statement)
        if not pending and not trailing and group and group[0] == scope:
            pending = group[1]                           # one of a group
        text = join(pending, trailing)
        first = len(rows)
        rows += [(scope or "", n, text) for n in names]
        last = (range(first, len(rows)), pending, list(trailing), raw.find("//")) if comment else None
        group = (scope, pending) if not trailing else None
        statement, trailing, pending = "", [], []
    return rows


def join(block, trailing):
    return " ".join(block + trailing).strip()


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main(out, headers):
    rows = []
    for header in headers:
        with open(header, encoding="utf-8") as f:
            rows += parse(f.read().splitlines())
    overloads = {}
    lines = ["// Made by python/docstrings.py from the public headers' contract comments.",
             "#pragma once", "", "namespace jww::pyjww::docs {", "",
             "struct Entry {", "  const char* scope;", "  const char* name;", "  int overload;",
             "  const char* text;", "};", "", "inline constexpr Entry kEntries[] = {"]
    for scope, name, text in rows:
        k = overloads.get((scope, name), 0)
        overloads[(scope, name)] = k + 1
        lines.append(f"    {{{c_string(scope)}, {c_string(name)}, {k}, {c_string(text)}}},")
    lines += ["};", "", "}  // namespace jww::pyjww::docs", ""]
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
