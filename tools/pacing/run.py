#!/usr/bin/env python3
"""Plays the game with three simulated players (active; back every 4 h; back every 8 h, 3 minutes a
return) on the real program headless, and writes what they reached to docs/pacing.md and its plot,
beside the table generator's own estimate.

  python3 tools/pacing/run.py                 # all three players, then docs/pacing.md
  python3 tools/pacing/run.py --smoke         # one minute of the active player (a check of the driver)

Options: --binary PATH (default build/dev/harbour), --seed N (default 1), --active-hours H (default
30), --idle-days D (default 45), --wall-minutes M (each player stops after M minutes of real time,
default 60), --page-only (the page again from docs/pacing.json). The same seed, clock and tables
play the same game again.
"""
import argparse
import json
import multiprocessing
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

import harbour_io  # noqa: E402
import players  # noqa: E402

ROOT = harbour_io.ROOT
START_CLOCK = 1798966800  # 2027-01-03 09:00 UTC
TOP_LEVEL = 30
PLAY_SECONDS_PER_RETURN = 180


def top_ship():
    with open(os.path.join(os.environ.get("HARBOUR_ASSETS", os.path.join(ROOT, "assets")), "config", "CfgGameData.json"), encoding="utf-8") as f:
        return max(r["_Id"] for r in json.load(f)["_C_PlaneItems"])


def run_player(args):
    name, away_hours, limit_seconds, seed, binary, work, wall_minutes = args
    p = players.Player(name, os.path.join(work, name), START_CLOCK, seed, top_ship(), binary)
    wall_end = time.time() + wall_minutes * 60
    try:
        p.start()
        done = lambda s: (s["level"] >= TOP_LEVEL and s["best"] >= p.top_ship) or time.time() > wall_end  # noqa: E731
        if not away_hours:
            while not done(p.s) and p.t() < limit_seconds:
                p.play(min(600, limit_seconds - p.t()), until=done)
                print("%s: %s, level %d, best ship %d" % (name, hm(p.t()), p.s["level"], p.s["best"]), flush=True)
        else:
            while not done(p.s) and p.t() < limit_seconds:
                p.play(PLAY_SECONDS_PER_RETURN, until=done)
                if done(p.s):
                    break
                p.away(away_hours * 3600)
                print("%s: %s, level %d, best ship %d" % (name, hm(p.t()), p.s["level"], p.s["best"]), flush=True)
        # The last level's gift is claimed before the player stops, so its row holds the wallet after it.
        p.do("wait 1")
        p.answer_dialogs()
    finally:
        p.close()
    r = p.rec
    return {"name": name, "away_hours": away_hours, "levels": r.levels, "returns": r.returns,
            "first_merge": r.first_merge, "bins": r.bins, "top_ship_at": r.top_ship_at,
            "play_seconds": r.play_seconds, "longest_unaffordable": r.longest_unaffordable,
            "buttons": r.buttons, "merges": r.merges, "buys": r.buys, "boxes": r.boxes, "sold": r.sold,
            "offers_removed": r.offers_removed, "longest_unaffordable_at": r.longest_unaffordable_at,
            "binned": r.binned,
            "end_seconds": p.t(), "end_level": p.s["level"], "end_best": p.s["best"], "wall_minutes": wall_minutes}


def generator_report():
    out = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "tablegen", "tablegen.py"), "--check",
                          "--report"], capture_output=True, text=True)
    return [l for l in out.stdout.splitlines() if not l.startswith(("tables up to date", "differs", "run python3"))]


# ---------------------------------------------------------------- the page

def hm(seconds):
    if seconds is None:
        return "-"
    if seconds >= 86400 * 2:
        return "%.1f d" % (seconds / 86400)
    if seconds >= 3600:
        return "%.1f h" % (seconds / 3600)
    if seconds >= 60:
        return "%.0f min" % (seconds / 60)
    return "%.0f s" % seconds


def level_time(res, level):
    for row in res["levels"]:
        if row["level"] >= level:
            return row["seconds"]
    return None


