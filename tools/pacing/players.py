"""Simulated players: they read what the screen shows (the `state` step) and act through the real
input path (taps, drags, swipes), as a person would, with no videos.

The active player plays without a break: closes what opens (taking the free claim), opens gift
boxes, merges the lowest pair first (but before the merge that makes a new best ship, pairs a lone
ship of the coin-buy level, which that merge would strand), buys a berth when it is for sale and
affordable, buys a ship whenever a berth is free and the wallet holds the price, keeps the run slots filled with the best
ships (calling back the worst one at sea when a better one waits), swipes the catch every 10 s
and throws the lowest ship into the bin only when nothing else lets it go on (no berth is being
built or for sale).

The idle players play like that for 3 minutes, then leave the game for 4 or 8 hours.
"""
import collections

from harbour_io import Game

# The free answer to a dialog, best first (a gift box's offer has only videos, rubies and Remove).
DIALOG_ANSWERS = ("SkipBtn", "ClaimBtn", "CloseBtn", "NotNowBtn", "NextBtn", "OkBtn", "RemoveBtn")


def pt(p):
    return "%d %d" % (p[0], p[1])


class Record:
    """What one player reached, and when (seconds of game time since the first start)."""

    def __init__(self, name):
        self.name = name
        self.levels = []        # one row per level reached
        self.returns = []       # one row per return from an absence
        self.first_merge = None
        self.bins = 0
        self.top_ship_at = None  # (seconds, level) when the best ship is the last one
        self.play_seconds = 0.0  # seconds actually played (idle players: 3 minutes a return)
        self.longest_unaffordable = 0.0  # longest stretch of play with nothing affordable
        self.longest_unaffordable_at = None  # where it fell: what the player was waiting for
        self.binned = []        # each ship thrown away: where, and why nothing could pair with it
        self.buttons = {}       # feature button -> (seconds, level) it first showed
        self.merges = 0
        self.buys = 0
        self.boxes = 0
        self.sold = 0.0         # coins the customers paid
        self.offers_removed = 0  # berth offer boxes (a video or rubies to open) taken away


