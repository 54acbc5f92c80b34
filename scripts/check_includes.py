#!/usr/bin/env python3
"""Checks that the game's folders include only downwards.

The folders stand in this order, lowest first; a file may include headers of
its own folder and of the folders below it, never above:

    platform  toolkit  core  run  player  enemies  items  progression  services  screens  app

Includes that ran back up before this check existed are listed in
scripts/include-exceptions.txt, one "file -> header" per line; the list only
shrinks. A new back include fails the check: put the contract both sides
share (a struct, an interface, an event type) in the lower folder, or in
core/, and include it from there.

    python3 scripts/check_includes.py            check, exit 1 on a new back include
    python3 scripts/check_includes.py --matrix   print the include counts between folders
    python3 scripts/check_includes.py --write    rewrite the exceptions list from the tree
"""
import collections
import os
import re
import sys

ORDER = ["platform", "toolkit", "core", "run", "player", "enemies", "items",
         "progression", "services", "screens", "app"]
RANK = {f: i for i, f in enumerate(ORDER)}
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
EXCEPTIONS = os.path.join(ROOT, "scripts", "include-exceptions.txt")
INCLUDE = re.compile(r'\s*#\s*include\s+"([A-Za-z0-9_]+)/([^"]+)"')


def includes():
    """Every include of one game folder's header from another: (file, header)."""
    for folder in ORDER:
        for dirpath, dirnames, names in os.walk(os.path.join(ROOT, folder)):
            dirnames.sort()
            for name in sorted(names):
                if not name.endswith((".h", ".hpp", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, ROOT).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if m and m.group(1) in RANK and m.group(1) != folder:
                            yield folder, m.group(1), rel, m.group(1) + "/" + m.group(2)


def back_includes():
    return sorted({f"{rel} -> {header}" for src, dst, rel, header in includes() if RANK[dst] > RANK[src]})


def matrix():
    counts = collections.Counter((src, dst) for src, dst, _, _ in includes())
    short = [f[:6] for f in ORDER]
    print("from \\ to  " + " ".join(f"{s:>6}" for s in short))
    for a in ORDER:
        print(f"{a:<11}" + " ".join(f"{counts[(a, b)]:>6}" if counts[(a, b)] else "     ." for b in ORDER))
    both = [(a, b) for i, a in enumerate(ORDER) for b in ORDER[i + 1:] if counts[(a, b)] and counts[(b, a)]]
    print(f"pairs including each other both ways: {len(both)}")
    for a, b in both:
        print(f"  {a} <-> {b}: {counts[(b, a)]} down, {counts[(a, b)]} back up")


def main(argv):
    if "--matrix" in argv:
        matrix()
        return 0
    found = back_includes()
    if "--write" in argv:
        with open(EXCEPTIONS, "w", encoding="utf-8") as f:
            f.write("# Includes that run back up the folder order (scripts/check_includes.py).\n")
            f.write("# This list only shrinks: move the shared contract down, then drop its line.\n")
            for line in found:
                f.write(line + "\n")
        print(f"wrote {len(found)} back includes to scripts/include-exceptions.txt")
        return 0
    known = set()
    if os.path.exists(EXCEPTIONS):
        with open(EXCEPTIONS, encoding="utf-8") as f:
            known = {l.strip() for l in f if l.strip() and not l.startswith("#")}
    new = [l for l in found if l not in known]
    gone = sorted(known - set(found))
    for line in new:
        src = line.split("/", 1)[0]
        dst = line.split(" -> ", 1)[1].split("/", 1)[0]
        print(f"include runs back up: {line} ({src}/ sits below {dst}/; "
              f"move what both share into {src}/ or core/)")
    if gone:
        print(f"{len(gone)} listed back includes are gone; drop them with --write")
    print(f"include order: {len(found)} back includes, {len(new)} new")
    return 1 if new else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
