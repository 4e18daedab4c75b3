"""Icons of goods, currencies, treasure, quests, achievements, tech levels and player levels.

Each drawing works on a 128 x 128 board; the sprite's width and height scale it to its native
size. Small sizes get a thicker outline (in board units) so they read on a phone.
"""

import math

import svg as S
from pen import Pen, OUT

BOARD = 128
DRAW = {}


def drawing(name):
    def reg(fn):
        DRAW[name] = fn
        return fn
    return reg


def icon(draw, size, look, pal, board=BOARD):
    svg = S.Svg(size, size, vb=(0, 0, board, board))
    k = size / float(board)
    ow = 3.0 / k if size >= 96 else 2.4 / k  # outline of about 3 px (2.4 px on small icons) at native size
    ow = min(ow, 9.0)
    p = Pen(svg, ow, pal)
    DRAW[draw](p, look)
    return svg


def col(look, key="colour", default="#ffc531"):
    return look.get(key) or default


# -- currencies and their goods -----------------------------------------------------------------
@drawing("coin")
def d_coin(p, look):
    p.coin(64, 60, 46, col(look))


@drawing("coin_pile")
def d_coin_pile(p, look):
    c = col(look)
    rim = S.shade(c, 0.28)
    for i, y in enumerate((104, 92, 80, 68)):
        p.svg.ellipse(40, y + 4, 30, 12, fill=rim, stroke=OUT, sw=p.ow)
        p.ellipse(40, y, 30, 12, c, split=0.6)
    for i, y in enumerate((104, 92)):
        p.svg.ellipse(90, y + 4, 28, 11, fill=rim, stroke=OUT, sw=p.ow)
        p.ellipse(90, y, 28, 11, c, split=0.6)
    p.coin(76, 50, 34, c)


@drawing("gem")
def d_gem(p, look):
    p.gem(64, 66, 100, col(look))


@drawing("gem_pile")
def d_gem_pile(p, look):
    c = col(look)
    p.gem(36, 86, 56, S.mix(c, "#9d6fe0", 0.25))
    p.gem(94, 88, 52, S.mix(c, "#ff9a3d", 0.2))
    p.gem(64, 60, 80, c)


@drawing("exp_star")
def d_exp_star(p, look):
    c = col(look)
    p.star(64, 66, 56, c, inner=0.5)
    p.text("XP", 64, 70, 26, max_width=44)
    p.sparkle(104, 22, 12)


@drawing("star_pile")
def d_star_pile(p, look):
    c = col(look)
    p.star(34, 86, 28, S.mix(c, "#ffd23f", 0.6), inner=0.5)
    p.star(96, 88, 26, S.mix(c, "#ffd23f", 0.6), inner=0.5)
    p.star(64, 60, 48, c, inner=0.5)
    p.text("XP", 64, 64, 22, max_width=38)
    p.sparkle(106, 30, 10)


@drawing("cup")
def d_cup(p, look):
    c = col(look)
    for sgn in (-1, 1):
        d = "M%s 34C%s 34 %s 70 %s 66" % (S.num(64 + sgn * 30), S.num(64 + sgn * 56), S.num(64 + sgn * 50),
                                         S.num(64 + sgn * 22))
        p.stroke(d, OUT, sw=14)
        p.stroke(d, S.shade(c, 0.1), sw=7)
    p.rrect(40, 96, 48, 18, 5, S.shade(c, 0.15))
    p.rrect(54, 78, 20, 22, 3, c)
    d = "M28 24H100C100 60 88 84 64 84C40 84 28 60 28 24Z"
    p.fill(d, c, split=0.55, angle=0)
    p.star(64, 48, 14, S.light(c, 0.5), inner=0.45, split=None)
    p.shine("M40 32C40 50 46 64 54 72", opacity=0.6)


@drawing("can")
def d_can(p, look):
    c = col(look)
    p.rrect(22, 34, 84, 66, 14, "#c9d6e6", split=0.55, )
    p.rrect(22, 46, 84, 42, 6, c, split=0.6)
    p.simple_fish(64, 67, 50, body="#ffd23f", belly="#ffffff")
    p.ellipse(64, 34, 42, 12, "#e3ebf5", split=0.5)
    p.ellipse(64, 34, 30, 7, "#b9c7d8", split=None, sw=p.ow * 0.6)
    p.stroke("M82 32C88 26 96 26 98 32", OUT, sw=p.ow * 1.6)


@drawing("can_stack")
def d_can_stack(p, look):
    c = col(look)
    for x, y, cc in ((36, 60, S.mix(c, "#66cf5b", 0.5)), (92, 60, S.mix(c, "#f25757", 0.45)), (64, 22, c)):
        p.rrect(x - 30, y + 6, 60, 42, 10, "#c9d6e6", split=0.55)
        p.rrect(x - 30, y + 14, 60, 24, 4, cc, split=0.6)
        p.simple_fish(x, y + 26, 32, body="#ffd23f")
        p.ellipse(x, y + 6, 30, 8, "#e3ebf5", split=0.5)


