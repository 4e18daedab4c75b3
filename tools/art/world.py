"""The harbour's world: sea, dock, ground and stone tiles that repeat without seams, the sea
background, scenery, the route's markers and fishing places, and the islands of the exchange map.

A tile repeats when everything crossing an edge is drawn again one tile over, so the pieces that
stick out on one side come back on the other."""

import math
import random

import svg as S
from pen import Pen, OUT


def tiled(svg, w, h, x, y, fn, reach=None):
    """Calls fn(x, y) at the point and at those of its copies one tile away that reach into the
    tile (within `reach` of the point), so the tile wraps."""
    reach = max(w, h) if reach is None else reach
    for dx in (-w, 0, w):
        for dy in (-h, 0, h):
            cx, cy = x + dx, y + dy
            if -reach <= cx <= w + reach and -reach <= cy <= h + reach:
                fn(cx, cy)


def wave_mark(svg, x, y, s, colour="#ffffff", opacity=0.55, sw=3.0):
    svg.path("M%s %sq%s %s %s 0t%s 0" % (S.num(x - s), S.num(y), S.num(s * 0.5), S.num(-s * 0.45), S.num(s),
                                         S.num(s)), stroke=colour, sw=sw, opacity=opacity)


def sea_tile(pal, size=256, seed=7):
    svg = S.Svg(size, size)
    svg.rect(0, 0, size, size, fill=pal["sea"])
    rnd = random.Random(seed)
    # soft darker swirls, then light wave marks
    for _ in range(6):
        x, y, r = rnd.uniform(0, size), rnd.uniform(0, size), rnd.uniform(26, 46)
        tiled(svg, size, size, x, y, lambda a, b, r=r: svg.ellipse(a, b, r * 1.6, r * 0.6, fill=pal["sea_mid"], opacity=0.25), r * 1.6)
    for _ in range(14):
        x, y, s = rnd.uniform(0, size), rnd.uniform(0, size), rnd.uniform(9, 16)
        tiled(svg, size, size, x, y, lambda a, b, s=s: wave_mark(svg, a, b, s), 2 * s + 3)
    for _ in range(6):
        x, y = rnd.uniform(0, size), rnd.uniform(0, size)
        tiled(svg, size, size, x, y, lambda a, b: svg.circle(a, b, 2.2, fill="#ffffff", opacity=0.6), 3)
    return svg


def sea_background(pal, w=1080, h=1920, seed=11):
    svg = S.Svg(w, h)
    svg.rect(0, 0, w, h, fill=svg.linear([(0, S.light(pal["sea"], 0.15)), (0.55, pal["sea"]), (1, pal["sea_mid"])]))
    rnd = random.Random(seed)
    for _ in range(26):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(60, 140)
        svg.ellipse(x, y, r * 1.7, r * 0.55, fill=pal["sea_deep"], opacity=0.08)
    for _ in range(130):
        x, y, s = rnd.uniform(20, w - 20), rnd.uniform(20, h - 20), rnd.uniform(12, 24)
        wave_mark(svg, x, y, s, opacity=0.45 + 0.2 * (y / h), sw=3.6)
    for _ in range(40):
        svg.circle(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(2, 3.5), fill="#ffffff", opacity=0.55)
    return svg


def plank_tile(pal, w=256, h=128):
    svg = S.Svg(w, h)
    wood = pal["plank"]
    rows = 4
    rh = h / float(rows)
    rnd = random.Random(3)
    for r in range(rows):
        y = r * rh
        c = S.mix(wood, pal["wood"], 0.18 * (r % 2))
        svg.rect(0, y, w, rh, fill=svg.tone(c, split=0.7))
        svg.line(0, y + 0.8, w, y + 0.8, stroke=S.shade(wood, 0.35), sw=1.8)
        off = (r % 2) * w / 4.0
        for k in range(2):
            x = (off + k * w / 2.0) % w
            tiled(svg, w, h * 4, x, y, lambda a, b: svg.line(a, b + 1, a, b + rh - 1, stroke=S.shade(wood, 0.35), sw=1.8), 2)
            for dy in (rh * 0.3, rh * 0.7):
                tiled(svg, w, h * 4, x + 6, y + dy, lambda a, b: svg.circle(a, b, 1.6, fill=S.shade(wood, 0.45)), 2)
        for _ in range(3):
            gx = rnd.uniform(0, w)
            gy = y + rnd.uniform(rh * 0.3, rh * 0.7)
            tiled(svg, w, h * 4, gx, gy, lambda a, b: svg.path("M%s %sq12 -3 24 0" % (S.num(a), S.num(b)),
                                                                 stroke=S.shade(wood, 0.2), sw=1.2, opacity=0.8), 26)
    return svg


