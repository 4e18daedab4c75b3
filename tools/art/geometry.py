"""Plane geometry the generators share: Bezier sampling and the 'band' cut that gives a shape's
stripes without clip paths (the game's rasteriser has none)."""

import math


def bezier(p0, p1, p2, p3, n=16):
    out = []
    for i in range(n + 1):
        t = i / float(n)
        u = 1 - t
        out.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return out


def vspan(poly, x):
    """Top and bottom of the polygon on the vertical line at x, or None."""
    ys = []
    n = len(poly)
    for i in range(n):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
        if x1 == x2:
            continue
        if min(x1, x2) <= x <= max(x1, x2):
            t = (x - x1) / (x2 - x1)
            ys.append(y1 + t * (y2 - y1))
    if len(ys) < 2:
        return None
    return min(ys), max(ys)


def bounds(poly):
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    return min(xs), min(ys), max(xs), max(ys)


def band(poly, top, bottom, step=1.5):
    """The part of a vertically convex polygon between two curves top(x) and bottom(x), as a
    polygon (None when empty). Sampled every `step` pixels, which the outline drawn over it hides."""
    x0, _, x1, _ = bounds(poly)
    upper, lower = [], []
    n = max(2, int(math.ceil((x1 - x0) / step)))
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / float(n)
        x = min(max(x, x0 + 0.01), x1 - 0.01)
        s = vspan(poly, x)
        if not s:
            continue
        a = max(s[0], top(x))
        b = min(s[1], bottom(x))
        if b > a:
            upper.append((x, a))
            lower.append((x, b))
        elif upper:
            break
    if len(upper) < 2:
        return None
    return upper + lower[::-1]


def translate(poly, dx, dy):
    return [(x + dx, y + dy) for x, y in poly]


def scale_about(poly, cx, cy, k):
    return [(cx + (x - cx) * k, cy + (y - cy) * k) for x, y in poly]