@drawing("ad")
def d_ad(p, look):
    c = col(look)
    p.rrect(14, 26, 100, 72, 16, "#3b4760", split=0.55)
    p.rrect(24, 35, 80, 54, 9, c, split=0.6)
    p.fill(S.poly_d([(54, 46), (80, 62), (54, 78)]), "#ffffff", split=0.7)
    p.bar(50, 100, 44, 112, "#3b4760", 7)
    p.bar(78, 100, 84, 112, "#3b4760", 7)
    p.shine("M30 44C30 40 32 38 36 38", opacity=0.7)


@drawing("orb")
def d_orb(p, look):
    c = col(look)
    p.rrect(36, 90, 56, 22, 8, "#c98a4b", split=0.5)
    p.circle(64, 56, 42, c, split=0.6)
    p.svg.circle(64, 56, 30, fill=S.light(c, 0.3), opacity=0.55)
    p.sparkle(56, 48, 16)
    p.sparkle(78, 68, 8)
    p.glint(46, 36, 9)


@drawing("octo_coin")
def d_octo_coin(p, look):
    p.coin(64, 60, 46, col(look), emboss="octopus")


@drawing("octo_coin_pile")
def d_octo_coin_pile(p, look):
    c = col(look)
    rim = S.shade(c, 0.28)
    for y in (104, 92, 80):
        p.svg.ellipse(38, y + 4, 28, 11, fill=rim, stroke=OUT, sw=p.ow)
        p.ellipse(38, y, 28, 11, c, split=0.6)
    p.coin(78, 56, 38, c, emboss="octopus")


# -- goods ----------------------------------------------------------------------------------------
@drawing("bottle")
def d_bottle(p, look):
    c = col(look)
    p.svg.open("rotate(-28 64 64)")
    p.rrect(56, 8, 16, 16, 4, "#c98a4b", split=0.5)
    d = "M54 22H74V38C74 44 96 50 96 70V104C96 112 90 118 82 118H46C38 118 32 112 32 104V70C32 50 54 44 54 38Z"
    p.fill(d, c, split=0.55, angle=0, opacity=0.95)
    p.rrect(44, 66, 40, 34, 5, "#fff6df", split=0.6, sw=p.ow * 0.8)
    for y in (76, 84, 92):
        p.line(50, y, 78, y, "#c9a06a", sw=p.ow * 0.6)
    p.shine("M40 72V104", opacity=0.7)
    p.svg.close()


@drawing("cannonballs")
def d_cannonballs(p, look):
    c = col(look)
    for x, y, r in ((38, 92, 24), (90, 92, 24), (64, 56, 28)):
        p.circle(x, y, r, c, split=0.55)
        p.glint(x - r * 0.35, y - r * 0.38, r * 0.22)
    p.stroke("M78 32C84 20 94 20 100 14", OUT, sw=p.ow * 1.6)
    p.sparkle(102, 12, 10, "#ffd23f")


@drawing("spool")
def d_spool(p, look):
    c = col(look)
    p.rrect(26, 14, 76, 16, 7, "#c98a4b", split=0.5)
    p.rrect(34, 28, 60, 72, 8, c, split=0.55, )
    for y in range(38, 96, 10):
        p.line(36, y, 92, y - 4, S.shade(c, 0.25), sw=p.ow * 0.5)
    p.rrect(26, 98, 76, 16, 7, "#c98a4b", split=0.5)
    p.stroke("M92 70C110 74 112 96 100 110", OUT, sw=p.ow * 1.7)
    p.stroke("M92 70C110 74 112 96 100 110", c, sw=p.ow * 0.7)
    p.shine("M42 40V90", opacity=0.55)


@drawing("heart")
def d_heart(p, look):
    c = col(look)
    p.fill(S.heart_single_d(64, 64, 104), c, split=0.6)
    p.shine("M34 40C38 32 46 30 52 32", opacity=0.8)


@drawing("clover")
def d_clover(p, look):
    c = col(look)
    p.stroke("M64 66C70 86 78 100 92 112", OUT, sw=12)
    p.stroke("M64 66C70 86 78 100 92 112", S.shade(c, 0.15), sw=6)
    for a in (0, 90, 180, 270):
        p.svg.open("rotate(%d 64 60)" % a)
        d = "M64 60C56 52 40 50 38 38C36 26 50 20 58 28C60 18 76 20 74 32C76 42 70 52 64 60Z"
        p.fill(d, c, split=0.55)
        p.svg.close()
    p.circle(64, 60, 6, S.light(c, 0.3), split=None, sw=p.ow * 0.6)


@drawing("fish")
def d_fish(p, look):
    p.simple_fish(64, 64, 104, body=col(look), belly="#e6f2ff")


@drawing("booster")
def d_booster(p, look):
    c = col(look)
    p.circle(64, 64, 52, c, split=0.6)
    p.svg.circle(64, 64, 40, fill=S.light(c, 0.25), opacity=0.7)
    p.bolt(58, 60, 70, "#ffe45c")
    p.rrect(70, 78, 44, 30, 12, "#f25757", split=0.55)
    p.text("x2", 92, 93, 20, max_width=34)


