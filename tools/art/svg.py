"""Small SVG writer for the game's art.

Everything drawn here must survive the game's SVG rasteriser, which understands paths, basic
shapes, groups with transforms, linear and radial gradients and inline presentation attributes,
and nothing else: no text, no <use>, no clip paths, masks, filters or style sheets. Lettering is
therefore drawn as stroked paths (see `lettering`), and shading as gradients or extra shapes.

Numbers are written with at most two decimals so that a run of the generator gives the same bytes
every time.
"""

import math

OUTLINE = "#22304a"


def pct(v):
    """A gradient coordinate as a percentage: the game's rasteriser reads bare numbers there as
    pixels, not as fractions of the shape's box."""
    return num(v * 100) + "%"


def num(v):
    """A number as short, stable text."""
    if isinstance(v, int):
        return str(v)
    r = round(float(v), 2)
    if r == int(r):
        return str(int(r))
    s = ("%.2f" % r).rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def pts(points):
    return " ".join("%s,%s" % (num(x), num(y)) for x, y in points)


def mix(c1, c2, t):
    """Colour between c1 and c2 (t = 0 gives c1)."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shade(c, t=0.22):
    """The darker tone of a colour, towards a blue-grey so shadows stay cool and clean."""
    return mix(c, "#1d2b55", t)


def light(c, t=0.35):
    return mix(c, "#ffffff", t)


class Svg:
    """One sprite: a canvas of w x h reference pixels, drawn in the same units."""

    def __init__(self, w, h, border=None, vb=None):
        self.w, self.h = w, h
        self.vb = vb or (0, 0, w, h)
        self.border = border  # 9-slice border (left, bottom, right, top) in pixels
        self.defs = []
        self.body = []
        self._grads = {}
        self._stack = []

    # -- paints ---------------------------------------------------------------------------
    def _grad_id(self, key, make):
        if key not in self._grads:
            gid = "g%d" % (len(self._grads) + 1)
            self._grads[key] = gid
            self.defs.append(make(gid))
        return "url(#%s)" % self._grads[key]

    def tone(self, base, dark=None, split=0.58, angle=90, soft=0.05):
        """Two-tone fill: `base` above the split, its shade below (angle 90 = top to bottom)."""
        dark = dark or shade(base)
        a = math.radians(angle)
        x2, y2 = 0.5 + 0.5 * math.cos(a), 0.5 + 0.5 * math.sin(a)
        x1, y1 = 1 - x2, 1 - y2
        s1, s2 = max(0.0, split - soft), min(1.0, split + soft)
        key = ("tone", base, dark, split, angle, soft)

        def make(gid):
            return ('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">'
                    '<stop offset="%s" stop-color="%s"/><stop offset="%s" stop-color="%s"/>'
                    '<stop offset="%s" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
                    % (gid, pct(x1), pct(y1), pct(x2), pct(y2), "0", base, num(s1), base, num(s2), dark, dark))
        return self._grad_id(key, make)

    def linear(self, stops, angle=90):
        """A smooth gradient: stops = [(offset, colour[, opacity])]."""
        a = math.radians(angle)
        x2, y2 = 0.5 + 0.5 * math.cos(a), 0.5 + 0.5 * math.sin(a)
        key = ("lin", tuple(tuple(s) for s in stops), angle)

        def make(gid):
            st = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
                num(s[0]), s[1], (' stop-opacity="%s"' % num(s[2])) if len(s) > 2 else "") for s in stops)
            return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
                gid, pct(1 - x2), pct(1 - y2), pct(x2), pct(y2), st)
        return self._grad_id(key, make)

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5):
        key = ("rad", tuple(tuple(s) for s in stops), cx, cy, r)

        def make(gid):
            st = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
                num(s[0]), s[1], (' stop-opacity="%s"' % num(s[2])) if len(s) > 2 else "") for s in stops)
            return '<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>' % (
                gid, pct(cx), pct(cy), pct(r), st)
        return self._grad_id(key, make)

    # -- structure ------------------------------------------------------------------------
    def add(self, text):
        self.body.append(text)

    def open(self, transform=None, opacity=None):
        attrs = ""
        if transform:
            attrs += ' transform="%s"' % transform
        if opacity is not None:
            attrs += ' opacity="%s"' % num(opacity)
        self.body.append("<g%s>" % attrs)
        self._stack.append("g")

    def close(self):
        self._stack.pop()
        self.body.append("</g>")

    def text(self):
        assert not self._stack, "unclosed group"
        attrs = 'xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s"' % (
            num(self.w), num(self.h), " ".join(num(v) for v in self.vb))
        if self.border:
            attrs += ' data-border="%s"' % " ".join(num(v) for v in self.border)
        out = ["<svg %s>" % attrs]
        if self.defs:
            out.append("<defs>" + "".join(self.defs) + "</defs>")
        out.extend(self.body)
        out.append("</svg>")
        return "\n".join(out) + "\n"

    # -- shapes ---------------------------------------------------------------------------
    @staticmethod
    def _paint(fill, stroke, sw, opacity, extra):
        a = ' fill="%s"' % (fill or "none")
        if stroke:
            a += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, num(sw))
        if opacity is not None and opacity < 1:
            a += ' opacity="%s"' % num(opacity)
        if extra:
            a += " " + extra
        return a

    def path(self, d, fill=None, stroke=None, sw=3, opacity=None, extra=""):
        self.add('<path d="%s"%s/>' % (d, self._paint(fill, stroke, sw, opacity, extra)))

    def rect(self, x, y, w, h, r=0, fill=None, stroke=None, sw=3, opacity=None):
        rr = ' rx="%s" ry="%s"' % (num(r), num(r)) if r else ""
        self.add('<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (
            num(x), num(y), num(w), num(h), rr, self._paint(fill, stroke, sw, opacity, "")))

    def circle(self, cx, cy, r, fill=None, stroke=None, sw=3, opacity=None):
        self.add('<circle cx="%s" cy="%s" r="%s"%s/>' % (num(cx), num(cy), num(r), self._paint(fill, stroke, sw, opacity, "")))

    def ellipse(self, cx, cy, rx, ry, fill=None, stroke=None, sw=3, opacity=None, rot=0):
        t = ' transform="rotate(%s %s %s)"' % (num(rot), num(cx), num(cy)) if rot else ""
        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s%s/>' % (
            num(cx), num(cy), num(rx), num(ry), t, self._paint(fill, stroke, sw, opacity, "")))

    def poly(self, points, fill=None, stroke=None, sw=3, opacity=None, closed=True):
        tag = "polygon" if closed else "polyline"
        self.add('<%s points="%s"%s/>' % (tag, pts(points), self._paint(fill, stroke, sw, opacity, "")))

    def line(self, x1, y1, x2, y2, stroke=OUTLINE, sw=3, opacity=None):
        self.add('<line x1="%s" y1="%s" x2="%s" y2="%s"%s/>' % (
            num(x1), num(y1), num(x2), num(y2), self._paint(None, stroke, sw, opacity, "")))


# -- path builders ------------------------------------------------------------------------------

def rrect_d(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return ("M%s %sH%sA%s %s 0 0 1 %s %sV%sA%s %s 0 0 1 %s %sH%sA%s %s 0 0 1 %s %sV%sA%s %s 0 0 1 %s %sZ" % (
        num(x + r), num(y), num(x + w - r), num(r), num(r), num(x + w), num(y + r), num(y + h - r), num(r), num(r),
        num(x + w - r), num(y + h), num(x + r), num(r), num(r), num(x), num(y + h - r), num(y + r), num(r), num(r),
        num(x + r), num(y)))


def poly_d(points, closed=True):
    d = "M" + " L".join("%s %s" % (num(x), num(y)) for x, y in points)
    return d + ("Z" if closed else "")


def smooth_d(points, closed=True, tension=0.5):
    """A smooth curve through the points (Catmull-Rom turned into cubic Beziers)."""
    n = len(points)
    if n < 3:
        return poly_d(points, closed)
    d = "M%s %s" % (num(points[0][0]), num(points[0][1]))
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = points[(i - 1) % n] if closed or i > 0 else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else points[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        d += " C%s %s %s %s %s %s" % (num(c1[0]), num(c1[1]), num(c2[0]), num(c2[1]), num(p2[0]), num(p2[1]))
    return d + ("Z" if closed else "")


def star_points(cx, cy, r1, r2, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = r1 if i % 2 == 0 else r2
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def regular_points(cx, cy, r, n, rot=-90):
    return [(cx + r * math.cos(math.radians(rot + i * 360.0 / n)), cy + r * math.sin(math.radians(rot + i * 360.0 / n)))
            for i in range(n)]


def heart_d(cx, cy, s):
    """A heart about s wide, centred on (cx, cy)."""
    k = s / 100.0

    def p(x, y):
        return "%s %s" % (num(cx + x * k), num(cy + y * k))
    return ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %sZ" % (
        p(0, 42), p(-30, 20), p(-50, 5), p(-50, -14), p(-50, -36), p(-30, -46), p(-14, -46),
        p(-4, -46), p(0, -38), p(0, -32)) +
        " M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %sZ" % (
        p(0, 42), p(30, 20), p(50, 5), p(50, -14), p(50, -36), p(30, -46), p(14, -46),
        p(4, -46), p(0, -38), p(0, -32)))


def heart_single_d(cx, cy, s):
    k = s / 100.0

    def p(x, y):
        return "%s %s" % (num(cx + x * k), num(cy + y * k))
    return ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s C%s %s %s C%s %s %sZ" % (
        p(0, -30), p(-6, -44), p(-22, -48), p(-34, -44), p(-50, -38), p(-54, -16), p(-46, -2),
        p(-36, 16), p(-14, 30), p(0, 44), p(14, 30), p(36, 16), p(46, -2),
        p(54, -16), p(50, -38), p(34, -44), p(22, -48), p(6, -44), p(0, -30)))


# -- lettering -----------------------------------------------------------------------------------
# Stroke glyphs on a grid 16 units tall; `w` is the advance width. Drawn as a dark wide stroke
# under a light narrow one, which reads at any size and needs no font.
GLYPHS = {
    "0": (10, "M5 0C1.6 0 0 3.2 0 8C0 12.8 1.6 16 5 16C8.4 16 10 12.8 10 8C10 3.2 8.4 0 5 0Z"),
    "1": (7, "M1 3.4L5 0V16"),
    "2": (10, "M0.6 3.8C1.2 1.3 2.9 0 5.2 0C8 0 9.6 1.9 9.6 4.4C9.6 7.4 6.8 9.8 0.4 16H10"),
    "3": (10, "M0.6 2.2C1.8 0.7 3.3 0 5 0C7.8 0 9.4 1.7 9.4 4C9.4 6.4 7.6 7.8 4.6 7.8C8 7.8 10 9.4 10 12C10 14.5 8 16 5 16C3 16 1.4 15.3 0.2 13.9"),
    "4": (10.5, "M7.8 16V0L0 11H10.5"),
    "5": (10, "M9.2 0H1.6L0.9 7C2 6.3 3.4 6 4.9 6C8 6 10 8 10 11C10 14 8 16 5 16C3 16 1.5 15.3 0.3 14"),
    "6": (10, "M8.8 1.2C7.8 0.4 6.5 0 5.2 0C2 0 0 3 0 8.6C0 13.6 2 16 5 16C8 16 10 14 10 11.1C10 8.2 8 6.5 5.2 6.5C3 6.5 1 7.7 0.2 9.6"),
    "7": (10, "M0 0H10L4 16"),
    "8": (10, "M5 7.6C2.4 7.6 0.9 6 0.9 3.8C0.9 1.5 2.6 0 5 0C7.4 0 9.1 1.5 9.1 3.8C9.1 6 7.6 7.6 5 7.6C2 7.6 0 9.3 0 11.8C0 14.3 2 16 5 16C8 16 10 14.3 10 11.8C10 9.3 8 7.6 5 7.6Z"),
    "9": (10, "M9.8 6.4C9 8.3 7.1 9.5 4.8 9.5C2 9.5 0 7.8 0 4.9C0 2 2 0 5 0C8 0 10 2.6 10 7.6C10 13 8 16 4.8 16C3.5 16 2.3 15.6 1.3 14.9"),
    "x": (9, "M0.8 5.5L8.2 16M8.2 5.5L0.8 16"),
    "+": (10, "M5 3.5V14.5M-0.5 9H10.5"),
    "-": (8, "M0 9H8"),
    "!": (3, "M1.5 0V10M1.5 15.6V16"),
    "?": (10, "M0.6 4C1 1.5 2.8 0 5.2 0C8 0 9.8 1.8 9.8 4.3C9.8 7.6 5.4 8 5.4 11.2M5.4 15.6V16"),
    "A": (11, "M0 16L5.5 0L11 16M2.3 10.4H8.7"),
    "D": (10.5, "M0.2 0V16H3.8C8.3 16 10.5 12.6 10.5 8C10.5 3.4 8.3 0 3.8 0Z"),
    "N": (10, "M0 16V0L10 16V0"),
    "E": (9, "M9 0H0V16H9M0 8H7.4"),
    "W": (14, "M0 0L3.2 16L7 4.4L10.8 16L14 0"),
    "X": (11, "M0.5 0L10.5 16M10.5 0L0.5 16"),
    "P": (9.5, "M0.2 16V0H5C7.8 0 9.5 1.8 9.5 4.5C9.5 7.2 7.8 9 5 9H0.2"),
    "S": (10, "M9.2 2.4C8.2 0.8 6.7 0 5 0C2.5 0 0.8 1.5 0.8 3.8C0.8 9 9.8 6.8 9.8 12C9.8 14.5 7.8 16 5 16C3 16 1.2 15 0.2 13.4"),
    "M": (13, "M0 16V0L6.5 10L13 0V16"),
    "V": (11, "M0 0L5.5 16L11 0"),
    "I": (2, "M1 0V16"),
    "T": (11, "M0 0H11M5.5 0V16"),
    "O": (12, "M6 0C2.2 0 0 3.4 0 8C0 12.6 2.2 16 6 16C9.8 16 12 12.6 12 8C12 3.4 9.8 0 6 0Z"),
    "Z": (10, "M0.4 0H9.8L0.2 16H10"),
}
GAP = 2.6


def text_width(s, height):
    k = height / 16.0
    return (sum(GLYPHS[c][0] for c in s) + GAP * (len(s) - 1)) * k


def lettering(svg, s, cx, cy, height, fill="#ffffff", outline=OUTLINE, weight=1.0, max_width=None):
    """Draws `s` centred on (cx, cy), `height` pixels tall, as outlined stroke glyphs."""
    if max_width and text_width(s, height) > max_width:
        height = height * max_width / text_width(s, height)
    k = height / 16.0
    width = text_width(s, height)
    x = cx - width / 2.0
    y = cy - height / 2.0
    inner = 2.9 * weight
    outer = inner + 3.4
    pieces = []
    for c in s:
        adv, d = GLYPHS[c]
        pieces.append((x, d))
        x += (adv + GAP) * k
    for sw, col in ((outer, outline), (inner, fill)):
        if not col:
            continue
        svg.open()
        for px, d in pieces:
            svg.add('<path d="%s" transform="translate(%s %s) scale(%s)" fill="none" stroke="%s" stroke-width="%s" '
                    'stroke-linejoin="round" stroke-linecap="round"/>' % (d, num(px), num(y), num(k), col, num(sw)))
        svg.close()
