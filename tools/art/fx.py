"""Effect sprites: sparkles, stars, glows, bursts and puffs that particles and tweens move about.
Most are white or pale so the engine can tint them."""

import math
import random

import svg as S
from pen import Pen, OUT


def sparkle(pal):
    svg = S.Svg(64, 64)
    svg.circle(32, 32, 18, fill=svg.radial([(0, "#ffffff", 0.9), (1, "#ffffff", 0)]))
    pts = []
    for i in range(8):
        a = math.radians(-90 + i * 45)
        r = 30 if i % 2 == 0 else 7
        pts.append((32 + r * math.cos(a), 32 + r * math.sin(a)))
    svg.path(S.smooth_d(pts, tension=0.15), fill="#ffffff")
    return svg


def star(pal):
    svg = S.Svg(64, 64)
    p = Pen(svg, 2.6, pal)
    p.star(32, 33, 28, pal["yellow"], inner=0.48, split=0.6)
    svg.ellipse(25, 24, 5, 3, fill="#ffffff", opacity=0.8, rot=-35)
    return svg


def glow(pal):
    svg = S.Svg(128, 128)
    svg.circle(64, 64, 62, fill=svg.radial([(0, "#ffffff", 0.95), (0.35, "#fff6c8", 0.6), (1, "#fff6c8", 0)]))
    return svg


def ring(pal):
    svg = S.Svg(128, 128)
    svg.circle(64, 64, 54, fill="none", stroke="#ffffff", sw=10, opacity=0.9)
    svg.circle(64, 64, 54, fill="none", stroke="#fff6a0", sw=4)
    return svg


def coin_burst(pal):
    svg = S.Svg(160, 160)
    p = Pen(svg, 2.6, pal)
    svg.circle(80, 80, 70, fill=svg.radial([(0, "#fff6c8", 0.9), (1, "#fff6c8", 0)]))
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        svg.path(S.poly_d([(80 + 20 * math.cos(a - 0.12), 80 + 20 * math.sin(a - 0.12)),
                           (80 + 74 * math.cos(a), 80 + 74 * math.sin(a)),
                           (80 + 20 * math.cos(a + 0.12), 80 + 20 * math.sin(a + 0.12))]), fill="#ffffff", opacity=0.7)
    for i in range(6):
        a = math.radians(i * 60)
        p.coin(80 + 48 * math.cos(a), 80 + 48 * math.sin(a), 13, pal["gold"])
    p.coin(80, 80, 22, pal["gold"])
    return svg


def explode(pal):
    """The puff of a merge: a ring of soft clouds with stars."""
    svg = S.Svg(180, 180)
    p = Pen(svg, 3.0, pal)
    svg.circle(90, 90, 84, fill=svg.radial([(0, "#ffffff", 0.9), (0.6, "#fff6c8", 0.5), (1, "#fff6c8", 0)]))
    for i in range(9):
        a = math.radians(i * 40)
        r = 16 + (i % 3) * 4
        svg.circle(90 + 52 * math.cos(a), 90 + 52 * math.sin(a), r + 3, fill=OUT, opacity=0.8)
    for i in range(9):
        a = math.radians(i * 40)
        r = 16 + (i % 3) * 4
        svg.circle(90 + 52 * math.cos(a), 90 + 52 * math.sin(a), r, fill=svg.tone("#ffffff", dark="#dfe9f4", split=0.6))
    for i in range(5):
        a = math.radians(i * 72 - 90)
        p.star(90 + 76 * math.cos(a), 90 + 76 * math.sin(a), 10, pal["yellow"], inner=0.45, split=None)
    return svg


def splash(pal):
    svg = S.Svg(96, 96)
    p = Pen(svg, 2.6, pal)
    for i, a in enumerate((-150, -120, -90, -60, -30)):
        ang = math.radians(a)
        x, y = 48 + 34 * math.cos(ang), 70 + 40 * math.sin(ang)
        p.fill("M%s %sQ%s %s %s %s" % (S.num(48 + 10 * math.cos(ang)), S.num(72), S.num(x), S.num(y), S.num(x + 4),
                                        S.num(y + 10)) + "Z", "#ffffff", split=None, sw=2.2)
        svg.circle(x, y - 6, 4, fill="#ffffff", stroke=OUT, sw=2)
    svg.ellipse(48, 80, 36, 10, fill="#ffffff", stroke=OUT, sw=2.4, opacity=0.95)
    return svg


def confetti(pal, colour, shape):
    svg = S.Svg(28, 28)
    if shape == 0:
        svg.path(S.rrect_d(6, 9, 16, 10, 3), fill=colour, stroke=OUT, sw=1.8)
    elif shape == 1:
        svg.circle(14, 14, 8, fill=colour, stroke=OUT, sw=1.8)
    else:
        svg.path(S.poly_d([(14, 4), (24, 22), (4, 22)]), fill=colour, stroke=OUT, sw=1.8)
    return svg