@drawing("worm")
def d_worm(p, look):
    c = col(look)
    p.rrect(24, 44, 80, 70, 14, "#b7e3ff", split=0.6, opacity=0.95)
    p.rrect(20, 34, 88, 16, 6, "#c98a4b", split=0.5)
    d = "M32 100C36 86 48 88 52 96C56 104 66 104 70 94C74 84 86 82 92 90"
    p.stroke(d, OUT, sw=16)
    p.stroke(d, c, sw=9)
    p.svg.circle(90, 88, 2.5, fill=OUT)
    # worm peeking out of the jar
    d2 = "M60 34C60 18 76 12 82 22"
    p.stroke(d2, OUT, sw=16)
    p.stroke(d2, c, sw=9)
    p.svg.circle(81, 20, 2.4, fill=OUT)
    p.shine("M32 58V96", opacity=0.7)


@drawing("shrimp")
def d_shrimp(p, look):
    c = col(look)
    pts = []
    for i in range(7):
        a = math.radians(200 - i * 30)
        pts.append((64 + 36 * math.cos(a), 70 - 36 * math.sin(a)))
    for i in range(6, -1, -1):
        a = math.radians(200 - i * 30)
        r = 14 + i * 2.2
        pts.append((64 + r * math.cos(a), 70 - r * math.sin(a)))
    p.poly(pts, c, split=0.6, smooth=True)
    for i in range(1, 6):
        a = math.radians(200 - i * 30)
        p.line(64 + (16 + i * 2) * math.cos(a), 70 - (16 + i * 2) * math.sin(a), 64 + 35 * math.cos(a),
               70 - 35 * math.sin(a), S.shade(c, 0.25), sw=p.ow * 0.6)
    # tail fan
    p.poly([(30, 84), (16, 100), (32, 98), (36, 108)], S.light(c, 0.2), split=0.5)
    # head, eye and feelers
    p.stroke("M98 58C110 40 116 30 120 20", OUT, sw=p.ow * 0.9)
    p.stroke("M96 60C112 50 118 44 124 40", OUT, sw=p.ow * 0.9)
    p.circle(92, 52, 5, OUT, split=None)


@drawing("squid")
def d_squid(p, look):
    c = col(look)
    for i, x in enumerate((44, 54, 64, 74, 84)):
        d = "M%s 78C%s 96 %s 104 %s 116" % (S.num(x), S.num(x + (i - 2) * 3), S.num(x - 6 + i * 3), S.num(x + (i - 2) * 6))
        p.stroke(d, OUT, sw=12)
        p.stroke(d, S.shade(c, 0.1), sw=6)
    d = "M64 8C80 20 90 44 88 66C88 78 78 84 64 84C50 84 40 78 40 66C38 44 48 20 64 8Z"
    p.fill(d, c, split=0.55, angle=0)
    p.poly([(40, 30), (24, 44), (42, 52)], c, split=0.5)
    p.poly([(88, 30), (104, 44), (86, 52)], c, split=0.5)
    p.circle(54, 64, 6, "#ffffff", split=None, sw=p.ow * 0.6)
    p.circle(74, 64, 6, "#ffffff", split=None, sw=p.ow * 0.6)
    p.svg.circle(55, 65, 3, fill=OUT)
    p.svg.circle(75, 65, 3, fill=OUT)
    p.shine("M56 24C52 32 50 40 50 48", opacity=0.6)


@drawing("lure")
def d_lure(p, look):
    c = col(look)
    glow = look.get("glow")
    if glow:
        p.svg.circle(60, 58, 52, fill=glow, opacity=0.25)
    p.circle(64, 16, 7, "#c9d6e6", split=None, sw=p.ow * 0.8)
    d = "M64 22C84 34 92 60 82 82C74 98 54 98 46 82C36 60 44 34 64 22Z"
    p.fill(d, c, split=0.55, angle=0)
    p.svg.path("M64 34C74 42 78 58 72 74", stroke=S.light(c, 0.55), sw=p.ow * 1.2, opacity=0.9)
    if glow:
        p.sparkle(52, 56, 12, glow)
        p.sparkle(96, 34, 9)
        p.sparkle(28, 36, 7, glow)
    p.circle(64, 60, 7, "#ffffff", split=None, sw=p.ow * 0.7)
    p.svg.circle(65, 61, 3.5, fill=OUT)
    # treble hook
    p.line(64, 94, 64, 104, OUT, sw=p.ow * 1.2)
    for sgn in (-1, 1):
        p.stroke("M64 104C%s 118 %s 118 %s 106" % (S.num(64 + sgn * 4), S.num(64 + sgn * 18), S.num(64 + sgn * 16)),
                 OUT, sw=p.ow * 1.3)
        p.stroke("M64 104C%s 118 %s 118 %s 106" % (S.num(64 + sgn * 4), S.num(64 + sgn * 18), S.num(64 + sgn * 16)),
                 "#c9d6e6", sw=p.ow * 0.5)


@drawing("gift")
def d_gift(p, look):
    p.gift(64, 70, 92, col(look), look.get("ribbon", "#ffd23f"), tag=look.get("tag"), gem=look.get("gem"))


