#!/usr/bin/env python3
"""Writes the interface templates under resources/Layout as scene files:

  Layout/Title/Layout_Title.json                 the editor screen
  Layout/Drill/Layout_Drill.json                 the drill screen
  Layout/Popup_RangeCopy/Popup_RangeCopy.json    the range copy popup
  Layout/Popup_Setting/Popup_Setting.json        the settings popup

The screens are generated rather than written by hand because the editor alone has some 400
nodes whose positions follow from a handful of measures (the chart's cell pitch, the panel
widths); change a measure here and run the script again. The images the templates name come
from scripts/make-ui-images.sh.

Coordinates are design units of the 1280 x 720 area, origin at its centre, y up. Smaller z is
nearer the camera: within a control the face stands at z 0, highlights in front of it, texts
in front of those and the hit area (ClickTarget) in front of everything.
"""

import argparse
import json
import os

# Where the packaged templates live; --out writes them somewhere else (the tests compare a fresh
# run with the packaged files, so the two cannot drift apart).
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Layout")

# The palette: a dark tool theme with the conventional action colours.
BACKGROUND = "#12161c"
PANEL = "#1a2029"
FACE = "#28303b"
FACE_LIGHT = "#323c49"
TEXT = "#e9edf2"
TEXT_DIM = "#8d97a5"
ACCENT = "#3d8bfd"
RAISE = "#dc4b2c"
CALL = "#25953f"
FOLD = "#56667b"
CELL_EMPTY = "#232a33"

SUIT_GLYPHS = {"s": ("♠", "#eef1f5"), "h": ("♥", "#ff5b5b"), "d": ("♦", "#4aa8ff"), "c": ("♣", "#43d17a")}
ACTIONS = [("Raise", RAISE), ("Call", CALL), ("Fold", FOLD)]
STEPS = ["0", "25", "50", "75", "100"]


