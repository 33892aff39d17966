#!/usr/bin/env python3
"""Checks the layers: every #include of every target names a header of the target itself or of
a target it links (directly or through what that links), and no target but a library and its
tests includes the library's detail/ headers. The allowed exceptions are the rows of
exceptions.txt beside this file, each with its reason.

usage: includecheck.py <target list> <source root> <generated folder>

The target list is written by the build (zz_write_include_layers): rows
  target <name> <type> <source folder>
  source <path>
  link <name>
A header belongs to the library whose folder holds it (the deepest one); headers outside every
library (outside headers, the tests' shared fixtures of tests/support) are not checked.
Prints one line per fault, "<file>:<line>: <target> includes <header> of <owner>, which it does
not link", and exits 1 when there is any.
"""

import os
import re
import sys

INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
HEADER_SUFFIXES = (".h", ".hpp", ".inc")


def read_targets(path):
    targets = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.rstrip("\n").split(" ", 3)
            if words[0] == "target":
                current = {"name": words[1], "type": words[2], "dir": words[3], "sources": [], "links": []}
                targets[words[1]] = current
            elif words[0] == "source":
                current["sources"].append(line[len("source "):].rstrip("\n"))
            elif words[0] == "link":
                current["links"].append(words[1])
    return targets


def read_exceptions(path):
    """(target, header) -> reason; a header ending in "/" stands for every header below it."""
    rows = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            m = re.fullmatch(r"(\S+)\s+(\S+)\s*:\s*(.+)", text)
            if not m:
                raise SystemExit(f"{path}:{number}: rows are '<target> <header> : <reason>'")
            rows[(m.group(1), m.group(2))] = m.group(3)
    return rows


class Layers:
    """The layers of layers.txt: rows "<layer>: <folders or =targets> | <layers below it> [! <folders>]",
    and "own <library> <header>" for a header of a folder that holds several libraries."""

    def __init__(self, path):
        self.folders, self.names, self.uses, self.barred, self.owners = [], {}, {}, {}, {}
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                text = line.split("#", 1)[0].strip()
                if not text:
                    continue
                own = re.fullmatch(r"own\s+(\w+)\s+(\S+)", text)
                if own:
                    self.owners[own.group(2)] = own.group(1)
                    continue
                m = re.fullmatch(r"([\w-]+):\s*([^|!]+?)\s*(?:\|\s*([^!]*?))?\s*(?:!\s*(.+))?", text)
                if not m:
                    raise SystemExit(f"{path}:{number}: rows are '<layer>: <folders> | <layers> [! <folders>]'")
                layer = m.group(1)
                for word in m.group(2).split():
                    if word.startswith("="):
                        self.names[word[1:]] = layer
                    else:
                        self.folders.append((word.rstrip("/"), layer))
                self.uses[layer] = set((m.group(3) or "").split()) | {layer}
                self.barred[layer] = [w.rstrip("/") for w in (m.group(4) or "").split()]
        for layer, below in self.uses.items():
            unknown = below - set(self.uses)
            if unknown:
                raise SystemExit(f"{path}: {layer} builds on unknown layer {sorted(unknown)[0]}")
        # The longest folder first.
        self.folders.sort(key=lambda f: -len(f[0]))

    def layer_of(self, name, folder):
        if name in self.names:
            return self.names[name]
        for prefix, layer in self.folders:
            if folder == prefix or folder.startswith(prefix + "/"):
                return layer
        return None

    def allows(self, own, lib, folder, header):
        if own is None:
            return True
        theirs = self.layer_of(lib, folder)
        if theirs is None:
            return True
        if header is not None and any(header.startswith(b + "/") for b in self.barred.get(own, [])):
            return False
        return theirs in self.uses[own]


