#!/usr/bin/env python3
"""Writes the SVG sources of the section views' looks into assets/editor.

Tick rings are computed so that every mark lies on a rotary angle of the knob (the framework's
default rotary range, 1.2 pi to 2.8 pi from twelve o'clock) around the point where the look draws
the knob's centre. Shadows use gradients only (no filters); the build rasterises the rows of
pictures.txt to PNG.
Usage: tools/looks-artwork/make_section_looks.py   (from the repository root)
"""
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "editor")
VECTORS = os.path.join(ROOT, "vectors")
PICTURES = os.path.join(ROOT, "pictures")

START = 1.2 * math.pi
END = 2.8 * math.pi
DESIGN = 192.73


def radial(gid, cx, cy, rx, ry, stops):
    """A radial gradient in user space, squashed to the ellipse rx x ry (the framework reads the
    radius of a bounding-box gradient as pixels, so every gradient here is in user space)."""
    body = ('<radialGradient id="%s" cx="%g" cy="%g" r="%g" gradientUnits="userSpaceOnUse" '
            'gradientTransform="translate(%g %g) scale(1 %g) translate(%g %g)">'
            % (gid, cx, cy, rx, cx, cy, ry / rx, -cx, -cy))
    for offset, colour, opacity in stops:
        body += '<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (offset, colour, opacity)
    return body + "</radialGradient>"


def soft_ellipse(gid, cx, cy, rx, ry, alpha, colour="#000000"):
    stops = [(0, colour, alpha), (0.55, colour, alpha * 0.45), (1, colour, 0)]
    return ("<defs>" + radial(gid, cx, cy, rx, ry, stops) + "</defs>\n"
            '  <ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="url(#%s)"/>\n' % (cx, cy, rx, ry, gid))


