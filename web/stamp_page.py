#!/usr/bin/env python3
"""Finishes the page in its output folder once the program is built: gives every file the page
loads an address with its content hash (`rangebrush.js?v=...`), so that browsers and the service
worker may keep it for good, and writes index.html and sw.js with those hashes in them.

    stamp_page.py SOURCE_DIR OUT_DIR [EARLY_JS]

SOURCE_DIR holds index.html (with @FILES@, the hashes as a JSON object, @HASH:name@ marks and
@EARLY@, where the script of the page's first moments is written in: EARLY_JS, by default the
engine's early.js), sw.js (with @FILES@ and @VERSION@), the manifest and the icons; OUT_DIR holds
the built rangebrush.js, rangebrush.wasm and the resource packs."""
import hashlib
import json
import os
import shutil
import sys

# What the page loads, in the order it needs them, and what the service worker keeps: the icons
# are the browser's business when the page is installed, so a visit does not bring them.
LOADED = ["rangebrush.js", "rangebrush.wasm", "resources.pack", "resources-later.pack"]
COPIED = ["manifest.webmanifest", "icons/icon-192.png", "icons/icon-512.png"]
# Beside the page and fetched only when first needed: the service worker keeps them once they came.
LATER = ["preflop-equity.bin"]
HASH_DIGITS = 16


def digest(data):
    return hashlib.sha256(data).hexdigest()[:HASH_DIGITS]


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def inline_script(path):
    """The script without its comment lines, to be written into the page."""
    with open(path, encoding="utf-8") as f:
        lines = [line for line in f.read().splitlines() if not line.lstrip().startswith("//")]
    return "\n".join(lines)


def main(source, out, early):
    for name in COPIED:
        os.makedirs(os.path.dirname(os.path.join(out, name)), exist_ok=True)
        shutil.copyfile(os.path.join(source, name), os.path.join(out, name))
    files = {}
    for name in LOADED + ["manifest.webmanifest"]:
        with open(os.path.join(out, name), "rb") as f:
            files[name] = digest(f.read())
    with open(os.path.join(source, "index.html"), encoding="utf-8") as f:
        page = f.read().replace("@FILES@", json.dumps(files, separators=(",", ":")))
    page = page.replace("@EARLY@", inline_script(early))
    for name, value in files.items():
        page = page.replace("@HASH:" + name + "@", value)
    if "@HASH:" in page:
        raise SystemExit("index.html names a file whose hash is not known: " + page[page.index("@HASH:"):][:60])
    page_bytes = page.encode("utf-8")
    files["index.html"] = digest(page_bytes)
    write(os.path.join(out, "index.html"), page_bytes)
    later = {}
    for name in LATER:
        if os.path.exists(os.path.join(out, name)):
            with open(os.path.join(out, name), "rb") as f:
                later[name] = digest(f.read())
    version = digest(json.dumps([files, later], sort_keys=True).encode("utf-8"))
    with open(os.path.join(source, "sw.js"), encoding="utf-8") as f:
        worker = f.read().replace("@FILES@", json.dumps(files, indent=2, sort_keys=True))
    worker = worker.replace("@LATER@", json.dumps(later, indent=2, sort_keys=True)).replace("@VERSION@", version)
    write(os.path.join(out, "sw.js"), worker.encode("utf-8"))


if __name__ == "__main__":
    default_early = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engine", "platform", "web", "early.js")
    main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else default_early)
