"""Portraits: the harbour's customers and the characters who talk to the player, built from parts
listed in people.json (head, hair, hat, beard, clothes, extras) on a 128 x 128 board."""

import svg as S
from pen import Pen, OUT

BOARD = 128


def portrait(look, size, pal):
    svg = S.Svg(size, size, vb=(0, 0, BOARD, BOARD))
    p = Pen(svg, 3.0 * BOARD / size * 1.15, pal)
    if look.get("cat"):
        cat(p, look)
    else:
        person(p, look, pal)
    return svg


def person(p, s, pal):
    skin = pal["skin"][s.get("skin", 1)]
    hair = s.get("hair_colour", "#4a3020")
    kid = s.get("kid", False)
    extra = set(s.get("extra", []))
    hx, hy = 64, 60 if not kid else 64
    rx, ry = (30, 32) if not kid else (31, 30)
    cloth, cloth2 = s.get("cloth", "#3d8bff"), s.get("cloth2", "#ffffff")

    # long hair behind the head
    if s["hair"] == "long":
        p.fill("M30 60C26 30 44 22 64 22C84 22 102 30 98 60L104 108H24Z", hair, split=0.6)
    if s["hair"] == "bun":
        p.circle(64, 22, 14, hair, split=0.6)
    # shoulders and clothes
    body = "M10 128C10 104 30 92 64 92C98 92 118 104 118 128Z"
    kind = s.get("clothes", "jacket")
    p.fill(body, cloth, split=0.6)
    if kind in ("jacket", "coat", "raincoat"):
        p.fill("M48 94L64 124L80 94C74 92 54 92 48 94Z", "#ffffff" if kind != "raincoat" else S.shade(cloth, 0.1),
               split=0.7)
        if kind == "jacket":
            for y in (108, 120):
                p.circle(54, y, 3, cloth2, split=None, sw=p.ow * 0.6)
                p.circle(74, y, 3, cloth2, split=None, sw=p.ow * 0.6)
        if kind == "coat":
            p.line(64, 106, 64, 128, S.shade(cloth, 0.25), sw=p.ow * 0.7)
            p.circle(64, 112, 2.6, cloth2, split=None, sw=p.ow * 0.5)
    elif kind == "sweater":
        for y in (104, 116):
            p.svg.path("M%s %sC40 %s 88 %s %s %s" % (S.num(14 if y > 110 else 20), S.num(y + 8), S.num(y - 4),
                                                     S.num(y - 4), S.num(114 if y > 110 else 108), S.num(y + 8)),
                       stroke=cloth2, sw=p.ow * 1.4)
        p.svg.path(body, fill="none", stroke=OUT, sw=p.ow)
    elif kind == "apron":
        p.fill("M42 100H86V128H42Z", cloth2, split=0.7)
        p.line(42, 100, 50, 92, OUT, sw=p.ow * 0.8)
        p.line(86, 100, 78, 92, OUT, sw=p.ow * 0.8)
    elif kind == "vest":
        p.fill("M40 96L64 128L88 96C80 93 48 93 40 96Z", cloth2, split=0.7)
        p.fill("M40 96L56 128H24C24 112 30 100 40 96Z", S.shade(cloth, 0.05), split=0.6)
        p.fill("M88 96L72 128H104C104 112 98 100 88 96Z", S.shade(cloth, 0.05), split=0.6)
    if "scarf" in extra:
        p.fill("M44 92C54 100 74 100 84 92L86 100C74 108 54 108 42 100Z", cloth2, split=0.55)
        p.poly([(70, 100), (82, 100), (80, 118), (70, 114)], cloth2, split=0.5)
    if "epaulettes" in extra:
        for x in (26, 102):
            p.ellipse(x, 100, 14, 6, cloth2, split=0.5)
    if "medal" in extra:
        p.poly([(36, 104), (44, 104), (42, 112), (38, 112)], "#f25757", split=None, sw=p.ow * 0.6)
        p.star(40, 116, 6, cloth2, inner=0.45, split=None)
    if "bowtie" in extra:
        p.poly([(64, 96), (52, 90), (52, 102)], "#f25757", split=0.5)
        p.poly([(64, 96), (76, 90), (76, 102)], "#f25757", split=0.5)
        p.circle(64, 96, 3.5, S.shade("#f25757", 0.2), split=None, sw=p.ow * 0.6)
    # neck, ears, head
    p.rrect(54, 82, 20, 14, 6, S.shade(skin, 0.12), split=None)
    for sgn in (-1, 1):
        p.ellipse(hx + sgn * rx, hy + 4, 6, 8, skin, split=0.6)
    p.ellipse(hx, hy, rx, ry, skin, split=0.72)
    if "earring" in extra:
        p.circle(hx - rx, hy + 14, 3, "#ffc531", split=None, sw=p.ow * 0.6)
    # hair on the head
    h = s["hair"]
    if h in ("short", "bun", "long"):
        p.fill("M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
            S.num(hx - rx - 1), S.num(hy + 2), S.num(hx - rx - 2), S.num(hy - ry - 6), S.num(hx + rx + 2),
            S.num(hy - ry - 6), S.num(hx + rx + 1), S.num(hy + 2), S.num(hx + rx - 6), S.num(hy - 12), S.num(hx + 6),
            S.num(hy - 20), S.num(hx - 6), S.num(hy - 18), S.num(hx - 14), S.num(hy - 16), S.num(hx - rx + 4),
            S.num(hy - 10), S.num(hx - rx - 1), S.num(hy + 2)), hair, split=0.6)
    elif h == "curly":
        for i in range(7):
            x = hx - rx + 4 + i * (2 * rx - 8) / 6.0
            p.circle(x, hy - ry + 8 + (i % 2) * 3, 9, hair, split=0.6, sw=p.ow * 0.8)
    elif h == "bald":
        for sgn in (-1, 1):
            p.ellipse(hx + sgn * (rx - 4), hy - 4, 6, 12, hair, split=0.6)
        p.glint(hx - 8, hy - ry + 8, 6, opacity=0.6)
    elif h == "tuft":
        for sgn in (-1, 1):
            p.poly([(hx + sgn * (rx - 2), hy + 4), (hx + sgn * (rx + 8), hy - 10), (hx + sgn * (rx + 2), hy - 12),
                    (hx + sgn * (rx + 6), hy - 22), (hx + sgn * (rx - 8), hy - 16)], hair, split=0.6, smooth=True)
    # face
    ey = hy + 2
    er = 4.2 if not kid else 5.2
    for sgn in (-1, 1):
        ex = hx + sgn * 12
        p.svg.ellipse(ex, ey, er * 0.82, er, fill=OUT)
        p.svg.circle(ex - 1.2, ey - 1.6, er * 0.34, fill="#ffffff")
        if "lashes" in extra:
            p.stroke("M%s %sl%s -3" % (S.num(ex + sgn * er * 0.6), S.num(ey - er * 0.7), S.num(sgn * 3.5)), OUT,
                     sw=p.ow * 0.7)
        brow = s.get("beard_colour", hair) if s["hair"] in ("bald",) else hair
        p.stroke("M%s %sQ%s %s %s %s" % (S.num(ex - 5), S.num(ey - 9), S.num(ex), S.num(ey - 12), S.num(ex + 5),
                                        S.num(ey - 9)), brow if brow != "#ffffff" else "#c9d2dc", sw=p.ow * 1.1)
        p.svg.circle(ex + sgn * 5, ey + 9, 4.5, fill="#ff8fa0", opacity=0.45)
    if "freckles" in extra:
        for dx, dy in ((-16, 10), (-12, 12), (-19, 13), (16, 10), (12, 12), (19, 13)):
            p.svg.circle(hx + dx, ey + dy, 1.1, fill="#b06a3c")
    if "glasses" in extra:
        for sgn in (-1, 1):
            p.svg.circle(hx + sgn * 12, ey, 8, fill="#dff6ff", stroke=OUT, sw=p.ow * 0.8, opacity=0.9)
            p.svg.ellipse(hx + sgn * 12, ey, er * 0.8, er, fill=OUT)
        p.line(hx - 4, ey, hx + 4, ey, OUT, sw=p.ow * 0.8)
    if "monocle" in extra:
        p.svg.circle(hx + 12, ey, 8, fill="none", stroke="#ffc531", sw=p.ow * 0.9)
        p.stroke("M%s %sQ%s %s %s %s" % (S.num(hx + 20), S.num(ey + 2), S.num(hx + 26), S.num(ey + 20), S.num(hx + 22),
                                        S.num(ey + 34)), "#ffc531", sw=p.ow * 0.5)
    p.stroke("M%s %sQ%s %s %s %s" % (S.num(hx - 2), S.num(ey + 6), S.num(hx + 2), S.num(ey + 12), S.num(hx - 3),
                                    S.num(ey + 13)), S.shade(skin, 0.3), sw=p.ow * 0.8)
    # beard and mouth
    b = s.get("beard", "none")
    bc = s.get("beard_colour", hair)
    if b == "full":
        p.fill("M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
            S.num(hx - rx + 2), S.num(hy + 4), S.num(hx - rx + 2), S.num(hy + 34), S.num(hx - 10), S.num(hy + 40),
            S.num(hx), S.num(hy + 40), S.num(hx + 10), S.num(hy + 40), S.num(hx + rx - 2), S.num(hy + 34),
            S.num(hx + rx - 2), S.num(hy + 4), S.num(hx + 14), S.num(hy + 22), S.num(hx - 14), S.num(hy + 22),
            S.num(hx - rx + 2), S.num(hy + 4)), bc, split=0.6)
    elif b == "chops":
        for sgn in (-1, 1):
            p.fill("M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
                S.num(hx + sgn * (rx - 1)), S.num(hy - 4), S.num(hx + sgn * (rx + 2)), S.num(hy + 26),
                S.num(hx + sgn * 14), S.num(hy + 30), S.num(hx + sgn * 8), S.num(hy + 20), S.num(hx + sgn * 16),
                S.num(hy + 16), S.num(hx + sgn * (rx - 8)), S.num(hy + 8), S.num(hx + sgn * (rx - 1)), S.num(hy - 4)),
                bc, split=0.6)
    if b == "goatee":
        p.fill("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (S.num(hx - 7), S.num(hy + 24), S.num(hx), S.num(hy + 40),
                                                  S.num(hx + 7), S.num(hy + 24), S.num(hx), S.num(hy + 28), S.num(hx - 7),
                                                  S.num(hy + 24)), bc, split=0.6)
    if b == "stubble":
        p.svg.path("M%s %sC%s %s %s %s %s %s" % (S.num(hx - 22), S.num(hy + 14), S.num(hx - 16), S.num(hy + 32),
                                                S.num(hx + 16), S.num(hy + 32), S.num(hx + 22), S.num(hy + 14)),
                   fill=S.shade(skin, 0.35), opacity=0.35)
    # the smile (drawn over a full beard too, the beard frames it)
    p.fill("M%s %sQ%s %s %s %sZ" % (S.num(hx - 8), S.num(ey + 16), S.num(hx), S.num(ey + 25), S.num(hx + 8), S.num(ey + 16)),
           "#b8434f", split=None, sw=p.ow * 0.8)
    if b in ("moustache", "full", "chops"):
        for sgn in (-1, 1):
            p.fill("M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
                S.num(hx), S.num(ey + 13), S.num(hx + sgn * 6), S.num(ey + 9), S.num(hx + sgn * 16), S.num(ey + 10),
                S.num(hx + sgn * 18), S.num(ey + 17), S.num(hx + sgn * 12), S.num(ey + 15), S.num(hx + sgn * 6),
                S.num(ey + 17), S.num(hx), S.num(ey + 13)), bc, split=0.6, sw=p.ow * 0.8)
    if "pipe" in extra:
        p.stroke("M%s %sQ%s %s %s %s" % (S.num(hx + 6), S.num(ey + 19), S.num(hx + 16), S.num(ey + 26), S.num(hx + 22),
                                        S.num(ey + 22)), OUT, sw=p.ow * 1.6)
        p.rrect(hx + 18, ey + 12, 10, 12, 3, "#9c6236", split=0.5, sw=p.ow * 0.8)
        p.svg.circle(hx + 28, ey + 4, 3.5, fill="#ffffff", opacity=0.7)
        p.svg.circle(hx + 32, ey - 3, 2.5, fill="#ffffff", opacity=0.5)
    hat(p, s, hx, hy, rx, ry)