def dock_edge(pal, w=256, h=64):
    svg = S.Svg(w, h)
    p = Pen(svg, 2.8, pal)
    svg.rect(0, 8, w, 26, fill=svg.tone(pal["wood"], split=0.55))
    svg.line(0, 8, w, 8, stroke=OUT, sw=3)
    svg.line(0, 34, w, 34, stroke=OUT, sw=3)
    for x in (32, 160):
        p.rrect(x - 12, 2, 24, h - 4, 8, pal["wood_dark"], split=0.5)
        svg.circle(x, 14, 3, fill=OUT)
        svg.path("M%s %sh20" % (S.num(x - 10), S.num(h - 14)), stroke="#ffffff", sw=2.4, opacity=0.5)
    return svg


def sand_tile(pal, size=256, seed=5):
    svg = S.Svg(size, size)
    svg.rect(0, 0, size, size, fill=pal["sand"])
    rnd = random.Random(seed)
    for _ in range(8):
        x, y, r = rnd.uniform(0, size), rnd.uniform(0, size), rnd.uniform(24, 44)
        tiled(svg, size, size, x, y, lambda a, b, r=r: svg.ellipse(a, b, r * 1.5, r * 0.7, fill=pal["sand_dark"], opacity=0.25), r * 1.5)
    for _ in range(40):
        x, y, r = rnd.uniform(0, size), rnd.uniform(0, size), rnd.uniform(1.2, 2.6)
        tiled(svg, size, size, x, y, lambda a, b, r=r: svg.circle(a, b, r, fill=pal["sand_dark"], opacity=0.8), r)
    for _ in range(6):
        x, y = rnd.uniform(0, size), rnd.uniform(0, size)
        tiled(svg, size, size, x, y, lambda a, b: svg.ellipse(a, b, 5, 3.4, fill="#ffffff", stroke=pal["sand_dark"], sw=1.4,
                                                               opacity=0.9), 7)
    return svg


def stone_tile(pal, size=256, seed=9):
    svg = S.Svg(size, size)
    svg.rect(0, 0, size, size, fill=S.shade(pal["stone"], 0.25))
    rnd = random.Random(seed)
    n = 4
    cell = size / float(n)
    for r in range(n):
        for c in range(n):
            off = cell / 2.0 if r % 2 else 0
            x = c * cell + off + 3
            y = r * cell + 3
            col = S.mix(pal["stone"], "#ffffff", rnd.uniform(0, 0.25))

            def stone(a, b, col=col):
                svg.path(S.rrect_d(a, b, cell - 6, cell - 6, 14), fill=svg.tone(col, split=0.72))
                svg.path(S.rrect_d(a + 6, b + 5, cell - 22, 8, 4), fill="#ffffff", opacity=0.3)
            tiled(svg, size, size, x, y, stone, cell)
    return svg


def foam_edge(pal, w=256, h=40):
    svg = S.Svg(w, h)
    pts = [(x, 16 + 6 * math.sin(x / w * 4 * math.pi)) for x in range(0, w + 1, 8)]
    d = S.smooth_d(pts, closed=False) + " L%s %s L0 %sZ" % (S.num(w), S.num(h), S.num(h))
    svg.path(d, fill="#ffffff", opacity=0.85)
    svg.path(S.smooth_d([(x, y + 10) for x, y in pts], closed=False), stroke=pal["foam"], sw=3, opacity=0.8)
    return svg