@drawing("tentacle")
def d_tentacle(p, look):
    c = col(look)
    d = "M40 118C30 92 44 70 64 60C84 50 92 30 80 16C96 22 106 42 96 62C86 82 64 88 60 118Z"
    p.fill(d, c, split=0.55, angle=0)
    for x, y, r in ((56, 100, 6), (62, 84, 5.5), (74, 72, 5), (86, 60, 4.5), (92, 46, 4), (90, 32, 3.5)):
        p.circle(x + 4, y, r, "#ffd9ec", split=None, sw=p.ow * 0.55)
        p.svg.circle(x + 4, y, r * 0.45, fill=S.shade(c, 0.15))


@drawing("hook")
def d_hook(p, look):
    c = col(look)
    d = "M64 14V80C64 104 34 108 30 86L40 90"
    p.stroke(d, OUT, sw=16)
    p.stroke(d, c, sw=8)
    p.circle(64, 14, 10, "none", split=None, sw=p.ow)
    p.svg.circle(64, 14, 10, fill="none", stroke=c, sw=4)
    p.poly([(26, 80), (36, 94), (44, 84)], c, split=0.5)
    p.shine("M60 24V76", opacity=0.8, sw=p.ow * 0.7)


# -- treasure ----------------------------------------------------------------------------------------
@drawing("shell")
def d_shell(p, look):
    c = col(look)
    pts = [(64, 112)]
    for i in range(9):
        a = math.radians(200 + i * 17.5)
        r = 52 if i % 2 == 0 else 47
        pts.append((64 + r * math.cos(a) * 1.05, 74 + r * math.sin(a)))
    p.poly(pts, c, split=0.6, smooth=True)
    for i in range(1, 8, 1):
        a = math.radians(200 + i * 17.5 + 8.75)
        p.line(64, 108, 64 + 44 * math.cos(a), 74 + 44 * math.sin(a), S.shade(c, 0.2), sw=p.ow * 0.6)
    p.rrect(50, 100, 28, 16, 6, S.shade(c, 0.12), split=0.5)


@drawing("pearl")
def d_pearl(p, look):
    p.fill("M12 80C20 110 108 110 116 80Z", "#9fd8ff", split=0.4)
    p.circle(64, 66, 30, col(look), split=0.6)
    p.glint(54, 56, 9)
    p.sparkle(100, 34, 10)


@drawing("coral")
def d_coral(p, look):
    c = col(look)
    branches = ["M64 116V60C64 40 50 36 46 18", "M64 84C80 78 88 64 90 40", "M64 70C48 66 34 58 30 38",
                "M88 56C98 50 104 40 104 30", "M50 40C42 34 40 26 42 16"]
    for b in branches:
        p.stroke(b, OUT, sw=20)
    for b in branches:
        p.stroke(b, c, sw=12)
    for b in branches:
        p.stroke(b, S.light(c, 0.35), sw=3, opacity=0.8)
    p.rrect(40, 108, 48, 12, 6, "#c9d6e6", split=0.5)


@drawing("starfish")
def d_starfish(p, look):
    c = col(look)
    p.star(64, 68, 56, c, inner=0.45, split=0.6)
    for a in range(5):
        ang = math.radians(-90 + a * 72)
        for k in (0.4, 0.6, 0.8):
            p.svg.circle(64 + 56 * k * math.cos(ang) * 0.9, 68 + 56 * k * math.sin(ang) * 0.9, 3,
                         fill=S.light(c, 0.45))


@drawing("compass")
def d_compass(p, look):
    c = col(look)
    p.circle(64, 66, 50, c, split=0.6)
    p.circle(64, 66, 40, "#fff6df", split=0.7, sw=p.ow * 0.8)
    p.poly([(64, 32), (72, 66), (64, 100), (56, 66)], "#f25757", split=0.5)
    p.poly([(64, 66), (72, 66), (64, 100), (56, 66)], "#c9d6e6", split=None)
    p.svg.path(S.poly_d([(64, 32), (72, 66), (64, 100), (56, 66)]), fill="none", stroke=OUT, sw=p.ow)
    p.circle(64, 66, 5, OUT, split=None)
    p.circle(64, 12, 8, c, split=0.5)


@drawing("spyglass")
def d_spyglass(p, look):
    c = col(look)
    p.svg.open("rotate(-30 64 64)")
    p.rrect(6, 50, 40, 28, 8, "#ffc531", split=0.55)
    p.rrect(42, 46, 44, 36, 8, c, split=0.55)
    p.rrect(82, 40, 40, 48, 10, S.shade(c, 0.12), split=0.55)
    p.ellipse(120, 64, 5, 20, "#bff0ff", split=None)
    p.svg.close()


@drawing("lantern")
def d_lantern(p, look):
    c = col(look)
    p.stroke("M44 26C44 6 84 6 84 26", OUT, sw=p.ow * 1.6)
    p.rrect(36, 24, 56, 14, 6, c, split=0.5)
    p.svg.circle(64, 70, 34, fill="#fff4a0", opacity=0.45)
    p.rrect(42, 36, 44, 60, 10, "#ffe37a", split=0.6)
    p.svg.path("M64 52C74 62 72 78 64 82C56 78 54 62 64 52Z", fill="#ff9a3d", stroke=OUT, sw=p.ow * 0.6)
    for x in (42, 86):
        p.line(x, 38, x, 94, OUT, sw=p.ow)
    p.rrect(36, 94, 56, 16, 6, c, split=0.5)