def goals(results):
    a, i8 = results["active"], results["idle_8h"]
    rows = []

    def add(goal, reached, ok):
        rows.append((goal, reached, "met" if ok else "not met"))

    t10, t30 = level_time(a, 10), level_time(a, 30)
    add("active: level 10 in 2 to 5 h", hm(t10), t10 is not None and 7200 <= t10 <= 18000)
    add("active: level 30 in 10 to 30 h", hm(t30), t30 is not None and 36000 <= t30 <= 108000)
    t = level_time(i8, 30)
    add("back every 8 h: level 30 in 14 to 45 days", hm(t), t is not None and 14 * 86400 <= t <= 45 * 86400)
    add("first merge within 15 s", hm(a["first_merge"]), a["first_merge"] is not None and a["first_merge"] <= 15)
    t2 = level_time(a, 2)
    add("first level-up within 2 min", hm(t2), t2 is not None and t2 <= 120)
    top = a["top_ship_at"]
    add("top ship no sooner than level 30", "level %d" % top[1] if top else "not reached",
        top is None or top[1] >= TOP_LEVEL)
    w = [row["wallet_prices"] for res in results.values() for row in res["levels"] if row["level"] >= 4]
    add("wallet after each level-up from level 4: 0.5 to 20 coin-buy prices",
        "%.2f to %.1f" % (min(w), max(w)) if w else "-", bool(w) and min(w) >= 0.5 and max(w) <= 20)
    e = [r["earned_prices"] for r in i8["returns"] if r["level"] >= 3]
    add("8-h return's offline earnings: 2 to 50 coin-buy prices",
        "%.2f to %.1f" % (min(e), max(e)) if e else "-", bool(e) and min(e) >= 2 and max(e) <= 50)
    per = minutes_per_level(a)
    worst = min((per[k] / per[k - 1] for k in range(1, len(per)) if per[k - 1] > 0), default=None)
    add("active minutes per level grow or hold (no row < 0.8 of the one before)",
        "lowest ratio %.2f" % worst if worst is not None else "-", worst is not None and worst >= 0.8)
    add("the active player never needs the bin", "%d ships binned" % a["bins"], a["bins"] == 0)
    add("something affordable within any 5 active minutes", "longest wait %s" % hm(a["longest_unaffordable"]),
        a["longest_unaffordable"] <= 300)
    return rows


def waited_for(res):
    w = res.get("longest_unaffordable_at")
    if not w:
        return "-"
    return "from %s, level %d, best ship %d: %.2f of the coin-buy price (ship %d) in the wallet" % (
        hm(w["from"]), w["level"], w["best"], w["coins"] / (w["price"] or 1), w["buy_level"])


def minutes_per_level(res):
    out, prev = [], 0.0
    for row in res["levels"]:
        out.append((row["play_seconds"] - prev) / 60)
        prev = row["play_seconds"]
    return out


def plot(results, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, axes = plt.subplots(1, 2, figsize=(11, 4.2))
    for res in results.values():
        xs = [row["seconds"] / 3600 for row in res["levels"]]
        ys = [row["level"] for row in res["levels"]]
        axes[0].step([0] + xs, [1] + ys, where="post", label=res["name"])
        axes[1].semilogy(ys, [max(row["wallet_prices"], 1e-3) for row in res["levels"]], "o-", ms=3,
                         label=res["name"])
    axes[0].set_xscale("symlog", linthresh=1)
    axes[0].set_xlabel("hours since the first start")
    axes[0].set_ylabel("player level")
    axes[0].set_title("level reached")
    axes[1].axhspan(0.5, 20, color="green", alpha=0.1, label="goal: 0.5 to 20")
    axes[1].set_xlabel("player level")
    axes[1].set_ylabel("wallet after the gift, in coin-buy prices")
    axes[1].set_title("wallet at each level-up")
    for ax in axes:
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=90)