def wave_deco(pal, w, h, big):
    """A curling wave crest that drifts over the sea."""
    svg = S.Svg(w, h)
    p = Pen(svg, 3.0, pal)
    body = "M4 %sC%s %s %s %s %s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
        S.num(h - 4), S.num(w * 0.3), S.num(h - 8), S.num(w * 0.4), S.num(h * 0.2), S.num(w * 0.66), S.num(h * 0.12),
        S.num(w * 0.86), S.num(h * 0.06), S.num(w * 0.92), S.num(h * 0.4), S.num(w * 0.78), S.num(h * 0.46),
        S.num(w * 0.86), S.num(h * 0.62), S.num(w * 0.9), S.num(h - 6), S.num(w - 4), S.num(h - 4))
    p.fill(body, pal["sea_mid"], split=0.55)
    foam = "M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
        S.num(w * 0.4), S.num(h * 0.34), S.num(w * 0.46), S.num(h * 0.14), S.num(w * 0.62), S.num(h * 0.06),
        S.num(w * 0.76), S.num(h * 0.1), S.num(w * 0.92), S.num(h * 0.14), S.num(w * 0.94), S.num(h * 0.44),
        S.num(w * 0.8), S.num(h * 0.44), S.num(w * 0.76), S.num(h * 0.3), S.num(w * 0.6), S.num(h * 0.22),
        S.num(w * 0.4), S.num(h * 0.34))
    p.fill(foam, "#ffffff", split=0.7, sw=2.4)
    if big:
        svg.path("M%s %sQ%s %s %s %s" % (S.num(w * 0.18), S.num(h * 0.8), S.num(w * 0.36), S.num(h * 0.62),
                                        S.num(w * 0.5), S.num(h * 0.7)), stroke="#ffffff", sw=3, opacity=0.7)
    return svg


def cloud(pal, w, h, seed):
    svg = S.Svg(w, h)
    p = Pen(svg, 3.0, pal)
    rnd = random.Random(seed)
    bumps = [(w * 0.25, h * 0.62, h * 0.3), (w * 0.45, h * 0.42, h * 0.36), (w * 0.68, h * 0.5, h * 0.32),
             (w * 0.82, h * 0.66, h * 0.24)]
    for x, y, r in bumps:
        svg.circle(x, y, r + 3, fill=OUT)
    svg.rect(w * 0.16, h * 0.6, w * 0.72, h * 0.3, fill=OUT)
    for x, y, r in bumps:
        svg.circle(x, y, r, fill=svg.tone("#ffffff", dark=pal["cloud"], split=0.65))
    svg.path(S.rrect_d(w * 0.16 + 3, h * 0.6, w * 0.72 - 6, h * 0.3 - 3, 6), fill=pal["cloud"])
    rnd.random()
    return svg


def lighthouse(pal):
    svg = S.Svg(160, 320)
    p = Pen(svg, 3.2, pal)
    p.fill("M10 300C20 270 60 262 80 262C100 262 140 270 150 300Z", "#8fa1b8", split=0.5)
    p.fill("M50 270L60 90H100L110 270Z", "#ffffff", split=0.6, angle=0)
    for y0, y1 in ((120, 150), (180, 210), (240, 268)):
        t0, t1 = (y0 - 90) / 180.0, (y1 - 90) / 180.0
        svg.path(S.poly_d([(60 - 10 * t0, y0), (100 + 10 * t0, y0), (100 + 10 * t1, y1), (60 - 10 * t1, y1)]),
                 fill=svg.tone(pal["red"], split=0.6, angle=0))
    svg.path("M50 270L60 90H100L110 270Z", fill="none", stroke=OUT, sw=3.2)
    p.rrect(48, 78, 64, 14, 4, pal["red"], split=0.5)
    svg.circle(80, 58, 40, fill="#fff6a0", opacity=0.35)
    p.rrect(60, 40, 40, 40, 6, "#fff3a0", split=0.6)
    for x in (70, 80, 90):
        svg.line(x, 42, x, 78, stroke=OUT, sw=2)
    p.fill("M54 42L80 14L106 42Z", pal["red"], split=0.5)
    p.rrect(72, 200, 16, 26, 6, "#22304a", split=None)
    return svg