@drawing("anchor")
def d_anchor(p, look):
    c = col(look)
    d = "M64 30V108M40 46H88M22 76C26 100 46 110 64 110C82 110 102 100 106 76"
    p.stroke(d, OUT, sw=18)
    p.stroke(d, c, sw=10)
    p.poly([(14, 82), (22, 66), (32, 80)], c, split=0.5)
    p.poly([(114, 82), (106, 66), (96, 80)], c, split=0.5)
    p.circle(64, 22, 12, "none", split=None, sw=p.ow * 2.2)
    p.svg.circle(64, 22, 12, fill="none", stroke=c, sw=p.ow * 0.9)
    p.shine("M60 50V100", opacity=0.6, sw=p.ow * 0.6)


@drawing("ship_bottle")
def d_ship_bottle(p, look):
    c = col(look)
    p.svg.open("rotate(-18 64 64)")
    p.rrect(104, 54, 18, 20, 4, "#c98a4b", split=0.5)
    d = "M12 44C12 36 18 32 26 32H82C90 32 92 50 104 52V76C92 78 90 96 82 96H26C18 96 12 92 12 84Z"
    p.fill(d, c, split=0.6, opacity=0.9)
    p.fill("M24 74H76L70 86H32Z", "#c98a4b", split=0.5)
    p.line(50, 74, 50, 42, OUT, sw=p.ow)
    p.poly([(52, 44), (70, 70), (52, 70)], "#fff6df", split=0.6)
    p.poly([(48, 48), (32, 70), (48, 70)], "#fff6df", split=0.6)
    p.fill("M14 86C40 82 70 90 102 84V92C80 98 40 98 14 92Z", "#3d8bff", split=None, outline=False, opacity=0.7)
    p.shine("M20 46V64", opacity=0.8)
    p.svg.close()


@drawing("key")
def d_key(p, look):
    c = col(look)
    p.svg.open("rotate(-40 64 64)")
    p.rrect(50, 56, 66, 16, 6, c, split=0.55)
    p.rrect(92, 68, 10, 18, 3, c, split=0.5)
    p.rrect(106, 68, 10, 24, 3, c, split=0.5)
    p.circle(34, 64, 26, c, split=0.55)
    p.svg.circle(34, 64, 11, fill="#7fd0ee", stroke=OUT, sw=p.ow * 0.8)
    p.svg.close()


@drawing("crown")
def d_crown(p, look):
    c = col(look)
    pts = [(18, 96), (12, 40), (40, 66), (64, 28), (88, 66), (116, 40), (110, 96)]
    p.poly(pts, c, split=0.6)
    p.rrect(16, 92, 96, 20, 6, S.shade(c, 0.1), split=0.5)
    for x, cc in ((40, "#f2455e"), (64, "#3d8bff"), (88, "#66cf5b")):
        p.gem(x, 102, 14, cc)
    for x, y in ((12, 40), (64, 28), (116, 40)):
        p.circle(x, y, 7, "#fff6df", split=0.5)


def chest(p, colour, stars):
    wood = "#c98a4b"
    p.rrect(14, 60, 100, 56, 10, wood, split=0.55)
    p.fill("M14 62C14 30 30 22 64 22C98 22 114 30 114 62Z", wood, split=0.6)
    for x in (30, 98):
        p.rrect(x - 7, 24, 14, 92, 5, colour, split=0.5)
    p.rrect(10, 56, 108, 14, 6, colour, split=0.5)
    p.rrect(52, 58, 24, 26, 6, colour, split=0.5)
    p.svg.path("M64 66V76", stroke=OUT, sw=p.ow * 1.2)
    for i in range(stars):
        p.star(64 + (i - (stars - 1) / 2.0) * 20, 96, 8, "#fff6a0", inner=0.45, split=None)


# -- quests, achievements, tech ---------------------------------------------------------------------
@drawing("merge")
def d_merge(p, look):
    p.rrect(8, 18, 48, 34, 10, "#66cf5b", split=0.6)
    p.text("1", 32, 35, 20)
    p.rrect(72, 18, 48, 34, 10, "#66cf5b", split=0.6)
    p.text("1", 96, 35, 20)
    p.arrow(34, 56, 56, 80, "#ffd23f", 10)
    p.arrow(94, 56, 72, 80, "#ffd23f", 10)
    p.rrect(34, 80, 60, 40, 12, "#3d8bff", split=0.6)
    p.text("2", 64, 100, 24)


@drawing("fish_basket")
def d_fish_basket(p, look):
    p.simple_fish(50, 46, 64, body="#3d8bff")
    p.simple_fish(80, 40, 56, body="#f26d5b", flip=True)
    p.fill("M14 58H114L102 116H26Z", "#c98a4b", split=0.55)
    for x in range(30, 110, 14):
        p.line(x, 60, x - 4, 114, S.shade("#c98a4b", 0.3), sw=p.ow * 0.6)
    p.rrect(10, 54, 108, 12, 6, "#dba56a", split=0.5)