def page(results, report, seed):
    L = ["# Pacing", "",
         "Three simulated players play the real program headless (tools/pacing/, through the script",
         "step `state` read on standard input): the active player (buys, merges, sends ships out, swipes",
         "every 10 s, no videos), and two idle players who come back",
         "every 4 or every 8 hours and play 3 minutes. Seed %d; the game's clock starts at %d." % (seed, START_CLOCK),
         "", "Run them again (each player up to `--wall-minutes` of real time, 60 by default; needs",
         "`build/dev/harbour` and python3-matplotlib):", "",
         "    python3 tools/pacing/run.py", "",
         "![levels and wallet](pacing.png)", "", "## Goals", ""]
    caps = sorted({r.get("wall_minutes") for r in results.values() if r.get("wall_minutes")})
    if caps:
        L += ["This run gave each player at most %s minutes of real time (`--wall-minutes`); the row \"end of "
              "the run\" says where each one stopped." % " / ".join("%g" % c for c in caps), ""]
    L += ["| goal | reached | |", "|---|---|---|"]
    L += ["| %s | %s | %s |" % g for g in goals(results)]
    notes = os.path.join(HERE, "notes.md")
    if os.path.exists(notes):
        with open(notes, encoding="utf-8") as f:
            L += ["", f.read().rstrip()]
    L += ["", "## The players", "", "| | active | back every 4 h | back every 8 h |", "|---|---|---|---|"]
    order = [results["active"], results["idle_4h"], results["idle_8h"]]
    for label, f in (("level 10", lambda r: hm(level_time(r, 10))), ("level 20", lambda r: hm(level_time(r, 20))),
                     ("level 30", lambda r: hm(level_time(r, 30))),
                     ("top ship", lambda r: "%s (level %d)" % (hm(r["top_ship_at"][0]), r["top_ship_at"][1])
                      if r["top_ship_at"] else "not reached"),
                     ("end of the run", lambda r: "%s: level %d, best ship %d" % (hm(r["end_seconds"]), r["end_level"],
                                                                                 r["end_best"])),
                     ("minutes played", lambda r: "%.0f" % (r["play_seconds"] / 60)),
                     ("first merge", lambda r: hm(r["first_merge"])),
                     ("merges / ships bought / boxes opened", lambda r: "%d / %d / %d" % (r["merges"], r["buys"], r["boxes"])),
                     ("ships binned", lambda r: str(r["bins"])),
                     ("offer boxes removed (a video or rubies to open)", lambda r: str(r["offers_removed"])),
                     ("coins from customers", lambda r: "%.3g" % r["sold"]),
                     ("longest stretch with nothing affordable", lambda r: hm(r["longest_unaffordable"])),
                     ("... where it fell", waited_for)):
        L.append("| %s | %s |" % (label, " | ".join(f(r) for r in order)))
    for res in order:
        L += ["", "### %s: each level-up" % res["name"], "",
              "| level | time | minutes played for it | best ship | coins after the gift | coin-buy ship | its price | wallet in prices | berths |",
              "|---|---|---|---|---|---|---|---|---|"]
        per = minutes_per_level(res)
        for row, m in zip(res["levels"], per):
            L.append("| %d | %s | %.1f | %d | %.3g | %d | %.3g | %.2f | %d |" % (
                row["level"], hm(row["seconds"]), m, row["best"], row["coins"], row["buy_level"], row["price"],
                row["wallet_prices"], row["berths"]))
        if res.get("binned"):
            L += ["", "Ships thrown into the bin (every berth full, nothing to pair, no berth to build or buy):", ""]
            L += ["- %s, level %d: ship %d (coin-buy ship %d, best %d; berths %s)" % (
                hm(b["seconds"]), b["level"], b["ship"], b["buy_level"], b["best"], b["ships"]) for b in res["binned"]]
        if res["returns"]:
            L += ["", "Returns (offline earnings claimed on coming back):", "",
                  "| time | level | away | earned | in coin-buy prices | catch on the ground |", "|---|---|---|---|---|---|"]
            for r in res["returns"][:12] + (res["returns"][-3:] if len(res["returns"]) > 15 else res["returns"][12:]):
                L.append("| %s | %d | %s | %.3g | %.2f | %d |" % (hm(r["seconds"]), r["level"], hm(r["away"]),
                                                                 r["earned"], r["earned_prices"], r["drops"]))
        if res["buttons"]:
            L += ["", "Feature buttons, first shown: " + ", ".join(
                "%s (level %d, %s)" % (b, lv, hm(t)) for b, (t, lv) in sorted(res["buttons"].items(), key=lambda x: x[1][0]))]
    L += ["", "## What the players do not do", "",
          "- They watch no videos, and the program runs with `--ads none`, so no ad is ever shown: a berth's offer box (ten or four rare boxes, or a fishing bonus, for a video",
          "  or rubies) is taken away with Remove, and a purchase is only tapped when the wallet holds the price.",
          "- They do not tap the floating bonus, spin the wheel, load the truck, buy tech or upgrade ships: coins",
          "  come from the catch (swiped every 10 s), the level gifts, offline earnings, the starting wallet",
          "  and what gift boxes bring. They look for a customers button every 30 s to sell the depot's fish,",
          "  but the harbour shows none (the row \"coins from customers\"), so the fish share of the catch stays",
          "  in the depot.",
          "- Each player stops at level %d with the top ship, at its cap of game time, or after its budget of" % TOP_LEVEL,
          "  real time (`--wall-minutes`), whichever comes first: the row \"end of the run\" says where.",
          "- A goal marked \"not met\" with \"-\" was not reached within the run.",
          ]
    L += ["", "## The generator's estimate", "",
          "`python3 tools/tablegen/tablegen.py --report`: for each ship, the player level the tables expect",
          "with it, the coin-buy level and how many of them make it, their cost, the income then and the",
          "seconds of that income the step costs; then, level by level, what the game pays beside the catch:",
          "the experience a level needs and what the common gift boxes bring of it, the coins the catch pays",
          "(its coin share; the rest lands as fish), the level's coin gift and the next berth in minutes of",
          "those coins, and the wallet after the gift in coin-buy prices. The floating bonus is not counted.",
          "", "```"] + report + ["```", ""]
    return "\n".join(L)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default=harbour_io.DEFAULT_BINARY)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--active-hours", type=float, default=30)
    ap.add_argument("--idle-days", type=float, default=45)
    ap.add_argument("--wall-minutes", type=float, default=60,
                    help="stop each player after this many minutes of real time, wherever it is")
    ap.add_argument("--smoke", action="store_true")
    ap.add_argument("--page-only", action="store_true",
                    help="write docs/pacing.md and its plot again from docs/pacing.json, without playing")
    a = ap.parse_args()
    docs = os.path.join(ROOT, "docs")
    if a.page_only:
        with open(os.path.join(docs, "pacing.json"), encoding="utf-8") as f:
            results = json.load(f)
        write_page(results, a.seed, docs)
        return 0
    if not os.access(a.binary, os.X_OK):
        sys.exit("no harbour program at %s (build it first: cmake --build --preset dev)" % a.binary)
    with tempfile.TemporaryDirectory(prefix="pacing-") as work:
        if a.smoke:
            res = run_player(("active", 0, 60, a.seed, a.binary, work, 5))
            ok = res["first_merge"] is not None and res["merges"] > 0 and res["buys"] > 0 and res["levels"]
            print("smoke: %d merges, %d ships bought, level %d after %s" % (res["merges"], res["buys"],
                                                                          res["end_level"], hm(res["end_seconds"])))
            return 0 if ok else 1
        jobs = [("active", 0, a.active_hours * 3600, a.seed, a.binary, work, a.wall_minutes),
                ("idle_4h", 4, a.idle_days * 86400, a.seed, a.binary, work, a.wall_minutes),
                ("idle_8h", 8, a.idle_days * 86400, a.seed, a.binary, work, a.wall_minutes)]
        with multiprocessing.Pool(3) as pool:
            results = {r["name"]: r for r in pool.map(run_player, jobs)}
    with open(os.path.join(docs, "pacing.json"), "w", encoding="utf-8") as f:
        json.dump(results, f, indent=1)
    write_page(results, a.seed, docs)
    return 0


def write_page(results, seed, docs):
    plot(results, os.path.join(docs, "pacing.png"))
    with open(os.path.join(docs, "pacing.md"), "w", encoding="utf-8") as f:
        f.write(page(results, generator_report(), seed))
    print("wrote docs/pacing.md, docs/pacing.png and docs/pacing.json")


if __name__ == "__main__":
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        # Debian's python3-matplotlib lives with the system's interpreter.
        if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3") and "--smoke" not in sys.argv:
            os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit(main())