def rock(pal, w, h, seed):
    svg = S.Svg(w, h)
    p = Pen(svg, 3.0, pal)
    rnd = random.Random(seed)
    pts = []
    for i in range(9):
        a = math.radians(180 + i * 22.5)
        r = rnd.uniform(0.82, 1.0)
        pts.append((w / 2 + (w / 2 - 6) * r * math.cos(a), h - 10 + (h - 16) * r * math.sin(a)))
    p.poly(pts, "#a9b6c6", split=0.55, smooth=True)
    svg.path(S.smooth_d([(w * 0.3, h * 0.4), (w * 0.45, h * 0.28), (w * 0.6, h * 0.3)], closed=False), stroke="#ffffff",
             sw=3, opacity=0.5)
    svg.path("M4 %sQ%s %s %s %s" % (S.num(h - 8), S.num(w / 2), S.num(h - 16), S.num(w - 4), S.num(h - 8)), stroke="#ffffff",
             sw=3.5, opacity=0.8)
    return svg


def seagull(pal):
    svg = S.Svg(72, 44)
    p = Pen(svg, 2.6, pal)
    p.fill("M4 18C16 6 28 10 36 22C44 10 56 6 68 18C56 16 44 22 38 32H34C28 22 16 16 4 18Z", "#ffffff", split=0.65)
    p.poly([(36, 30), (42, 32), (36, 34)], pal["orange"], split=None, sw=1.6)
    return svg


def buoy(pal, flag, w=64, h=104):
    svg = S.Svg(w, h)
    p = Pen(svg, 3.0, pal)
    svg.ellipse(32, 92, 26, 8, fill=pal["sea_deep"], opacity=0.3)
    p.line(32, 10, 32, 70, OUT, sw=3.2)
    if flag == "start":
        p.fill("M33 10L60 20L33 32Z", pal["green"], split=0.5)
    else:
        p.rrect(33, 8, 28, 24, 2, "#ffffff", split=None, sw=2.8)
        for i in range(4):
            for j in range(3):
                if (i + j) % 2 == 0:
                    svg.rect(33 + i * 7, 8 + j * 8, 7, 8, fill=OUT)
        svg.path(S.rrect_d(33, 8, 28, 24, 2), fill="none", stroke=OUT, sw=2.8)
    p.fill("M14 60C14 48 22 42 32 42C42 42 50 48 50 60L54 86H10Z", pal["red"] if flag == "start" else pal["yellow"],
           split=0.55)
    svg.rect(12, 64, 40, 8, fill="#ffffff", stroke=OUT, sw=2.2)
    svg.path("M4 86Q32 76 60 86", stroke="#ffffff", sw=3.5, opacity=0.9)
    return svg