def hat(p, s, hx, hy, rx, ry):
    kind = s.get("hat", "none")
    c = s.get("hat_colour", "#2d4b8e")
    top = hy - ry
    if kind == "captain":
        p.fill("M%s %sC%s %s %s %s %s %sL%s %sC%s %s %s %s %s %sZ" % (
            S.num(hx - rx - 8), S.num(top + 6), S.num(hx - rx - 4), S.num(top - 20), S.num(hx + rx + 4), S.num(top - 20),
            S.num(hx + rx + 8), S.num(top + 6), S.num(hx + rx), S.num(top + 12), S.num(hx + 10), S.num(top + 8),
            S.num(hx - 10), S.num(top + 8), S.num(hx - rx), S.num(top + 12)), c, split=0.6)
        p.rrect(hx - rx + 2, top + 6, 2 * rx - 4, 9, 3, "#22304a" if c == "#ffffff" else S.shade(c, 0.3), split=None)
        p.fill("M%s %sQ%s %s %s %sL%s %sQ%s %s %s %sZ" % (S.num(hx - rx + 4), S.num(top + 14), S.num(hx), S.num(top + 24),
                                                        S.num(hx + rx - 4), S.num(top + 14), S.num(hx + rx - 6),
                                                        S.num(top + 12), S.num(hx), S.num(top + 18), S.num(hx - rx + 6),
                                                        S.num(top + 12)), "#22304a", split=None, sw=p.ow * 0.7)
        p.circle(hx, top + 2, 5, "#ffc531", split=0.5, sw=p.ow * 0.7)
    elif kind == "souwester":
        p.fill("M%s %sC%s %s %s %s %s %sZ" % (S.num(hx - rx - 4), S.num(top + 14), S.num(hx - rx), S.num(top - 20),
                                              S.num(hx + rx), S.num(top - 20), S.num(hx + rx + 4), S.num(top + 14)), c,
               split=0.6)
        p.fill("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            S.num(hx - rx - 14), S.num(top + 20), S.num(hx - rx - 10), S.num(top + 8), S.num(hx), S.num(top + 9),
            S.num(hx + rx + 10), S.num(top + 8), S.num(hx + rx + 16), S.num(top + 24), S.num(hx), S.num(top + 16),
            S.num(hx - rx - 14), S.num(top + 20)), S.shade(c, 0.08), split=0.5)
    elif kind in ("chef", "chef_tall"):
        tall = kind == "chef_tall"
        p.rrect(hx - rx + 4, top - 4, 2 * rx - 8, 16, 4, c, split=0.6)
        for dx, dy, r in ((-16, -14, 13), (0, -20 - tall * 10, 15), (16, -14, 13)):
            p.circle(hx + dx, top + dy, r, c, split=0.7)
        p.svg.path("M%s %sH%s" % (S.num(hx - rx + 6), S.num(top + 2), S.num(hx + rx - 6)), stroke="#e3ebf5", sw=p.ow)
    elif kind == "beanie":
        p.fill("M%s %sC%s %s %s %s %s %sZ" % (S.num(hx - rx - 2), S.num(top + 14), S.num(hx - rx), S.num(top - 18),
                                              S.num(hx + rx), S.num(top - 18), S.num(hx + rx + 2), S.num(top + 14)), c,
               split=0.6)
        p.rrect(hx - rx - 3, top + 6, 2 * rx + 6, 12, 5, S.shade(c, 0.12), split=None)
        p.circle(hx, top - 13, 7, "#f25757", split=0.5)
    elif kind == "cap":
        p.fill("M%s %sC%s %s %s %s %s %sZ" % (S.num(hx - rx - 1), S.num(top + 12), S.num(hx - rx), S.num(top - 14),
                                              S.num(hx + rx), S.num(top - 14), S.num(hx + rx + 1), S.num(top + 12)), c,
               split=0.6)
        p.fill("M%s %sQ%s %s %s %sL%s %sZ" % (S.num(hx - 6), S.num(top + 12), S.num(hx + rx + 22), S.num(top + 6),
                                              S.num(hx + rx + 20), S.num(top + 16), S.num(hx - 4), S.num(top + 16)),
               S.shade(c, 0.15), split=None)
        p.circle(hx - 2, top - 6, 4, "#ffffff", split=None, sw=p.ow * 0.6)
    elif kind == "bicorne":
        p.fill("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            S.num(hx - rx - 18), S.num(top + 12), S.num(hx - 10), S.num(top - 36), S.num(hx), S.num(top - 22),
            S.num(hx + 10), S.num(top - 36), S.num(hx + rx + 18), S.num(top + 12), S.num(hx), S.num(top + 4),
            S.num(hx - rx - 18), S.num(top + 12)), c, split=0.6)
        p.svg.path("M%s %sQ%s %s %s %s" % (S.num(hx - rx - 14), S.num(top + 9), S.num(hx), S.num(top), S.num(hx + rx + 14),
                                          S.num(top + 9)), stroke="#ffc531", sw=p.ow * 0.9)
        p.circle(hx, top - 8, 5, "#ffc531", split=0.5, sw=p.ow * 0.7)
    elif kind == "top":
        p.ellipse(hx, top + 8, rx + 12, 6, c, split=None)
        p.rrect(hx - rx + 6, top - 34, 2 * rx - 12, 42, 4, c, split=0.6)
        p.rrect(hx - rx + 6, top - 4, 2 * rx - 12, 7, 2, "#f25757", split=None, sw=p.ow * 0.7)
    elif kind == "fez":
        p.poly([(hx - 18, top + 8), (hx - 14, top - 18), (hx + 14, top - 18), (hx + 18, top + 8)], c, split=0.6)
        p.stroke("M%s %sQ%s %s %s %s" % (S.num(hx), S.num(top - 18), S.num(hx + 16), S.num(top - 16), S.num(hx + 18),
                                        S.num(top + 2)), "#ffc531", sw=p.ow * 0.8)
    elif kind == "kerchief":
        p.fill("M%s %sC%s %s %s %s %s %sQ%s %s %s %sZ" % (
            S.num(hx - rx - 3), S.num(top + 18), S.num(hx - rx), S.num(top - 14), S.num(hx + rx), S.num(top - 14),
            S.num(hx + rx + 3), S.num(top + 18), S.num(hx), S.num(top + 6), S.num(hx - rx - 3), S.num(top + 18)), c,
            split=0.6)
        for x, y in ((hx - 12, top - 2), (hx + 8, top - 6), (hx + 18, top + 6), (hx - 20, top + 8)):
            p.svg.circle(x, y, 2.4, fill="#ffffff", opacity=0.9)
    elif kind == "baker":
        p.fill("M%s %sC%s %s %s %s %s %sZ" % (S.num(hx - rx - 6), S.num(top + 10), S.num(hx - rx - 10), S.num(top - 16),
                                              S.num(hx + rx + 10), S.num(top - 16), S.num(hx + rx + 6), S.num(top + 10)),
               c, split=0.7)
        p.rrect(hx - rx, top + 4, 2 * rx, 9, 4, "#e3ebf5", split=None)