class Player:
    def __init__(self, name, data_dir, clock, seed, top_ship, binary):
        self.g = Game(data_dir, clock, seed, binary)
        self.rec = Record(name)
        self.top_ship = top_ship
        self.last_swipe = -1e9
        self.last_sell = -1e9
        self.level = None
        self.afford_since = None
        self.gift_row = None   # the last level-up's row, until its gift is claimed
        self.gift_seen = False  # its dialog has shown
        self.hold_since = None  # since when a new best ship waits for the lone coin-buy ship's pair
        self.s = self.g.state

    # ---- reading ---------------------------------------------------------------------------
    def t(self):
        return self.g.seconds()

    def note(self, s):
        """Records what changed since the last look."""
        self.s = s
        t = self.t()
        if self.level is None:
            self.level = s["level"]
        while s["level"] > self.level:
            self.level += 1
            price = s["buy"]["price"] or 1
            self.rec.levels.append({"level": self.level, "seconds": t, "play_seconds": self.rec.play_seconds,
                                    "best": s["best"], "coins": s["coins"],
                                    "buy_level": s["buy"]["level"], "price": price,
                                    "wallet_prices": s["coins"] / price,
                                    "berths": sum(1 for b in s["berths"] if b["state"] == "open")})
            self.gift_row = self.rec.levels[-1]
        for b in s["buttons"]:
            if b not in self.rec.buttons:
                self.rec.buttons[b] = (t, s["level"])
        if self.rec.top_ship_at is None and s["best"] >= self.top_ship:
            self.rec.top_ship_at = (t, s["level"])
        return s

    def do(self, *steps):
        return self.note(self.g.do(*steps))

    def affordable(self, s):
        prices = [s["buy"]["price"]] + ([s["berth_price"]] if s["berth_price"] else [])
        return s["buy"]["stock"] > 0 or s["coins"] >= min(prices)

    # ---- acting ----------------------------------------------------------------------------
    def answer_dialogs(self):
        s = self.s
        backed = False
        for _ in range(10):
            if "LevelUpBonus" in s["dialogs"]:
                self.gift_seen = True
            elif self.gift_seen and self.gift_row is not None:
                # The level-up's gift is paid on its claim: the wallet the player has to spend on this
                # level is the one right after it.
                row = self.gift_row
                row["coins"] = s["coins"]
                row["wallet_prices"] = s["coins"] / (s["buy"]["price"] or 1)
                self.gift_row, self.gift_seen = None, False
            if not s["dialogs"]:
                return s
            if backed and "PopConfirm" in s["dialogs"] and "CancelBtn" in s["controls"]:
                # The back key over the harbour asks whether to quit: no.
                s = self.do("tap " + pt(s["controls"]["CancelBtn"]), "wait 0.4")
                backed = False
                continue
            if "OfflineEarning" in s["dialogs"] and "ClaimBtn" in s["controls"]:
                # The offline earnings come up over every other dialog (a berth's offer box left open
                # on leaving among them), so they are taken first: a tap on the offer box below
                # lands on the earnings' panel and does nothing.
                s = self.do("tap " + pt(s["controls"]["ClaimBtn"]), "wait 0.4")
                continue
            if "FreeBox" in s["dialogs"] and "RemoveBtn" in s["controls"]:
                # A berth's offer box opens only for a video or rubies: this player takes it away.
                s = self.do("tap " + pt(s["controls"]["RemoveBtn"]), "wait 0.4")
                self.rec.offers_removed += 1
                continue
            for name in DIALOG_ANSWERS:
                if name in s["controls"]:
                    s = self.do("tap " + pt(s["controls"][name]), "wait 0.4")
                    break
            else:
                # A dialog with nothing free to press: closed with the back key.
                s = self.do("back", "wait 0.4")
                backed = True
        return s

    def one_move(self):
        """One thing a player does; answers the seconds it took."""
        s = self.answer_dialogs()
        if s["busy"]:
            self.do("wait 0.5")
            return 0.5
        open_berths = [b for b in s["berths"] if b["state"] == "open"]
        boxes = [b for b in open_berths if b["box"]]
        if boxes:
            self.rec.boxes += 1
            self.do("tap " + pt(boxes[0]["at"]), "wait 0.8")
            return 0.8
        by_level = collections.defaultdict(list)
        for b in open_berths:
            if b["ship"] and not b["box"]:
                by_level[b["ship"]].append(b)
        pairs = sorted(lv for lv, bs in by_level.items() if len(bs) >= 2 and lv < self.top_ship)
        free = [b for b in open_berths if not b["ship"] and not b["box"]]
        buy = s["buy"]["level"]
        if pairs and pairs[0] >= s["best"] and len(by_level.get(buy, [])) == 1 and free:
            # The merge left makes a new best ship, and with it the coin-buy ship moves one level up:
            # the lone ship of today's coin-buy level would be left with nothing to pair with. It is
            # paired first, with one bought, or with the next gift box (one comes every 20 s).
            if s["buy"]["stock"] > 0 or s["coins"] >= s["buy"]["price"]:
                self.do("tap " + pt(s["controls"].get("buyBtn", [0, 0])), "wait 0.4")
                self.rec.buys += 1
                return 0.4
            if self.hold_since is None:
                self.hold_since = self.t()
            if self.t() - self.hold_since < 25:
                self.do("wait 1")
                return 1.0
        self.hold_since = None
        if pairs:
            a, b = sorted(by_level[pairs[0]], key=lambda x: x["at_sea"])[:2]
            self.do("drag %s %s 0.3" % (pt(a["at"]), pt(b["at"])), "wait 0.9")
            self.rec.merges += 1
            if self.rec.first_merge is None:
                self.rec.first_merge = self.t()
            return 1.2
        # A berth for sale is bought as soon as the wallet holds its price, before another ship: the
        # ships climb only as far as there is room to pair them.
        for b in s["berths"]:
            if b["state"] == "for_sale" and s["berth_price"] is not None and s["coins"] >= s["berth_price"]:
                self.do("tap " + pt(b["at"]), "wait 0.4")
                return 0.4
        if free and (s["buy"]["stock"] > 0 or s["coins"] >= s["buy"]["price"]):
            self.do("tap " + pt(s["controls"].get("buyBtn", [0, 0])), "wait 0.4")
            self.rec.buys += 1
            return 0.4
        parked = sorted((b for b in open_berths if b["ship"] and not b["at_sea"]), key=lambda x: -x["ship"])
        at_sea = sorted((b for b in open_berths if b["ship"] and b["at_sea"]), key=lambda x: x["ship"])
        if parked and s["running"] < s["slots"]:
            self.do("drag %s %s 0.3" % (pt(parked[0]["at"]), pt(s["sea"])), "wait 0.4")
            return 0.7
        if parked and at_sea and parked[0]["ship"] > at_sea[0]["ship"]:
            self.do("drag %s %s 0.2" % (pt(at_sea[0]["at"]), pt(at_sea[0]["at"])), "wait 0.4")
            return 0.6
        berth_coming = any(b["state"] in ("building", "for_sale") for b in s["berths"])
        if not free and len(parked) >= 2 and s["coins"] >= s["buy"]["price"] and not berth_coming:
            # A berth being built, or one for sale (saved up for), gives room without throwing away
            # a ship: the bin is only for a harbour that cannot grow now.
            # Every berth holds a ship of a level of its own and nothing can be merged: a ship below
            # the coin-buy level (it can never pair with a bought one) goes into the bin, else the
            # best but one, which frees most room for the bought ships to climb.
            junk = [b for b in parked if b["ship"] < s["buy"]["level"]]
            low = min(junk, key=lambda x: x["ship"]) if junk else parked[1]
            self.rec.binned.append({"seconds": self.t(), "level": s["level"], "ship": low["ship"],
                                    "buy_level": s["buy"]["level"], "best": s["best"],
                                    "ships": sorted(b["ship"] for b in open_berths if b["ship"])})
            self.do("drag %s %s 0.3" % (pt(low["at"]), pt(s["bin"])), "wait 0.6")
            self.rec.bins += 1
            self.answer_dialogs()
            return 0.9
        self.do("wait 1")
        return 1.0

    def swipe(self):
        drops = self.s["drops"]
        for i in range(0, len(drops), 24):
            chunk = drops[i:i + 24]
            if len(chunk) == 1:
                chunk = chunk + [[min(1080, chunk[0][0] + 10), chunk[0][1]]]
            self.do("swipe %s over %.2f" % (" ".join(pt(p) for p in chunk), 0.05 * len(chunk)), "wait 0.3")
        self.last_swipe = self.t()

    def sell(self):
        """Serves the customers at the depot with the fish the catch brought in."""
        self.last_sell = self.t()
        at = self.s["buttons"].get("Consumer")
        if not at or self.s["dialogs"]:
            return
        s = self.do("tap " + pt(at), "wait 0.6")
        if "AllSellBtn" in s["controls"]:
            before = s["coins"]
            s = self.do("tap " + pt(s["controls"]["AllSellBtn"]), "wait 0.6")
            self.rec.sold += s["coins"] - before
        self.answer_dialogs()

    def play(self, seconds, until=None):
        """Plays for `seconds` of game time (or until `until(state)`)."""
        end = self.t() + seconds
        while self.t() < end and not (until and until(self.s)):
            before = self.t()
            if self.t() - self.last_swipe >= 10:
                self.swipe()
            if self.t() - self.last_sell >= 30:
                self.sell()
            if self.affordable(self.s):
                # The swipe may have brought the price: the move below buys at once, so the player
                # could afford something now even if the wallet is short again after the move.
                self.afford_since = self.t()
            self.one_move()
            spent = self.t() - before
            self.rec.play_seconds += spent
            if self.affordable(self.s):
                self.afford_since = self.t()
            elif self.afford_since is not None and self.t() - self.afford_since > self.rec.longest_unaffordable:
                self.rec.longest_unaffordable = self.t() - self.afford_since
                s = self.s
                self.rec.longest_unaffordable_at = {
                    "from": self.afford_since, "level": s["level"], "best": s["best"], "coins": s["coins"],
                    "buy_level": s["buy"]["level"], "price": s["buy"]["price"], "berth_price": s["berth_price"],
                    "free_berths": sum(1 for b in s["berths"] if b["state"] == "open" and not b["ship"])}

    def start(self):
        # The first talk comes up a moment after the loading screen.
        self.do("wait 3")
        self.answer_dialogs()
        self.afford_since = self.t()

    def away(self, seconds):
        """Leaves the game for `seconds` (one day at most a step) and comes back."""
        before = self.s
        left = seconds
        self.g.do("pause")
        while left > 0:
            step = min(left, 86400)
            left -= step
            self.g.do("resume %d" % step) if left <= 0 else self.g.do("resume %d" % step, "pause")
        s = self.do("wait 3")  # the offline-earnings offer opens a moment after the return
        s = self.answer_dialogs()
        price = s["buy"]["price"] or 1
        self.rec.returns.append({"seconds": self.t(), "level": s["level"], "away": seconds,
                                 "earned": s["coins"] - before["coins"],
                                 "earned_prices": (s["coins"] - before["coins"]) / price,
                                 "drops": len(s["drops"])})
        self.afford_since = self.t()

    def close(self):
        self.g.close()
