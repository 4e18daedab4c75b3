"""Drawing pieces shared by the icon, people, UI and world generators, in the house style: a dark
outline round every shape, a flat colour with its darker second tone below, and a soft highlight."""

import math

import svg as S

OUT = S.OUTLINE


class Pen:
    """Draws into an Svg with one outline width (`ow`, in the drawing's own units)."""

    def __init__(self, svg, ow=4.0, pal=None):
        self.svg, self.ow, self.pal = svg, ow, pal or {}

    # -- basic fills ----------------------------------------------------------------------------
    def fill(self, d, colour, split=0.58, angle=90, outline=True, sw=None, opacity=None, dark=None):
        paint = self.svg.tone(colour, dark=dark, split=split, angle=angle) if split is not None else colour
        self.svg.path(d, fill=paint, stroke=OUT if outline else None, sw=sw or self.ow, opacity=opacity)

    def circle(self, cx, cy, r, colour, split=0.58, outline=True, sw=None, opacity=None):
        paint = self.svg.tone(colour, split=split) if split is not None else colour
        self.svg.circle(cx, cy, r, fill=paint, stroke=OUT if outline else None, sw=sw or self.ow, opacity=opacity)

    def ellipse(self, cx, cy, rx, ry, colour, split=0.58, outline=True, sw=None, rot=0, opacity=None):
        paint = self.svg.tone(colour, split=split) if split is not None else colour
        self.svg.ellipse(cx, cy, rx, ry, fill=paint, stroke=OUT if outline else None, sw=sw or self.ow, rot=rot,
                         opacity=opacity)

    def rrect(self, x, y, w, h, r, colour, split=0.58, outline=True, sw=None, opacity=None):
        self.fill(S.rrect_d(x, y, w, h, r), colour, split=split, outline=outline, sw=sw, opacity=opacity)

    def poly(self, points, colour, split=0.58, outline=True, sw=None, smooth=False, opacity=None):
        d = S.smooth_d(points) if smooth else S.poly_d(points)
        self.fill(d, colour, split=split, outline=outline, sw=sw, opacity=opacity)

    def stroke(self, d, colour=OUT, sw=None, opacity=None):
        self.svg.path(d, stroke=colour, sw=sw or self.ow, opacity=opacity)

    def line(self, x1, y1, x2, y2, colour=OUT, sw=None, opacity=None):
        self.svg.line(x1, y1, x2, y2, stroke=colour, sw=sw or self.ow, opacity=opacity)

    def bar(self, x1, y1, x2, y2, colour, width):
        """A thick rounded bar with an outline (masts, handles, stalks)."""
        self.svg.line(x1, y1, x2, y2, stroke=OUT, sw=width + 2 * self.ow * 0.8)
        self.svg.line(x1, y1, x2, y2, stroke=colour, sw=width)

    def shine(self, d, opacity=0.6, sw=None):
        self.svg.path(d, stroke="#ffffff", sw=sw or self.ow * 1.1, opacity=opacity)

    def glint(self, cx, cy, r, opacity=0.85):
        self.svg.ellipse(cx, cy, r, r * 0.62, fill="#ffffff", opacity=opacity, rot=-35)

    def sparkle(self, cx, cy, r, colour="#ffffff", outline=True):
        pts = []
        for i in range(8):
            a = math.radians(-90 + i * 45)
            rr = r if i % 2 == 0 else r * 0.3
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        self.fill(S.smooth_d(pts, tension=0.2), colour, split=None, outline=outline, sw=self.ow * 0.6)

    def star(self, cx, cy, r, colour, inner=0.5, n=5, split=0.6, rot=-90, outline=True):
        pts = S.star_points(cx, cy, r, r * inner, n, rot)
        self.fill(S.smooth_d(pts, tension=0.12), colour, split=split, outline=outline)

    def text(self, s, cx, cy, h, fill="#ffffff", max_width=None, weight=1.0):
        S.lettering(self.svg, s, cx, cy, h, fill=fill, max_width=max_width, weight=weight)

    # -- recurring objects ----------------------------------------------------------------------
    def coin(self, cx, cy, r, colour="#ffc531", emboss="star", edge=True):
        rim = S.shade(colour, 0.28)
        if edge:
            self.svg.ellipse(cx, cy + r * 0.12, r, r, fill=rim, stroke=OUT, sw=self.ow)
        self.circle(cx, cy, r, colour, split=0.62)
        self.svg.circle(cx, cy, r * 0.74, fill="none", stroke=rim, sw=self.ow * 0.8, opacity=0.9)
        if emboss == "star":
            pts = S.star_points(cx, cy + r * 0.02, r * 0.46, r * 0.22, 5)
            self.svg.path(S.smooth_d(pts, tension=0.1), fill=S.light(colour, 0.45), stroke=rim, sw=self.ow * 0.5)
        elif emboss == "octopus":
            self.octopus_face(cx, cy, r * 0.55, S.light(colour, 0.4), S.shade(colour, 0.55))
        self.shine("M%s %sA%s %s 0 0 1 %s %s" % (S.num(cx - r * 0.62), S.num(cy - r * 0.12), S.num(r * 0.64),
                                                 S.num(r * 0.64), S.num(cx - r * 0.1), S.num(cy - r * 0.64)),
                   opacity=0.7, sw=self.ow * 0.9)

    def octopus_face(self, cx, cy, r, colour, line):
        self.svg.path("M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
            S.num(cx - r), S.num(cy + r * 0.35), S.num(cx - r * 1.05), S.num(cy - r * 1.1), S.num(cx + r * 1.05),
            S.num(cy - r * 1.1), S.num(cx + r), S.num(cy + r * 0.35), S.num(cx + r * 0.4), S.num(cy + r * 0.6),
            S.num(cx - r * 0.4), S.num(cy + r * 0.6), S.num(cx - r), S.num(cy + r * 0.35)), fill=colour, stroke=line,
            sw=self.ow * 0.55)
        for dx in (-0.6, -0.2, 0.2, 0.6):
            self.svg.path("M%s %sq%s %s %s %s" % (S.num(cx + dx * r), S.num(cy + r * 0.45), S.num(r * 0.1),
                                                 S.num(r * 0.4), S.num(dx * r * 0.4), S.num(r * 0.55)), stroke=line,
                          sw=self.ow * 0.5)
        self.svg.circle(cx - r * 0.35, cy - r * 0.1, r * 0.14, fill=line)
        self.svg.circle(cx + r * 0.35, cy - r * 0.1, r * 0.14, fill=line)

    def gem(self, cx, cy, s, colour):
        """A cut gem, s wide."""
        h = s * 0.82
        top = cy - h * 0.42
        girdle = cy - h * 0.1
        bot = cy + h * 0.58
        outer = [(cx - s * 0.28, top), (cx + s * 0.28, top), (cx + s * 0.5, girdle), (cx, bot), (cx - s * 0.5, girdle)]
        self.fill(S.poly_d(outer), colour, split=0.45)
        lightc, darkc = S.light(colour, 0.45), S.shade(colour, 0.3)
        self.svg.path(S.poly_d([(cx - s * 0.28, top), (cx + s * 0.28, top), (cx + s * 0.16, girdle), (cx - s * 0.16, girdle)]),
                      fill=lightc)
        self.svg.path(S.poly_d([(cx - s * 0.16, girdle), (cx + s * 0.16, girdle), (cx, bot)]), fill=S.mix(colour, "#ffffff", 0.15))
        self.svg.path(S.poly_d([(cx + s * 0.16, girdle), (cx + s * 0.5, girdle), (cx, bot)]), fill=darkc)
        self.svg.path(S.poly_d([(cx - s * 0.5, girdle), (cx + s * 0.5, girdle)], closed=False), stroke=OUT,
                      sw=self.ow * 0.5, opacity=0.5)
        self.svg.path(S.poly_d(outer), fill="none", stroke=OUT, sw=self.ow)
        self.glint(cx - s * 0.12, top + h * 0.12, s * 0.08)

    def gift(self, cx, cy, s, body, ribbon, tag=None, gem=None):
        """A gift box about s wide, its base at cy + s * 0.42."""
        w, h = s, s * 0.62
        x0, y0 = cx - w / 2, cy - h * 0.2
        self.rrect(x0 + w * 0.04, y0, w * 0.92, h, s * 0.08, body, split=0.5)
        self.svg.path(S.poly_d([(cx - w * 0.09, y0), (cx + w * 0.09, y0), (cx + w * 0.09, y0 + h), (cx - w * 0.09, y0 + h)]),
                      fill=self.svg.tone(ribbon, split=0.5), stroke=OUT, sw=self.ow * 0.7)
        lid_h = s * 0.22
        self.rrect(x0 - w * 0.02, y0 - lid_h * 0.75, w * 1.04, lid_h, s * 0.07, S.light(body, 0.12), split=0.55)
        self.svg.path(S.poly_d([(cx - w * 0.1, y0 - lid_h * 0.75), (cx + w * 0.1, y0 - lid_h * 0.75),
                                (cx + w * 0.1, y0 - lid_h * 0.75 + lid_h), (cx - w * 0.1, y0 - lid_h * 0.75 + lid_h)]),
                      fill=self.svg.tone(ribbon, split=0.5), stroke=OUT, sw=self.ow * 0.7)
        # bow
        by = y0 - lid_h * 0.75
        for sgn in (-1, 1):
            d = "M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
                S.num(cx), S.num(by), S.num(cx + sgn * s * 0.1), S.num(by - s * 0.28), S.num(cx + sgn * s * 0.42),
                S.num(by - s * 0.24), S.num(cx + sgn * s * 0.3), S.num(by - s * 0.02), S.num(cx + sgn * s * 0.22),
                S.num(by + s * 0.04), S.num(cx + sgn * s * 0.08), S.num(by + s * 0.02), S.num(cx), S.num(by))
            self.fill(d, ribbon, split=0.6)
        self.circle(cx, by - s * 0.02, s * 0.07, S.shade(ribbon, 0.1), split=None)
        self.shine("M%s %sV%s" % (S.num(x0 + w * 0.16), S.num(y0 + h * 0.18), S.num(y0 + h * 0.7)), opacity=0.5)
        if gem:
            self.gem(cx, y0 + h * 0.5, s * 0.22, gem)
        if tag:
            tx, ty = cx + w * 0.3, y0 + h * 0.62
            tw = S.text_width(tag, s * 0.24) + s * 0.14
            self.rrect(tx - tw / 2, ty - s * 0.16, tw, s * 0.32, s * 0.1, "#ffffff", split=0.7, sw=self.ow * 0.8)
            self.text(tag, tx, ty, s * 0.22, fill=self.pal.get("red", "#f25757"))

    def arrow(self, x1, y1, x2, y2, colour, width):
        ang = math.atan2(y2 - y1, x2 - x1)
        hl = width * 1.6
        bx, by = x2 - hl * math.cos(ang), y2 - hl * math.sin(ang)
        nx, ny = -math.sin(ang), math.cos(ang)
        pts = [(x1 + nx * width / 2, y1 + ny * width / 2), (bx + nx * width / 2, by + ny * width / 2),
               (bx + nx * width * 1.2, by + ny * width * 1.2), (x2, y2), (bx - nx * width * 1.2, by - ny * width * 1.2),
               (bx - nx * width / 2, by - ny * width / 2), (x1 - nx * width / 2, y1 - ny * width / 2)]
        self.fill(S.poly_d(pts), colour, split=0.5)

    def bolt(self, cx, cy, s, colour="#ffd23f"):
        pts = [(cx + s * 0.1, cy - s * 0.5), (cx - s * 0.3, cy + s * 0.08), (cx - s * 0.02, cy + s * 0.08),
               (cx - s * 0.12, cy + s * 0.5), (cx + s * 0.32, cy - s * 0.1), (cx + s * 0.04, cy - s * 0.1)]
        self.fill(S.poly_d(pts), colour, split=0.55)

    def simple_fish(self, cx, cy, s, body="#3d8bff", belly="#e6f2ff", flip=False):
        k = -1 if flip else 1

        def X(x):
            return cx + k * x * s

        def Y(y):
            return cy + y * s
        tail = [(X(0.32), Y(0)), (X(0.52), Y(-0.24)), (X(0.5), Y(0)), (X(0.52), Y(0.24))]
        self.fill(S.poly_d(tail), S.mix(body, "#ffffff", 0.15), split=0.5)
        b = [(X(-0.48), Y(0.02)), (X(-0.3), Y(-0.2)), (X(0.05), Y(-0.24)), (X(0.34), Y(-0.02)), (X(0.05), Y(0.22)),
             (X(-0.3), Y(0.2))]
        self.fill(S.smooth_d(b), body, split=0.55)
        self.svg.path(S.smooth_d([(X(-0.42), Y(0.08)), (X(-0.1), Y(0.2)), (X(0.25), Y(0.08))], closed=False),
                      stroke=belly, sw=self.ow * 1.2, opacity=0.9)
        self.svg.path(S.smooth_d(b), fill="none", stroke=OUT, sw=self.ow)
        self.circle(X(-0.28), Y(-0.05), s * 0.07, "#ffffff", split=None, sw=self.ow * 0.6)
        self.svg.circle(X(-0.29), Y(-0.045), s * 0.035, fill=OUT)
