#!/usr/bin/env python3
"""Packs the resource folder into files for the page, each a little-endian 32-bit length, a JSON
index of [path, size] pairs in file order, then the files' bytes one after another. The page
fetches the start-up pack while the program compiles and writes its files into the program's
file system.

    pack_resources.py ROOT OUT LATER_OUT [--later PREFIX...] [--leave-out PREFIX...]

Files under a --later prefix are not needed to open the program (no screen of the first chart
shows them): they go into LATER_OUT, which the page fetches once the editor is on screen. Files
under a --leave-out prefix are not packed at all: the page fetches them itself when it first
needs them."""
import json
import os
import struct
import sys


def write_pack(out, files):
    index = []
    blobs = []
    for path, full in files:
        with open(full, "rb") as f:
            data = f.read()
        index.append([path, len(data)])
        blobs.append(data)
    header = json.dumps(index, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(struct.pack("<I", len(header)))
        f.write(header)
        for data in blobs:
            f.write(data)
    os.replace(tmp, out)


def main(root, out, later_out, later=(), leave_out=()):
    files = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            full = os.path.join(folder, name)
            path = os.path.relpath(full, root).replace(os.sep, "/")
            if not path.startswith(tuple(leave_out)):
                files.append((path, full))
    write_pack(out, [f for f in files if not f[0].startswith(tuple(later))])
    write_pack(later_out, [f for f in files if f[0].startswith(tuple(later))])


if __name__ == "__main__":
    args = sys.argv[1:]
    lists = {"--later": [], "--leave-out": []}
    current = None
    for arg in args[3:]:
        if arg in lists:
            current = lists[arg]
        elif current is None:
            raise SystemExit("pack_resources.py: unexpected argument " + arg)
        else:
            current.append(arg)
    main(args[0], args[1], args[2], lists["--later"], lists["--leave-out"])
