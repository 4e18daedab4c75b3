"""Ships 1 to 51, seen from the side and facing right (the route mirrors them when they turn).

Every ship sits on the same canvas with its waterline at the same height, so berths and the route
can place any level alike; the hull grows with the level, each tier is a different kind of vessel,
and each step inside a tier adds parts. The level number is drawn on a badge at the lower left.
"""

import math

import svg as S
from geometry import bezier, band, vspan

OUT = S.OUTLINE
GLASS = "#bff0ff"
STEEL = "#8fa1b8"
DARK = "#3b4760"


class Ship:
    def __init__(self, level, tier, step, canvas, pal):
        self.level, self.tier, self.step, self.c, self.pal = level, tier, step, canvas, pal
        self.parts = set()
        for s in tier["steps"][:step + 1]:
            self.parts.update(s)
        t = (level - 1) / 50.0
        self.L = canvas["length_min"] + (canvas["length_max"] - canvas["length_min"]) * t
        self.depth = canvas["depth_min"] + (canvas["depth_max"] - canvas["depth_min"]) * t
        if tier["kind"] == "row":
            self.depth += 5  # open boats show more of their side
        self.wl = canvas["waterline"]
        self.xs = canvas["centre_x"] - self.L / 2
        self.xb = self.xs + self.L
        self.top = self.wl - self.depth * 0.52
        self.keel = self.wl + self.depth * 0.48
        self.sheer = 3 + 7 * t if tier["kind"] not in ("row", "sail") else 5 + 4 * t
        self.ow = 3.3 + 0.5 * t  # outline width on the board (about 2.5 px on the sprite)
        self.stripe = tier["stripe"][min(step, len(tier["stripe"]) - 1)]
        self.small = tier["kind"] in ("row", "sail")

    # -- hull -----------------------------------------------------------------------------------
    def deck(self, x):
        u = max(0.0, min(1.0, (x - self.xs) / self.L))
        return self.top - self.sheer * u ** 2.6

    def hull(self):
        xs, xb, top, keel, L = self.xs, self.xb, self.top, self.keel, self.L
        d = keel - top
        deck = [(xs + L * i / 24.0, self.deck(xs + L * i / 24.0)) for i in range(25)]
        ybow = self.deck(xb)
        if self.small:
            rake = L * 0.26
            bow = bezier((xb, ybow), (xb - rake * 0.05, ybow + d * 0.7), (xb - rake * 0.45, keel),
                         (xb - rake, keel), 14)
            srake = L * 0.1
            stern = bezier((xs + srake + L * 0.1, keel), (xs + srake * 0.6, keel), (xs + 1, top + d * 0.55),
                           (xs - 1, top), 12)
        else:
            rake = L * 0.15
            bow = bezier((xb, ybow), (xb - rake * 0.3, ybow + d * 0.55), (xb - rake * 0.7, keel),
                         (xb - rake * 1.3, keel), 14)
            srake = L * 0.06
            stern = bezier((xs + srake + 4, keel), (xs + srake * 0.2, keel), (xs - 3, top + d * 0.62),
                           (xs + 1, top), 12)
        return deck + bow[1:] + stern[:-1]

    # -- drawing helpers ------------------------------------------------------------------------
    def block(self, svg, x, w, ybot, h, fill, r=4, windows=0, wh=None, win_round=False, sink=5):
        """A deck house standing on y = ybot, its foot sunk behind the hull."""
        y = ybot - h
        svg.path(S.rrect_d(x, y, w, h + sink, r), fill=svg.tone(fill, split=0.7), stroke=OUT, sw=self.ow * 0.8)
        if windows:
            wh = wh or max(3.5, h * 0.4)
            gap = w / float(windows)
            ww = min(gap * 0.62, wh * 1.4)
            for i in range(windows):
                cx = x + gap * (i + 0.5)
                if win_round:
                    svg.circle(cx, y + h * 0.48, min(ww, wh) / 2, fill=GLASS, stroke=OUT, sw=self.ow * 0.55)
                else:
                    svg.path(S.rrect_d(cx - ww / 2, y + h * 0.48 - wh / 2, ww, wh, min(2, wh / 3)), fill=GLASS,
                             stroke=OUT, sw=self.ow * 0.55)
        return y

    def roof(self, svg, x, w, y, colour, over=2.5, th=3.6):
        svg.path(S.rrect_d(x - over, y - th + 1, w + 2 * over, th, th / 2), fill=colour, stroke=OUT, sw=self.ow * 0.7)

    def mast(self, svg, x, ybot, h, colour="#ffffff", width=2.6, yard=None):
        svg.line(x, ybot + 4, x, ybot - h, stroke=OUT, sw=width + self.ow * 1.1)
        svg.line(x, ybot + 4, x, ybot - h, stroke=colour, sw=width)
        if yard:
            yy = ybot - h * 0.72
            svg.line(x - yard, yy, x + yard, yy, stroke=OUT, sw=width * 0.8 + self.ow)
            svg.line(x - yard, yy, x + yard, yy, stroke=colour, sw=width * 0.8)
        return ybot - h

    def lamp(self, svg, x, y, r=3.2):
        svg.circle(x, y, r + 2.2, fill="#fff2a8", opacity=0.55)
        svg.circle(x, y, r, fill=self.pal["yellow"], stroke=OUT, sw=self.ow * 0.55)

    def flag(self, svg, x, y, colour, size=9):
        svg.line(x, y + size * 1.4, x, y - 1, stroke=OUT, sw=self.ow * 0.9)
        d = "M%s %sC%s %s %s %s %s %sL%s %sC%s %s %s %s %s %sZ" % (
            S.num(x), S.num(y), S.num(x + size * 0.5), S.num(y - 2), S.num(x + size), S.num(y + 2), S.num(x + size * 1.4),
            S.num(y + size * 0.2), S.num(x + size * 1.35), S.num(y + size * 0.85), S.num(x + size), S.num(y + size * 0.6),
            S.num(x + size * 0.5), S.num(y + size * 1.1), S.num(x), S.num(y + size * 0.75))
        svg.path(d, fill=svg.tone(colour, split=0.6), stroke=OUT, sw=self.ow * 0.7)

    def funnel(self, svg, x, ybot, w, h, colour, bandc, smoke=False):
        lean = w * 0.18
        p = [(x, ybot + 4), (x + w, ybot + 4), (x + w - lean * 0.4, ybot - h), (x - lean, ybot - h)]
        if smoke:
            for i, (dx, dy, r) in enumerate(((-4, -8, 5.5), (-11, -15, 7), (-20, -19, 6))):
                svg.circle(x + w / 2 - lean + dx, ybot - h + dy, r * w / 14.0, fill="#ffffff", stroke=OUT,
                           sw=self.ow * 0.5, opacity=0.9 - i * 0.15)
        svg.path(S.poly_d(p), fill=svg.tone(colour, split=0.65, angle=0), stroke=OUT, sw=self.ow * 0.8)
        bh = h * 0.2
        yb = ybot - h * 0.62
        svg.path(S.poly_d([(x - lean * 0.62 + 0.6, yb), (x + w - lean * 0.25 - 0.6, yb),
                           (x + w - lean * 0.3 - 0.6, yb - bh), (x - lean * 0.75 + 0.6, yb - bh)]), fill=bandc)
        top_h = h * 0.14
        svg.path(S.poly_d([(x - lean * 0.9, ybot - h + top_h), (x + w - lean * 0.38, ybot - h + top_h),
                           (x + w - lean * 0.4, ybot - h), (x - lean, ybot - h)]), fill=DARK, stroke=OUT, sw=self.ow * 0.6)

    def lifeboat(self, svg, x, y, w):
        h = w * 0.32
        d = "M%s %sH%sC%s %s %s %s %s %sH%sC%s %s %s %s %s %sZ" % (
            S.num(x), S.num(y), S.num(x + w), S.num(x + w), S.num(y + h * 0.8), S.num(x + w * 0.85), S.num(y + h),
            S.num(x + w * 0.75), S.num(y + h), S.num(x + w * 0.25), S.num(x + w * 0.15), S.num(y + h), S.num(x),
            S.num(y + h * 0.8), S.num(x), S.num(y))
        svg.path(d, fill=svg.tone(self.pal["orange"], split=0.5), stroke=OUT, sw=self.ow * 0.6)

    def lifebuoy(self, svg, cx, cy, r):
        svg.circle(cx, cy, r, fill="none", stroke=OUT, sw=r * 0.75 + self.ow)
        svg.circle(cx, cy, r, fill="none", stroke="#ffffff", sw=r * 0.75)
        for a in (45, 225):
            a0, a1 = math.radians(a - 30), math.radians(a + 30)
            svg.path("M%s %sA%s %s 0 0 1 %s %s" % (S.num(cx + r * math.cos(a0)), S.num(cy + r * math.sin(a0)), S.num(r),
                                                  S.num(r), S.num(cx + r * math.cos(a1)), S.num(cy + r * math.sin(a1))),
                     stroke=self.pal["red"], sw=r * 0.75)

    def radar(self, svg, x, y):
        svg.line(x, y + 5, x, y - 4, stroke=OUT, sw=self.ow * 1.4)
        svg.path(S.rrect_d(x - 7, y - 7.5, 14, 4, 2), fill="#ffffff", stroke=OUT, sw=self.ow * 0.6)

    def sail(self, svg, mast_x, top, foot_y, back, colour, stripe=None, front=0):
        """A main sail from the mast top down to the boom, bellied towards the stern."""
        x0 = mast_x - 2
        d = "M%s %sC%s %s %s %s %s %sL%s %sZ" % (
            S.num(x0), S.num(top), S.num(x0 - back * 0.35), S.num(top + (foot_y - top) * 0.35), S.num(x0 - back * 1.05),
            S.num(foot_y - (foot_y - top) * 0.25), S.num(x0 - back), S.num(foot_y), S.num(x0 + front), S.num(foot_y))
        svg.path(d, fill=svg.tone(colour, dark=S.shade(colour, 0.12), split=0.5, angle=0), stroke=OUT, sw=self.ow * 0.8)
        if stripe:
            ys = top + (foot_y - top) * 0.55
            ye = top + (foot_y - top) * 0.7
            svg.path("M%s %sL%s %sL%s %sL%s %sZ" % (
                S.num(x0), S.num(ys), S.num(x0 - back * 0.74), S.num(ys + 1), S.num(x0 - back * 0.84), S.num(ye + 1),
                S.num(x0), S.num(ye)), fill=stripe)
        svg.line(x0 - back - 2, foot_y, x0 + front + 3, foot_y, stroke=OUT, sw=self.ow * 1.2)

    def jib(self, svg, mast_x, top, foot_y, bow_x, colour):
        d = "M%s %sC%s %s %s %s %s %sL%s %sZ" % (
            S.num(mast_x + 2), S.num(top + 4), S.num(mast_x + (bow_x - mast_x) * 0.5), S.num(top + (foot_y - top) * 0.3),
            S.num(bow_x + 2), S.num(foot_y - 8), S.num(bow_x), S.num(foot_y), S.num(mast_x + 3), S.num(foot_y))
        svg.path(d, fill=svg.tone(colour, dark=S.shade(colour, 0.12), split=0.45, angle=0), stroke=OUT, sw=self.ow * 0.8)

    def gaff_sail(self, svg, mast_x, top, foot_y, back, colour, stripe=None):
        d = "M%s %sL%s %sC%s %s %s %s %s %sL%s %sZ" % (
            S.num(mast_x - 1.5), S.num(top + 6), S.num(mast_x - back * 0.85), S.num(top), S.num(mast_x - back * 1.02),
            S.num(top + (foot_y - top) * 0.4), S.num(mast_x - back * 1.05), S.num(foot_y - 6), S.num(mast_x - back),
            S.num(foot_y), S.num(mast_x - 1.5), S.num(foot_y))
        svg.path(d, fill=svg.tone(colour, dark=S.shade(colour, 0.12), split=0.5, angle=0), stroke=OUT, sw=self.ow * 0.8)
        if stripe:
            y1 = foot_y - (foot_y - top) * 0.32
            svg.path("M%s %sL%s %sL%s %sL%s %sZ" % (S.num(mast_x - 1.5), S.num(y1), S.num(mast_x - back * 1.03),
                                                    S.num(y1 + 1), S.num(mast_x - back * 1.03), S.num(y1 + 5),
                                                    S.num(mast_x - 1.5), S.num(y1 + 4)), fill=stripe)

    def topsail(self, svg, mast_x, top, foot_y, half, colour):
        d = "M%s %sL%s %sL%s %sL%s %sZ" % (S.num(mast_x - half * 0.75), S.num(top), S.num(mast_x + half * 0.75),
                                           S.num(top), S.num(mast_x + half), S.num(foot_y), S.num(mast_x - half),
                                           S.num(foot_y))
        svg.path(d, fill=svg.tone(colour, dark=S.shade(colour, 0.1), split=0.55), stroke=OUT, sw=self.ow * 0.7)

    def crane(self, svg, x, ybot, h, reach, colour):
        svg.line(x, ybot + 3, x, ybot - h, stroke=OUT, sw=4 + self.ow)
        svg.line(x, ybot + 3, x, ybot - h, stroke=colour, sw=4)
        tip = (x + reach, ybot - h * 0.55)
        svg.line(x, ybot - h * 0.85, tip[0], tip[1], stroke=OUT, sw=3 + self.ow)
        svg.line(x, ybot - h * 0.85, tip[0], tip[1], stroke=colour, sw=3)
        svg.line(tip[0], tip[1], tip[0], tip[1] + h * 0.35, stroke=OUT, sw=1.2)
        svg.path("M%s %sc0 3 -4 3 -4 0" % (S.num(tip[0]), S.num(tip[1] + h * 0.35)), stroke=OUT, sw=1.6)

    def gantry(self, svg, x, ybot, h, colour):
        w = h * 0.55
        svg.path("M%s %sL%s %sL%s %s" % (S.num(x), S.num(ybot + 3), S.num(x + w * 0.3), S.num(ybot - h),
                                           S.num(x + w), S.num(ybot + 3)), fill="none", stroke=OUT, sw=4 + self.ow)
        svg.path("M%s %sL%s %sL%s %s" % (S.num(x), S.num(ybot + 3), S.num(x + w * 0.3), S.num(ybot - h),
                                           S.num(x + w), S.num(ybot + 3)), fill="none", stroke=colour, sw=4)

    def net(self, svg, x, y, w, h, colour):
        d = "M%s %sL%s %sL%s %sZ" % (S.num(x), S.num(y), S.num(x + w), S.num(y), S.num(x + w * 0.5), S.num(y + h))
        svg.path(d, fill=colour, opacity=0.45)
        for i in range(1, 4):
            t = i / 4.0
            svg.line(x + w * t * 0.5, y + h * t, x + w - w * t * 0.5, y + h * t, stroke=colour, sw=1.3)
            svg.line(x + w * t, y, x + w * 0.5 + (w * t - w * 0.5) * 0.2, y + h * 0.9, stroke=colour, sw=1.3)
        svg.path(d, fill="none", stroke=OUT, sw=self.ow * 0.7)

    def crate(self, svg, x, ybot, s, colour):
        svg.path(S.rrect_d(x, ybot - s, s * 1.4, s + 4, 2), fill=svg.tone(colour, split=0.6), stroke=OUT, sw=self.ow * 0.7)
        svg.line(x + s * 0.7, ybot - s + 2, x + s * 0.7, ybot, stroke=S.shade(colour, 0.35), sw=1.4)

    # -- per kind -------------------------------------------------------------------------------
    def superstructure(self, svg):
        k = self.tier["kind"]
        getattr(self, "draw_" + k)(svg)

    def x_at(self, u):
        return self.xs + self.L * u

    def draw_row(self, svg):
        p, T = self.parts, self.tier
        # the fisherman at the oars
        x = self.x_at(0.47)
        y = self.deck(x)
        shirt = T["stripe"][min(self.step, len(T["stripe"]) - 1)]
        shirt = self.pal["blue"] if shirt in ("#ffffff", self.pal["yellow"]) else shirt
        svg.path(S.rrect_d(x - 7, y - 16, 14, 20, 6), fill=svg.tone(shirt, split=0.5, angle=0), stroke=OUT,
                 sw=self.ow * 0.8)
        svg.circle(x + 1, y - 21, 6.5, fill=svg.tone(self.pal["skin"][1], split=0.6, angle=0), stroke=OUT,
                   sw=self.ow * 0.8)
        svg.path("M%s %sC%s %s %s %s %s %sL%s %sZ" % (S.num(x - 7), S.num(y - 22), S.num(x - 6), S.num(y - 31),
                                                     S.num(x + 8), S.num(y - 31), S.num(x + 9), S.num(y - 23),
                                                     S.num(x + 12), S.num(y - 21)),
                 fill=svg.tone(self.pal["yellow"], split=0.6), stroke=OUT, sw=self.ow * 0.8)
        svg.circle(x + 4, y - 20.5, 1.1, fill=OUT)
        if "canopy" in p:
            x0, x1 = self.x_at(0.28), self.x_at(0.62)
            y = self.deck(x0) - 20
            svg.line(x0 + 2, self.deck(x0), x0 + 2, y, stroke=OUT, sw=2.2)
            svg.line(x1 - 2, self.deck(x1), x1 - 2, y, stroke=OUT, sw=2.2)
            d = "M%s %sQ%s %s %s %sL%s %sQ%s %s %s %sZ" % (
                S.num(x0 - 3), S.num(y + 3), S.num((x0 + x1) / 2), S.num(y - 9), S.num(x1 + 3), S.num(y + 3),
                S.num(x1 + 1), S.num(y + 6), S.num((x0 + x1) / 2), S.num(y - 2), S.num(x0 - 1), S.num(y + 6))
            svg.path(d, fill=svg.tone(T["roof"], split=0.5), stroke=OUT, sw=self.ow * 0.8)
        if "motor" in p:
            x = self.xs - 6
            y = self.deck(self.xs) - 9
            svg.path(S.rrect_d(x, y, 11, 12, 3), fill=svg.tone(DARK, split=0.5), stroke=OUT, sw=self.ow * 0.8)
            svg.path(S.rrect_d(x + 3, y + 10, 4, 16, 2), fill=STEEL, stroke=OUT, sw=self.ow * 0.6)
        if "bucket" in p:
            x = self.x_at(0.7)
            y = self.deck(x)
            svg.path("M%s %sL%s %sL%s %sL%s %sZ" % (S.num(x - 5), S.num(y - 9), S.num(x + 5), S.num(y - 9), S.num(x + 4),
                                                    S.num(y + 2), S.num(x - 4), S.num(y + 2)),
                     fill=svg.tone(self.pal["blue"], split=0.5, angle=0), stroke=OUT, sw=self.ow * 0.7)
            svg.ellipse(x, y - 9, 5, 1.6, fill=light(self.pal["blue"]), stroke=OUT, sw=1)
        if "seat" in p:
            x = self.x_at(0.48)
            svg.path(S.rrect_d(x - 9, self.deck(x) - 4, 18, 6, 2), fill=T["trim"], stroke=OUT, sw=self.ow * 0.7)

    def draw_row_front(self, svg):
        p = self.parts
        oars = [(0.45, 0)] + ([(0.2, -1)] if "oars2" in p else [])
        for u, _ in oars:
            x = self.x_at(u)
            y = self.deck(x)
            x2, y2 = x - 22, self.wl + 8
            svg.line(x + 8, y - 6, x2, y2, stroke=OUT, sw=3.4 + self.ow)
            svg.line(x + 8, y - 6, x2, y2, stroke=self.pal["plank"], sw=3.4)
            svg.ellipse(x2 - 1, y2 + 1, 7, 3, fill=svg.tone(self.pal["plank"]), stroke=OUT, sw=self.ow * 0.7, rot=-35)
            svg.circle(x + 2, y + 1, 2.2, fill=DARK)

    def draw_sail(self, svg):
        p, T = self.parts, self.tier
        mx = self.x_at(0.52)
        md = self.deck(mx)
        h = 50 + (self.level - 6) * 4
        if "cabin" in p:
            x0 = self.x_at(0.22)
            w = self.L * 0.3
            y = self.block(svg, x0, w, self.deck(x0 + w / 2) + 1, 9, T["cabin"], r=3, windows=2, wh=4, win_round=True)
            self.roof(svg, x0, w, y + 1, T["roof"])
        top = self.mast(svg, mx, md, h, colour="#ffffff")
        if "jib" in p:
            self.jib(svg, mx, top, md - 3, self.xb - 1, T["sail"])
        self.sail(svg, mx, top + 2, md - 7, self.L * (0.34 + 0.02 * self.step), T["sail"],
                  stripe=T["sail_stripe"] if "striped" in p else None)
        if "flag" in p:
            self.flag(svg, mx, top - 9, T["accent"], size=7)

    def draw_motor(self, svg):
        p, T = self.parts, self.tier
        wide = "wide_house" in p
        w = self.L * (0.3 if wide else 0.24)
        x0 = self.x_at(0.42)
        ybot = self.deck(x0 + w / 2) + 1
        hh = 17 + self.step * 1.5
        if "mast" in p:
            mx = x0 + w * 0.3
            mtop = self.mast(svg, mx, ybot - hh, 16 + self.step * 2, colour="#ffffff", yard=6)
            if "light" in p:
                self.lamp(svg, mx, mtop - 1)
        if "rods" in p:
            for i, u in enumerate((0.12, 0.2)):
                x = self.x_at(u)
                y = self.deck(x)
                svg.line(x, y, x - 14 + i * 4, y - 34 + i * 4, stroke=OUT, sw=2.6)
                svg.line(x, y, x - 14 + i * 4, y - 34 + i * 4, stroke=self.pal["yellow"], sw=1.2)
                svg.path("M%s %sQ%s %s %s %s" % (S.num(x - 14 + i * 4), S.num(y - 34 + i * 4), S.num(x - 26 + i * 4),
                                                S.num(y - 16), S.num(x - 24 + i * 4), S.num(self.wl + 2)),
                         stroke="#ffffff", sw=0.9)
        y = self.block(svg, x0, w, ybot, hh, T["cabin"], r=3, windows=3 if wide else 2, wh=hh * 0.38)
        self.roof(svg, x0, w, y + 1, T["roof"])
        if "radar" in p:
            self.radar(svg, x0 + w * 0.75, y - 4)
        if "lifebuoy" in p:
            self.lifebuoy(svg, x0 + w + 7, ybot - hh * 0.45, 4.2)

    def draw_trawler(self, svg):
        p, T = self.parts, self.tier
        w = self.L * 0.26
        x0 = self.x_at(0.54)
        ybot = self.deck(x0 + w / 2) + 1
        hh = 18 + self.step * 1.6
        if "mast" in p:
            mx = x0 + w * 0.45
            mtop = self.mast(svg, mx, ybot - hh, 20 + self.step * 2.5, colour="#ffffff", yard=7)
            if "light" in p:
                self.lamp(svg, mx, mtop - 1)
            if "flag" in p:
                self.flag(svg, mx, mtop - 12, T["accent"], size=7)
        if "gantry" in p:
            gx = self.x_at(0.04)
            gh = 26 + self.step * 3
            self.gantry(svg, gx, self.deck(gx) + 1, gh, T["accent"])
            if "net" in p:
                self.net(svg, gx + gh * 0.1, self.deck(gx) - gh * 0.9, gh * 0.45, gh * 0.8, T["net"])
        if "second_deck" in p:
            self.block(svg, x0 - w * 0.45, w * 0.5, ybot, 12, T["cabin"], r=2, windows=2, wh=4.5, win_round=True)
        y = self.block(svg, x0, w, ybot, hh, T["cabin"], r=3, windows=3, wh=hh * 0.36)
        self.roof(svg, x0, w, y + 1, T["roof"])
        if "radar" in p:
            self.radar(svg, x0 + w * 0.8, y - 4)
        if "lifebuoy" in p:
            self.lifebuoy(svg, x0 + w * 0.2, ybot - 5, 3.8)

    def draw_seiner(self, svg):
        p, T = self.parts, self.tier
        w = self.L * 0.24
        x0 = self.x_at(0.6)
        ybot = self.deck(x0 + w / 2) + 1
        hh = 20 + self.step * 1.5
        mx = x0 + w * 0.2
        if "crane" in p:
            cx = self.x_at(0.32)
            self.crane(svg, cx, self.deck(cx), 40 + self.step * 3, -self.L * 0.2, T["accent"])
        if "light" in p or "flag" in p:
            mtop = self.mast(svg, mx, ybot - hh, 22, colour="#ffffff", yard=6)
            self.lamp(svg, mx, mtop - 1)
            self.flag(svg, mx + 0.5, mtop - 13, T["accent"], size=7)
        if "funnel" in p:
            fx = x0 - 14
            self.funnel(svg, fx, ybot - 6, 10, 16 + self.step * 2, T["trim"], T["accent"])
        if "second_deck" in p:
            y = self.block(svg, x0 - 3, w + 3, ybot, hh, T["cabin"], r=3, windows=3, wh=hh * 0.26)
            y = self.block(svg, x0 + 3, w * 0.7, y + 3, 11, T["cabin"], r=3, windows=2, wh=4.5)
        else:
            y = self.block(svg, x0, w, ybot, hh, T["cabin"], r=3, windows=3, wh=hh * 0.34)
        self.roof(svg, x0 + 3 if "second_deck" in p else x0, w * (0.7 if "second_deck" in p else 1), y + 1, T["roof"])
        if "radar" in p:
            self.radar(svg, x0 + w * 0.6, y - 4)
        if "drum" in p:
            dx = self.x_at(0.17)
            dy = self.deck(dx) - 9
            svg.circle(dx, dy, 9, fill=svg.tone(T["net"]), stroke=OUT, sw=self.ow * 0.8)
            svg.circle(dx, dy, 4.5, fill="none", stroke="#ffffff", sw=1.5, opacity=0.8)
            svg.circle(dx, dy, 1.8, fill=OUT)
        if "skiff" in p:
            sx = self.xs + 2
            svg.path("M%s %sH%sC%s %s %s %s %s %sH%sZ" % (S.num(sx - 10), S.num(self.deck(sx) - 10), S.num(sx + 10),
                                                         S.num(sx + 10), S.num(self.deck(sx) - 3), S.num(sx + 6),
                                                         S.num(self.deck(sx) + 1), S.num(sx), S.num(self.deck(sx) + 1),
                                                         S.num(sx - 8)),
                     fill=svg.tone(self.pal["orange"], split=0.5), stroke=OUT, sw=self.ow * 0.7)

    def draw_schooner(self, svg):
        p, T = self.parts, self.tier
        three = "three_masts" in p
        us = (0.22, 0.47, 0.72) if three else (0.3, 0.62)
        h0 = 58 + self.step * 3
        if "cabin" in p:
            x0 = self.x_at(0.05)
            w = self.L * 0.16
            y = self.block(svg, x0, w, self.deck(x0 + w / 2) + 1, 10, T["cabin"], r=2, windows=2, wh=4, win_round=True)
            self.roof(svg, x0, w, y + 1, T["roof"])
        tops = []
        for i, u in enumerate(us):
            mx = self.x_at(u)
            md = self.deck(mx)
            h = h0 - (len(us) - 1 - i) * 4 if i == len(us) - 1 else h0 - 4 * (i == 0)
            tops.append((mx, md, self.mast(svg, mx, md, h, colour=self.pal["plank"], width=2.8)))
        if "jib" in p and "bowsprit" in p:
            bx = self.xb + 10
            mx, md, top = tops[-1]
            self.jib(svg, mx, top + 4, self.deck(self.xb) - 3, bx - 3, T["sail"])
        for i, (mx, md, top) in enumerate(tops):
            back = self.L * (0.2 if three else 0.25)
            self.gaff_sail(svg, mx, top + 8, md - 6, back, T["sail"], stripe=T["sail_stripe"] if i == len(tops) - 1 else None)
            if "topsails" in p:
                self.topsail(svg, mx, top - 2, top + 9, 6, T["sail"])
        if "flag" in p:
            mx, md, top = tops[len(tops) // 2]
            self.flag(svg, mx, top - 12, T["accent"], size=8)

    def draw_schooner_front(self, svg):
        if "bowsprit" in self.parts:
            y = self.deck(self.xb) - 1
            svg.line(self.xb - 6, y + 1, self.xb + 11, y - 4, stroke=OUT, sw=3 + self.ow)
            svg.line(self.xb - 6, y + 1, self.xb + 11, y - 4, stroke=self.pal["plank"], sw=3)

    def decks(self, svg, storeys, x0, ybot):
        """Stacked deck houses: storeys = [(offset, width, height, windows)] bottom up."""
        T = self.tier
        y = ybot
        tops = []
        for off, w, h, n in storeys:
            y = self.block(svg, x0 + off, w, y + 2, h, T["cabin"], r=3, windows=n, wh=h * 0.42)
            tops.append((x0 + off, w, y))
        return tops

    def draw_steamer(self, svg):
        p, T = self.parts, self.tier
        x0 = self.x_at(0.26)
        w = self.L * 0.5
        ybot = self.deck(x0 + w / 2) + 1
        if "mast" in p:
            for u in (0.12, 0.84):
                mx = self.x_at(u)
                mt = self.mast(svg, mx, self.deck(mx), 40 + self.step * 3, colour=self.pal["plank"], width=2.4)
                if u > 0.5 and "flag" in p:
                    self.flag(svg, mx, mt - 11, T["accent"], size=7)
            svg.path("M%s %sL%s %sL%s %s" % (S.num(self.x_at(0.12)), S.num(self.deck(self.x_at(0.12)) - 40 - self.step * 3),
                                              S.num(self.x_at(0.5)), S.num(ybot - 30), S.num(self.x_at(0.84)),
                                              S.num(self.deck(self.x_at(0.84)) - 40 - self.step * 3)),
                     stroke=OUT, sw=0.9)
        funnels = [0.55] if "funnel2" not in p else [0.42, 0.64]
        fh = 26 + self.step * 3
        storeys = [(0, w, 11 + self.step, max(3, int(w / 11)))]
        if "deck2" in p:
            storeys.append((w * 0.12, w * 0.7, 10, max(2, int(w / 14))))
        for u in funnels:
            self.funnel(svg, self.x_at(u), ybot - 12, 12 + self.step, fh, T["funnel"], T["funnel_band"],
                        smoke="smoke" in p)
        tops = self.decks(svg, storeys, x0, ybot)
        tx, tw, ty = tops[-1]
        self.roof(svg, tx, tw, ty + 1, T["roof"])
        if "lifeboats" in p:
            self.lifeboat(svg, x0 + 3, tops[0][2] - 6, 14)
            self.lifeboat(svg, x0 + w - 17, tops[0][2] - 6, 14)

    def draw_factory(self, svg):
        p, T = self.parts, self.tier
        w = self.L * 0.3
        x0 = self.x_at(0.1)
        ybot = self.deck(x0 + w / 2) + 1
        if "crane" in p:
            cx = self.x_at(0.62)
            self.crane(svg, cx, self.deck(cx), 44 + self.step * 3, self.L * 0.16, T["accent"])
        if "crane2" in p:
            cx = self.x_at(0.82)
            self.crane(svg, cx, self.deck(cx), 36, -self.L * 0.12, T["accent"])
        if "light" in p:
            mx = x0 + w * 0.3
            mt = self.mast(svg, mx, ybot - 50, 18, colour="#ffffff", yard=6)
            self.lamp(svg, mx, mt - 1)
            self.flag(svg, mx, mt - 12, T["accent"], size=7)
        self.funnel(svg, x0 + w * 0.62, ybot - 20, 14 + self.step, 30 + self.step * 3, T["funnel"], T["funnel_band"])
        storeys = [(0, w, 16 + self.step, 3)]
        if "deck2" in p:
            storeys.append((w * 0.1, w * 0.6, 11, 2))
        tops = self.decks(svg, storeys, x0, ybot)
        tx, tw, ty = tops[-1]
        self.roof(svg, tx, tw, ty + 1, T["roof"])
        if "radar" in p:
            self.radar(svg, tx + tw * 0.3, ty - 4)
        if "gantry" in p:
            gx = self.xs - 1
            self.gantry(svg, gx, self.deck(gx) + 1, 30, T["accent"])
        if "crates" in p:
            cs = T["crate"]
            for i in range(3 + (self.step >= 3)):
                x = self.x_at(0.44 + i * 0.1)
                self.crate(svg, x, self.deck(x) + 1, 9, cs[i % len(cs)])

    def draw_ferry(self, svg):
        p, T = self.parts, self.tier
        x0 = self.x_at(0.14)
        w = self.L * 0.68
        ybot = self.deck(x0 + w / 2) + 1
        if "mast" in p:
            mx = self.x_at(0.62)
            mt = self.mast(svg, mx, ybot - 38, 22, colour="#ffffff", yard=7)
            if "light" in p:
                self.lamp(svg, mx, mt - 1)
        if "flags" in p:
            self.flag(svg, self.x_at(0.92), self.deck(self.x_at(0.92)) - 26, self.pal["red"], size=7)
            self.flag(svg, self.x_at(0.04), self.deck(self.x_at(0.04)) - 22, self.pal["yellow"], size=7)
        self.funnel(svg, self.x_at(0.36), ybot - 26, 16, 26 + self.step * 2, T["funnel"], T["funnel_band"])
        storeys = [(0, w, 13, int(w / 9)), (w * 0.06, w * 0.8, 11, int(w * 0.8 / 10))]
        if "deck3" in p:
            storeys.append((w * 0.3, w * 0.42, 10, 3))
        tops = self.decks(svg, storeys, x0, ybot)
        tx, tw, ty = tops[-1]
        self.roof(svg, tx, tw, ty + 1, T["roof"])
        if "radar" in p:
            self.radar(svg, tx + tw * 0.7, ty - 4)
        if "lifeboats" in p:
            for i in range(3):
                self.lifeboat(svg, x0 + w * 0.12 + i * w * 0.28, tops[0][2] + 2, 14)

    def draw_liner(self, svg):
        p, T = self.parts, self.tier
        x0 = self.x_at(0.12)
        w = self.L * 0.74
        ybot = self.deck(x0 + w / 2) + 1
        n = 4 if "funnel4" in p else 3 if "funnel3" in p else 2
        if "mast" in p:
            for u in (0.04, 0.9):
                mx = self.x_at(u)
                mt = self.mast(svg, mx, self.deck(mx), 58, colour="#ffffff", width=2.4)
                if u > 0.5 and "light" in p:
                    self.lamp(svg, mx, mt - 1)
            if "flags" in p:
                a = (self.x_at(0.04), self.deck(self.x_at(0.04)) - 58)
                b = (self.x_at(0.9), self.deck(self.x_at(0.9)) - 58)
                svg.path("M%s %sQ%s %s %s %s" % (S.num(a[0]), S.num(a[1]), S.num((a[0] + b[0]) / 2), S.num(a[1] + 26),
                                                S.num(b[0]), S.num(b[1])), stroke=OUT, sw=0.9)
                cols = [self.pal["red"], self.pal["yellow"], self.pal["blue"], self.pal["green"]]
                for i in range(1, 12):
                    t = i / 12.0
                    x = (1 - t) ** 2 * a[0] + 2 * (1 - t) * t * (a[0] + b[0]) / 2 + t * t * b[0]
                    y = (1 - t) ** 2 * a[1] + 2 * (1 - t) * t * (a[1] + 26) + t * t * b[1]
                    svg.path("M%s %sl-2.6 5.5h5.2z" % (S.num(x), S.num(y)), fill=cols[i % 4], stroke=OUT, sw=0.6)
        fw = 12 + (self.level - 46) * 0.6
        gap = w * 0.62 / n
        for i in range(n):
            self.funnel(svg, x0 + w * 0.17 + i * gap, ybot - 30, fw, 30 + (self.level - 46) * 2, T["funnel"],
                        T["funnel_band"])
        storeys = [(0, w, 12, int(w / 9)), (w * 0.05, w * 0.88, 11, int(w * 0.88 / 9))]
        if "deck3" in p:
            storeys.append((w * 0.16, w * 0.62, 10, int(w * 0.62 / 10)))
        tops = self.decks(svg, storeys, x0, ybot)
        tx, tw, ty = tops[-1]
        self.roof(svg, tx, tw, ty + 1, T["roof"])
        if "lifeboats" in p:
            for i in range(4):
                self.lifeboat(svg, x0 + w * 0.06 + i * w * 0.24, tops[0][2] + 1.5, 13)
        if "crown" in p:
            cx, cy = self.x_at(0.9), self.deck(self.x_at(0.9)) - 68
            pts = [(cx - 9, cy + 6), (cx - 10, cy - 5), (cx - 4.5, cy), (cx, cy - 8), (cx + 4.5, cy), (cx + 10, cy - 5),
                   (cx + 9, cy + 6)]
            svg.path(S.poly_d(pts), fill=svg.tone(self.pal["gold"], split=0.55), stroke=OUT, sw=1.6)

    # -- hull details ---------------------------------------------------------------------------
    def hull_details(self, svg, poly):
        T, k = self.tier, self.tier["kind"]
        ow = self.ow
        # boot-top: the colour below the waterline
        b = band(poly, lambda x: self.wl + 1.5, lambda x: 999)
        if b:
            svg.path(S.poly_d(b), fill=svg.tone(T["bottom"], split=0.45))
        # the stripe along the sheer
        a0 = 3.2 + self.depth * 0.08
        a1 = a0 + 2.6 + self.depth * 0.1
        s = band(poly, lambda x: self.deck(x) + a0, lambda x: self.deck(x) + a1)
        if s:
            svg.path(S.poly_d(s), fill=self.stripe)
        if k in ("liner", "steamer") and self.tier.get("royal"):
            s2 = band(poly, lambda x: self.deck(x) + a1 + 2, lambda x: self.deck(x) + a1 + 3.6)
            if s2:
                svg.path(S.poly_d(s2), fill=T["trim"])
        # gunwale highlight
        svg.path(S.poly_d([(self.xs + 3 + i * (self.L - 8) / 20.0, self.deck(self.xs + 3 + i * (self.L - 8) / 20.0) + 1.6)
                           for i in range(21)], closed=False), stroke="#ffffff", sw=1.3, opacity=0.55)
        # portholes
        if k in ("steamer", "liner", "ferry", "factory") or "porthole" in self.parts or "portholes" in self.parts:
            n = max(2, int(self.L / (16 if k in ("liner", "ferry") else 22)))
            y = (self.deck(self.xs) + a1 + self.wl) / 2 + 0.5
            for i in range(n):
                x = self.xs + self.L * (0.14 + 0.66 * (i + 0.5) / n)
                yy = y - self.sheer * ((x - self.xs) / self.L) ** 2.6 * 0.5
                if vspan(poly, x) and vspan(poly, x)[0] < yy - 3:
                    svg.circle(x, yy, 2.1 + self.depth * 0.03, fill=GLASS, stroke=OUT, sw=ow * 0.5)
        # anchor mark near the bow
        if not self.small:
            ax = self.xb - self.L * 0.16
            ay = self.deck(ax) + a1 + 3.5
            if ay < self.wl - 3:
                svg.circle(ax, ay, 1.8 + self.depth * 0.03, fill=DARK)

    def water(self, svg):
        x0, x1 = self.xs - 10, self.xb + 10
        wl = self.wl + 2
        n = 10
        top = []
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i / float(n)
            top.append((x, wl + (1.6 if i % 2 else -0.6)))
        d = S.smooth_d(top, closed=False)
        d += " Q%s %s %s %s Q%s %s %s %sZ" % (S.num(x1 - 4), S.num(self.keel + 6), S.num((x0 + x1) / 2),
                                              S.num(self.keel + 7), S.num(x0 + 4), S.num(self.keel + 6), S.num(top[0][0]),
                                              S.num(top[0][1]))
        svg.path(d, fill=self.pal["sea"], opacity=0.5)
        svg.path(S.smooth_d(top, closed=False), stroke="#ffffff", sw=2.4, opacity=0.9)

    def badge(self, svg):
        b = self.c["badge"]
        col = self.tier["badge"]
        svg.circle(b["x"], b["y"], b["r"], fill=svg.tone(col, split=0.55), stroke=OUT, sw=3)
        svg.circle(b["x"], b["y"], b["r"] - 3.2, fill="none", stroke="#ffffff", sw=1.6, opacity=0.55)
        s = str(self.level)
        S.lettering(svg, s, b["x"], b["y"] + 0.5, 15 if len(s) > 1 else 16, max_width=b["r"] * 1.45)

    def draw(self):
        c = self.c
        svg = S.Svg(c["sprite_width"], c["sprite_height"], vb=(0, 0, c["width"], c["height"]))
        poly = self.hull()
        self.superstructure(svg)
        if self.tier["kind"] == "schooner":
            self.draw_schooner_front(svg)
        svg.path(S.poly_d(poly), fill=svg.tone(self.tier["hull"], split=0.5))
        self.hull_details(svg, poly)
        svg.path(S.poly_d(poly), fill="none", stroke=OUT, sw=self.ow)
        if self.tier["kind"] == "row":
            self.draw_row_front(svg)
        self.water(svg)
        self.badge(svg)
        return svg


def light(c):
    return S.light(c)


def build(out, inputs, tables):
    cfg = inputs["ships"]
    pal = inputs["palette"]
    made = {}
    for tier in cfg["tiers"]:
        lo, hi = tier["levels"]
        for level in range(lo, hi + 1):
            made[level] = Ship(level, tier, level - lo, cfg["canvas"], pal).draw()
    # the table names the ship sprites; every ship level of the table gets its picture
    for row in tables["CfgGameData"]["_C_PlaneItems"]:
        level = row["_Id"]
        if level in made and row["_Icon"]:
            out.put_path(row["_Icon"], made[level], "ship level %d" % level)
    return made
