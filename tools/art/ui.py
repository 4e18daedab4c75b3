"""Interface art: buttons, frames and panels for 9-slicing, berths in their states, toggles, badges,
bars and small markers. Sliced sprites carry their border in data-border (left bottom right top,
in pixels), which the engine reads for sliced images."""

import math

import svg as S
import icons
from pen import Pen, OUT

BOARD = 128
UI_DRAW = {}


def drawing(name):
    def reg(fn):
        UI_DRAW[name] = fn
        return fn
    return reg


def draw_icon(p, name, look=None):
    look = look or {}
    if name in UI_DRAW:
        UI_DRAW[name](p, look)
    else:
        icons.DRAW[name](p, look)


def board_svg(size, pal, ow_px=3.0, w=None, h=None):
    w, h = w or size, h or size
    svg = S.Svg(w, h, vb=(0, 0, BOARD * w / float(size), BOARD * h / float(size)))
    return svg, Pen(svg, ow_px * BOARD / float(size), pal)


# -- small icons for buttons -----------------------------------------------------------------------
@drawing("medal")
def d_medal(p, s):
    p.poly([(44, 64), (30, 118), (48, 108), (58, 124), (64, 74)], "#3d8bff", split=0.5)
    p.poly([(84, 64), (98, 118), (80, 108), (70, 124), (64, 74)], "#f25757", split=0.5)
    p.circle(64, 52, 40, "#ffc531", split=0.6)
    p.star(64, 54, 24, "#fff1a8", inner=0.48, split=None)


@drawing("gem_plus")
def d_gem_plus(p, s):
    p.gem(58, 64, 90, "#f2455e")
    plus(p, 100, 98, 20)


@drawing("coin_plus")
def d_coin_plus(p, s):
    p.coin(58, 60, 44, "#ffc531")
    plus(p, 100, 98, 20)


def plus(p, cx, cy, r):
    p.circle(cx, cy, r, "#66cf5b", split=0.6)
    p.line(cx - r * 0.5, cy, cx + r * 0.5, cy, "#ffffff", sw=r * 0.36)
    p.line(cx, cy - r * 0.5, cx, cy + r * 0.5, "#ffffff", sw=r * 0.36)