def fishing_place(pal, octopus):
    svg = S.Svg(220, 150)
    p = Pen(svg, 3.0, pal)
    cx, cy = 110, 80
    svg.ellipse(cx, cy, 100, 58, fill=pal["sea_deep"], opacity=0.35)
    for k, (rx, ry) in enumerate(((92, 50), (70, 38), (46, 24))):
        svg.ellipse(cx, cy, rx, ry, fill="none", stroke="#ffffff", sw=3.2 - k * 0.4, opacity=0.75 - k * 0.1)
    if octopus:
        for i, (x, sgn) in enumerate(((60, -1), (92, 1), (132, -1), (162, 1))):
            d = "M%s %sC%s %s %s %s %s %s" % (S.num(x), S.num(cy + 20), S.num(x + sgn * 12), S.num(cy - 10),
                                              S.num(x - sgn * 14), S.num(cy - 36), S.num(x + sgn * 6), S.num(cy - 50 + i % 2 * 6))
            p.stroke(d, OUT, sw=17)
            p.stroke(d, "#a77be8", sw=11)
            for t in (0.35, 0.6):
                svg.circle(x + sgn * 4 * t, cy + 20 - 62 * t, 2.4, fill="#ffd9ec")
        svg.ellipse(cx, cy + 18, 60, 12, fill="#7d55b5", opacity=0.5)
    else:
        rnd = random.Random(21)
        for i in range(4):
            x = cx - 50 + i * 32 + rnd.uniform(-6, 6)
            y = cy - 8 + (i % 2) * 18
            svg.open("translate(%s %s) scale(%s 1)" % (S.num(x), S.num(y), "-1" if i % 2 else "1"))
            svg.path("M-14 0C-8 -7 6 -7 12 0C6 7 -8 7 -14 0ZM12 0L20 -6V6Z", fill=pal["sea_deep"], opacity=0.55)
            svg.close()
        for x, y in ((cx - 30, cy - 30), (cx + 40, cy - 24), (cx + 10, cy + 30)):
            svg.circle(x, y, 4, fill="#ffffff", opacity=0.8)
            svg.circle(x + 6, y - 8, 2.5, fill="#ffffff", opacity=0.7)
    # a marker buoy at the edge
    p.line(196, 40, 196, 78, OUT, sw=2.6)
    p.fill("M196 40L214 48L196 56Z", pal["yellow"], split=0.5, sw=2.4)
    p.fill("M184 76C184 68 190 64 196 64C202 64 208 68 208 76L210 90H182Z", pal["orange"], split=0.55, sw=2.6)
    return svg