@drawing("orders")
def d_orders(p, look):
    p.rrect(22, 14, 84, 104, 12, "#c98a4b", split=0.55)
    p.rrect(30, 26, 68, 84, 6, "#ffffff", split=0.8, sw=p.ow * 0.8)
    p.rrect(46, 8, 36, 16, 6, "#c9d6e6", split=0.5)
    for i, y in enumerate((44, 64, 84)):
        p.stroke("M38 %sl5 5 9 -10" % S.num(y), "#66cf5b", sw=p.ow * 1.3)
        p.line(58, y, 88, y, "#b9c7d8", sw=p.ow * 1.2)


@drawing("wheel")
def d_wheel(p, look):
    cols = ["#f25757", "#ffd23f", "#3d8bff", "#66cf5b", "#9d6fe0", "#ff9a3d", "#2ec4b6", "#ff86b0"]
    p.circle(64, 66, 52, "#ffffff", split=None)
    for i, cc in enumerate(cols):
        a0, a1 = math.radians(i * 45 - 90), math.radians((i + 1) * 45 - 90)
        d = "M64 66L%s %sA46 46 0 0 1 %s %sZ" % (S.num(64 + 46 * math.cos(a0)), S.num(66 + 46 * math.sin(a0)),
                                                 S.num(64 + 46 * math.cos(a1)), S.num(66 + 46 * math.sin(a1)))
        p.svg.path(d, fill=cc, stroke=OUT, sw=p.ow * 0.5)
    p.svg.circle(64, 66, 52, fill="none", stroke=OUT, sw=p.ow)
    p.circle(64, 66, 10, "#ffc531", split=0.5)
    p.poly([(54, 4), (74, 4), (64, 24)], "#f25757", split=0.5)


@drawing("octopus_target")
def d_octopus_target(p, look):
    octopus(p, 64, 58, 40, "#a77be8")
    p.svg.circle(64, 58, 54, fill="none", stroke="#f25757", sw=p.ow * 1.4)
    p.line(64, 0, 64, 22, "#f25757", sw=p.ow * 1.4)
    p.line(64, 96, 64, 118, "#f25757", sw=p.ow * 1.4)
    p.line(2, 58, 24, 58, "#f25757", sw=p.ow * 1.4)
    p.line(104, 58, 126, 58, "#f25757", sw=p.ow * 1.4)


@drawing("fish_medal")
def d_fish_medal(p, look):
    p.poly([(40, 70), (26, 118), (44, 110), (52, 124), (62, 80)], "#3d8bff", split=0.5)
    p.poly([(88, 70), (102, 118), (84, 110), (76, 124), (66, 80)], "#f25757", split=0.5)
    p.circle(64, 56, 46, "#ffc531", split=0.6)
    p.simple_fish(64, 56, 64, body="#3d8bff")


@drawing("person")
def d_person(p, look):
    p.fill("M16 120C16 86 40 76 64 76C88 76 112 86 112 120Z", "#3d8bff", split=0.55)
    p.circle(64, 46, 28, "#f4c094", split=0.6)
    p.fill("M34 42C34 14 94 14 94 42C86 30 42 30 34 42Z", "#6b4a2f", split=0.5)
    p.svg.circle(54, 48, 3.5, fill=OUT)
    p.svg.circle(74, 48, 3.5, fill=OUT)
    p.stroke("M54 60C60 66 68 66 74 60", OUT, sw=p.ow * 0.9)
    p.fill(S.heart_single_d(100, 30, 36), "#ff5c8a", split=0.6)


@drawing("moon_coin")
def d_moon_coin(p, look):
    p.fill("M72 10C44 14 24 38 24 64C24 94 48 116 78 116C94 116 108 108 116 96C76 100 50 62 72 10Z", "#ffd23f",
           split=0.6, angle=0)
    p.sparkle(98, 28, 12)
    p.sparkle(112, 58, 7)
    p.coin(84, 84, 26, "#ffc531")


@drawing("dock_crates")
def d_dock_crates(p, look):
    p.rrect(8, 96, 112, 22, 6, "#c98a4b", split=0.55)
    for x in (20, 50, 80, 108):
        p.line(x, 98, x, 116, S.shade("#c98a4b", 0.3), sw=p.ow * 0.6)
    for x, y, cc in ((14, 58, "#3d8bff"), (52, 58, "#66cf5b"), (34, 22, "#f25757")):
        p.rrect(x, y, 38, 38, 6, cc, split=0.55)
        p.line(x + 6, y + 6, x + 32, y + 32, S.shade(cc, 0.3), sw=p.ow * 0.6)
    p.arrow(102, 86, 102, 18, "#66cf5b", 16)


@drawing("propeller")
def d_propeller(p, look):
    for a in (0, 120, 240):
        p.svg.open("rotate(%d 58 66)" % a)
        p.fill("M58 66C50 44 54 20 66 14C78 20 74 46 58 66Z", "#ffc531", split=0.55, angle=0)
        p.svg.close()
    p.circle(58, 66, 12, "#c9d6e6", split=0.5)
    for y, l in ((34, 20), (60, 26), (86, 18)):
        p.line(104, y, 104 + l * 0.6, y, "#ffffff", sw=p.ow * 1.3)
        p.line(100, y + 6, 124, y + 6, "#3d8bff", sw=p.ow * 1.1)


