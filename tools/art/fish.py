"""Fish icons, one per fish kind of the table, drawn from the parameters in fish.json.

Fish face left. A drawing is made once to measure it and again at the scale that fits it to the
canvas, so outlines come out the same width on every fish.
"""

import math
import random

import svg as S
from geometry import band, vspan, bounds

OUT = S.OUTLINE

PROFILES = {
    # half-height of the body along its length (nose 0 .. tail base 1), and height/length
    "slim": ([0.14, 0.62, 0.93, 1.0, 0.86, 0.52, 0.22], 0.13),
    "spindle": ([0.16, 0.66, 0.95, 1.0, 0.86, 0.5, 0.21], 0.18),
    "stout": ([0.2, 0.72, 0.98, 1.0, 0.86, 0.5, 0.21], 0.22),
    "long": ([0.12, 0.58, 0.9, 1.0, 0.9, 0.58, 0.22], 0.115),
    "deep": ([0.24, 0.8, 1.0, 1.0, 0.86, 0.5, 0.2], 0.29),
    "disc": ([0.32, 0.86, 1.0, 1.0, 0.86, 0.5, 0.18], 0.4),
    "angler": ([0.62, 0.96, 1.0, 0.86, 0.62, 0.4, 0.2], 0.27),
}
TS = [0.0, 0.08, 0.25, 0.45, 0.65, 0.85, 1.0]


def interp(prof, t):
    for i in range(len(TS) - 1):
        if TS[i] <= t <= TS[i + 1]:
            u = (t - TS[i]) / (TS[i + 1] - TS[i])
            u = u * u * (3 - 2 * u)
            return prof[i] + (prof[i + 1] - prof[i]) * u
    return prof[-1]


def catmull(points, n=6, closed=True):
    out = []
    m = len(points)
    segs = range(m) if closed else range(m - 1)
    for i in segs:
        p0 = points[(i - 1) % m] if closed or i > 0 else points[0]
        p1, p2 = points[i], points[(i + 1) % m]
        p3 = points[(i + 2) % m] if closed or i + 2 < m else points[-1]
        for k in range(n):
            t = k / float(n)
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[j] + (-p0[j] + p2[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2 +
                                    (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3) for j in (0, 1)))
    if not closed:
        out.append(points[-1])
    return out