@drawing("gear")
def d_gear(p, s):
    pts = []
    for i in range(32):
        a = math.radians(i * 360 / 32.0)
        r = 52 if (i // 2) % 2 == 0 else 40
        pts.append((64 + r * math.cos(a), 64 + r * math.sin(a)))
    p.poly(pts, "#c9d6e6", split=0.6)
    p.circle(64, 64, 18, "#6b7a93", split=0.5)


@drawing("hourglass")
def d_hourglass(p, s):
    p.rrect(24, 10, 80, 14, 6, "#c98a4b", split=0.5)
    p.rrect(24, 104, 80, 14, 6, "#c98a4b", split=0.5)
    p.fill("M34 24H94C94 50 72 56 72 64C72 72 94 78 94 104H34C34 78 56 72 56 64C56 56 34 50 34 24Z", "#dff6ff",
           split=0.7, opacity=0.95)
    p.fill("M44 40H84C80 50 68 54 64 60C60 54 48 50 44 40Z", "#ffd23f", split=None, sw=p.ow * 0.6)
    p.fill("M40 100C44 86 56 82 64 80C72 82 84 86 88 100Z", "#ffd23f", split=None, sw=p.ow * 0.6)
    p.line(64, 62, 64, 80, "#ffd23f", sw=p.ow * 0.8)


@drawing("map_scroll")
def d_map_scroll(p, s):
    p.fill("M14 26L44 16L84 28L114 18V102L84 112L44 100L14 110Z", "#f7dc9e", split=0.6)
    p.line(44, 16, 44, 100, S.shade("#f7dc9e", 0.25), sw=p.ow * 0.6)
    p.line(84, 28, 84, 112, S.shade("#f7dc9e", 0.25), sw=p.ow * 0.6)
    p.stroke("M26 88C40 70 52 84 64 66S88 52 96 44", "#f25757", sw=p.ow * 0.9)
    p.line(90, 36, 102, 48, "#f25757", sw=p.ow * 1.2)
    p.line(102, 36, 90, 48, "#f25757", sw=p.ow * 1.2)


@drawing("tools")
def d_tools(p, s):
    p.svg.open("rotate(45 64 64)")
    p.rrect(58, 30, 12, 88, 5, "#c98a4b", split=0.5)
    p.rrect(36, 12, 56, 26, 6, "#8fa1b8", split=0.55)
    p.svg.close()
    p.svg.open("rotate(-45 64 64)")
    p.rrect(58, 40, 12, 80, 5, "#8fa1b8", split=0.5)
    p.fill("M48 20C48 8 80 8 80 20V34L70 44H58L48 34ZM58 10V28H70V10Z", "#c9d6e6", split=0.55)
    p.svg.close()


@drawing("quest_scroll")
def d_quest_scroll(p, s):
    p.rrect(26, 18, 76, 96, 10, "#fff6df", split=0.7)
    p.rrect(18, 10, 92, 16, 8, "#c98a4b", split=0.5)
    p.rrect(18, 106, 92, 16, 8, "#c98a4b", split=0.5)
    p.text("!", 64, 66, 52, fill="#ffc531")


@drawing("calendar")
def d_calendar(p, s):
    p.rrect(14, 22, 100, 92, 14, "#ffffff", split=0.7)
    p.rrect(14, 22, 100, 30, 12, "#f25757", split=0.55)
    for x in (38, 90):
        p.rrect(x - 6, 10, 12, 26, 5, "#8fa1b8", split=0.5)
    p.text("7", 64, 84, 40, fill="#3d8bff")


@drawing("truck")
def d_truck(p, s):
    p.rrect(8, 36, 72, 56, 8, "#ffd23f", split=0.55)
    p.fill("M80 52H104L120 72V92H80Z", "#3d8bff", split=0.55)
    p.fill("M86 58H102L112 72H86Z", "#bff0ff", split=None, sw=p.ow * 0.7)
    p.simple_fish(44, 62, 40, body="#3d8bff")
    for x in (30, 98):
        p.circle(x, 96, 13, "#3b4760", split=0.5)
        p.circle(x, 96, 5, "#c9d6e6", split=None, sw=p.ow * 0.6)


@drawing("bulb")
def d_bulb(p, s):
    p.svg.circle(64, 52, 46, fill="#fff6a0", opacity=0.5)
    p.fill("M64 12C88 12 102 30 102 50C102 66 88 74 84 88H44C40 74 26 66 26 50C26 30 40 12 64 12Z", "#ffe45c",
           split=0.65)
    p.rrect(44, 86, 40, 14, 5, "#c9d6e6", split=0.5)
    p.rrect(48, 98, 32, 14, 6, "#8fa1b8", split=0.5)
    p.stroke("M52 72L58 50L64 60L70 50L76 72", "#ff9a3d", sw=p.ow * 0.9)
    p.glint(46, 34, 8)


@drawing("pack")
def d_pack(p, s):
    p.gift(64, 66, 96, "#66cf5b", "#ffd23f")


@drawing("pack_gold")
def d_pack_gold(p, s):
    p.gift(64, 70, 92, "#9d6fe0", "#ffc531", gem="#5ee0ff")
    p.svg.open("translate(40 0) scale(0.38)")
    ow = p.ow
    p.ow = ow / 0.38
    icons.DRAW["crown"](p, {"colour": "#ffc531"})
    p.ow = ow
    p.svg.close()


@drawing("chest")
def d_chest(p, s):
    icons.chest(p, "#ffc531", 0)


@drawing("factory")
def d_factory(p, s):
    p.rrect(80, 14, 20, 50, 4, "#f25757", split=0.5)
    p.fill("M12 112V58L40 42V58L68 42V58L96 42V112Z", "#ff9a3d", split=0.6)
    for x in (24, 52, 80):
        p.rrect(x, 72, 18, 16, 3, "#bff0ff", split=None, sw=p.ow * 0.7)
    p.rrect(52, 94, 24, 18, 3, "#c98a4b", split=0.5)
    for x, y, r in ((90, 8, 8), (100, 0, 6)):
        p.svg.circle(x, y, r, fill="#ffffff", stroke=OUT, sw=p.ow * 0.6)


@drawing("envelope")
def d_envelope(p, s):
    p.rrect(12, 30, 104, 72, 10, "#ffffff", split=0.7)
    p.fill("M12 36L64 74L116 36", "#ffffff", split=None)
    p.stroke("M14 36L64 72L114 36", OUT, sw=p.ow)
    p.fill(S.heart_single_d(64, 88, 26), "#f25757", split=0.6, sw=p.ow * 0.7)


@drawing("gift_stack")
def d_gift_stack(p, s):
    p.gift(86, 82, 58, "#3d8bff", "#ffd23f")
    p.gift(46, 70, 76, "#f25757", "#ffd23f")


@drawing("anchor_shop")
def d_anchor_shop(p, s):
    icons.DRAW["anchor"](p, {"colour": "#ffffff"})


@drawing("booster_x2")
def d_booster_x2(p, s):
    p.bolt(52, 60, 92, "#ffe45c")
    p.rrect(66, 76, 52, 36, 14, "#f25757", split=0.55)
    p.text("x2", 92, 94, 24, max_width=40)


@drawing("depot")
def d_depot(p, s):
    p.fill("M10 56L64 18L118 56V116H10Z", "#c98a4b", split=0.6)
    p.fill("M4 58L64 14L124 58L116 66L64 28L12 66Z", "#f25757", split=0.5)
    p.rrect(34, 64, 60, 52, 4, "#9c6236", split=0.5)
    for y in (76, 90, 104):
        p.line(36, y, 92, y, S.shade("#9c6236", 0.3), sw=p.ow * 0.6)
    p.simple_fish(64, 50, 36, body="#3d8bff")


@drawing("auto_launch")
def d_auto_launch(p, s):
    p.fill("M14 78H98L84 100H26Z", "#ffffff", split=0.6)
    p.rrect(40, 56, 30, 22, 4, "#ffffff", split=0.7)
    p.rrect(46, 62, 8, 7, 2, "#bff0ff", split=None, sw=p.ow * 0.5)
    p.rrect(58, 62, 8, 7, 2, "#bff0ff", split=None, sw=p.ow * 0.5)
    p.arrow(70, 34, 118, 34, "#ffd23f", 14)
    p.stroke("M8 110C24 104 40 116 56 110S88 104 104 110", "#bff0ff", sw=p.ow * 1.2)


@drawing("auto_merge")
def d_auto_merge(p, s):
    p.arrow(14, 28, 50, 64, "#ffd23f", 14)
    p.arrow(114, 28, 78, 64, "#ffd23f", 14)
    p.star(64, 88, 30, "#ffffff", inner=0.5)
    p.text("A", 64, 90, 22, fill="#9d6fe0")


@drawing("bin")
def d_bin(p, s):
    p.rrect(24, 26, 80, 14, 6, "#c9d6e6", split=0.5)
    p.rrect(52, 14, 24, 14, 5, "#c9d6e6", split=0.5)
    p.fill("M30 40H98L90 116H38Z", "#e3ebf5", split=0.6)
    for x in (48, 64, 80):
        p.line(x, 52, x - (x - 64) * 0.1, 104, "#8fa1b8", sw=p.ow * 1.1)
    p.coin(98, 98, 20, "#ffc531")


@drawing("music")
def d_music(p, s):
    p.line(46, 94, 46, 26, OUT, sw=p.ow * 1.8)
    p.line(96, 84, 96, 16, OUT, sw=p.ow * 1.8)
    p.fill("M46 24L96 14V34L46 44Z", "#3d8bff", split=0.5)
    p.ellipse(34, 96, 16, 12, "#3d8bff", split=0.5, rot=-20)
    p.ellipse(84, 86, 16, 12, "#3d8bff", split=0.5, rot=-20)


@drawing("sound")
def d_sound(p, s):
    p.fill("M16 48H40L70 22V106L40 80H16Z", "#3d8bff", split=0.55)
    p.stroke("M84 44C94 54 94 74 84 84", OUT, sw=p.ow * 1.6)
    p.stroke("M98 30C116 48 116 80 98 98", OUT, sw=p.ow * 1.6)


@drawing("vibrate")
def d_vibrate(p, s):
    p.rrect(40, 14, 48, 100, 10, "#3b4760", split=0.5)
    p.rrect(46, 24, 36, 72, 4, "#bff0ff", split=None, sw=p.ow * 0.7)
    for sgn in (-1, 1):
        x = 64 + sgn * 38
        p.stroke("M%s 44L%s 54L%s 64L%s 74L%s 84" % (S.num(x), S.num(x + sgn * 8), S.num(x), S.num(x + sgn * 8), S.num(x)),
                 "#ff9a3d", sw=p.ow * 1.2)


@drawing("notify")
def d_notify(p, s):
    p.fill("M64 14C84 14 96 30 96 52V80L108 96H20L32 80V52C32 30 44 14 64 14Z", "#ffc531", split=0.6)
    p.circle(64, 104, 10, "#ffc531", split=None)
    p.circle(100, 24, 14, "#f25757", split=0.5)


@drawing("check")
def d_check(p, s):
    p.circle(64, 64, 54, "#66cf5b", split=0.6)
    p.stroke("M36 66L56 86L94 44", "#ffffff", sw=p.ow * 3)


@drawing("lock")
def d_lock(p, s):
    p.stroke("M40 60V44C40 22 88 22 88 44V60", OUT, sw=24)
    p.stroke("M40 60V44C40 22 88 22 88 44V60", "#c9d6e6", sw=12)
    p.rrect(24, 56, 80, 62, 12, "#ffc531", split=0.55)
    p.circle(64, 82, 8, OUT, split=None)
    p.line(64, 84, 64, 100, OUT, sw=p.ow * 1.6)


@drawing("plus")
def d_plus(p, s):
    plus(p, 64, 64, 54)


@drawing("timer")
def d_timer(p, s):
    p.rrect(52, 6, 24, 14, 5, "#c9d6e6", split=0.5)
    p.circle(64, 70, 50, "#ffffff", split=0.75)
    p.line(64, 70, 64, 38, OUT, sw=p.ow * 1.4)
    p.line(64, 70, 86, 80, "#f25757", sw=p.ow * 1.4)
    p.circle(64, 70, 5, OUT, split=None)


@drawing("info")
def d_info(p, s):
    p.circle(64, 64, 54, "#3d8bff", split=0.6)
    p.text("I", 64, 72, 44, max_width=14)
    p.circle(64, 32, 7, "#ffffff", split=None)


@drawing("language")
def d_language(p, s):
    # A globe: the sphere, its meridians and parallels, and a speech tail for "spoken".
    p.poly([(30, 100), (22, 124), (54, 108)], "#2f7de0", split=None)
    p.circle(64, 60, 52, "#45a4ff", split=0.6)
    p.stroke("M64 8 C36 28 36 92 64 112", colour="#ffffff", sw=p.ow * 0.9, opacity=0.9)
    p.stroke("M64 8 C92 28 92 92 64 112", colour="#ffffff", sw=p.ow * 0.9, opacity=0.9)
    p.line(64, 8, 64, 112, "#ffffff", sw=p.ow * 0.9, opacity=0.9)
    p.line(12, 60, 116, 60, "#ffffff", sw=p.ow * 0.9, opacity=0.9)
    p.stroke("M22 34 C48 42 80 42 106 34", colour="#ffffff", sw=p.ow * 0.8, opacity=0.8)
    p.stroke("M22 86 C48 78 80 78 106 86", colour="#ffffff", sw=p.ow * 0.8, opacity=0.8)
    p.glint(44, 34, 9, opacity=0.6)


@drawing("close")
def d_close(p, s):
    p.circle(64, 64, 54, "#f25757", split=0.6)
    p.text("X", 64, 64, 46)


@drawing("arrow_right")
def d_arrow_right(p, s):
    p.arrow(16, 64, 116, 64, "#ffc531", 34)


@drawing("arrow_left")
def d_arrow_left(p, s):
    p.arrow(112, 64, 12, 64, "#ffc531", 34)


@drawing("arrow_down")
def d_arrow_down(p, s):
    p.arrow(64, 8, 64, 120, "#ffc531", 40)


# -- pieces --------------------------------------------------------------------------------------------
def round_button(icon, colour, size, pal):
    svg, p = board_svg(size, pal)
    p.circle(64, 68, 58, S.shade(colour, 0.3), split=None)
    p.circle(64, 62, 58, colour, split=0.62)
    svg.circle(64, 62, 50, fill="none", stroke="#ffffff", sw=3, opacity=0.45)
    p.shine("M22 48C26 30 40 18 58 14", opacity=0.55)
    svg.open("translate(%s %s) scale(0.66)" % (S.num(64 - 64 * 0.66), S.num(62 - 64 * 0.66)))
    ow = p.ow
    p.ow = ow / 0.66
    draw_icon(p, icon, {"colour": colour})
    p.ow = ow
    svg.close()
    return svg


def small_icon(name, size, pal):
    svg, p = board_svg(size, pal, ow_px=2.4)
    draw_icon(p, name)
    return svg


def sliced(w, h, border, draw, pal):
    """A sprite for 9-slicing, drawn in pixels; border = (left, bottom, right, top)."""
    left, bottom, right, top = border
    # a border must leave a middle to stretch, or a stretched sprite shows a gap
    assert left + right < w and bottom + top < h, "9-slice border %s does not fit %s x %s" % (border, w, h)
    svg = S.Svg(w, h, border=border)
    p = Pen(svg, 3.0, pal)
    draw(p, w, h)
    return svg


def frame_piece(colour, inner, r=36, rim=16):
    def draw(p, w, h):
        p.rrect(3, 7, w - 6, h - 10, r, S.shade(colour, 0.35), split=None)
        p.rrect(3, 3, w - 6, h - 10, r, colour, split=0.7)
        p.rrect(3 + rim, 3 + rim, w - 6 - 2 * rim, h - 10 - 2 * rim, r - rim * 0.6, inner, split=0.85, sw=2.4)
        p.svg.path(S.rrect_d(9, 8, w - 18, h - 20, r - 4), fill="none", stroke="#ffffff", sw=2.2, opacity=0.35)
    return draw


def pill(colour, shine=True, r=None):
    def draw(p, w, h):
        rr = r if r is not None else (h - 8) / 2.0
        p.rrect(3, 7, w - 6, h - 10, rr, S.shade(colour, 0.35), split=None)
        p.rrect(3, 3, w - 6, h - 10, rr, colour, split=0.6)
        if shine:
            p.svg.path(S.rrect_d(3 + rr * 0.5, 8, w - 6 - rr, (h - 10) * 0.3, (h - 10) * 0.15), fill="#ffffff",
                       opacity=0.3)
    return draw


def card(colour, r=22):
    def draw(p, w, h):
        p.rrect(3, 3, w - 6, h - 6, r, colour, split=0.75)
        p.rrect(12, 12, w - 24, h - 24, r - 8, S.light(colour, 0.35), split=0.8, sw=2.2)
    return draw


def bar_bg():
    def draw(p, w, h):
        p.rrect(3, 3, w - 6, h - 6, (h - 6) / 2.0, "#3b4760", split=0.5)
        p.svg.path(S.rrect_d(8, 8, w - 16, h - 16, (h - 16) / 2.0), fill="#22304a", opacity=0.5)
    return draw


def bar_fill(colour):
    def draw(p, w, h):
        p.svg.path(S.rrect_d(2, 2, w - 4, h - 4, (h - 4) / 2.0), fill=p.svg.tone(colour, split=0.55))
        p.svg.path(S.rrect_d(2 + h * 0.3, 5, w - 4 - h * 0.6, (h - 4) * 0.28, (h - 4) * 0.14), fill="#ffffff", opacity=0.45)
    return draw


def berth(state, pal, size):
    """A berth slot on the dock, seen from above and a little in front."""
    w, h = size
    svg = S.Svg(w, h)
    p = Pen(svg, 3.0, pal)
    wood, wood_d = pal["plank"], pal["wood"]
    x0, y0, x1, y1 = 6, 8, w - 6, h - 10
    if state == "highlight":
        svg.path(S.rrect_d(2, 2, w - 4, h - 4, 26), fill=pal["yellow"], opacity=0.35)
        svg.path(S.rrect_d(6, 6, w - 12, h - 12, 22), fill="none", stroke="#fff6a0", sw=6, opacity=0.95)
        svg.path(S.rrect_d(6, 6, w - 12, h - 12, 22), fill="none", stroke=pal["gold"], sw=2.5)
        return svg
    # deck frame
    p.rrect(x0, y0 + 6, x1 - x0, y1 - y0, 18, S.shade(wood_d, 0.2), split=None)
    p.rrect(x0, y0, x1 - x0, y1 - y0, 18, wood, split=0.8)
    for i in range(1, 6):
        x = x0 + (x1 - x0) * i / 6.0
        svg.line(x, y0 + 3, x, y0 + 14, stroke=S.shade(wood, 0.25), sw=1.6)
        svg.line(x, y1 - 14, x, y1 - 3, stroke=S.shade(wood, 0.25), sw=1.6)
    # the water of the slot
    water = pal["sea_mid"] if state != "locked" else "#8fa1b8"
    p.rrect(x0 + 14, y0 + 16, x1 - x0 - 28, y1 - y0 - 32, 12, water, split=0.5, sw=2.6)
    for k in range(3):
        yy = y0 + 30 + k * 22
        svg.path("M%s %sq8 -5 16 0t16 0" % (S.num(x0 + 26 + (k % 2) * 30), S.num(yy)), stroke="#ffffff", sw=2.2,
                 opacity=0.55)
    # bollards at the corners
    for bx, by in ((x0 + 8, y0 + 8), (x1 - 8, y0 + 8), (x0 + 8, y1 - 8), (x1 - 8, y1 - 8)):
        p.circle(bx, by + 1.5, 6, "#3b4760", split=None)
        p.circle(bx, by - 0.5, 4.2, "#6b7a93", split=None, sw=1.4)
    cx, cy = w / 2.0, (y0 + y1) / 2.0
    if state == "locked":
        for yy in (cy - 20, cy, cy + 20):
            p.rrect(x0 + 10, yy - 8, x1 - x0 - 20, 16, 4, "#b7c2cf", split=0.5, sw=2.4)
        svg.open("translate(%s %s) scale(0.36)" % (S.num(cx - 23), S.num(cy - 28)))
        ow = p.ow
        p.ow = ow / 0.36
        UI_DRAW["lock"](p, {})
        p.ow = ow
        svg.close()
    elif state == "progress":
        # a barrier of yellow and dark stripes across the slot, and planks being laid
        p.rrect(x0 + 10, cy + 10, x1 - x0 - 20, 16, 4, pal["yellow"], split=0.5, sw=2.4)
        for i in range(5):
            xa = x0 + 18 + i * 24
            svg.path(S.poly_d([(xa, cy + 11.5), (xa + 10, cy + 11.5), (xa + 4, cy + 24.5), (xa - 6, cy + 24.5)]),
                     fill=OUT, opacity=0.85)
        for k, yy in enumerate((cy - 26, cy - 10)):
            p.rrect(x0 + 16 + k * 18, yy - 6, x1 - x0 - 50, 12, 3, pal["plank"], split=0.5, sw=2.2)
        svg.open("translate(%s %s) scale(0.3)" % (S.num(cx + 18), S.num(cy - 44)))
        ow = p.ow
        p.ow = ow / 0.3
        UI_DRAW["tools"](p, {})
        p.ow = ow
        svg.close()
    elif state == "ad":
        svg.path(S.rrect_d(x0 + 14, y0 + 16, x1 - x0 - 28, y1 - y0 - 32, 12), fill="none", stroke="#ffffff", sw=3,
                 extra='stroke-dasharray="10 8"')
        plus(p, cx, cy, 20)
    return svg


def build(out, inputs, tables):
    cfg, pal = inputs["ui"], inputs["palette"]
    sz = cfg["sizes"]
    for name, b in sorted(cfg["main_buttons"].items()):
        out.put_path("Sprites/UI/" + name, round_button(b["icon"], b["colour"], sz["main_button"], pal), "main-screen button")
    for name, b in sorted(cfg["bottom_buttons"].items()):
        out.put_path("Sprites/UI/" + name, round_button(b["icon"], b["colour"], sz["bottom_button"], pal), "bottom bar button")

    for icon in ("music", "sound", "vibrate", "notify", "check", "lock", "plus", "timer", "info", "close",
                 "arrow_left", "arrow_right", "language"):
        out.put_path("Sprites/UI/icon_" + icon, small_icon(icon, sz["icon"], pal), "small icon")
    out.put_path("Sprites/UI/dialog_close", small_icon("close", 88, pal), "close button")

    # berths
    for state in ("normal", "locked", "progress", "ad", "highlight"):
        out.put_path("Sprites/UI/berth_" + state, berth(state, pal, sz["berth"]), "berth " + state)
    out.put_path("Sprites/UI/berth_btn_buy", sliced(168, 64, (32, 28, 32, 28), pill(pal["green"]), pal), "berth buy button")
    out.put_path("Sprites/UI/berth_btn_speedup", sliced(168, 64, (32, 28, 32, 28), pill(pal["blue"]), pal), "berth speed-up")
    out.put_path("Sprites/UI/berth_timer_bg", sliced(140, 44, (22, 18, 22, 18), pill("#3b4760", shine=False), pal), "timer")
    out.put_path("Sprites/UI/berth_ad_mark", small_icon("ad", 44, pal), "ad mark")
    out.put_path("Sprites/UI/berth_guide_arrow", small_icon("arrow_down", 72, pal), "guide arrow")
    out.put_path("Sprites/UI/buy_arrow", small_icon("arrow_down", 88, pal), "buy button arrow")

    # frames and panels (9-sliced)
    out.put_path("Sprites/UI/dialog_frame", sliced(240, 240, (72, 72, 72, 72), frame_piece(pal["blue"], "#fff6df", r=44, rim=18),
                                           pal), "dialog frame")
    out.put_path("Sprites/UI/dialog_header", header(pal), "dialog title ribbon")
    out.put_path("Sprites/UI/panel_inner", sliced(160, 160, (40, 40, 40, 40), card("#d8ecff", r=26), pal), "inner panel")
    out.put_path("Sprites/UI/panel_dark", sliced(160, 160, (40, 40, 40, 40), dark_panel(), pal), "dark panel")
    out.put_path("Sprites/UI/list_item_bg", sliced(200, 160, (48, 48, 48, 48), card("#ffffff", r=26), pal), "list cell")
    for name in cfg["cards"]:
        out.put_path("Sprites/UI/card_bg_" + name, sliced(200, 200, (48, 48, 48, 48), card(pal["cards"][name], r=26), pal),
                     "card " + name)
    for name, c in sorted(cfg["buttons"].items()):
        out.put_path("Sprites/UI/btn_" + name, sliced(240, 112, (52, 52, 52, 52), pill(c, r=34), pal), "button " + name)
    out.put_path("Sprites/UI/tab_on", sliced(200, 96, (44, 20, 44, 44), tab(pal["yellow"]), pal), "tab on")
    out.put_path("Sprites/UI/tab_off", sliced(200, 96, (44, 20, 44, 44), tab("#b7c2cf"), pal), "tab off")
    out.put_path("Sprites/UI/toast_bg", sliced(320, 96, (48, 44, 48, 44), pill("#2d3a5c", shine=False), pal), "toast")
    out.put_path("Sprites/UI/talk_bubble", sliced(320, 220, (64, 80, 64, 64), bubble(), pal), "talk bubble")
    out.put_path("Sprites/UI/hud_counter_bg", sliced(260, 76, (38, 34, 38, 34), pill("#2d3a5c", shine=False), pal), "counter")
    out.put_path("Sprites/UI/hud_plus", small_icon("plus", 56, pal), "counter plus")
    out.put_path("Sprites/UI/hud_level_bg", level_star(pal), "player level widget")
    out.put_path("Sprites/UI/bottom_bar_bg", sliced(240, 220, (90, 20, 90, 90), bottom_bar(pal), pal), "bottom bar")
    out.put_path("Sprites/UI/btn_buy", sliced(320, 168, (76, 76, 76, 76), pill(pal["green"], r=48), pal), "buy button")
    out.put_path("Sprites/UI/btn_buy_ruby", sliced(240, 168, (76, 76, 76, 76), pill(pal["purple"], r=48), pal), "ruby buy")
    for i, c in enumerate(cfg["tech_bg"], 1):
        out.put_path("Sprites/UI/tech_bg_%d" % i, sliced(240, 200, (56, 56, 56, 56), card(c, r=28), pal), "tech card")
    for i, c in enumerate(cfg["achieve_bg"], 1):
        out.put_path("Sprites/UI/achieve_bg_%d" % i, sliced(240, 200, (56, 56, 56, 56), card(c, r=28), pal),
                     "achievement card")
    for i, c in enumerate(cfg["bait_bg"], 1):
        out.put_path("Sprites/UI/bait_bg_%d" % i, sliced(160, 160, (44, 44, 44, 44), card(c, r=26), pal), "bait card")

    # bars, toggles, badges
    out.put_path("Sprites/UI/progress_bg", sliced(240, 44, (22, 18, 22, 18), bar_bg(), pal), "bar background")
    for name, c in sorted(cfg["bars"].items()):
        out.put_path("Sprites/UI/progress_fill_" + name, sliced(240, 36, (18, 14, 18, 14), bar_fill(c), pal), "bar " + name)
    out.put_path("Sprites/UI/slider_knob", knob(pal), "slider knob")
    out.put_path("Sprites/UI/toggle_on", toggle(True, pal), "toggle on")
    out.put_path("Sprites/UI/toggle_off", toggle(False, pal), "toggle off")
    out.put_path("Sprites/UI/badge_red_dot", red_dot(pal), "red dot")
    out.put_path("Sprites/UI/badge_new", new_mark(pal), "new mark")
    out.put_path("Sprites/UI/badge_count", sliced(64, 48, (24, 20, 24, 20), pill(pal["red"], shine=True), pal), "count badge")

    # ship, box and ground markers
    out.put_path("Sprites/UI/ship_level_badge", level_badge(pal), "ship level badge")
    out.put_path("Sprites/UI/ship_at_sea_marker", at_sea_marker(pal), "at-sea marker")
    out.put_path("Sprites/UI/ship_bait_marker", bait_marker(pal), "bait marker")
    out.put_path("Sprites/UI/ship_shadow", shadow(160, 36), "ship shadow")
    out.put_path("Sprites/UI/drop_shadow", shadow(72, 24), "drop shadow")
    out.put_path("Sprites/UI/farm_paw", paw(pal), "paw cursor")
    out.put_path("Sprites/UI/run_slot_active", run_slot(True, pal), "run slot taken")
    out.put_path("Sprites/UI/run_slot_inactive", run_slot(False, pal), "run slot free")
    out.put_path("Sprites/UI/box_shine", box_shine(), "box shine")
    out.put_path("Sprites/UI/box_light_mask", light_mask(), "box shine mask")
    out.put_path("Sprites/UI/box_timer_bg", sliced(96, 44, (22, 18, 22, 18), pill(pal["red"], shine=False), pal), "x4 timer")
    out.put_path("Sprites/UI/guide_hand", guide_hand(pal), "tutorial hand")
    out.put_path("Sprites/UI/guide_ring", guide_ring(pal), "tutorial ring")


def header(pal):
    def draw(p, w, h):
        c = pal["red"]
        for sgn in (-1, 1):
            x = 0 if sgn < 0 else w
            tail = [(x - sgn * 2, h * 0.3), (x - sgn * 58, h * 0.22), (x - sgn * 58, h * 0.92), (x - sgn * 2, h * 0.84),
                    (x - sgn * 18, h * 0.58)]
            p.poly(tail, S.shade(c, 0.2), split=0.6, sw=3)
        p.rrect(30, 6, w - 60, h - 22, 16, c, split=0.6, sw=3)
        p.svg.path(S.rrect_d(40, 12, w - 80, (h - 22) * 0.3, 8), fill="#ffffff", opacity=0.3)
    return sliced(360, 104, (72, 0, 72, 0), draw, pal)


def dark_panel():
    def draw(p, w, h):
        p.svg.path(S.rrect_d(3, 3, w - 6, h - 6, 28), fill="#22304a", opacity=0.55)
        p.svg.path(S.rrect_d(3, 3, w - 6, h - 6, 28), fill="none", stroke="#ffffff", sw=2, opacity=0.25)
    return draw


def tab(colour):
    def draw(p, w, h):
        p.fill("M3 %sV28C3 14 14 3 28 3H%sC%s 3 %s 14 %s 28V%sZ" % (S.num(h), S.num(w - 28), S.num(w - 14), S.num(w - 3),
                                                                     S.num(w - 3), S.num(h)), colour, split=0.65)
    return draw


def bubble():
    def draw(p, w, h):
        d = ("M28 4H%s" % S.num(w - 28) + "A24 24 0 0 1 %s 28V%s" % (S.num(w - 4), S.num(h - 64)) +
             "A24 24 0 0 1 %s %sH58L30 %sL38 %sH28A24 24 0 0 1 4 %sV28A24 24 0 0 1 28 4Z" % (
                 S.num(w - 28), S.num(h - 40), S.num(h - 4), S.num(h - 40), S.num(h - 64)))
        p.fill(d, "#ffffff", split=0.8)
    return draw


def bottom_bar(pal):
    def draw(p, w, h):
        p.svg.path(S.rrect_d(0, 0, w, h + 40, 48), fill=p.svg.tone("#3d6fd8", split=0.3), stroke=OUT, sw=3)
        p.svg.path(S.rrect_d(10, 10, w - 20, 24, 12), fill="#ffffff", opacity=0.25)
        for x in range(30, w, 60):
            p.svg.circle(x, h - 24, 4, fill="#22304a", opacity=0.35)
    return draw


def level_star(pal):
    svg = S.Svg(128, 128)
    p = Pen(svg, 3.0, pal)
    p.star(64, 66, 60, pal["yellow"], inner=0.62, split=0.6)
    p.circle(64, 68, 32, pal["blue"], split=0.55)
    svg.circle(64, 68, 26, fill="none", stroke="#ffffff", sw=2, opacity=0.5)
    return svg


def knob(pal):
    svg = S.Svg(56, 56)
    p = Pen(svg, 3.0, pal)
    p.circle(28, 30, 24, S.shade("#ffffff", 0.35), split=None)
    p.circle(28, 27, 24, "#ffffff", split=0.6)
    p.circle(28, 27, 10, pal["yellow"], split=0.5, sw=2)
    return svg


def toggle(on, pal):
    svg = S.Svg(128, 68)
    p = Pen(svg, 3.0, pal)
    c = pal["green"] if on else "#b7c2cf"
    p.rrect(3, 6, 122, 58, 29, c, split=0.45)
    svg.path(S.rrect_d(14, 12, 100, 14, 7), fill="#ffffff", opacity=0.25)
    kx = 94 if on else 34
    p.circle(kx, 37, 24, S.shade("#ffffff", 0.3), split=None)
    p.circle(kx, 34, 24, "#ffffff", split=0.65)
    if on:
        p.stroke("M24 36L32 44L46 28", "#ffffff", sw=6)
    else:
        p.line(86, 28, 102, 44, "#ffffff", sw=6)
        p.line(102, 28, 86, 44, "#ffffff", sw=6)
    return svg


def red_dot(pal):
    svg = S.Svg(36, 36)
    p = Pen(svg, 2.6, pal)
    p.circle(18, 18, 14, pal["red"], split=0.55)
    svg.circle(14, 13, 4, fill="#ffffff", opacity=0.6)
    return svg


def new_mark(pal):
    svg = S.Svg(88, 48)
    p = Pen(svg, 2.6, pal)
    p.rrect(3, 4, 82, 40, 14, pal["red"], split=0.55)
    p.text("NEW", 44, 24, 20, max_width=68)
    return svg


def level_badge(pal):
    svg = S.Svg(48, 48)
    p = Pen(svg, 2.8, pal)
    p.circle(24, 24, 20, pal["navy"], split=0.55)
    svg.circle(24, 24, 16, fill="none", stroke=pal["yellow"], sw=2)
    return svg


def at_sea_marker(pal):
    svg = S.Svg(72, 72)
    p = Pen(svg, 2.8, pal)
    p.circle(36, 36, 30, pal["teal"], split=0.6)
    # a curved arrow home: the ship is out at sea and can be called back
    p.stroke("M48 26C42 18 26 18 22 30C18 42 28 52 40 50", "#ffffff", sw=6.5)
    p.poly([(44, 14), (56, 28), (40, 32)], "#ffffff", split=None, sw=2)
    return svg


def bait_marker(pal):
    svg = S.Svg(64, 76)
    p = Pen(svg, 2.8, pal)
    p.fill("M32 72L22 56C10 52 4 42 4 32C4 16 16 4 32 4C48 4 60 16 60 32C60 42 54 52 42 56Z", "#ffffff", split=0.8)
    return svg


def shadow(w, h):
    svg = S.Svg(w, h)
    svg.ellipse(w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2, fill="#0b2a4a", opacity=0.28)
    svg.ellipse(w / 2.0, h / 2.0, w / 2.0 - 10, h / 2.0 - 5, fill="#0b2a4a", opacity=0.2)
    return svg


def paw(pal):
    svg = S.Svg(96, 96)
    p = Pen(svg, 3.0, pal)
    p.fill("M48 86C30 86 22 76 24 64C26 54 38 48 48 48C58 48 70 54 72 64C74 76 66 86 48 86Z", "#ffffff", split=0.7)
    p.ellipse(48, 68, 11, 9, "#ff9fb4", split=None, sw=2)
    for x, y, r in ((22, 40, 9), (38, 26, 9.5), (58, 26, 9.5), (74, 40, 9)):
        p.ellipse(x, y, r, r * 1.15, "#ffffff", split=0.7)
        p.ellipse(x, y + 1, r * 0.5, r * 0.55, "#ff9fb4", split=None, sw=1.6)
    return svg


def run_slot(on, pal):
    svg = S.Svg(44, 44)
    p = Pen(svg, 2.6, pal)
    c = pal["green"] if on else "#b7c2cf"
    p.circle(22, 22, 17, c, split=0.55)
    if on:
        p.poly([(12, 26), (32, 26), (28, 32), (16, 32)], "#ffffff", split=None, sw=1.6)
        p.line(22, 26, 22, 11, OUT, sw=1.8)
        p.poly([(23, 11), (31, 22), (23, 22)], "#ffffff", split=None, sw=1.6)
    else:
        svg.circle(22, 22, 6, fill="#ffffff", opacity=0.7)
    return svg


def box_shine():
    svg = S.Svg(56, 180)
    svg.path(S.poly_d([(20, 0), (46, 0), (36, 180), (10, 180)]), fill="#ffffff", opacity=0.5)
    svg.path(S.poly_d([(28, 0), (38, 0), (28, 180), (18, 180)]), fill="#ffffff", opacity=0.6)
    return svg


def light_mask():
    svg = S.Svg(160, 160)
    svg.path(S.rrect_d(0, 0, 160, 160, 30), fill="#ffffff")
    return svg


def guide_hand(pal):
    svg = S.Svg(120, 132)
    p = Pen(svg, 3.2, pal)
    skin = pal["skin"][0]
    p.fill("M44 8C52 8 56 14 56 22V58C58 52 70 52 72 60C76 54 88 56 88 66C92 60 104 64 104 74V96C104 116 90 128 70 128H"
           "60C44 128 34 120 28 106L14 78C10 70 18 62 26 68L32 76V22C32 14 36 8 44 8Z", skin, split=0.65, angle=0)
    p.rrect(30, 110, 76, 20, 8, pal["blue"], split=0.5)
    return svg


def guide_ring(pal):
    svg = S.Svg(128, 128)
    svg.circle(64, 64, 56, fill="none", stroke="#ffffff", sw=8, opacity=0.9)
    svg.circle(64, 64, 56, fill="none", stroke=pal["yellow"], sw=4)
    svg.circle(64, 64, 44, fill=pal["yellow"], opacity=0.2)
    return svg