def island(pal, idx, total):
    """Node idx (1-based) of the exchange map: islands grow richer along the map."""
    w, h = 180, 150
    svg = S.Svg(w, h)
    p = Pen(svg, 3.0, pal)
    rnd = random.Random(100 + idx)
    t = (idx - 1) / float(max(1, total - 1))
    rx = 60 + 20 * t
    svg.ellipse(90, 118, rx + 18, 22, fill=pal["sea_deep"], opacity=0.3)
    svg.ellipse(90, 114, rx + 10, 18, fill="#ffffff", opacity=0.75)
    p.fill("M%s 114C%s 84 %s 80 90 80C%s 80 %s 84 %s 114Z" % (S.num(90 - rx), S.num(90 - rx + 10), S.num(90 - rx * 0.6),
                                                             S.num(90 + rx * 0.6), S.num(90 + rx - 10), S.num(90 + rx)),
           pal["sand"], split=0.6)
    p.fill("M%s 100C%s 80 %s 70 90 70C%s 70 %s 80 %s 100Z" % (S.num(90 - rx * 0.75), S.num(90 - rx * 0.6), S.num(90 - rx * 0.3),
                                                             S.num(90 + rx * 0.3), S.num(90 + rx * 0.6), S.num(90 + rx * 0.75)),
           pal["green"], split=0.6)
    features = ["palm", "hut", "palm2", "rocks", "lighthouse", "tent", "volcano", "house", "windmill", "tower", "temple",
                "castle", "palace", "crown"]
    feat = features[(idx - 1) % len(features)] if idx <= len(features) else rnd.choice(features)
    if feat in ("palm", "palm2"):
        for k, x in enumerate((90, 112) if feat == "palm2" else (92,)):
            p.stroke("M%s 86Q%s 56 %s 34" % (S.num(x), S.num(x - 8), S.num(x + 4)), OUT, sw=10)
            p.stroke("M%s 86Q%s 56 %s 34" % (S.num(x), S.num(x - 8), S.num(x + 4)), pal["wood"], sw=5)
            for a in (-150, -100, -40, 10):
                ang = math.radians(a)
                d = "M%s 34Q%s %s %s %s" % (S.num(x + 4), S.num(x + 4 + 20 * math.cos(ang)), S.num(34 + 20 * math.sin(ang) - 8),
                                           S.num(x + 4 + 34 * math.cos(ang)), S.num(34 + 30 * math.sin(ang) + 8))
                p.stroke(d, OUT, sw=11)
                p.stroke(d, S.shade(pal["green"], 0.05), sw=6)
    elif feat == "hut":
        p.rrect(72, 62, 36, 26, 3, pal["wood"], split=0.5)
        p.poly([(64, 64), (90, 40), (116, 64)], pal["yellow"], split=0.5)
    elif feat == "rocks":
        for x, r in ((72, 16), (98, 22), (118, 12)):
            p.circle(x, 78, r, "#a9b6c6", split=0.55)
    elif feat == "lighthouse":
        p.fill("M80 84L84 34H98L102 84Z", "#ffffff", split=0.6, angle=0)
        svg.rect(82, 50, 18, 8, fill=pal["red"])
        svg.rect(80.5, 66, 21, 8, fill=pal["red"])
        svg.path("M80 84L84 34H98L102 84Z", fill="none", stroke=OUT, sw=3)
        p.rrect(82, 22, 18, 14, 3, "#fff3a0", split=None)
        p.poly([(80, 24), (91, 12), (102, 24)], pal["red"], split=0.5)
    elif feat == "tent":
        p.poly([(64, 86), (90, 44), (116, 86)], pal["red"], split=0.5)
        p.poly([(84, 86), (90, 60), (96, 86)], "#ffffff", split=None)
        p.line(90, 44, 90, 30, OUT, sw=3)
        p.fill("M91 30L104 35L91 40Z", pal["yellow"], split=None, sw=2.4)
    elif feat == "volcano":
        p.poly([(56, 88), (80, 36), (100, 36), (124, 88)], "#8f7b6a", split=0.55)
        p.fill("M80 36C84 46 96 46 100 36Z", pal["orange"], split=None, sw=2.4)
        for x, y, r in ((92, 24, 8), (100, 12, 6)):
            svg.circle(x, y, r, fill="#ffffff", stroke=OUT, sw=2.2, opacity=0.9)
    elif feat in ("house", "windmill"):
        p.rrect(70, 56, 40, 32, 3, "#ffffff", split=0.6)
        p.poly([(64, 58), (90, 34), (116, 58)], pal["blue"] if feat == "house" else pal["red"], split=0.5)
        p.rrect(84, 70, 12, 18, 2, pal["wood"], split=None)
        if feat == "windmill":
            for a in (45, 135, 225, 315):
                ang = math.radians(a)
                p.bar(90, 44, 90 + 28 * math.cos(ang), 44 + 28 * math.sin(ang), "#fff6df", 5)
            p.circle(90, 44, 4, OUT, split=None)
    elif feat == "tower":
        p.rrect(76, 30, 28, 58, 3, "#c9d6e6", split=0.6)
        for x in (76, 86, 96):
            p.rrect(x, 22, 8, 10, 1, "#c9d6e6", split=None, sw=2.4)
        p.rrect(84, 44, 12, 14, 5, OUT, split=None)
    elif feat == "temple":
        p.rrect(62, 78, 56, 10, 2, "#fff6df", split=None)
        for x in (68, 82, 96, 110):
            p.rrect(x - 3, 52, 7, 26, 1, "#fff6df", split=0.6, sw=2.4)
        p.poly([(58, 54), (90, 34), (122, 54)], "#fff6df", split=0.6)
    else:  # castle, palace, crown: the grandest
        c = pal["gold"] if feat != "castle" else "#c9d6e6"
        p.rrect(66, 48, 48, 40, 3, c, split=0.6)
        for x in (60, 110):
            p.rrect(x - 8, 34, 16, 54, 3, c, split=0.6)
            p.poly([(x - 10, 36), (x, 18), (x + 10, 36)], pal["red"] if feat != "crown" else pal["purple"], split=0.5)
        p.rrect(82, 66, 16, 22, 8, pal["wood"], split=None)
        if feat == "palace":
            p.poly([(78, 48), (90, 28), (102, 48)], pal["purple"], split=0.5)
            p.star(90, 20, 8, pal["yellow"], inner=0.45, split=None)
        if feat == "crown":
            p.poly([(70, 46), (68, 22), (80, 34), (90, 14), (100, 34), (112, 22), (110, 46)], pal["gold"], split=0.55)
            for x in (68, 90, 112):
                p.circle(x, 18 if x == 90 else 22, 4.5, pal["red"], split=None, sw=2.2)
            p.sparkle(132, 26, 9)
            p.sparkle(46, 40, 7)
    return svg