@drawing("level")
def d_level(p, look):
    c = look["colour"]
    n = look["level"]
    stars = look["stars"]
    # ribbon tails
    p.poly([(30, 88), (16, 122), (34, 114), (44, 126), (54, 96)], "#3d8bff", split=0.5)
    p.poly([(98, 88), (112, 122), (94, 114), (84, 126), (74, 96)], "#3d8bff", split=0.5)
    pts = S.regular_points(64, 58, 54, 8, rot=-90 + 22.5)
    p.poly(pts, c, split=0.6, smooth=True)
    p.circle(64, 58, 40, S.light(c, 0.35), split=0.6, sw=p.ow * 0.7)
    p.text(str(n), 64, 60, 36, max_width=60)
    for i in range(stars):
        x = 64 + (i - (stars - 1) / 2.0) * 16
        p.star(x, 18, 8, "#fff6a0", inner=0.45, split=None, outline=True)


def octopus(p, cx, cy, r, c):
    """The sea monster's friendly-fierce octopus, head of radius r."""
    for i in range(6):
        sx = cx + (i - 2.5) * r * 0.36
        d = "M%s %sC%s %s %s %s %s %s" % (S.num(sx), S.num(cy + r * 0.5), S.num(sx + (i - 2.5) * r * 0.1),
                                          S.num(cy + r * 1.1), S.num(sx + (i - 2.5) * r * 0.5), S.num(cy + r * 1.2),
                                          S.num(sx + (i - 2.5) * r * 0.46), S.num(cy + r * 0.98))
        p.stroke(d, OUT, sw=r * 0.32 + 2 * p.ow)
        p.stroke(d, S.shade(c, 0.12), sw=r * 0.32)
    d = "M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
        S.num(cx - r), S.num(cy + r * 0.5), S.num(cx - r * 1.15), S.num(cy - r * 1.25), S.num(cx + r * 1.15),
        S.num(cy - r * 1.25), S.num(cx + r), S.num(cy + r * 0.5), S.num(cx + r * 0.5), S.num(cy + r * 0.8),
        S.num(cx - r * 0.5), S.num(cy + r * 0.8), S.num(cx - r), S.num(cy + r * 0.5))
    p.fill(d, c, split=0.6)
    for sgn in (-1, 1):
        ex = cx + sgn * r * 0.36
        p.circle(ex, cy, r * 0.22, "#ffffff", split=None, sw=p.ow * 0.7)
        p.svg.circle(ex + sgn * r * 0.03, cy + r * 0.04, r * 0.12, fill=OUT)
        # brows low towards the middle: grumpy rather than scary
        inner, outer = ex - sgn * r * 0.2, ex + sgn * r * 0.26
        p.svg.path("M%s %sL%s %s" % (S.num(outer), S.num(cy - r * 0.36), S.num(inner), S.num(cy - r * 0.22)),
                   stroke=OUT, sw=p.ow * 1.2)
    p.stroke("M%s %sQ%s %s %s %s" % (S.num(cx - r * 0.2), S.num(cy + r * 0.4), S.num(cx), S.num(cy + r * 0.28),
                                     S.num(cx + r * 0.2), S.num(cy + r * 0.4)), OUT, sw=p.ow * 0.9)
    for x, y, rr in ((-0.5, -0.55, 0.1), (0.15, -0.75, 0.08), (0.55, -0.45, 0.07)):
        p.svg.circle(cx + x * r, cy + y * r, rr * r, fill=S.light(c, 0.35))


@drawing("blood")
def d_blood(p, look):
    p.fill("M64 10C80 40 100 58 100 80C100 102 84 116 64 116C44 116 28 102 28 80C28 58 48 40 64 10Z", "#f2455e",
           split=0.6, angle=0)
    p.glint(50, 78, 8)


# -- building ---------------------------------------------------------------------------------------
def goods_word(path):
    w = path.split("/")[-1]
    for suf in ("_big", "_small"):
        if w.endswith(suf):
            return w[:-len(suf)]
    return w


