#!/usr/bin/env python3
"""Writes the EQ response panels' backgrounds (assets/editor/pictures/response-grid-*.svg).

The grid lines sit where the curve puts those levels and frequencies when the picture is
stretched over the 159 x 105 panel of the EQ simple view (one pixel beyond each side, 1.5
beyond top and bottom): frequency logarithmic from 20 Hz to 20 kHz across the width, level
linear from -24 dB on the baseline (19 px above the bottom, the label strip) to +24 dB at the top.
"""
import math
import pathlib

PANEL_W, PANEL_H, STRIP = 159.0, 105.0, 19.0
LEVELS = [(12, "+12"), (0, "0"), (-12, "-12"), (-24, "-24")]
FREQUENCIES = [(100, "100"), (500, "500"), (2000, "2k"), (10000, "10k")]

THEMES = {
    "light": dict(size=(481, 324), top="#E9EFF8", bottom="#D3DBE6", rim="#FFFFFF", line="#BBC5D4",
                  zero="#A7B2C2", text="#7D8898", strip="#C9D2DE"),
    "dark": dict(size=(480, 324), top="#2C3138", bottom="#22262C", rim="#3A4049", line="#3A414B",
                 zero="#4A525E", text="#7F8895", strip="#1E2227"),
}


def picture_point(width, height, x, y):
    """A point of the panel in picture pixels."""
    return ((x + 1.0) * width / (PANEL_W + 2.0), (y + 1.5) * height / (PANEL_H + 3.0))


def svg_for(theme):
    t = THEMES[theme]
    w, h = t["size"]
    baseline = PANEL_H - STRIP
    sx = w / (PANEL_W + 2.0)
    sy = h / (PANEL_H + 3.0)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
           '  <defs>',
           f'    <linearGradient id="body" x1="0" y1="0" x2="0" y2="{h}" gradientUnits="userSpaceOnUse">',
           f'      <stop offset="0" stop-color="{t["top"]}"/><stop offset="1" stop-color="{t["bottom"]}"/>',
           '    </linearGradient>',
           '  </defs>',
           f'  <rect x="0" y="0" width="{w}" height="{h}" fill="url(#body)"/>']
    _, strip_top = picture_point(w, h, 0, baseline)
    out.append(f'  <rect x="0" y="{strip_top:.2f}" width="{w}" height="{h - strip_top:.2f}" fill="{t["strip"]}" '
               'fill-opacity="0.55"/>')
    for level, label in LEVELS:
        y_panel = baseline + (level + 24.0) * (0.0 - baseline) / 48.0
        _, y = picture_point(w, h, 0, y_panel)
        colour = t["zero"] if level == 0 else t["line"]
        out.append(f'  <line x1="{22 * sx:.2f}" y1="{y:.2f}" x2="{w}" y2="{y:.2f}" stroke="{colour}" '
                   f'stroke-width="{1.0 * sy:.2f}"/>')
        out.append(f'  <text x="{3 * sx:.2f}" y="{y + 3.2 * sy:.2f}" font-family="sans-serif" '
                   f'font-size="{8 * sy:.2f}" font-weight="bold" fill="{t["text"]}">{label}</text>')
    for frequency, label in FREQUENCIES:
        x_panel = PANEL_W * (math.log10(frequency) - math.log10(20.0)) / (math.log10(20000.0) - math.log10(20.0))
        x, _ = picture_point(w, h, x_panel, 0)
        out.append(f'  <line x1="{x:.2f}" y1="0" x2="{x:.2f}" y2="{strip_top:.2f}" stroke="{t["line"]}" '
                   f'stroke-width="{1.0 * sx:.2f}"/>')
        out.append(f'  <text x="{x:.2f}" y="{h - 6.5 * sy:.2f}" text-anchor="middle" font-family="sans-serif" '
                   f'font-size="{8 * sy:.2f}" font-weight="bold" fill="{t["text"]}">{label}</text>')
    out.append(f'  <rect x="0.75" y="0.75" width="{w - 1.5}" height="{h - 1.5}" fill="none" stroke="{t["rim"]}" '
               f'stroke-width="1.5" stroke-opacity="0.6"/>')
    out.append('</svg>')
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    folder = pathlib.Path(__file__).resolve().parents[2] / "assets" / "editor" / "pictures"
    for theme in THEMES:
        (folder / f"response-grid-{theme}.svg").write_text(svg_for(theme))