def map_bg(pal):
    def draw(p, w, h):
        p.rrect(3, 3, w - 6, h - 6, 30, "#f7e3b5", split=0.85)
        p.svg.path(S.rrect_d(18, 18, w - 36, h - 36, 18), fill="none", stroke="#c9a06a", sw=3,
                   extra='stroke-dasharray="12 8"')
    svg = S.Svg(400, 400, border=(90, 90, 90, 90))
    draw(Pen(svg, 3.0, pal), 400, 400)
    return svg


def build(out, inputs, tables):
    pal = inputs["palette"]
    out.put_path("Sprites/Bg/sea_tile", sea_tile(pal), "sea tile")
    out.put_path("Sprites/Bg/sea_background", sea_background(pal), "sea background")
    out.put_path("Sprites/Bg/dock_tile", plank_tile(pal), "dock planks")
    out.put_path("Sprites/Bg/dock_edge", dock_edge(pal), "dock edge")
    out.put_path("Sprites/Bg/ground_tile", sand_tile(pal), "ground sand")
    out.put_path("Sprites/Bg/stone_tile", stone_tile(pal), "quay stones")
    out.put_path("Sprites/Bg/foam_edge", foam_edge(pal), "shore foam")
    out.put_path("Sprites/Bg/wave_1", wave_deco(pal, 96, 44, False), "wave")
    out.put_path("Sprites/Bg/wave_2", wave_deco(pal, 140, 60, True), "big wave")
    out.put_path("Sprites/Bg/cloud_1", cloud(pal, 200, 100, 1), "cloud")
    out.put_path("Sprites/Bg/cloud_2", cloud(pal, 150, 80, 2), "small cloud")
    out.put_path("Sprites/Bg/lighthouse", lighthouse(pal), "lighthouse")
    out.put_path("Sprites/Bg/rock_1", rock(pal, 120, 80, 1), "rock")
    out.put_path("Sprites/Bg/rock_2", rock(pal, 80, 56, 2), "small rock")
    out.put_path("Sprites/Bg/seagull", seagull(pal), "seagull")
    out.put_path("Sprites/Map/route_start", buoy(pal, "start"), "route start line")
    out.put_path("Sprites/Map/route_finish", buoy(pal, "finish"), "route finish line")
    out.put_path("Sprites/Map/fishing_place", fishing_place(pal, False), "fishing place")
    out.put_path("Sprites/Map/fishing_place_octopus", fishing_place(pal, True), "fishing place with the sea monster")
    dot = S.Svg(24, 24)
    dot.circle(12, 12, 7, fill="#ffffff", stroke=OUT, sw=2.4, opacity=0.9)
    out.put_path("Sprites/Map/route_dot", dot, "route dot")
    out.put_path("Sprites/Map/map_bg", map_bg(pal), "exchange map parchment")
    path = S.Svg(64, 20)
    path.path("M4 10H60", stroke="#c9694a", sw=5, extra='stroke-dasharray="10 8"')
    out.put_path("Sprites/Map/map_path", path, "exchange map path piece")
    nodes = [r for r in tables["GameData"]["_C_RequestItems"] if r["_Icon"]]
    seen = []
    for r in nodes:
        if r["_Icon"] not in seen:
            seen.append(r["_Icon"])
    for i, pth in enumerate(seen, 1):
        out.put_path(pth, island(pal, i, len(seen)), "exchange map node %d" % i)
