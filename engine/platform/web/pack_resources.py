#!/usr/bin/env python3
"""Packs the resource folder into one file for the page: a little-endian 32-bit length, a JSON
index of [path, size] pairs in file order, then the files' bytes one after another. The page
fetches it while the program compiles and writes the files into the program's file system.
Folders named after the output (relative to the resource folder) are left out: the page fetches
those itself when it first needs them, so they never slow its start.

    pack_resources.py ROOT OUT [LEAVE_OUT_FOLDER...]"""
import json
import os
import struct
import sys


def main(root, out, leave_out=()):
    files = []
    for folder, dirs, names in os.walk(root):
        dirs[:] = sorted(d for d in dirs
                         if os.path.relpath(os.path.join(folder, d), root).replace(os.sep, "/") not in leave_out)
        for name in sorted(names):
            full = os.path.join(folder, name)
            files.append((os.path.relpath(full, root).replace(os.sep, "/"), full))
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


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], set(sys.argv[3:]))