def build(out, inputs, tables):
    cfg, pal = inputs["goods"], inputs["palette"]
    sz = cfg["sizes"]
    gd = tables["GameData"]
    cd = tables["CfgGameData"]

    def goods_look(word, gtype):
        if word in cfg["goods"]:
            return cfg["goods"][word]
        fallback = cfg["goods_by_type"].get(str(gtype))
        if fallback:
            return cfg["goods"][fallback]
        raise SystemExit("no drawing for goods sprite %r (type %s): add it to goods.json" % (word, gtype))

    for row in gd["_C_GoodsItems"]:
        for field, size in (("_Icon_big", sz["big"]), ("_Icon", sz["normal"]), ("_Icon_small", sz["small"])):
            path = row.get(field)
            if path:
                look = goods_look(goods_word(path), row["_Type"])
                out.put_path(path, icon(look["draw"], size, look, pal), "goods %s" % row["_Name"])

    for row in cd["_C_CurrencyItems"]:
        for field, size in (("_Currency_icon", sz["currency"]), ("_Currency_icon_small", sz["currency_small"]),
                            ("_Currency_icon_tiny", sz["currency_tiny"]), ("_Currency_icon_small_outside", sz["currency_small"])):
            path = row.get(field)
            if not path:
                continue
            word = path.split("/")[-1]
            if word.startswith("icon_"):
                word = word[5:]
            for suf in ("_small_outside", "_small", "_tiny"):
                if word.endswith(suf):
                    word = word[:-len(suf)]
            look = cfg["currency"].get(word)
            if not look:
                raise SystemExit("no drawing for currency sprite %r: add it to goods.json" % path)
            out.put_path(path, icon(look["draw"], size, look, pal), "currency " + word)

    for row in gd["_C_Treasure_ItemItems"]:
        look = cfg["treasure"].get(row["_Name"])
        if not look:
            raise SystemExit("no drawing for treasure item %r: add it to goods.json" % row["_Name"])
        out.put_path(row["_Icon"], icon(look["draw"], sz["treasure"], look, pal), "treasure " + row["_Name"])

    for row in gd["_C_Treasure_ChestItems"]:
        grade = row["_Icon"].split("_")[-1]
        colour = cfg["chests"].get(grade, "#d08a4a")
        svg = S.Svg(sz["chest"], sz["chest"], vb=(0, 0, BOARD, BOARD))
        chest(Pen(svg, 3.0 * BOARD / sz["chest"], pal), colour, {"bronze": 1, "silver": 2, "gold": 3}.get(grade, 1))
        out.put_path(row["_Icon"], svg, "chest " + grade)

    for row in gd["_C_QuestItems"]:
        draw = cfg["quests"].get(str(row["_Quest_type"]))
        if not draw:
            raise SystemExit("no drawing for quest type %s: add it to goods.json" % row["_Quest_type"])
        look = {"colour": {"coin_pile": "#ffc531", "gem_pile": "#f2455e", "booster": "#ff9a3d"}.get(draw)}
        out.put_path(row["_Icon"], icon(draw, sz["quest"], look, pal), "quest %s" % row["_Id"])

    for row in cd["_C_AchievementItems"]:
        word = row["_Icon"].split("/")[-1].replace("achieve_", "")
        draw = cfg["achievements"].get(word)
        if not draw:
            raise SystemExit("no drawing for achievement icon %r" % row["_Icon"])
        look = {"colour": {"gem": "#f2455e", "coin": "#ffc531"}.get(draw)}
        out.put_path(row["_Icon"], icon(draw, sz["achieve"], look, pal), "achievement " + word)

    for row in cd["_C_Tech_InfoItems"]:
        word = row["_Icon"].split("/")[-1].replace("tech_", "")
        draw = cfg["tech"].get(word)
        if not draw:
            raise SystemExit("no drawing for tech icon %r" % row["_Icon"])
        out.put_path(row["_Icon"], icon(draw, sz["tech"], {}, pal), "tech " + word)

    for row in cd["_C_PlayerItems"]:
        if not row["_Icon"]:
            continue
        lv = row["_Level"]
        band = next(b for b in cfg["level_bands"] if lv <= b["upto"])
        look = {"colour": band["colour"], "stars": band["stars"], "level": lv}
        out.put_path(row["_Icon"], icon("level", sz["level"], look, pal), "player level %d" % lv)

    for row in gd["_C_MonsterItems"]:
        if row["_Icon"]:
            svg = S.Svg(sz["monster"], sz["monster"], vb=(0, 0, BOARD, BOARD))
            octopus(Pen(svg, 3.0 * BOARD / sz["monster"] * 1.3, pal), 64, 54, 40, "#a77be8")
            out.put_path(row["_Icon"], svg, "monster")

    out.put_path("Sprites/Icons/icon_blood", icon("blood", sz["currency_small"], {}, pal), "sea monster damage")

    # the bait mark over a sailing ship: built in code from the chosen bait id
    bait_names = set()
    for row in gd["_C_Fish_BaitItems"]:
        bait_names.add(row["_Id"] - 1)
    bait_names.add(0)
    goods_by_id = {r["_Id"]: r for r in gd["_C_GoodsItems"]}
    bait_rows = {r["_Id"] - 1: r for r in gd["_C_Fish_BaitItems"]}
    for n in sorted(bait_names):
        if n in bait_rows and bait_rows[n]["_Gid"] in goods_by_id:
            word = goods_word(goods_by_id[bait_rows[n]["_Gid"]]["_Icon"])
        else:
            word = cfg["bait_tiny"].get(str(n), "hook")
        look = cfg["goods"][word]
        out.put_path("UI/ui_icon_fish_bait%d_tiny" % n, bait_tiny(look, sz["bait_tiny"], pal), "bait mark %d" % n)


def bait_tiny(look, size, pal):
    """A round badge with the bait inside, for the mark above a sailing ship."""
    svg = S.Svg(size, size, vb=(0, 0, BOARD, BOARD))
    k = size / float(BOARD)
    p = Pen(svg, 2.2 / k, pal)
    p.circle(64, 64, 58, "#ffffff", split=0.7)
    svg.open("translate(18 18) scale(0.72)")
    p.ow = 2.2 / k / 0.72
    DRAW[look["draw"]](p, look)
    svg.close()
    return svg
