"""The row reader and output helpers shared by the binding generators (bindgen.py for the SDK's
description bindings/Bml.bindings, callgen.py for the engine's internal calls bindings/Engine.calls).

A description is a text of rows: a row at the start of a line opens an entry, an indented row
belongs to the last entry opened; "#" starts a comment except on an include row, blank lines
are skipped. A fault is reported as "<file>:<line>: <what>".
"""

import os
import re


class DescriptionError(Exception):
    pass


def read_rows(path):
    """(where, indented, text) for every row of the file, in order."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, raw in enumerate(lines, 1):
        where = f"{path}:{number}"
        line = raw.split("#", 1)[0].rstrip() if not raw.lstrip().startswith("include") else raw.rstrip()
        if not line.strip():
            continue
        yield where, raw.startswith(" "), line.strip()


def split_params(text):
    """A parameter list split at its top-level commas."""
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch in "<(":
            depth += 1
        elif ch in ">)":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += ch
    if current.strip():
        parts.append(current)
    return [p.strip() for p in parts]


def parse_attrs(text):
    """key=value, key="value" and bare key (True) attributes."""
    attrs = {}
    for m in re.finditer(r'(\w+)(?:="([^"]*)"|=(\S+))?', text):
        attrs[m.group(1)] = m.group(2) if m.group(2) is not None else (m.group(3) or True)
    return attrs


def write(path, text):
    """Writes the file only when its text changes, so that the build recompiles only what changed."""
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def part_name(stem, index):
    """The source files a large output is shared out over: stem.cpp, stem1.cpp, stem2.cpp, ..."""
    return f"{stem}.cpp" if index == 0 else f"{stem}{index}.cpp"


def split_parts(definitions, count):
    """The definitions in their order, cut into count runs of about equal text size."""
    total = sum(len(d) for d in definitions)
    parts = [[] for _ in range(count)]
    done = 0
    for d in definitions:
        index = min(count - 1, done * count // max(total, 1))
        parts[index].append(d)
        done += len(d)
    return parts
