#!/usr/bin/env python3
"""Writes the SVG sources of the dynamics simple view's pictures into assets/editor/pictures:
the four compressor style cards (an orange glowing glyph on a dark rounded card) and the
threshold fader caps of both themes. Gradients are in user space and there are no filters:
the glow is the glyph stroked several times, wide and faint to narrow and bright.
Usage: tools/looks-artwork/make_dynamics_pictures.py   (from the repository root)
"""
import math
import os

PICTURES = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "editor", "pictures")

CARD_W, CARD_H = 201, 135
# The carousel writes the style's name across the middle and its dots near the bottom, so the
# glyph sits in the upper half.
GLYPH_X, GLYPH_Y = 100.5, 42.0
ORANGE = "#F35B04"


def points_path(points, closed=False):
    body = "M%.2f %.2f" % points[0] + "".join(" L%.2f %.2f" % p for p in points[1:])
    return body + (" Z" if closed else "")


def glow(path):
    """The glyph's strokes, from the faint halo to the bright core."""
    layers = [(11.0, ORANGE, 0.10), (7.0, ORANGE, 0.22), (4.2, ORANGE, 0.55), (2.4, "#FF7A2E", 1.0),
              (0.9, "#FFD2B0", 0.9)]
    return "".join('<path d="%s" fill="none" stroke="%s" stroke-opacity="%g" stroke-width="%g" '
                   'stroke-linecap="round" stroke-linejoin="round"/>' % (path, colour, opacity, width)
                   for width, colour, opacity in layers)


def card(glyph_paths):
    halo = ('<radialGradient id="halo" cx="%g" cy="%g" r="46" gradientUnits="userSpaceOnUse" '
            'gradientTransform="translate(%g %g) scale(1 0.72) translate(%g %g)">'
            '<stop offset="0" stop-color="%s" stop-opacity="0.22"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>'
            % (GLYPH_X, GLYPH_Y, GLYPH_X, GLYPH_Y, -GLYPH_X, -GLYPH_Y, ORANGE, ORANGE))
    body = ('<linearGradient id="body" x1="0" y1="1" x2="0" y2="134" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#2C3139"/><stop offset="1" stop-color="#15181C"/></linearGradient>')
    rim = ('<linearGradient id="rim" x1="0" y1="1" x2="0" y2="134" gradientUnits="userSpaceOnUse">'
           '<stop offset="0" stop-color="#4A515C"/><stop offset="1" stop-color="#0C0E11"/></linearGradient>')
    svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
           % (CARD_W, CARD_H, CARD_W, CARD_H),
           "<defs>" + body + rim + halo + "</defs>",
           '<rect x="1.5" y="1.5" width="198" height="132" rx="17" fill="url(#body)" stroke="url(#rim)" '
           'stroke-width="1.2"/>',
           '<ellipse cx="%g" cy="%g" rx="46" ry="33" fill="url(#halo)"/>' % (GLYPH_X, GLYPH_Y)]
    svg += [glow(p) for p in glyph_paths]
    svg.append("</svg>")
    return "\n".join(svg) + "\n"


def clean():
    """A smooth wave: one and a half periods of a sine."""
    points = [(GLYPH_X - 36 + 72 * i / 90.0, GLYPH_Y - 13 * math.sin(3 * math.pi * i / 90.0)) for i in range(91)]
    return [points_path(points)]


def analogue():
    """A round badge with a scalloped rim and a small wave inside."""
    rim = [(GLYPH_X + (18.5 + 2.8 * abs(math.sin(7 * t))) * math.cos(t), GLYPH_Y + (18.5 + 2.8 * abs(math.sin(7 * t))) * math.sin(t))
           for t in (2 * math.pi * i / 420.0 for i in range(420))]
    wave = [(GLYPH_X - 9 + 18 * i / 40.0, GLYPH_Y - 4 * math.sin(2 * math.pi * i / 40.0)) for i in range(41)]
    return [points_path(rim, True), points_path(wave)]


def tube():
    """A vacuum tube: the glass with its dome, the base with three pins, the filament inside."""
    x0, x1, top, shoulder, base = GLYPH_X - 12, GLYPH_X + 12, GLYPH_Y - 24, GLYPH_Y - 12, GLYPH_Y + 16
    glass = "M%g %g L%g %g A12 12 0 0 1 %g %g L%g %g Z" % (x0, base, x0, shoulder, x1, shoulder, x1, base)
    socket = "M%g %g L%g %g L%g %g L%g %g Z" % (x0 - 3, base, x1 + 3, base, x1 + 3, base + 6, x0 - 3, base + 6)
    pins = " ".join("M%g %g L%g %g" % (x, base + 6, x, base + 11) for x in (GLYPH_X - 7, GLYPH_X, GLYPH_X + 7))
    filament = "M%g %g L%g %g L%g %g L%g %g L%g %g" % (GLYPH_X - 6, base - 2, GLYPH_X - 6, GLYPH_Y - 4,
                                                       GLYPH_X, GLYPH_Y - 10, GLYPH_X + 6, GLYPH_Y - 4,
                                                       GLYPH_X + 6, base - 2)
    del top
    return [glass, socket, pins, filament]


def dynamic():
    """A square pulse train."""
    lo, hi = GLYPH_Y + 12, GLYPH_Y - 12
    xs = [GLYPH_X - 38 + 15.2 * i for i in range(6)]
    points = [(xs[0], lo)]
    for i in range(1, 5):
        level_before = lo if i % 2 == 1 else hi
        level_after = hi if i % 2 == 1 else lo
        points += [(xs[i], level_before), (xs[i], level_after)]
    points.append((xs[5], lo))
    return [points_path(points)]


def cap(light):
    """A fader cap on a 168 x 56 canvas, drawn a quarter of that size: a rounded body with a
    sheen and an index line across it."""
    if light:
        top, bottom, rim, line, sheen = "#FFFFFF", "#D3DAE4", "#A9B3C1", "#4C596A", 0.9
    else:
        top, bottom, rim, line, sheen = "#646B76", "#3A4048", "#23272D", "#BFC8D4", 0.22
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="168" height="56" viewBox="0 0 168 56">\n'
            '<defs><linearGradient id="f" x1="0" y1="6" x2="0" y2="50" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>\n'
            '<rect x="6" y="6" width="156" height="44" rx="18" fill="url(#f)" stroke="%s" stroke-width="3"/>\n'
            '<rect x="22" y="11" width="124" height="4" rx="2" fill="#FFFFFF" fill-opacity="%g"/>\n'
            '<rect x="26" y="25" width="116" height="6" rx="3" fill="%s"/>\n'
            '</svg>\n' % (top, bottom, rim, sheen, line))


def main():
    files = {
        "compressor-style-clean.svg": card(clean()),
        "compressor-style-analogue.svg": card(analogue()),
        "compressor-style-tube.svg": card(tube()),
        "compressor-style-dynamic.svg": card(dynamic()),
        "threshold-thumb-light.svg": cap(True),
        "threshold-thumb-dark.svg": cap(False),
    }
    for name, text in files.items():
        with open(os.path.join(PICTURES, name), "w") as out:
            out.write(text)


if __name__ == "__main__":
    main()
