#!/usr/bin/env python3
"""Draws the app's icon from its own art: a corner of the hand chart as the editor paints it
(the chart's colours and its stacked Raise/Call/Fold bars, taken from the templates' palette in
make-templates.py), on the window's background with the accent of the selected slot tab.

Writes packaging/icons/rangebrush.svg, then the hicolor PNG sizes from it with rsvg-convert
(Debian package librsvg2-bin). The output is the same on every run; the files are committed, so
building the package needs neither this script nor rsvg-convert.
"""
import ast
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZES = (48, 128, 256, 512)


def palette():
    """The colour constants of make-templates.py, read without running it."""
    text = (ROOT / "scripts" / "make-templates.py").read_text(encoding="utf-8")
    colours = {}
    for name, value in re.findall(r'^([A-Z_]+) = ("#[0-9a-fA-F]{6}")$', text, re.M):
        colours[name] = ast.literal_eval(value)
    for needed in ("BACKGROUND", "PANEL", "ACCENT", "RAISE", "CALL", "FOLD"):
        if needed not in colours:
            sys.exit(f"make-icons: make-templates.py has no {needed} colour")
    return colours


def svg(c):
    # A 4 x 4 corner of the chart (AA to JJ): each cell's mix as the editor draws it, fold at the
    # bottom, then call, then raise on top, as shares of the cell's height.
    mixes = [
        [(1, 0), (1, 0), (0.5, 0.5), (0, 1)],
        [(0.5, 0.5), (1, 0), (0, 1), (0, 1)],
        [(0, 1), (0, 0.5), (1, 0), (0, 1)],
        [(0, 0), (0, 0), (0, 0.5), (0, 1)],
    ]
    size, margin, gap = 512, 64, 10
    cell = (size - 2 * margin - 3 * gap) / 4
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">',
        "  <title>Range Brush</title>",
        f'  <rect x="16" y="16" width="480" height="480" rx="96" fill="{c["BACKGROUND"]}"/>',
        f'  <rect x="40" y="40" width="432" height="432" rx="76" fill="{c["PANEL"]}"/>',
    ]
    for row, line in enumerate(mixes):
        for col, (raise_share, call_share) in enumerate(line):
            x = margin + col * (cell + gap)
            y = margin + row * (cell + gap)
            parts.append(f'  <rect x="{x:g}" y="{y:g}" width="{cell:g}" height="{cell:g}" rx="10" fill="{c["FOLD"]}"/>')
            # Call and raise stack up from the bottom edge of the cell, raise on top.
            top = y + cell * (1 - raise_share - call_share)
            if call_share:
                parts.append(
                    f'  <rect x="{x:g}" y="{top + cell * raise_share:g}" width="{cell:g}" height="{cell * call_share:g}"'
                    f' rx="10" fill="{c["CALL"]}"/>')
            if raise_share:
                parts.append(
                    f'  <rect x="{x:g}" y="{top:g}" width="{cell:g}" height="{cell * raise_share:g}" rx="10"'
                    f' fill="{c["RAISE"]}"/>')
    # The brush's stroke across the chart: the accent of the selected slot.
    parts.append(
        f'  <path d="M 92 420 C 190 330, 300 300, 430 150" fill="none" stroke="{c["ACCENT"]}" stroke-width="34"'
        ' stroke-linecap="round"/>')
    parts.append(f'  <circle cx="430" cy="150" r="30" fill="{c["ACCENT"]}"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    out = ROOT / "packaging" / "icons"
    out.mkdir(parents=True, exist_ok=True)
    scalable = out / "rangebrush.svg"
    scalable.write_text(svg(palette()), encoding="utf-8")
    for px in SIZES:
        png = out / f"rangebrush-{px}.png"
        subprocess.run(["rsvg-convert", "-w", str(px), "-h", str(px), "-o", str(png), str(scalable)], check=True)
    print(f"make-icons: wrote {scalable.relative_to(ROOT)} and {len(SIZES)} PNG sizes")


if __name__ == "__main__":
    main()