def cat(p, s):
    fur, fur2 = s["fur"], s["fur2"]
    # body
    p.fill("M20 128C20 100 38 88 64 88C90 88 108 100 108 128Z", fur2, split=0.6)
    p.fill("M40 96C48 94 80 94 88 96L84 104C74 100 54 100 44 104Z", s["collar"], split=None)
    p.circle(64, 106, 6, "#ffc531", split=0.5)
    # ears
    for sgn in (-1, 1):
        p.poly([(64 + sgn * 14, 34), (64 + sgn * 38, 14), (64 + sgn * 36, 50)], fur, split=0.6)
        p.poly([(64 + sgn * 20, 34), (64 + sgn * 34, 22), (64 + sgn * 33, 44)], "#ffb3c6", split=None, sw=p.ow * 0.5)
    p.ellipse(64, 62, 38, 32, fur, split=0.75)
    for sgn in (-1, 1):
        ex = 64 + sgn * 15
        p.ellipse(ex, 58, 7, 9, s["eyes"], split=0.5)
        p.svg.ellipse(ex, 59, 2.6, 7, fill=OUT)
        p.svg.circle(ex - 2, 55, 2, fill="#ffffff")
        for dy in (-3, 3):
            p.line(64 + sgn * 22, 74 + dy, 64 + sgn * 44, 70 + dy * 2.4, OUT, sw=p.ow * 0.55)
    p.poly([(59, 68), (69, 68), (64, 74)], "#ff8fa8", split=None, sw=p.ow * 0.6)
    p.stroke("M64 74Q60 80 55 78M64 74Q68 80 73 78", OUT, sw=p.ow * 0.7)
    p.svg.circle(44, 72, 5, fill="#ff8fa0", opacity=0.4)
    p.svg.circle(84, 72, 5, fill="#ff8fa0", opacity=0.4)


def build(out, inputs, tables):
    cfg, pal = inputs["people"], inputs["palette"]
    for row in tables["CfgGameData"]["_C_ConsumerItems"]:
        look = cfg["consumers"].get(row["_Name"])
        if not look:
            raise SystemExit("no portrait for customer %r: add it to people.json" % row["_Name"])
        out.put_path(row["_Icon"], portrait(look, cfg["sizes"]["consumer"], pal), "customer " + row["_Name"])
    for row in tables["TalkGameData"]["_C_CharacterItems"]:
        look = cfg["characters"].get(row["_Name"])
        if not look:
            raise SystemExit("no portrait for character %r: add it to people.json" % row["_Name"])
        out.put_path(row["_Icon"], portrait(look, cfg["sizes"]["character"], pal), "character " + row["_Name"])