def closure(targets, name):
    seen, stack = set(), [name]
    while stack:
        t = stack.pop()
        for dep in targets.get(t, {}).get("links", []):
            if dep in targets and dep not in seen:
                seen.add(dep)
                stack.append(dep)
    return seen


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    targets = read_targets(sys.argv[1])
    root, generated = os.path.realpath(sys.argv[2]), os.path.realpath(sys.argv[3])
    here = os.path.dirname(os.path.abspath(__file__))
    exceptions = read_exceptions(os.path.join(here, "exceptions.txt"))
    layers = Layers(os.path.join(here, "layers.txt"))
    used_exceptions = set()

    # Library folders, relative to the root (generated files map by their path below the generated folder).
    libraries = {}
    for t in targets.values():
        if t["type"] in ("STATIC_LIBRARY", "OBJECT_LIBRARY", "SHARED_LIBRARY"):
            rel = os.path.relpath(os.path.realpath(t["dir"]), root)
            if rel.split(os.sep)[0] in ("tests", "bench", "fuzz", ".."):
                continue
            # The library named after its folder owns it; further ones there (objects) do not.
            expected = re.sub(r"[/+.-]", "_", rel.lower())
            if rel not in libraries or t["name"] == expected:
                libraries[rel] = t["name"]

    def relative(path):
        real = os.path.realpath(path)
        for base in (generated, root):
            if real == base or real.startswith(base + os.sep):
                return os.path.relpath(real, base)
        return None

    # A header whose source file of the same name a library compiles belongs to that library,
    # wherever its folder is (a folder may hold several libraries).
    by_source = {}
    for t in targets.values():
        folder_of = os.path.relpath(os.path.realpath(t["dir"]), root)
        if t["type"] in ("STATIC_LIBRARY", "OBJECT_LIBRARY", "SHARED_LIBRARY") and not folder_of.startswith(
                ("tests", "bench", "fuzz", "..")):
            for source in t["sources"]:
                rel_source = relative(source)
                if rel_source is not None:
                    by_source[os.path.splitext(rel_source)[0]] = t["name"]

    def owner(rel):
        if rel in layers.owners:
            folder = os.path.dirname(rel)
            while folder and folder not in libraries:
                folder = os.path.dirname(folder)
            return layers.owners[rel], folder or os.path.dirname(rel)
        stem = os.path.splitext(rel)[0]
        if stem in by_source:
            folder = os.path.dirname(rel)
            while folder and folder not in libraries:
                folder = os.path.dirname(folder)
            return by_source[stem], folder or os.path.dirname(rel)
        folder = os.path.dirname(rel)
        while folder:
            if folder in libraries:
                return libraries[folder], folder
            folder = os.path.dirname(folder)
        return None, None

    def resolve(including, name):
        for base in (root, generated, os.path.dirname(including)):
            candidate = os.path.join(base, name)
            if os.path.isfile(candidate):
                return candidate
        return None

    faults = []

    def check_file(target, path, allowed, own_folder, own_layer, test_side):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
        except OSError:
            return
        for number, line in enumerate(lines, 1):
            m = INCLUDE_RE.match(line)
            if not m:
                continue
            header = resolve(path, m.group(1))
            if header is None:
                continue
            rel = relative(header)
            if rel is None:
                continue
            lib, folder = owner(rel)
            if lib is None:
                continue
            where = f"{relative(path) or path}:{number}"
            fault = None
            if lib != target and lib not in allowed:
                fault = f"{target} includes {rel} of {lib}, which it does not link"
            elif "/detail/" in "/" + rel[len(folder):] and lib != target and not test_side and not (
                    own_folder == folder or own_folder.startswith(folder + "/")):
                fault = f"{target} includes {rel}, an internal header of {lib}"
            elif not test_side and not layers.allows(own_layer, lib, folder, rel):
                fault = f"{target} ({own_layer}) includes {rel} of {lib} ({layers.layer_of(lib, folder)}), above its layer"
            if fault is None:
                continue
            key = next((k for k in ((target, rel), (target, os.path.dirname(rel) + "/"), (target, lib)) if k in exceptions),
                       None)
            if key is not None:
                used_exceptions.add(key)
                continue
            faults.append(f"{where}: {fault}")

    # The headers each library owns are checked as its own files.
    headers_of = {}
    for base in (root, generated):
        for folder, lib in libraries.items():
            directory = os.path.join(base, folder)
            if not os.path.isdir(directory):
                continue
            for entry in os.scandir(directory):
                if entry.is_file() and entry.name.endswith(HEADER_SUFFIXES):
                    headers_of.setdefault(lib, []).append(entry.path)
            detail = os.path.join(directory, "detail")
            if os.path.isdir(detail):
                for entry in os.scandir(detail):
                    if entry.is_file() and entry.name.endswith(HEADER_SUFFIXES):
                        headers_of.setdefault(lib, []).append(entry.path)

    for name, t in sorted(targets.items()):
        allowed = closure(targets, name)
        own_folder = os.path.relpath(os.path.realpath(t["dir"]), root)
        # Tests, benchmarks and fuzz programs stand outside the layers and may reach into the
        # internals of what they link.
        test_side = own_folder.split(os.sep)[0] in ("tests", "bench", "fuzz")
        own_layer = None if test_side else layers.layer_of(name, own_folder)
        if not test_side:
            for dep in t["links"]:
                if dep in targets and not targets[dep]["dir"].startswith(os.path.join(root, "tests")):
                    dep_folder = os.path.relpath(os.path.realpath(targets[dep]["dir"]), root)
                    if not layers.allows(own_layer, dep, dep_folder, None):
                        key = (name, dep)
                        if key in exceptions:
                            used_exceptions.add(key)
                        else:
                            faults.append(f"{name} ({own_layer}) links {dep} ({layers.layer_of(dep, dep_folder)}), "
                                          "above its layer")
        files = [s for s in t["sources"] if not s.endswith((".cxx",))] + headers_of.get(name, [])
        for path in files:
            check_file(name, path, allowed, own_folder, own_layer, test_side)

    for key in sorted(set(exceptions) - used_exceptions):
        faults.append(f"exceptions.txt: {key[0]} {key[1]} is no longer needed")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
