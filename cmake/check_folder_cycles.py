#!/usr/bin/env python3
"""Fails when the product folders include each other against the layout.

The graph: one node per product folder, and one per win/ subfolder (album/win
is a node of its own, above album). An arrow a -> b is an #include "..." in a
file of a that names a file of b. Two faults are reported, each with the
include lines that make it:
  - a folder cycle (a newcomer could not read any folder of it without the
    others);
  - an arrow that runs up the layout's tiers (see the layout note): app, the
    windows, browser, res, the cores, loader, formats, image, then settings
    and ui under all. Folders of one tier may include each other as long as
    no cycle forms.
Tests, benchmarks and tools sit outside the graph.

Usage: check_folder_cycles.py [root]   (exit code 1 on any fault)
"""
import os
import re
import sys

# Lower numbers sit lower. An arrow may run down or within a tier, never up.
TIERS = {
    "app": 8,
    "album/win": 7, "calendar/win": 7, "desktop/win": 7,
    "browser": 6,
    # Resource ids: for the windows and the shell only, never for the cores
    # or the thin window layer.
    "res": 5,
    "album": 4, "calendar": 4, "desktop": 4,
    "loader": 3,
    "formats": 2,
    "image": 1,
    "settings": 0, "ui": 0,
}
FOLDERS = sorted({name.split("/")[0] for name in TIERS})
SOURCE = re.compile(r"\.(h|hpp|c|cpp|rc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def node_of(rel):
    """The node of a path relative to the root, or None outside the product."""
    parts = rel.replace("\\", "/").split("/")
    if len(parts) < 2 or parts[0] not in FOLDERS:
        return None
    if len(parts) > 2 and parts[1] == "win":
        return parts[0] + "/win"
    return parts[0]


def arrows(root):
    """{(from, to): [example include lines]} between different nodes."""
    found = {}
    for folder in FOLDERS:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if not SOURCE.search(name):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace("\\", "/")
                source = node_of(rel)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        # Includes name files from the root; one without a
                        # product folder is beside the including file.
                        if target.split("/")[0] not in FOLDERS:
                            target = os.path.normpath(os.path.join(os.path.dirname(rel), target))
                        dest = node_of(target)
                        if dest and dest != source:
                            found.setdefault((source, dest), []).append(f"{rel} includes {m.group(1)}")
    return found


def strongly_connected(nodes, edges):
    """Tarjan's components, each a sorted list of nodes."""
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                part.append(w)
                if w == v:
                    break
            out.append(sorted(part))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def shortest_cycle(start, members, edges):
    """A shortest path start -> ... -> start inside one component."""
    paths = {start: [start]}
    queue = [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(edges.get(v, ())):
            if w not in members:
                continue
            if w == start:
                return paths[v] + [start]
            if w not in paths:
                paths[w] = paths[v] + [w]
                queue.append(w)
    return [start]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = arrows(root)
    edges = {}
    for a, b in found:
        edges.setdefault(a, set()).add(b)
    faults = []

    for part in strongly_connected(TIERS.keys(), edges):
        if len(part) < 2:
            continue
        cycle = shortest_cycle(part[0], set(part), edges)
        lines = [f"folder cycle: {' -> '.join(cycle)}"
                 + (f" (all of {', '.join(part)} reach each other)" if len(part) > len(cycle) - 1 else "")]
        for a, b in zip(cycle, cycle[1:]):
            lines.append(f"  {a} -> {b}: {found[(a, b)][0]}")
        faults.append("\n".join(lines))

    for (a, b), where in sorted(found.items()):
        if TIERS[a] < TIERS[b]:
            more = f" (and {len(where) - 1} more)" if len(where) > 1 else ""
            faults.append(f"arrow against the layout: {a} -> {b}: {where[0]}{more}")

    if faults:
        print("Folder layout check failed:", file=sys.stderr)
        for fault in faults:
            print(fault, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