def tap_box(pal):
    svg = S.Svg(200, 200)
    p = Pen(svg, 2.6, pal)
    svg.circle(100, 100, 96, fill=svg.radial([(0, "#ffffff", 0.95), (0.5, "#fff6a0", 0.5), (1, "#fff6a0", 0)]))
    for i in range(12):
        a = math.radians(i * 30)
        svg.path(S.poly_d([(100 + 24 * math.cos(a - 0.1), 100 + 24 * math.sin(a - 0.1)),
                           (100 + 94 * math.cos(a), 100 + 94 * math.sin(a)),
                           (100 + 24 * math.cos(a + 0.1), 100 + 24 * math.sin(a + 0.1))]), fill="#ffffff", opacity=0.6)
    rnd = random.Random(4)
    cols = [pal["red"], pal["yellow"], pal["blue"], pal["green"], pal["purple"], pal["pink"]]
    for i in range(14):
        a = rnd.uniform(0, 2 * math.pi)
        r = rnd.uniform(40, 86)
        x, y = 100 + r * math.cos(a), 100 + r * math.sin(a)
        svg.path(S.rrect_d(x - 5, y - 3, 10, 6, 2), fill=cols[i % len(cols)], stroke=OUT, sw=1.6,
                 extra='transform="rotate(%d %s %s)"' % (rnd.randint(0, 179), S.num(x), S.num(y)))
    p.star(100, 100, 22, pal["yellow"], inner=0.45, split=0.6)
    return svg


def light_rays(pal):
    svg = S.Svg(256, 256)
    for i in range(12):
        a0 = math.radians(i * 30 - 6)
        a1 = math.radians(i * 30 + 6)
        svg.path(S.poly_d([(128, 128), (128 + 126 * math.cos(a0), 128 + 126 * math.sin(a0)),
                           (128 + 126 * math.cos(a1), 128 + 126 * math.sin(a1))]), fill="#fff6c8", opacity=0.45)
    svg.circle(128, 128, 60, fill=svg.radial([(0, "#ffffff", 0.9), (1, "#ffffff", 0)]))
    return svg


def smoke(pal):
    svg = S.Svg(72, 64)
    for x, y, r in ((24, 38, 18), (44, 30, 20), (52, 44, 14)):
        svg.circle(x, y, r + 2.6, fill=OUT, opacity=0.6)
    for x, y, r in ((24, 38, 18), (44, 30, 20), (52, 44, 14)):
        svg.circle(x, y, r, fill=svg.tone("#ffffff", dark="#dfe6ef", split=0.6))
    return svg


def bubble(pal):
    svg = S.Svg(32, 32)
    svg.circle(16, 16, 12, fill="#dff8ff", stroke="#ffffff", sw=2.4, opacity=0.7)
    svg.circle(12, 11, 3.2, fill="#ffffff", opacity=0.9)
    return svg


def heart(pal):
    svg = S.Svg(56, 56)
    p = Pen(svg, 2.6, pal)
    p.fill(S.heart_single_d(28, 30, 44), pal["pink"], split=0.6)
    svg.ellipse(19, 20, 4, 2.6, fill="#ffffff", opacity=0.8, rot=-35)
    return svg


def level_up(pal):
    svg = S.Svg(256, 256)
    p = Pen(svg, 3.4, pal)
    for i in range(16):
        a0 = math.radians(i * 22.5 - 4)
        a1 = math.radians(i * 22.5 + 4)
        svg.path(S.poly_d([(128, 128), (128 + 124 * math.cos(a0), 128 + 124 * math.sin(a0)),
                           (128 + 124 * math.cos(a1), 128 + 124 * math.sin(a1))]), fill="#fff6a0", opacity=0.5)
    p.star(128, 132, 80, pal["yellow"], inner=0.5, split=0.6)
    p.arrow(128, 168, 128, 92, pal["green"], 28)
    return svg


def build(out, inputs, tables):
    pal = inputs["palette"]
    out.put_path("Sprites/FX/fx_sparkle", sparkle(pal), "sparkle")
    out.put_path("Sprites/FX/fx_star", star(pal), "star")
    out.put_path("Sprites/FX/fx_glow", glow(pal), "glow")
    out.put_path("Sprites/FX/fx_ring", ring(pal), "ring")
    out.put_path("Sprites/FX/fx_coin_burst", coin_burst(pal), "coin burst")
    out.put_path("Sprites/FX/fx_explode", explode(pal), "merge puff")
    out.put_path("Sprites/FX/fx_splash", splash(pal), "splash")
    cols = [pal["red"], pal["yellow"], pal["blue"]]
    for i in range(3):
        out.put_path("Sprites/FX/fx_confetti_%d" % (i + 1), confetti(pal, cols[i], i), "confetti")
    out.put_path("Sprites/FX/fx_tap_box", tap_box(pal), "box opening burst")
    out.put_path("Sprites/FX/fx_light_rays", light_rays(pal), "light rays")
    out.put_path("Sprites/FX/fx_smoke", smoke(pal), "smoke puff")
    out.put_path("Sprites/FX/fx_bubble", bubble(pal), "bubble")
    out.put_path("Sprites/FX/fx_heart", heart(pal), "heart pop")
    out.put_path("Sprites/FX/fx_level_up", level_up(pal), "level-up burst")
