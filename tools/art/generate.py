#!/usr/bin/env python3
"""Writes every sprite of the game into assets/sprites/<atlas>/<name>.svg.

    python3 tools/art/generate.py           # write the sprites (only files whose bytes change)
    python3 tools/art/generate.py --check   # write nothing; fail when a file would change

Inputs: the JSON files beside this script (palette, ships, fish, goods, ui) and the game's
configuration tables in assets/config, whose icon and style fields name the sprites they need.
Every name a table gives must be drawn, or the run fails and lists the names left without art.
Everything in the four atlas folders is made here: .svg files no drawing produced are removed.
Python 3 standard library only; the same inputs always give the same bytes.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source folder free of caches

import svg as S  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ATLASES = ("AtlasBgFx", "AtlasIcon", "AtlasMap", "AtlasUI")


def atlas_for_path(path):
    """The atlas a configured sprite path resolves to: the second word picks it (the game's rule)."""
    words = path.split("/")
    folder = words[1] if len(words) >= 2 else words[0]
    if folder in ("Bg", "FX"):
        return "AtlasBgFx"
    if folder in ("Icons", "Fish", "Consumer"):
        return "AtlasIcon"
    if folder == "Map":
        return "AtlasMap"
    return "AtlasUI"


class Output:
    def __init__(self):
        self.files = {}  # (atlas, name) -> text
        self.what = {}

    def put(self, atlas, name, svg, what=""):
        assert atlas in ATLASES, atlas
        text = svg.text() if isinstance(svg, S.Svg) else svg
        key = (atlas, name)
        if key in self.files and self.files[key] != text:
            raise SystemExit("two different drawings for %s/%s (%s, %s)" % (atlas, name, self.what[key], what))
        self.files[key] = text
        self.what[key] = what

    def put_path(self, path, svg, what=""):
        """Stores a sprite under a game path such as 'Sprites/Icons/icon_coin' or 'UI/btn_shop'."""
        self.put(atlas_for_path(path), path.split("/")[-1], svg, what)

    def has_path(self, path):
        return (atlas_for_path(path), path.split("/")[-1]) in self.files


def load_json(*parts):
    with open(os.path.join(*parts), encoding="utf-8") as f:
        return json.load(f)


def table_sprite_paths(tables):
    """(path, where) for every non-empty sprite field of every table row."""
    found = []
    for set_name, data in sorted(tables.items()):
        for table, rows in sorted(data.items()):
            if not isinstance(rows, list):
                continue
            for row in rows:
                for field, value in row.items():
                    f = field.lower()
                    if isinstance(value, str) and value and ("icon" in f or "sprite" in f or "picture" in f or
                                                             f == "_style"):
                        found.append((value, "%s.%s row %s field %s" % (set_name, table, row.get("_Id"), field)))
    return found


def main(argv):
    check = "--check" in argv
    inputs = {name: load_json(HERE, name + ".json") for name in ("palette", "ships", "fish", "goods", "people", "ui")}
    tables = {name: load_json(ROOT, "assets", "config", name + ".json")
              for name in ("CfgGameData", "GameData", "TalkGameData")}
    out = Output()

    import ships
    import fish
    import icons
    import people
    import ui
    import world
    import fx

    ships.build(out, inputs, tables)
    fish.build(out, inputs, tables)
    icons.build(out, inputs, tables)
    people.build(out, inputs, tables)
    ui.build(out, inputs, tables)
    world.build(out, inputs, tables)
    fx.build(out, inputs, tables)

    missing = sorted({(p, w) for p, w in table_sprite_paths(tables) if not out.has_path(p)})
    code_names = load_json(HERE, "code_sprites.json")
    for group in code_names["groups"]:
        for path in group["sprites"]:
            if not out.has_path(path):
                missing.append((path, "code_sprites.json group " + group["name"]))
    if missing:
        for p, w in missing:
            print("no art for %s (%s)" % (p, w), file=sys.stderr)
        return 1

    changed = []
    for (atlas, name), text in sorted(out.files.items()):
        path = os.path.join(ROOT, "assets", "sprites", atlas, name + ".svg")
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old != text:
            changed.append(path)
            if not check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8", newline="\n") as f:
                    f.write(text)
    stale = []
    for atlas in ATLASES:
        folder = os.path.join(ROOT, "assets", "sprites", atlas)
        if not os.path.isdir(folder):
            continue
        for fn in sorted(os.listdir(folder)):
            if fn.endswith(".svg") and (atlas, fn[:-4]) not in out.files:
                stale.append(os.path.join(folder, fn))
                if not check:
                    os.remove(os.path.join(folder, fn))
    total = len(out.files)
    if check:
        for p in changed:
            print("out of date: " + os.path.relpath(p, ROOT), file=sys.stderr)
        for p in stale:
            print("not generated: " + os.path.relpath(p, ROOT), file=sys.stderr)
        print("%d sprites, %d out of date, %d stale" % (total, len(changed), len(stale)))
        return 1 if changed or stale else 0
    print("%d sprites, %d written, %d removed" % (total, len(changed), len(stale)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