def write(folder, name, w, h, body):
    with open(os.path.join(folder, name), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">\n' % (w, h, w, h))
        f.write(body)
        f.write("</svg>\n")


def fit(rect, pw, ph):
    """Scale and top-left of a pw x ph picture fitted and centred in rect (x, y, w, h)."""
    x, y, w, h = rect
    k = min(w / pw, h / ph)
    return k, x + (w - pw * k) / 2, y + (h - ph * k) / 2


def tick_ring(name, pw, ph, rect, centre, inner, outer, count, width):
    """rect: where the look draws the picture in the design square; centre: the knob centre there;
    inner/outer: tick radii in design units."""
    k, left, top = fit(rect, pw, ph)
    cx = (centre[0] - left) / k
    cy = (centre[1] - top) / k
    r0, r1 = inner / k, outer / k
    hw = width / k / 2
    parts = []
    # The end marks lie just inside the rotary range, so the first is wholly lit as soon as the
    # value passes it and the last wholly lit at the end.
    inset = (width / 2) / inner
    for i in range(count):
        a = START + inset + (END - START - 2 * inset) * i / (count - 1)
        sx, sy = math.sin(a), -math.cos(a)
        nx, ny = -sy, sx
        pts = [(cx + sx * r0 + nx * hw, cy + sy * r0 + ny * hw), (cx + sx * r1 + nx * hw, cy + sy * r1 + ny * hw),
               (cx + sx * r1 - nx * hw, cy + sy * r1 - ny * hw), (cx + sx * r0 - nx * hw, cy + sy * r0 - ny * hw)]
        parts.append("M%.3f %.3f L%.3f %.3f L%.3f %.3f L%.3f %.3fZ" % tuple(c for p in pts for c in p))
    # An unpainted frame over the whole canvas: looks fit a drawing by its bounds, so the ring's
    # centre stays where it was computed.
    body = '  <rect x="0" y="0" width="%g" height="%g" fill="none"/>\n' % (pw, ph)
    body += '  <path fill="#BFC8D4" d="%s"/>\n' % " ".join(parts)
    write(VECTORS, name, pw, ph, body)
    return cx, cy


def shadow(name, w, h, cx, cy, rx, ry, alpha, colour="#000000"):
    """A soft elliptical shadow: a radial gradient fading to nothing at its rim."""
    write(PICTURES, name, w, h, "  " + soft_ellipse("s", cx, cy, rx, ry, alpha, colour))


def knob_rings():
    c = (DESIGN / 2, DESIGN / 2 - 20)
    # medium: scale drawn into (22, -8, W-44, H-44); disc radius 58
    tick_ring("tick-ring-medium.svg", 64, 56, (22, -8, DESIGN - 44, DESIGN - 44), c, 60.5, 66, 31, 2.6)
    # large: same rectangle, 104 x 89 picture
    tick_ring("tick-ring-large.svg", 104, 89, (22, -8, DESIGN - 44, DESIGN - 44), c, 59.5, 65, 41, 2.0)
    # small: (x, y-30s, W, H) reduced by 27s; disc radius 46
    tick_ring("tick-ring-small.svg", 41, 36, (27, -3, DESIGN - 54, DESIGN - 54), c, 49, 60, 25, 3.2)
    # small with text and interval knob: (22s+3, -8s+3, W-44s-6, H-44s-6), taken at a 70 px knob
    s = 70 / DESIGN
    rect = ((22 * s + 3) / s, (-8 * s + 3) / s, (70 - 44 * s - 6) / s, (70 - 44 * s - 6) / s)
    tick_ring("tick-ring-small-text.svg", 41, 36, rect, c, 52, 59.5, 25, 3.6)
    # the interval knob's body is larger (its insets scale with the knob): its marks start further out
    tick_ring("tick-ring-interval.svg", 41, 36, rect, c, 56, 59.6, 25, 3.4)


def knob_shadows():
    shadow("knob-shadow-small.svg", 70, 77, 35, 40, 33, 35, 0.30)
    shadow("knob-shadow-small-dark.svg", 139, 152, 69.5, 78, 66, 70, 0.55)
    shadow("knob-shadow-medium.svg", 88, 94, 44, 48, 42, 44, 0.28)
    shadow("knob-shadow-large.svg", 136, 158, 68, 80, 64, 74, 0.28)
    shadow("knob-glow-dark.svg", 426, 528, 213, 260, 205, 250, 0.6)


def eq_thumb():
    g = ('<defs><linearGradient id="f" x1="0" y1="0" x2="0" y2="1">'
         '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
         '</defs>\n')
    body = ("  " + g % ("#E5EBF4", "#CED6E0") +
            "  " + soft_ellipse("s", 24.5, 24, 13, 12, 0.2) +
            '  <rect x="17.35" y="17.45" width="14.3" height="11.1" rx="5.57" fill="url(#f)"/>\n'
            '  <rect x="17.85" y="17.9" width="13.3" height="1" rx="0.5" fill="#FFFFFF" fill-opacity="0.8"/>\n'
            '  <rect x="21.1" y="20.7" width="6.8" height="4.6" rx="2.3" fill="#555D6A"/>\n')
    write(VECTORS, "eq-thumb-light.svg", 49, 46, body)
    # The dark thumb is a picture fitted whole into the thumb's box: the pill fills its canvas.
    dark = ("  " + g % ("#58606E", "#3C424C") +
            '  <rect x="1" y="1" width="41" height="32" rx="12.5" fill="url(#f)"/>\n'
            '  <rect x="3" y="2" width="37" height="2" rx="1" fill="#FFFFFF" fill-opacity="0.22"/>\n'
            '  <rect x="11.5" y="10" width="20" height="14" rx="7" fill="#1F2229"/>\n')
    write(PICTURES, "eq-thumb-dark.svg", 43, 34, dark)
    shadow("eq-shadow-light.svg", 49, 46, 24.5, 25, 23.5, 20, 0.22)
    shadow("eq-shadow-dark.svg", 48, 45, 24, 24.5, 23, 20, 0.5)


def horizontal_thumb():
    body = ('  <defs><linearGradient id="f" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#E5EBF4"/><stop offset="1" stop-color="#CCD5E0"/></linearGradient></defs>\n')
    # five layered soft shadows, each lower and wider than the last
    layers = [(15.5, 24, 8, 0.16), (17, 26, 10, 0.08), (19, 30, 13, 0.05), (40, 32, 40, 0.015), (96, 30, 92, 0.006)]
    for i, (cy, rx, ry, alpha) in enumerate(layers):
        body += "  " + soft_ellipse("s%d" % i, 58, cy, rx, ry, alpha, "#1B1F29")
    body += ('  <rect x="37" y="7" width="42" height="14" rx="7" fill="url(#f)"/>\n'
             '  <rect x="42" y="11" width="33" height="6" rx="3" fill="#4C596A"/>\n')
    write(VECTORS, "horizontal-thumb-light.svg", 116, 190, body)
    dark = ('  <defs><linearGradient id="f" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#58606E"/><stop offset="1" stop-color="#3C424C"/></linearGradient></defs>\n'
            '  <rect x="0.3" y="0.05" width="33.4" height="11.9" rx="5.6" fill="url(#f)"/>\n'
            '  <rect x="1.3" y="0.45" width="31.4" height="0.8" rx="0.4" fill="#FFFFFF" fill-opacity="0.18"/>\n'
            '  <rect x="4.1" y="3.2" width="25.8" height="5.6" rx="2.4" fill="#35393D"/>\n')
    write(VECTORS, "horizontal-thumb-dark.svg", 34, 12, dark)
    shadow("horizontal-shadow-dark.svg", 84, 56, 42, 30, 40, 22, 0.55)


def fields():
    arrows = ('  <path d="M3.5 6 L7.5 2.5 L11.5 6 M3.5 9 L7.5 12.5 L11.5 9" fill="none" stroke="#555D6A" '
              'stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>\n')
    write(VECTORS, "field-arrows.svg", 15, 15, arrows)
    for name, w, h, fill, edge in (("field-box-light.svg", 68, 39, "#E5EBF4", "#FFFFFF"),
                                   ("field-box-dark.svg", 67, 38, "#1B1E23", "#2A2E35")):
        body = ('  <defs><linearGradient id="f" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                '<stop offset="1" stop-color="%s"/></linearGradient></defs>\n' % (edge, fill))
        for i in range(5):
            d = 6.5 - i * 0.6
            body += ('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#000000" fill-opacity="0.03"/>\n'
                     % (d - 1.5, d, w - 2 * d + 3, h - 2 * d + 2, 9))
        body += '  <rect x="7" y="7" width="%g" height="%g" rx="8" fill="url(#f)"/>\n' % (w - 14, h - 14)
        write(PICTURES, name, w, h, body)
    shadow("segment-shadow.svg", 68, 47, 34, 25, 32, 20, 0.2)


def harmony():
    def singer(digit):
        d = {"1": "M14.5 1.8 L15.8 1 L15.8 5.6", "2": "M14.3 1.9 Q15.6 0.6 16.8 1.6 Q17.6 2.8 14.3 5.6 L17.4 5.6"}[digit]
        return ('  <circle cx="8" cy="8" r="3.6" fill="none" stroke="#555D6A" stroke-width="1.5" stroke-linecap="round"/>\n'
                '  <path d="M1.5 20 Q1.8 13.4 8 13.4 Q14.2 13.4 14.5 20" fill="none" stroke="#555D6A" '
                'stroke-width="1.5" stroke-linecap="round"/>\n'
                '  <path d="%s" fill="none" stroke="#555D6A" stroke-width="1.1" stroke-linecap="round" '
                'stroke-linejoin="round"/>\n' % d)
    write(VECTORS, "voice-1.svg", 18, 21, singer("1"))
    write(VECTORS, "voice-2.svg", 19, 21, singer("2"))
    write(VECTORS, "voice-track-light.svg", 41, 21, '  <rect x="0.5" y="0.5" width="40" height="20" rx="8" fill="#BFC8D4"/>\n')
    write(VECTORS, "voice-track-dark-bypassed.svg", 40, 20, '  <rect x="0" y="0" width="40" height="20" rx="8" fill="#14161A"/>\n')
    write(VECTORS, "voice-track-dark-active.svg", 40, 20, '  <rect x="0" y="0" width="40" height="20" rx="8" fill="#949EAC"/>\n')
    for name, w, h, top, bottom, hi in (("voice-thumb-light.svg", 20, 19, "#E5EBF4", "#CED6E0", 0.9),
                                        ("voice-thumb-dark.svg", 19, 18, "#555D6A", "#1F2229", 0.25)):
        body = ('  <defs><linearGradient id="f" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                '<stop offset="1" stop-color="%s"/></linearGradient>'
                '<linearGradient id="i" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF" stop-opacity="%g"/>'
                '<stop offset="0.3" stop-color="#FFFFFF" stop-opacity="0"/><stop offset="0.8" stop-color="#000000" stop-opacity="0"/>'
                '<stop offset="1" stop-color="#000000" stop-opacity="0.12"/></linearGradient></defs>\n'
                '  <rect x="0.5" y="0.5" width="%g" height="%g" rx="7" fill="url(#f)"/>\n'
                '  <rect x="0.5" y="0.5" width="%g" height="%g" rx="7" fill="url(#i)"/>\n'
                % (top, bottom, hi, w - 1, h - 1, w - 1, h - 1))
        write(VECTORS, name, w, h, body)
    shadow("voice-shadow-light.svg", 38, 36, 19, 19, 18, 16, 0.3)
    shadow("voice-shadow-dark.svg", 37, 35, 18.5, 18.5, 17.5, 16, 0.55)


if __name__ == "__main__":
    knob_rings()
    knob_shadows()
    eq_thumb()
    horizontal_thumb()
    fields()
    harmony()
