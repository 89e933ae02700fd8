#!/usr/bin/env python3
"""Fails on an include loop between units of the programs.

A unit is a source file and its header (CALMain.cpp with CALMain.h); unit A
uses unit B when a file of A includes B's header. A loop is a set of units
each reaching every other through such uses: then none can be read, built or
tested without the others. Tests (tst_*, testing/ folders) are left out, since
they use what they test and nothing uses them.

    tools/include_loops.py SOURCE_DIR

prints every loop found, with the includes that make it, and exits 1 if
there is one.
"""
import os
import re
import sys

# The folders the programs are built from; build trees and the rest are not.
FOLDERS = ("platform", "calendar", "game")
SOURCE_SUFFIXES = (".cpp", ".h")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def is_test(path):
    parts = path.split(os.sep)
    return os.path.basename(path).startswith("tst_") or "testing" in parts


def source_files(root):
    for folder in FOLDERS:
        for directory, subdirectories, files in os.walk(os.path.join(root, folder)):
            subdirectories.sort()
            for name in sorted(files):
                path = os.path.relpath(os.path.join(directory, name), root)
                if name.endswith(SOURCE_SUFFIXES) and not is_test(path):
                    yield path


def unit(path):
    return os.path.splitext(path)[0]


def uses(root, files):
    """Each unit's uses: unit -> {used unit: [(file, include)]}."""
    by_name = {}
    for path in files:
        by_name.setdefault(os.path.basename(path), []).append(path)
    graph = {unit(path): {} for path in files}
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8") as source:
            text = source.read()
        for include in INCLUDE.findall(text):
            # Beside the file first, as the compiler looks; then by name
            # anywhere in the programs' folders (their include paths).
            beside = os.path.normpath(os.path.join(os.path.dirname(path), include))
            if beside in files:
                target = beside
            else:
                found = by_name.get(os.path.basename(include), [])
                if len(found) != 1:
                    continue  # a header of Qt's, or generated
                target = found[0]
            if unit(target) != unit(path):
                graph[unit(path)].setdefault(unit(target), []).append((path, include))
    return graph


def loops(graph):
    """The strongly connected sets of two units or more (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        # An explicit stack of iterators keeps deep graphs within Python's limits.
        work = [(node, iter(sorted(graph[node])))]
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        while work:
            current, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter[0]
                    counter[0] += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(graph[successor]))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[current] = min(low[current], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[current])
            if low[current] == index[current]:
                members = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.append(member)
                    if member == current:
                        break
                if len(members) > 1:
                    found.append(sorted(members))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted(found)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        print("usage: include_loops.py SOURCE_DIR", file=sys.stderr)
        return 2
    root = sys.argv[1]
    files = set(source_files(root))
    if not files:
        print(f"no sources under {root}", file=sys.stderr)
        return 2
    graph = uses(root, files)
    found = loops(graph)
    for members in found:
        print("include loop: " + " <-> ".join(members))
        for member in members:
            for used, includes in sorted(graph[member].items()):
                if used in members:
                    for path, include in includes:
                        print(f"    {path} includes \"{include}\"")
    if found:
        return 1
    print(f"no include loop among {len(graph)} units")
    return 0


if __name__ == "__main__":
    sys.exit(main())