class Fish:
    def __init__(self, look, pal, seed):
        self.s, self.pal, self.seed = look, pal, seed
        self.fin = look["fin"] or S.mix(look["back"], "#ffffff", 0.25)

    # geometry in drawing units: nose near x = 0, centre line y = 0
    def body_poly(self):
        sh = self.s["shape"]
        if sh == "eel":
            L, H = 150.0, 11.0
            top, bot = [], []
            for i in range(41):
                t = i / 40.0
                c = 6 * math.sin(t * math.pi * 2.2)
                h = H * (0.65 + 0.6 * math.sin(min(1, t * 6) * math.pi / 2)) * (1 - 0.75 * t)
                top.append((L * t, c - h))
                bot.append((L * t, c + h))
            pts = [(-2, 1)] + top[1:] + [(L + 4, 6 * math.sin(2.2 * math.pi))] + bot[::-1][:-1]
            return catmull(pts, 3), L, H
        if sh == "mola":
            pts = [(0, 2), (6, -22), (30, -36), (58, -32), (70, -20), (72, 0), (70, 20), (58, 32), (30, 36), (6, 22)]
            return catmull(pts, 6), 72.0, 36.0
        if sh.startswith("flat"):
            rx, ry = {"flat": (44, 28), "flat_long": (50, 22), "flat_round": (40, 33)}[sh]
            pts = [(rx + rx * math.cos(math.radians(a)) * (1.0 - 0.12 * (math.cos(math.radians(a)) > 0)),
                    ry * math.sin(math.radians(a))) for a in range(180, 540, 15)]
            return catmull(pts, 4), 2 * rx, ry
        prof, k = PROFILES[sh]
        L = 100.0
        H = L * k
        top, bot = [], []
        for i in range(1, 21):
            t = i / 20.0
            h = H * interp(prof, t)
            top.append((L * t, -h * 1.04))
            bot.append((L * t, h * 0.96))
        nose = (-1.5, H * 0.12)
        pts = [nose] + top + bot[::-1]
        return catmull(pts, 3), L, H

    def tail(self, L, H):
        kind = self.s["tail"]
        x, hb = L - 1, H * 0.21
        T = max(16.0, H * 1.05)
        if self.s["shape"] in ("long", "slim"):
            T = max(T, 20)
        if kind == "none":
            return None
        if kind == "fork":
            pts = [(x, -hb), (x + T * 0.55, -T * 0.55), (x + T * 0.95, -T * 0.72), (x + T * 0.72, -T * 0.2),
                   (x + T * 0.55, 0), (x + T * 0.72, T * 0.2), (x + T * 0.95, T * 0.72), (x + T * 0.55, T * 0.55),
                   (x, hb)]
        elif kind == "lunate":
            pts = [(x, -hb * 0.8), (x + T * 0.5, -T * 0.5), (x + T * 0.95, -T * 0.95), (x + T * 0.62, -T * 0.25),
                   (x + T * 0.42, 0), (x + T * 0.62, T * 0.25), (x + T * 0.95, T * 0.95), (x + T * 0.5, T * 0.5),
                   (x, hb * 0.8)]
        elif kind == "square":
            pts = [(x, -hb), (x + T * 0.7, -T * 0.6), (x + T * 0.82, -T * 0.5), (x + T * 0.72, 0), (x + T * 0.82, T * 0.5),
                   (x + T * 0.7, T * 0.6), (x, hb)]
        elif kind == "round":
            pts = [(x, -hb), (x + T * 0.4, -T * 0.55), (x + T * 0.8, -T * 0.5), (x + T * 0.95, 0), (x + T * 0.8, T * 0.5),
                   (x + T * 0.4, T * 0.55), (x, hb)]
        elif kind == "fancy":
            pts = [(x, -hb), (x + T * 0.6, -T * 0.5), (x + T * 1.3, -T * 0.85), (x + T * 1.1, -T * 0.2),
                   (x + T * 0.75, 0), (x + T * 1.1, T * 0.2), (x + T * 1.3, T * 0.85), (x + T * 0.6, T * 0.5), (x, hb)]
        else:  # lobed: a small middle lobe between two
            pts = [(x, -hb), (x + T * 0.5, -T * 0.62), (x + T * 0.72, -T * 0.5), (x + T * 0.62, -T * 0.16),
                   (x + T * 0.95, -T * 0.08), (x + T * 0.95, T * 0.08), (x + T * 0.62, T * 0.16), (x + T * 0.72, T * 0.5),
                   (x + T * 0.5, T * 0.62), (x, hb)]
        return catmull(pts, 4)

    def fins(self, L, H, poly):
        """Dorsal and anal fins as polygons behind the body."""
        out = []
        kind = self.s["dorsal"]
        sh = self.s["shape"]

        def top_at(t):
            s = vspan(poly, L * t)
            return s[0] if s else 0

        def bot_at(t):
            s = vspan(poly, L * t)
            return s[1] if s else 0

        def fin(t0, t1, hgt, spiny=False, up=True, lean=0.35):
            at = top_at if up else bot_at
            sgn = -1 if up else 1
            a, b = (L * t0, at(t0) + 2 * -sgn), (L * t1, at(t1) + 2 * -sgn)
            peak = (a[0] + (b[0] - a[0]) * lean, min(a[1], b[1]) + sgn * hgt if up else max(a[1], b[1]) + sgn * hgt)
            if spiny:
                pts = [a]
                n = 5
                for i in range(1, n + 1):
                    u = i / float(n + 1)
                    x = a[0] + (b[0] - a[0]) * u
                    base = at(x / L)
                    h = hgt * (1 - abs(u - lean) * 0.9)
                    pts.append((x - 2, base + sgn * h))
                    pts.append((x + 2.5, base + sgn * h * 0.72))
                pts.append(b)
                return pts
            return catmull([a, peak, (b[0] + 3, b[1] + sgn * hgt * 0.25), b], 5, closed=True)

        if sh in ("mola",):
            out.append(catmull([(38, -28), (44, -56), (52, -62), (62, -54), (66, -22)], 4))
            out.append(catmull([(38, 28), (44, 56), (52, 62), (62, 54), (66, 22)], 4))
            return out
        if sh.startswith("flat"):
            return out
        if kind == "small":
            out.append(fin(0.38, 0.6, H * 0.5))
        elif kind == "double":
            out.append(fin(0.28, 0.46, H * 0.55))
            out.append(fin(0.58, 0.74, H * 0.42))
        elif kind == "spiny":
            out.append(fin(0.26, 0.72, H * 0.55, spiny=True))
        elif kind == "sail":
            out.append(fin(0.16, 0.74, H * 2.0, lean=0.3))
        elif kind == "tall":
            out.append(fin(0.3, 0.5, H * (0.9 if sh != "disc" else 0.45), lean=0.2))
        elif kind == "crest":
            top = []
            for i in range(0, 31):
                t = i / 30.0
                s = vspan(poly, L * t * 0.98 + 1)
                if s:
                    top.append((L * t * 0.98 + 1, s[0] + 1))
            crest = top + [(p[0], p[1] - 7 - 3 * math.sin(p[0] / 6.0)) for p in top[::-1]]
            out.append(crest)
            out.append([(4, top_at(0.04)), (-6, top_at(0.04) - 26), (4, top_at(0.04) - 30), (14, top_at(0.08) - 6)])
            return out
        if sh != "eel":
            out.append(fin(0.62, 0.78, H * 0.38, up=False, lean=0.4))
        return out

    # -- drawing --------------------------------------------------------------------------------
    def draw(self, svg, ow):
        s, pal = self.s, self.pal
        rnd = random.Random(self.seed)
        poly, L, H = self.body_poly()
        sh = s["shape"]
        flat = sh.startswith("flat")
        fin_col = self.fin
        extras = set(s["extras"])
        pts_all = list(poly)
        # behind the body
        if "bill" in extras:
            bill = [(6, -H * 0.16), (-34, -H * 0.05 - 1), (6, H * 0.1)]
            svg.path(S.poly_d(bill), fill=svg.tone(S.mix(s["back"], "#ffffff", 0.2), split=0.5), stroke=OUT, sw=ow)
            pts_all += bill
        if flat:
            fringe = [(x * 1.0 + (x - L / 2) * 0.08, y * 1.16) for x, y in poly]
            svg.path(S.poly_d(fringe), fill=svg.tone(s["belly"], split=0.6), stroke=OUT, sw=ow)
            tx = max(p[0] for p in fringe)
            tail = catmull([(tx - 6, -7), (tx + 14, -16), (tx + 12, 0), (tx + 14, 16), (tx - 6, 7)], 4)
            svg.path(S.poly_d(tail), fill=svg.tone(s["belly"], split=0.55), stroke=OUT, sw=ow)
            pts_all += fringe + tail
        else:
            tail = self.tail(L, H)
            if tail:
                svg.path(S.poly_d(tail), fill=svg.tone(fin_col, split=0.55), stroke=OUT, sw=ow)
                self.fin_rays(svg, tail, ow, (L, 0))
                pts_all += tail
            for f in self.fins(L, H, poly):
                svg.path(S.poly_d(f), fill=svg.tone(fin_col, split=0.6), stroke=OUT, sw=ow)
                pts_all += f
            if "lobed_fins" in extras:
                for fx in (0.4, 0.66):
                    lobe = catmull([(L * fx, H * 0.7), (L * fx + 4, H * 1.35), (L * fx + 14, H * 1.25), (L * fx + 12, H * 0.6)], 4)
                    svg.path(S.poly_d(lobe), fill=svg.tone(fin_col, split=0.5), stroke=OUT, sw=ow)
                    pts_all += lobe
            if "finlets" in extras:
                for i in range(4):
                    x = L * (0.76 + i * 0.055)
                    sp = vspan(poly, x)
                    if sp:
                        for y, d in ((sp[0], -1), (sp[1], 1)):
                            svg.path(S.poly_d([(x - 2, y - d * 1), (x + 1.5, y + d * 4.5), (x + 3, y - d * 1)]),
                                     fill=pal["yellow"], stroke=OUT, sw=ow * 0.6)
        # body: back colour, belly colour below a curve, pattern, outline
        svg.path(S.poly_d(poly), fill=svg.tone(s["back"], split=0.55))
        if not flat and sh != "eel":
            belly = band(poly, lambda x: H * (0.18 - 0.1 * math.sin(math.pi * min(1, max(0, x / L)))), lambda x: 999)
            if belly:
                svg.path(S.poly_d(belly), fill=svg.tone(s["belly"], split=0.5))
        self.pattern(svg, poly, L, H, rnd, ow)
        if "pink_line" in extras:
            b = band(poly, lambda x: -H * 0.05, lambda x: H * 0.16)
            if b:
                svg.path(S.poly_d(b), fill="#ff8fb4", opacity=0.85)
        if "eye_spot" in extras:
            svg.circle(L * 0.52, 0, H * 0.26, fill="#ffe9a8", stroke=OUT, sw=ow * 0.6)
            svg.circle(L * 0.52, 0, H * 0.18, fill=OUT)
        if "shoulder_spot" in extras:
            svg.circle(L * 0.36, -H * 0.3, H * 0.16, fill=OUT, opacity=0.85)
        # soft shine on the back
        if not flat:
            shine = [(L * t, -H * interp(PROFILES.get(sh, PROFILES["spindle"])[0], t) * 0.62) for t in (0.22, 0.34, 0.46, 0.58)]
            if sh not in ("eel", "mola"):
                svg.path(S.smooth_d(shine, closed=False), stroke="#ffffff", sw=ow * 1.1, opacity=0.5)
        svg.path(S.poly_d(poly), fill="none", stroke=OUT, sw=ow)
        # head: gill, pectoral fin, eye, mouth
        self.head(svg, poly, L, H, ow, extras, flat)
        return pts_all

    def fin_rays(self, svg, shape, ow, base):
        x0, y0 = base
        xs = [p[0] for p in shape]
        xm = max(xs)
        for k in (-0.5, 0, 0.5):
            svg.line(x0 + 3, y0 + k * 3, x0 + (xm - x0) * 0.7, y0 + k * (xm - x0) * 0.55, stroke=OUT, sw=ow * 0.35,
                     opacity=0.35)

    def pattern(self, svg, poly, L, H, rnd, ow):
        s = self.s
        p, acc = s["pattern"], s["accent"]
        x0, y0, x1, y1 = bounds(poly)

        def inside(x, y, margin):
            sp = vspan(poly, x)
            return sp and sp[0] + margin < y < sp[1] - margin and x0 + margin < x < x1 - margin

        if p == "line":
            b = band(poly, lambda x: -H * 0.12, lambda x: -H * 0.02)
            if b:
                svg.path(S.poly_d(b), fill=acc, opacity=0.9)
        elif p == "stripes":
            for k in (-0.62, -0.38, -0.14):
                b = band(poly, lambda x, k=k: H * k, lambda x, k=k: H * k + max(1.6, H * 0.08))
                if b:
                    svg.path(S.poly_d(b), fill=acc, opacity=0.75)
        elif p in ("bars", "tiger"):
            n = 5 if p == "bars" else 7
            for i in range(n):
                xa = x0 + (x1 - x0) * (0.28 + 0.6 * i / float(n))
                w = (x1 - x0) * (0.045 if p == "bars" else 0.03)
                sp = vspan(poly, xa)
                if not sp:
                    continue
                ytop = sp[0] + 1
                ybot = sp[0] + (sp[1] - sp[0]) * (0.72 if p == "bars" else 0.45)
                if p == "bars":
                    d = "M%s %sL%s %sL%s %sL%s %sZ" % (S.num(xa), S.num(ytop), S.num(xa + w), S.num(ytop), S.num(xa + w * 0.7),
                                                       S.num(ybot), S.num(xa - w * 0.3), S.num(ybot))
                    svg.path(d, fill=acc, opacity=0.7)
                else:
                    d = "M%s %sQ%s %s %s %s" % (S.num(xa), S.num(ytop + 1), S.num(xa + w * 3), S.num((ytop + ybot) / 2),
                                               S.num(xa), S.num(ybot))
                    svg.path(d, stroke=acc, sw=max(1.4, w), opacity=0.85)
        elif p in ("dots", "spots", "flecks", "lights"):
            n = {"dots": 9, "spots": 12, "flecks": 26, "lights": 8}[p]
            r = {"dots": 1.6, "spots": 2.6, "flecks": 1.1, "lights": 1.9}[p] * max(1.0, H / 18.0)
            placed = 0
            tries = 0
            while placed < n and tries < 400:
                tries += 1
                if p == "lights":
                    x = x0 + (x1 - x0) * (0.2 + 0.65 * placed / float(n))
                    sp = vspan(poly, x)
                    if not sp:
                        placed += 1
                        continue
                    y = sp[1] - (sp[1] - sp[0]) * 0.22
                    svg.circle(x, y, r * 2, fill=acc, opacity=0.35)
                    svg.circle(x, y, r, fill=acc)
                    placed += 1
                    continue
                x = x0 + (x1 - x0) * rnd.uniform(0.18, 0.9)
                y = y0 + (y1 - y0) * rnd.uniform(0.12, 0.6 if p == "dots" else 0.85)
                if inside(x, y, r + 1.5):
                    svg.circle(x, y, r, fill=acc, opacity=0.85)
                    placed += 1
        elif p == "patches":
            for i in range(4):
                x = x0 + (x1 - x0) * (0.3 + 0.16 * i)
                sp = vspan(poly, x)
                if not sp:
                    continue
                cy = sp[0] + (sp[1] - sp[0]) * (0.3 + 0.15 * (i % 2))
                rx = (x1 - x0) * 0.07
                ry = (sp[1] - sp[0]) * 0.18
                svg.ellipse(x, cy, rx, ry, fill=acc, opacity=0.9, rot=15 * (i % 2 * 2 - 1))

    def head(self, svg, poly, L, H, ow, extras, flat):
        s = self.s
        sh = s["shape"]
        if flat:
            ex, ey = L * 0.16, -H * 0.3
            for dx, dy in ((0, 0), (7, 7)):
                svg.circle(ex + dx, ey + dy, 4.2, fill="#ffffff", stroke=OUT, sw=ow * 0.7)
                svg.circle(ex + dx - 0.6, ey + dy + 0.4, 2.2, fill=OUT)
            svg.path("M%s %sq4 3 8 1" % (S.num(L * 0.04), S.num(H * 0.05)), stroke=OUT, sw=ow * 0.8)
            return
        if sh == "eel":
            ex, ey, er = 7, -2, 3.4
        elif sh == "mola":
            ex, ey, er = 14, -8, 4.6
        else:
            ex = L * (0.11 if sh != "angler" else 0.16)
            ey = -H * (0.3 if sh not in ("disc", "deep") else 0.38)
            er = max(3.8, min(7.5, H * 0.26))
        # gill arc
        gx = L * (0.25 if sh not in ("angler",) else 0.34)
        if sh == "eel":
            gx = 14
        if sh == "mola":
            gx = 22
        sp = vspan(poly, gx)
        if sp:
            d = "M%s %sQ%s %s %s %s" % (S.num(gx), S.num(sp[0] + (sp[1] - sp[0]) * 0.22), S.num(gx + (sp[1] - sp[0]) * 0.16),
                                        S.num((sp[0] + sp[1]) / 2), S.num(gx - 1), S.num(sp[1] - (sp[1] - sp[0]) * 0.18))
            svg.path(d, stroke=OUT, sw=ow * 0.7, opacity=0.55)
        # pectoral fin
        fin = self.fin
        if "big_pectoral" in extras:
            pf = catmull([(gx + 4, H * 0.05), (gx + 16, -H * 0.2), (gx + 40, H * 0.1), (gx + 36, H * 0.55), (gx + 12, H * 0.5)], 4)
        elif "long_fins" in extras:
            pf = catmull([(gx + 4, H * 0.15), (gx + 18, H * 0.3), (gx + 40, H * 0.55), (gx + 16, H * 0.55)], 4)
        elif sh == "eel":
            pf = None
        else:
            k = max(7.0, H * 0.45)
            pf = catmull([(gx + 4, H * 0.1), (gx + 4 + k * 1.1, H * 0.05 + k * 0.15), (gx + 4 + k * 1.5, H * 0.1 + k * 0.5),
                          (gx + 4 + k * 0.5, H * 0.1 + k * 0.6)], 4)
        if pf:
            svg.path(S.poly_d(pf), fill=svg.tone(fin, split=0.5), stroke=OUT, sw=ow * 0.8)
        # mouth
        if sh == "angler":
            d = "M%s %sQ%s %s %s %s" % (S.num(0), S.num(H * 0.1), S.num(L * 0.12), S.num(H * 0.42), S.num(L * 0.24),
                                        S.num(H * 0.32))
            svg.path(d, stroke=OUT, sw=ow)
            if "teeth" in extras:
                for i in range(5):
                    t = (i + 0.5) / 5.0
                    x = L * 0.24 * t
                    y = H * 0.1 + (H * 0.32 - H * 0.1) * t + math.sin(t * math.pi) * H * 0.17
                    svg.path(S.poly_d([(x - 1.8, y - 0.5), (x, y - 4.2), (x + 1.8, y - 0.5)]), fill="#ffffff",
                             stroke=OUT, sw=ow * 0.4)
        else:
            mx = 1.5 if sh != "mola" else 3
            svg.path("M%s %sq%s %s %s %s" % (S.num(mx), S.num(H * 0.08), S.num(3), S.num(2.5), S.num(6.5), S.num(1)),
                     stroke=OUT, sw=ow * 0.8)
            if "teeth" in extras:
                for i in range(3):
                    svg.path(S.poly_d([(2 + i * 3, H * 0.08 + 0.5), (3.5 + i * 3, H * 0.08 + 3.5), (5 + i * 3, H * 0.08 + 0.8)]),
                             fill="#ffffff", stroke=OUT, sw=ow * 0.35)
        if "barbels" in extras:
            svg.path("M%s %sq-6 6 -3 12" % (S.num(3), S.num(H * 0.14)), stroke=OUT, sw=ow * 0.7)
            svg.path("M%s %sq-2 5 2 9" % (S.num(7), S.num(H * 0.16)), stroke=OUT, sw=ow * 0.7)
        if "lure" in extras:
            bx, by = -10, -H * 1.55
            svg.path("M%s %sQ%s %s %s %s" % (S.num(L * 0.14), S.num(-H * 0.8), S.num(L * 0.12), S.num(by - 8), S.num(bx),
                                            S.num(by)), stroke=OUT, sw=ow * 0.9)
            svg.circle(bx, by, 7, fill="#fff6a0", opacity=0.45)
            svg.circle(bx, by, 4.2, fill=self.pal["yellow"], stroke=OUT, sw=ow * 0.6)
        # eye: white, pupil, glint
        svg.circle(ex, ey, er, fill="#ffffff", stroke=OUT, sw=ow * 0.7)
        svg.circle(ex - er * 0.18, ey + er * 0.05, er * 0.58, fill=OUT)
        svg.circle(ex - er * 0.38, ey - er * 0.25, er * 0.22, fill="#ffffff")


