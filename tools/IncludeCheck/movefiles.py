#!/usr/bin/env python3
"""Moves files or folders of the tree and rewrites what names them: the #include lines, the
paths in CMake files, scripts and documentation, and, for a folder that is a library, the
library's name (a folder Area/Part's library area_part becomes Other/Part's other_part)
with its tests' folder and programs. Moves go through `git mv`, so the history follows them.
It can run again over a tree where other work still names the old paths: a move whose old path
is gone only rewrites.

usage: movefiles.py [--root <tree>] <old path> <new path> [<old path> <new path> ...]

The rewritten include lines are then sorted into their blocks by the tree's clang-format
(git clang-format, only over the lines the move changed), when it is installed.
"""

import os
import re
import shutil
import subprocess
import sys

TEXT_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inc", ".cmake", ".txt", ".md", ".py", ".json", ".calls",
                 ".bindings", ".sh", ".in")


def target_name(path):
    return re.sub(r"[/+.-]", "_", path.lower())


def tracked_files(root):
    out = subprocess.run(["git", "ls-files", "-z"], cwd=root, check=True, capture_output=True).stdout
    return [f for f in out.decode().split("\0") if f]


def is_text(path):
    name = os.path.basename(path)
    return name.endswith(TEXT_SUFFIXES) or name in ("CMakeLists.txt", "CMakePresets.json") or (
        os.path.dirname(path) == "scripts")


def git_mv(root, old, new):
    if not os.path.exists(os.path.join(root, old)):
        return False
    os.makedirs(os.path.dirname(os.path.join(root, new)) or root, exist_ok=True)
    subprocess.run(["git", "mv", old, new], cwd=root, check=True)
    return True


def main():
    args = sys.argv[1:]
    root = "."
    if args[:1] == ["--root"]:
        root, args = args[1], args[2:]
    if not args or len(args) % 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(root)
    pairs = [(args[i].rstrip("/"), args[i + 1].rstrip("/")) for i in range(0, len(args), 2)]

    replacements = []  # (pattern, replacement)
    for old, new in pairs:
        folder = os.path.isdir(os.path.join(root, old)) or os.path.isdir(os.path.join(root, new))
        moved = git_mv(root, old, new)
        if folder:
            # Its tests' folder follows it.
            git_mv(root, f"tests/{old}", f"tests/{new}")
        print(f"{old} -> {new}{'' if moved else ' (already moved)'}")
        # A path, whole or as a folder prefix, not part of a longer name.
        boundary = r"(?![\w.])" if not folder else r"(?=[/\"'`\s)>;:,]|$)"
        replacements.append((re.compile(r"(?<![\w/.-])" + re.escape(old) + boundary), new))
        if folder:
            replacements.append((re.compile(r"(?<![\w/.-])tests/" + re.escape(old) + boundary), f"tests/{new}"))
            # The library's name and its tests' names (area_part, area_part_tests, ...).
            replacements.append((re.compile(r"\b" + re.escape(target_name(old)) + r"(?=\b|_)"), target_name(new)))

    changed = 0
    sources = []
    for rel in tracked_files(root):
        if not is_text(rel) or rel == os.path.relpath(os.path.abspath(__file__), root):
            continue
        path = os.path.join(root, rel)
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except (OSError, UnicodeDecodeError):
            continue
        new_text = text
        for pattern, replacement in replacements:
            new_text = pattern.sub(replacement, new_text)
        if new_text != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new_text)
            changed += 1
            if rel.endswith((".h", ".hpp", ".cpp", ".cc", ".cxx", ".inc")):
                sources.append(rel)
    print(f"{changed} files rewritten")
    formatter = shutil.which("git-clang-format-14") or shutil.which("git-clang-format")
    clang_format = shutil.which("clang-format-14") or shutil.which("clang-format")
    if sources and formatter and clang_format:
        subprocess.run([formatter, "--binary", clang_format, "-q", "--"] + sources, cwd=root,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main())
