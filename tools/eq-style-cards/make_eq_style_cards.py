#!/usr/bin/env python3
"""Writes the EQ style carousel's cards (assets/editor/pictures/eq-style-*.svg).

One card per style, in the order of the style choice: a tinted panel with a faint grid and a
stylised curve of the style's character. The carousel prints the style's name across the
middle and its dots along the bottom, so the curve keeps to the upper part and the lower part
stays dark enough for the light name text in both themes. The card's corners are rounded and
clear, so a thin rim of the carousel's own background frames it.
"""
import math
import pathlib

W, H = 201, 135
CURVE_TOP, CURVE_BOTTOM = 14.0, 70.0
ZERO_Y = 44.0
PX_PER_DB = 3.0
X0, X1 = 14.0, 187.0
RADIUS = 16.0

# name, background top, background bottom, accent, shape: (kind, centre, width, dB)
STYLES = [
    ("classic", "#33404F", "#141920", "#9CC3F0",
     [("bell", 0.22, 0.11, 3.0), ("bell", 0.66, 0.10, 2.0), ("shelf", 0.86, 0.05, 2.5)]),
    ("pop", "#43304A", "#17121A", "#F48BC9",
     [("bell", 0.14, 0.09, 5.0), ("bell", 0.48, 0.14, -3.0), ("shelf", 0.82, 0.05, 6.0)]),
    ("modern", "#21403F", "#0F1718", "#5FE3D2",
     [("cut", 0.07, 0.03, 10.0), ("bell", 0.36, 0.10, -2.0), ("bell", 0.70, 0.07, 4.0),
      ("shelf", 0.89, 0.04, 4.0)]),
    ("vintage", "#47382A", "#19140F", "#F2AE55",
     [("bell", 0.30, 0.18, 5.0), ("bell", 0.58, 0.10, -1.0), ("shelf", 0.80, 0.06, -6.0)]),
]


def level(shape, x):
    total = 0.0
    for kind, centre, width, db in shape:
        if kind == "bell":
            total += db * math.exp(-0.5 * ((x - centre) / width) ** 2)
        elif kind == "shelf":
            total += db / (1.0 + math.exp(-(x - centre) / width))
        elif kind == "cut":
            total -= db / (1.0 + math.exp((x - centre) / width))
    return total


def y_of(db):
    return max(CURVE_TOP - 6.0, min(CURVE_BOTTOM + 8.0, ZERO_Y - db * PX_PER_DB))


def curve_points(shape, steps=120):
    points = []
    for i in range(steps + 1):
        t = i / steps
        points.append((X0 + t * (X1 - X0), y_of(level(shape, t))))
    return points


def path_of(points):
    return "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in points)


def svg_for(name, top, bottom, accent, shape):
    points = curve_points(shape)
    line = path_of(points)
    fill = line + f" L{X1:.2f},{CURVE_BOTTOM + 10:.2f} L{X0:.2f},{CURVE_BOTTOM + 10:.2f} Z"
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">',
           '  <defs>',
           f'    <linearGradient id="body" x1="0" y1="0" x2="0" y2="{H}" gradientUnits="userSpaceOnUse">',
           f'      <stop offset="0" stop-color="{top}"/><stop offset="0.62" stop-color="{bottom}"/>'
           f'<stop offset="1" stop-color="{bottom}"/>',
           '    </linearGradient>',
           f'    <radialGradient id="glow" cx="{W / 2}" cy="{ZERO_Y}" r="{W * 0.55:.1f}" gradientUnits="userSpaceOnUse">',
           f'      <stop offset="0" stop-color="{accent}" stop-opacity="0.20"/>'
           f'<stop offset="1" stop-color="{accent}" stop-opacity="0"/>',
           '    </radialGradient>',
           f'    <linearGradient id="under" x1="0" y1="{CURVE_TOP}" x2="0" y2="{CURVE_BOTTOM + 10}" '
           'gradientUnits="userSpaceOnUse">',
           f'      <stop offset="0" stop-color="{accent}" stop-opacity="0.34"/>'
           f'<stop offset="1" stop-color="{accent}" stop-opacity="0"/>',
           '    </linearGradient>',
           f'    <clipPath id="card"><rect x="0" y="0" width="{W}" height="{H}" rx="{RADIUS}"/></clipPath>',
           '  </defs>',
           '  <g clip-path="url(#card)">',
           f'  <rect x="0" y="0" width="{W}" height="{H}" rx="{RADIUS}" fill="url(#body)"/>',
           f'  <rect x="0" y="0" width="{W}" height="{CURVE_BOTTOM + 20}" fill="url(#glow)"/>']
    for i in range(1, 6):
        x = X0 + i * (X1 - X0) / 6.0
        out.append(f'  <line x1="{x:.2f}" y1="{CURVE_TOP - 4}" x2="{x:.2f}" y2="{CURVE_BOTTOM + 2}" '
                   'stroke="#FFFFFF" stroke-opacity="0.07" stroke-width="1"/>')
    for db in (6, 0, -6):
        y = ZERO_Y - db * PX_PER_DB
        opacity = 0.16 if db == 0 else 0.07
        out.append(f'  <line x1="{X0}" y1="{y:.2f}" x2="{X1}" y2="{y:.2f}" stroke="#FFFFFF" '
                   f'stroke-opacity="{opacity}" stroke-width="1"/>')
    out.append(f'  <path d="{fill}" fill="url(#under)"/>')
    for width, opacity in ((7.0, 0.10), (4.0, 0.22)):
        out.append(f'  <path d="{line}" fill="none" stroke="{accent}" stroke-opacity="{opacity}" '
                   f'stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>')
    out.append(f'  <path d="{line}" fill="none" stroke="{accent}" stroke-width="2" '
               'stroke-linecap="round" stroke-linejoin="round"/>')
    for kind, centre, _, _ in shape:
        if kind == "bell":
            x = X0 + centre * (X1 - X0)
            y = y_of(level(shape, centre))
            out.append(f'  <circle cx="{x:.2f}" cy="{y:.2f}" r="3.2" fill="{bottom}" stroke="{accent}" '
                       'stroke-width="1.6"/>')
    out.append('  </g>')
    out.append(f'  <rect x="0.5" y="0.5" width="{W - 1}" height="{H - 1}" rx="{RADIUS - 0.5}" fill="none" '
               'stroke="#FFFFFF" stroke-opacity="0.08" stroke-width="1"/>')
    out.append('</svg>')
    return "\n".join(out) + "\n"


def main():
    folder = pathlib.Path(__file__).resolve().parents[2] / "assets" / "editor" / "pictures"
    for name, top, bottom, accent, shape in STYLES:
        (folder / f"eq-style-{name}.svg").write_text(svg_for(name, top, bottom, accent, shape))


if __name__ == "__main__":
    main()