def rgba(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    rgb = [round(int(h[i : i + 2], 16) / 255, 3) for i in (0, 2, 4)]
    if len(h) == 8:
        alpha = int(h[6:8], 16) / 255
    return rgb + ([round(alpha, 3)] if alpha != 1.0 else [])


def node(name, pos=None, scale=None, components=None, children=None, active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    if pos is not None and any(v != 0 for v in pos):
        n["position"] = list(pos)
    if scale is not None:
        n["scale"] = list(scale)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def sprite(path, colour="#ffffff", alpha=1.0):
    c = {"type": "SpriteRenderer", "sprite": path}
    if colour.lower() != "#ffffff" or alpha != 1.0:
        c["color"] = rgba(colour, alpha)
    return c


def text(value, size, colour=TEXT, anchor="MiddleCenter", alignment="Center"):
    # fontSize x characterSize / 10 is the em in units; characterSize 1 keeps fontSize readable
    # as tenths of a unit.
    return {
        "type": "TextMesh",
        "text": value,
        "fontSize": int(round(size * 10)),
        "characterSize": 1,
        "color": rgba(colour),
        "alignment": alignment,
        "anchor": anchor,
    }


def box(w, h):
    return {"type": "BoxCollider", "size": [w, h, 1]}


def face(w, h, colour, name="Face", z=0, alpha=1.0):
    return node(name, (0, 0, z), components=[sprite(f"Layout/UI/Face_{w}x{h}", colour, alpha)])


def ring(w, h, colour, name="Ring", z=-0.1):
    return node(name, (0, 0, z), components=[sprite(f"Layout/UI/Ring_{w}x{h}", colour)])


def label(value, size, colour=TEXT, name="Text", pos=(0, 0), z=-1):
    return node(name, (pos[0], pos[1], z), components=[text(value, size, colour)])


def target(w, h):
    return node("ClickTarget", (0, 0, -2), components=[box(w, h)])


def rect(name, x, y, z, w, h, colour, alpha=1.0, active=True):
    """A plain rectangle from the 100 x 100 white sprite."""
    return node(name, (x, y, z), (w / 100, h / 100, 1), [sprite("L4/WhiteRect", colour, alpha)], active=active)


# ---------------------------------------------------------------------------------------------
# The editor screen.

CELL_DX, CELL_DY = 85, 43  # the grid builder's pitch
CELL_W, CELL_H = 84, 42  # one unit of dark gap between neighbours
CHART_LEFT, CHART_TOP = -636, 313  # top-left corner of the chart
FIRST_X = CHART_LEFT + CELL_W / 2 + 0.5  # -594: a whole number, so strip edges fall on pixels
FIRST_Y = CHART_TOP - CELL_H / 2  # 292
CHART_W, CHART_H = 13 * CELL_DX - 1, 13 * CELL_DY - 1  # the chart's extent, from one outer cell edge to the other
CHART_CENTRE_X = CHART_LEFT + CHART_W / 2 + 0.5  # on a pixel, as FIRST_X is
PANEL_X = 557  # centre of the right-hand column (x 479 .. 635)
BAND_Y = -302  # centre of the action band under the chart


def highlight(w, h, fill="#24476f", edge=ACCENT, active=True, extra=()):
    """A toggle's "Selected" node: a fill and a ring over the control's face (and whatever
    `extra` draws on top), shown while the toggle is on."""
    return node("Selected", (0, 0, -0.5), children=[face(w, h, fill, name="Fill"), ring(w, h, edge), *extra],
                active=active)


def cell_template():
    half = CELL_H / 2
    bars = []
    # Fold is drawn at the back, Call in front of it and Raise in front of both, so the
    # cumulative heights show all three parts of a column.
    for z, (name, colour) in zip((0, -0.1, -0.2), [("Fold", FOLD), ("Call", CALL), ("Raise", RAISE)]):
        image = node("Image", (0, half, 0), (1, CELL_H / 100, 1), [sprite("L4/WhiteRect", colour)])
        bars.append(node(name, (0, 0, z), children=[image]))
    strip = node("Base", (0, -half, 0), children=bars)
    return node(
        "Base",
        (FIRST_X, FIRST_Y, 0),
        components=[{"type": "CellController"}],
        children=[
            rect("Back", 0, 0, 0.5, CELL_W, CELL_H, CELL_EMPTY),
            node("Combo", children=[strip, node("Parent")]),
            # The mistake map's colour for the hand, over its strips and under its name.
            rect("Mistake", 0, 0, -0.5, CELL_W, CELL_H, CELL_EMPTY, active=False),
            # The equity map's colour for the hand and its number under the name.
            rect("Equity", 0, 0, -0.5, CELL_W, CELL_H, CELL_EMPTY, active=False),
            node("EquityValue", (0, -10, -1), components=[text("", 12, "#ffffff")], active=False),
            node("HandName", (0, 0, -1), components=[text("AA", 15.5, "#ffffff")]),
            target(CELL_DX, CELL_DY),
        ],
    )


def button(name, x, y, w, h, value, size=18, colour=FACE, z=0):
    return node(name, (x, y, z), children=[face(w, h, colour), label(value, size), target(w, h)])


def toggle(name, x, y, w, h, value, size, fill="#24476f", edge=ACCENT, on=True, label_name="Text"):
    """A button that stays on or off: its face, the highlight it shows while on (`on` is how the
    template starts), its caption and its hit area."""
    return node(name, (x, y, 0), children=[
        face(w, h, FACE),
        highlight(w, h, fill, edge, active=on),
        label(value, size, name=label_name),
        target(w, h),
    ])


def percentage_button(step, x, colour):
    return node(
        step,
        (x, 0, 0),
        children=[
            face(56, 56, FACE),
            rect("Accent", 0, 25, -0.1, 40, 3, colour),
            label(step, 19),
            target(56, 56),
        ],
    )


def action_group(name, colour, left):
    children = [
        node(
            "Param",
            (left + 50, 0, 0),
            children=[
                face(100, 56, colour),
                label(name + " %", 12.5, "#ffffffd0", name="Label", pos=(0, 15)),
                label("100", 24, "#ffffff", pos=(0, -7)),
                target(100, 56),
            ],
        )
    ]
    for k, step in enumerate(STEPS):
        children.append(percentage_button(step, left + 136 + 62 * k, colour))
    return node(name, (0, BAND_Y, 0), children=children)


def suit_toggle(letter, x, y):
    glyph, colour = SUIT_GLYPHS[letter]
    return node(
        letter,
        (x, y, 0),
        children=[
            face(76, 84, FACE),
            label(glyph, 36, "#4b5563", name="Glyph", pos=(0, 2)),
            # In front of the dim glyph, so an active suit shows only its bright one.
            highlight(76, 84, FACE_LIGHT, extra=[label(glyph, 36, colour, name="Glyph", pos=(0, 2), z=-1)]),
            target(76, 84),
        ],
    )


def tab(i, x, y):
    return node(
        str(i),
        (x, y, 0),
        children=[
            node("Button", children=[face(96, 34, FACE), label(str(i), 17, TEXT_DIM, name="Label")]),
            node(
                "ButtonMini_Blue",
                (0, 0, -0.5),
                children=[face(96, 34, ACCENT), label(str(i), 17, "#ffffff", name="Label")],
            ),
            target(96, 34),
        ],
    )


def legend():
    """The colour key of the chart's bars, between the tool's options and the history buttons."""
    rows = []
    for k, (name, colour) in enumerate(ACTIONS):
        y = 49 - 18 * k
        rows.append(rect(name + "Chip", PANEL_X - 52, y, 0, 14, 14, colour))
        rows.append(node(name, (PANEL_X - 36, y, -1),
                         components=[text(name, 15, TEXT_DIM, anchor="MiddleLeft", alignment="Left")]))
    return node("Legend", children=rows)


# Text colours of the three actions: the bar colours, lightened to read on the dark panels.
ACTION_TEXT = {"Raise": "#f0775a", "Call": "#4cc26a", "Fold": "#a3afbf"}
ACTION_LEFT = (-636, -206, 224)  # left edges of the three action groups in the band


def live_numbers():
    """Per action, the weighted combos of the slot on screen and their share of all combos: a
    line above the action's group, in the gap between the chart and the band."""
    lines = []
    for (name, _), left in zip(ACTIONS, ACTION_LEFT):
        lines.append(node(name, (left + 2, -261, -1), children=[
            node("Text", components=[text(name, 14, ACTION_TEXT[name], anchor="MiddleLeft", alignment="Left")])]))
    return node("Stats", children=lines)


# The readout's columns, from its left edge: the hand's name, the three totals, the note (out of
# range, equity) and the folded mixes. Each column is wide enough for its longest Japanese text
# ("フォールド 10.68", "レンジ外 · エクイティ 55.2 %") when small screens raise the text to its legible
# size, a quarter larger.
READOUT_WIDTH = 1272
READOUT_TOTALS_LEFT = (70, 215, 360)
READOUT_NOTE_LEFT = 505
READOUT_MIXES_LEFT = 760


def hand_readout():
    """The readout of one hand, docked in the strip under the action band, where it covers no cell
    and no control: its name, its totals per action, a note, and its combos' mixes folded into one
    or two lines. Its origin is its left edge at the strip's middle; the code may move and scale it
    (another arrangement docks it elsewhere). It has no hit area."""
    children = [
        rect("Back", READOUT_WIDTH / 2, 0, 0, READOUT_WIDTH, 28, "#0b0e12"),
        node("Hand", (10, 0, -1), components=[text("AA", 18, "#ffffff", anchor="MiddleLeft", alignment="Left")]),
        node("Note", (READOUT_NOTE_LEFT, 0, -1), components=[text("", 14, TEXT_DIM, anchor="MiddleLeft", alignment="Left")]),
    ]
    totals = [
        node(name, (left, 0, -1),
             components=[text(name, 15, ACTION_TEXT[name], anchor="MiddleLeft", alignment="Left")])
        for (name, _), left in zip(ACTIONS, READOUT_TOTALS_LEFT)
    ]
    children.append(node("Totals", children=totals))
    mixes = [
        node(str(k), (READOUT_MIXES_LEFT, 0, -1), components=[text("", 13, TEXT, anchor="MiddleLeft", alignment="Left")])
        for k in range(2)
    ]
    children.append(node("Mixes", children=mixes))
    return node("Readout", (CHART_LEFT + 2, -345, -5), children=children, active=False)


def message():
    """A short message on the line of live numbers between the chart and the action band, shown
    for a few seconds, where it covers neither a cell of the chart, nor a control, nor the hand
    readout in the strip under the action band."""
    # The hit area is on only while the message offers an action (undoing a whole-slot change);
    # it takes the line's whole height, from the chart's last row down to the action band.
    return node("Message", (CHART_CENTRE_X, -261, -6), active=False, children=[
        rect("Back", 0, 0, 0, 900, 26, "#3a1f24", 0.96),
        node("Text", (0, 0, -1), components=[text("", 15)]),
        node("ClickTarget", (0, 0, -2), components=[box(900, 26)], active=False),
    ])


# The mistake map's scale: the share of wrong answers of a hand, from none to all, and the colour
# of a hand never answered. The code blends between the stops; the legend shows them.
MISTAKE_NONE = "#2b323c"
MISTAKE_STOPS = [("0", "#2f9e5b"), ("25", "#9bbf3a"), ("50", "#e0b43a"), ("75", "#e57a32"), ("100", "#d8383a")]


def scale_legend(name, title, title_x, first_x, stops, lead=()):
    """A map's key, in the strip under the action band while the map is on: its title, what
    `lead` adds, and a chip and a percentage for each of the scale's stops, 78 apart."""
    children = [
        node("Title", (title_x, 0, -1), components=[text(title, 14, TEXT, anchor="MiddleRight", alignment="Right")]),
        *lead,
    ]
    for k, (step, colour) in enumerate(stops):
        x = first_x + 78 * k
        children.append(rect("Chip" + step, x, 0, 0, 16, 16, colour))
        children.append(node("Stop" + step, (x + 14, 0, -1),
                             components=[text(step + " %", 14, TEXT_DIM, anchor="MiddleLeft", alignment="Left")]))
    return node(name, (CHART_CENTRE_X, -345, -1), children=children, active=False)


def mistake_legend():
    """The mistake map's key, with the colour of a hand never answered before the scale."""
    return scale_legend("MistakeLegend", "Wrong answers", -300, -130, MISTAKE_STOPS, lead=[
        rect("NoneChip", -280, 0, 0, 16, 16, MISTAKE_NONE),
        node("None", (-266, 0, -1), components=[text("not drilled", 14, TEXT_DIM, anchor="MiddleLeft", alignment="Left")]),
    ])


# The equity map's scale, from a hand that never wins to one that always does; the code blends
# between the stops (EquityPanel::ColourFor), the key shows them.
EQUITY_STOPS = [("0", "#2c4f9e"), ("25", "#3a7fb0"), ("50", "#5b6775"), ("75", "#b86e2c"), ("100", "#c23b2f")]


def equity_panel():
    """The equity control under the colour key: the hero's action and the villain's slot, the
    villain's action beside the map toggle, and the figure."""
    small = lambda name, x, y, caption: button(name, x, y, 76, 30, caption, 14)
    return node("Equity", children=[
        small("Hero", PANEL_X - 40, -24, "Raise"),
        small("Vs", PANEL_X + 40, -24, "vs 2"),
        toggle("Map", PANEL_X - 40, -58, 76, 30, "Map", 14, on=False),
        small("VsAction", PANEL_X + 40, -58, "Raise"),
        node("Figure", (PANEL_X, -90, -1), components=[text("Equity \u2026", 15)]),
    ])


def equity_legend():
    """The equity map's key."""
    return scale_legend("EquityLegend", "Equity vs 2 Raise", -200, -160, EQUITY_STOPS)


def header_button(name, x, w, caption, colour):
    return button(name, x, 338, w, 34, caption, 16, colour)


def mistake_toggle():
    return toggle("Mistakes", 532, 338, 110, 34, "Mistakes", 15, on=False)


def layout_title():
    ui = [action_group(name, colour, left) for (name, colour), left in zip(ACTIONS, ACTION_LEFT)]
    suits = [
        suit_toggle(letter, PANEL_X + dx, y)
        for letter, (dx, y) in zip("shdc", [(-40, 271), (40, 271), (-40, 181), (40, 181)])
    ]
    ui.append(node("Suit", children=suits))
    ui.append(node("OutOfRange", children=[toggle("Button", PANEL_X, 97, 156, 72, "Out of\nrange", 17)]))
    # Undo and Redo side by side, in the columns of the suit toggles.
    ui.append(button("Undo", PANEL_X - 40, -133, 76, 52, "Undo", size=16))
    ui.append(button("Redo", PANEL_X + 40, -133, 76, 52, "Redo", size=16))
    ui.append(legend())
    ui.append(equity_panel())

    return {
        "format": 1,
        "root": {
            "name": "Layout_Title",
            "components": [{"type": "Layout_Title"}],
            "children": [
                # Wide enough for the widest screen the camera shows (1600 units at 20:9), and
                # tall enough for 4:3, where start-up shrinks the layout to three quarters.
                rect("Background", 0, 0, 50, 2600, 1200, BACKGROUND),
                rect("ChartFrame", CHART_CENTRE_X, CHART_TOP - CHART_H / 2, 40, CHART_W + 6, CHART_H + 6, "#0b0e12"),
                rect("Panel", PANEL_X, 34, 40, 164, 566, PANEL),
                node("Title", (-636, 338, -1),
                     components=[text("Range Brush", 19, TEXT, anchor="MiddleLeft", alignment="Left")]),
                node("Table", children=[cell_template(), node("Parent")]),
                node("UI", children=ui),
                button("Reset", PANEL_X, -219, 156, 52, "Reset", colour="#3a2a2e"),
                node("Tab", children=[tab(i, -237 + 102 * (i - 1), 338) for i in range(1, 5)]),
                node("Setting", (616, 338, 0),
                     children=[face(40, 34, FACE), node("Icon", (0, 0, -1), components=[sprite("Layout/UI/Gear", TEXT)]),
                               target(40, 34)]),
                button("Load", 373, 338, 190, 34, "Load range", size=16),
                header_button("Drill", 200, 130, "Drill", "#7a4fd0"),
                mistake_toggle(),
                mistake_legend(),
                equity_legend(),
                live_numbers(),
                hand_readout(),
                message(),
            ],
        },
    }


# ---------------------------------------------------------------------------------------------
# The drill screen. Everything the code reaches stands under "Drill", so a script names a control
# as "Drill/Raise". The deal is on the left, what the answer was on the right, the answer buttons
# under the deal and the drill's settings under the feedback.

DEAL_X, FEEDBACK_X, PANEL_Y = -320, 320, 70


def drill_button(name, x, y, w, h, caption, colour, key=None, size=22):
    children = [face(w, h, colour), label(caption, size, pos=(0, 7 if key else 0))]
    if key:
        children.append(label(key, 12, "#ffffffb0", name="Key", pos=(0, 7 - size * 0.5 - 9)))
    children.append(target(w, h))
    return node(name, (x, y, 0), children=children)


def share_row(action, y, colour):
    steps = []
    for k, step in enumerate(STEPS):
        steps.append(toggle(step, -520 + 60 * k, 0, 56, 40, step, 16, colour, "#ffffff", on=False))
    caption = node("Label", (-600, 0, -1), components=[text(action, 15, ACTION_TEXT[action], anchor="MiddleLeft",
                                                                alignment="Left")])
    return node(action, (0, y, 0), children=[caption] + steps)


def drill_cell():
    """A chart cell, drawn by the same component as the editor's, twice as large. Its hit area
    has no collider: the cell only shows a mix."""
    cell = cell_template()
    cell["name"] = "Cell"
    cell["position"] = [FEEDBACK_X, 112, -1]
    cell["scale"] = [2.5, 2.5, 1]
    # The drill shows no mistake map on its cell.
    cell["children"] = [child for child in cell["children"] if child["name"] != "Mistake"]
    for child in cell["children"]:
        if child["name"] == "ClickTarget":
            child.pop("components", None)
    return cell


def layout_drill():
    cards = node("Cards", (DEAL_X - 70, 120, 0), children=[
        node("First", (-70, 0, 0), components=[sprite("CommonImage/CardImage/As")]),
        node("Second", (70, 0, -0.1), components=[sprite("CommonImage/CardImage/Kd")]),
    ])
    number = node("Number", (DEAL_X + 190, 120, 0), children=[
        node("Caption", (0, 62, -1), components=[text("Number", 16, TEXT_DIM)]),
        node("Text", (0, 0, -1), components=[text("37", 64, "#ffffff")]),
        node("Range", (0, -52, -1), components=[text("1–100", 13, TEXT_DIM)]),
    ])
    band = node("Band", (FEEDBACK_X, 12, -1), children=[
        rect("Raise", -125, 0, 0, 250, 22, RAISE),
        rect("Call", 62, 0, -0.1, 125, 22, CALL),
        rect("Fold", 187, 0, -0.2, 125, 22, FOLD),
        rect("Marker", 0, 0, -0.5, 4, 36, "#ffffff"),
    ])
    feedback = node("Feedback", children=[
        node("Verdict", (FEEDBACK_X, 238, -1), components=[text("Right", 34, "#4cc26a")]),
        node("Detail", (FEEDBACK_X, 196, -1), components=[text("", 16)]),
        drill_cell(),
        band,
        node("BandText", (FEEDBACK_X, -22, -1), components=[text("", 15, TEXT_DIM)]),
    ], active=False)
    next_button = drill_button("Next", FEEDBACK_X, -95, 200, 60, "Next", ACCENT, key="Enter", size=20)
    next_button["active"] = False
    shares = node("Shares", (0, 0, 0), children=[
        share_row("Raise", -270, RAISE),
        share_row("Call", -320, CALL),
        node("Fold", (-200, -295, -1), components=[text("Fold 100 %", 15, ACTION_TEXT["Fold"])]),
        drill_button("Answer", -75, -295, 120, 92, "Answer", ACCENT, key="Enter", size=18),
    ], active=False)
    drill = node("Drill", children=[
        button("Back", -588, 330, 96, 34, "← Back", 15),
        node("Title", (-526, 330, -1), components=[text("Drill · Slot 1", 19, TEXT, anchor="MiddleLeft", alignment="Left")]),
        node("Score", (636, 330, -1), components=[text("", 17, TEXT, anchor="MiddleRight", alignment="Right")]),
        node("DealPanel", (DEAL_X, PANEL_Y, 40), children=[face(600, 420, PANEL)]),
        node("FeedbackPanel", (FEEDBACK_X, PANEL_Y, 40), children=[face(600, 420, PANEL)]),
        cards,
        node("Hand", (DEAL_X - 70, 10, -1), components=[text("AKo", 24, "#ffffff")]),
        number,
        node("Prompt", (DEAL_X, -110, -1), components=[text("Raise, call or fold?", 17, TEXT_DIM)]),
        node("Waiting", (FEEDBACK_X, PANEL_Y, -1), components=[text("", 17, TEXT_DIM)]),
        drill_button("Raise", DEAL_X - 200, -200, 190, 76, "Raise", RAISE, key="R"),
        drill_button("Call", DEAL_X, -200, 190, 76, "Call", CALL, key="C"),
        drill_button("Fold", DEAL_X + 200, -200, 190, 76, "Fold", FOLD, key="F"),
        shares,
        feedback,
        next_button,
        drill_button("Mode", FEEDBACK_X - 152, -200, 290, 52, "Answers: by number", FACE, size=16),
        drill_button("Delay", FEEDBACK_X + 152, -200, 290, 52, "Next deal: on tap", FACE, size=16),
        node("Notice", (FEEDBACK_X, -265, -1), components=[text("", 15, "#ffb86b")]),
        node("Keys", (FEEDBACK_X, -330, -1), components=[text("", 13, TEXT_DIM)]),
    ])
    return {
        "format": 1,
        "root": {
            "name": "Layout_Drill",
            "components": [{"type": "Layout_Drill"}],
            "children": [rect("Background", 0, 0, 50, 2600, 1200, BACKGROUND), drill],
        },
    }


# ---------------------------------------------------------------------------------------------
# Popups. The controller places them 1000 units in front of the layout. Each starts with a
# dimming backdrop and a full-screen hit area behind its buttons, so that no press reaches the
# editor while a popup is open.

# The backdrop's and the hit area's side. Start-up shrinks the layouts' roots on screens narrower
# than the design, so that a phone held upright shows some 2,800 of these units from top to
# bottom and a very wide window some 3,500 across; one fixed square far larger than either covers
# every screen, also one turned while the popup is open, without code that follows the screen.
MODAL_SIDE = 20000


def modal_backdrop():
    return [
        rect("Backdrop", 0, 0, 10, MODAL_SIDE, MODAL_SIDE, "#000000", 0.62),
        node("Blocker", (0, 0, 9), components=[box(MODAL_SIDE, MODAL_SIDE)]),
    ]


def popup(name, panel_y, panel_w, panel_h, children):
    """A popup's template: its component on the root, the dimmed backdrop, the panel and what
    stands on it."""
    panel = node("Panel", (0, panel_y, 1), children=[face(panel_w, panel_h, PANEL), ring(panel_w, panel_h, "#333d4a")])
    return {
        "format": 1,
        "root": {"name": name, "components": [{"type": name}], "children": modal_backdrop() + [panel, *children]},
    }


def popup_range_copy():
    slots = []
    for n, (x, y) in zip(range(1, 5), [(-118, 48), (118, 48), (-118, -26), (118, -26)]):
        slots.append(
            node(
                str(n),
                (x, y, 0),
                children=[
                    node("ButtonLong_Gray", components=[sprite("Layout/Popup_RangeCopy/ButtonLong_Gray")]),
                    label(f"レンジ{n}を読み込む", 18),
                    target(220, 64),
                ],
            )
        )
    return popup("Popup_RangeCopy", 10, 540, 360, [
        label("他のレンジを読み込む", 24, name="Title", pos=(0, 140)),
        *slots,
        button("Close", 0, -112, 180, 52, "閉じる"),
    ])


def language_button(name, x, caption):
    return toggle(name, x, 0, 200, 60, caption, 20, label_name="Label")


def popup_setting():
    return popup("Popup_Setting", 20, 600, 380, [
        label("設定", 26, name="Title", pos=(0, 164)),
        button("ButtonBack", -256, 164, 44, 44, "←", 24),
        node(
            "Language",
            (0, 50, 0),
            children=[
                node("Title", (-206, 54, -1),
                     components=[text("言語", 17, TEXT_DIM, anchor="MiddleLeft", alignment="Left")]),
                language_button("English", -106, "English"),
                language_button("Japanese", 106, "日本語"),
            ],
        ),
        node(
            "QuendrixBanner",
            (0, -90, 0),
            components=[{"type": "QuendrixBannerController"}],
            children=[
                node("QuendrixBanner", components=[sprite("Layout/Popup_Setting/QuendrixBanner")]),
                node("QuendrixBanner_en", components=[sprite("Layout/Popup_Setting/QuendrixBanner_en")],
                     active=False),
                target(500, 120),
            ],
        ),
    ])


def write(root, relative, document):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump(document) + "\n")


def dump(value, indent=0):
    """JSON with one node member or component per line and short arrays kept on one line, so
    the files read (and diff) like hand-written ones."""
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(value, dict):
        if all(not isinstance(v, (dict, list)) or is_flat(v) for v in value.values()) and len(value) <= 8:
            return "{" + ", ".join(f"{json.dumps(k)}: {dump(v)}" for k, v in value.items()) + "}"
        items = [f"{inner}{json.dumps(k)}: {dump(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if is_flat(value):
            return "[" + ", ".join(dump(v) for v in value) + "]"
        items = [inner + dump(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return json.dumps(value, ensure_ascii=False)


def is_flat(value):
    return isinstance(value, list) and all(not isinstance(v, (dict, list)) for v in value)


TEMPLATES = {
    "Title/Layout_Title.json": layout_title,
    "Drill/Layout_Drill.json": layout_drill,
    "Popup_RangeCopy/Popup_RangeCopy.json": popup_range_copy,
    "Popup_Setting/Popup_Setting.json": popup_setting,
}


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="Writes the interface templates.")
    parser.add_argument("--out", default=ROOT, help="folder to write into (default: the packaged resources/Layout)")
    parser.add_argument("--list", action="store_true", help="print the relative paths of the templates and stop")
    args = parser.parse_args()
    if args.list:
        print("\n".join(TEMPLATES))
    else:
        for relative, build in TEMPLATES.items():
            write(args.out, relative, build())
