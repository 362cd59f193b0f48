#!/usr/bin/env python3
"""Packs the resource folder into one file for the page: a little-endian 32-bit length, a JSON
index of [path, size] pairs in file order, then the files' bytes one after another. The page
fetches it while the program compiles and writes the files into the program's file system.

    pack_resources.py ROOT OUT [--later PREFIX...]

Files under a --later prefix are not needed to open the program: their entries carry a third
field, 1, and the page decodes their images after the others, without waiting for them."""
import json
import os
import struct
import sys


def main(root, out, later=()):
    files = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            full = os.path.join(folder, name)
            files.append((os.path.relpath(full, root).replace(os.sep, "/"), full))
    index = []
    blobs = []
    for path, full in files:
        with open(full, "rb") as f:
            data = f.read()
        index.append([path, len(data), 1] if path.startswith(tuple(later)) else [path, len(data)])
        blobs.append(data)
    header = json.dumps(index, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(struct.pack("<I", len(header)))
        f.write(header)
        for data in blobs:
            f.write(data)
    os.replace(tmp, out)


if __name__ == "__main__":
    args = sys.argv[1:]
    later = args[args.index("--later") + 1:] if "--later" in args else []
    main(args[0], args[1], later)