def fish_svg(look, pal, seed, canvas):
    W, Hc = canvas["width"], canvas["height"]
    f = Fish(look, pal, seed)
    probe = S.Svg(W, Hc)
    pts = f.draw(probe, 3.0)
    x0, y0, x1, y1 = bounds(pts)
    x0, y0, x1, y1 = x0 - 3, y0 - 3, x1 + 3, y1 + 3
    k = min((W - 6) / (x1 - x0), (Hc - 6) / (y1 - y0)) * look["size"]
    svg = S.Svg(W, Hc)
    svg.open("translate(%s %s) scale(%s)" % (S.num(W / 2 - k * (x0 + x1) / 2), S.num(Hc / 2 - k * (y0 + y1) / 2), S.num(k)))
    f.draw(svg, 3.0 / k)
    svg.close()
    return svg


def look_for(name, cfg, fid):
    look = dict(cfg["default"])
    if name in cfg["fish"]:
        look.update(cfg["fish"][name])
    else:
        # a fish the art file does not know yet still gets its own colours
        rnd = random.Random(fid)
        hue = ["#5a8fd0", "#2fa493", "#f26d5b", "#ffc531", "#9d6fe0", "#66cf5b", "#ff86b0"]
        look["back"] = hue[fid % len(hue)]
        look["pattern"] = rnd.choice(["none", "line", "dots", "bars"])
        look["accent"] = S.shade(look["back"], 0.4)
    return look


def build(out, inputs, tables):
    cfg, pal = inputs["fish"], inputs["palette"]
    made = {}
    for row in tables["CfgGameData"]["_C_FishItems"]:
        name = row.get("_E_name") or row["_Name"]
        look = look_for(name, cfg, row["_Id"])
        svg = fish_svg(look, pal, 1000 + row["_Id"], cfg["canvas"])
        made[row["_Id"]] = svg
        if row["_Icon"]:
            out.put_path(row["_Icon"], svg, "fish " + name)
    return made
