#!/usr/bin/env python3
"""Synthesises every sound and both music loops into assets/audio/<clip>.wav.

    python3 tools/audio/generate.py            # write the clips
    python3 tools/audio/generate.py --check    # write nothing; fail when a clip would change

The clip names come from clips.json (the table the sound code reads), the two scores from
music.json; each sound's recipe is a function below, built from envelopes, chords and noise.
Every clip is checked before it is written: the format of clips.json, a peak below -1 dBFS, a
length within its limits, and for music a loop whose end runs into its start. Python 3 standard
library only; the same inputs give the same bytes.
"""

import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source folder free of caches

import synth as Y  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SFX_RATE = 44100
MUSIC_RATE = 22050


# -- voices shared by the sounds ---------------------------------------------------------------------
def bell(f, dur, rate, decay=None, bright=1.0):
    n = int(dur * rate)
    env = Y.perc(n, rate, attack=0.002, decay=decay or dur * 0.32)
    return Y.tone(f, dur, rate, ((1, 1.0), (2.01, 0.35 * bright), (3.0, 0.16 * bright), (4.23, 0.09 * bright)), env)


def mallet(f, dur, rate, decay=0.16):
    n = int(dur * rate)
    env = Y.perc(n, rate, attack=0.001, decay=decay)
    return Y.tone(f, dur, rate, ((1, 1.0), (4.0, 0.22), (9.8, 0.04)), env)


def blip(f0, f1, dur, rate, decay=None):
    n = int(dur * rate)
    env = Y.perc(n, rate, attack=0.002, decay=decay or dur * 0.4)
    return Y.tone(f0, dur, rate, ((1, 1.0), (2, 0.12)), env, glide=f1)


def brass(f, dur, rate):
    n = int(dur * rate)
    env = Y.adsr(n, rate, a=0.025, d=0.08, s=0.75, r=0.09)
    x = Y.tone(f, dur, rate, ((1, 1.0), (2, 0.55), (3, 0.35), (4, 0.22), (5, 0.12), (6, 0.07)), env, vibrato=0.004)
    return Y.lowpass(x, 3200, rate)


def horn(f, dur, rate):
    n = int(dur * rate)
    env = Y.adsr(n, rate, a=0.05, d=0.05, s=0.9, r=0.12)
    x = Y.tone(f, dur, rate, ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.25), (5, 0.12)), env, vibrato=0.003, vib_rate=4.5)
    return Y.lowpass(x, 1400, rate)


def sparkle(rate, dur, seed, count=6, lo=2200, hi=4200, gain=0.25):
    rnd = random.Random(seed)
    out = Y.silence(dur, rate)
    for _ in range(count):
        t = rnd.uniform(0, dur * 0.6)
        f = rnd.uniform(lo, hi)
        Y.mix_into(out, bell(f, 0.25, rate, decay=0.06), int(t * rate), gain * rnd.uniform(0.5, 1.0))
    return out


def whoosh(dur, rate, seed, c0=500, c1=5000):
    n = int(dur * rate)
    env = [math.sin(math.pi * min(1.0, i / float(n))) ** 1.5 for i in range(n)]
    x = Y.noise(dur, rate, seed, env)
    return Y.highpass(Y.sweep_lowpass(x, c0, c1, rate), 200, rate)


def pop(rate, f0=700, f1=160, seed=1):
    body = blip(f0, f1, 0.08, rate, decay=0.03)
    click = Y.noise(0.012, rate, seed, Y.perc(int(0.012 * rate), rate, decay=0.003))
    return place([(0, body, 1.0), (0, click, 0.4)], 0.1, rate)


def kick(rate, f0=110, f1=42, dur=0.18):
    n = int(dur * rate)
    return Y.tone(f0, dur, rate, ((1, 1.0),), Y.perc(n, rate, attack=0.001, decay=dur * 0.35), glide=f1)


def place(parts, dur, rate):
    """Mixes (start seconds, sound, gain) parts into one sound of the given length."""
    out = Y.silence(dur, rate)
    for t, x, g in parts:
        Y.mix_into(out, x, int(t * rate), g)
    return out


def notes(*names):
    return [Y.freq(Y.midi(n)) for n in names]


# -- the sound effects -----------------------------------------------------------------------------------
def s_button_click(r):
    tick = Y.noise(0.01, r, 11, Y.perc(int(0.01 * r), r, decay=0.002))
    return place([(0, mallet(1180, 0.09, r, decay=0.022), 1.0), (0, Y.highpass(tick, 2000, r), 0.25)], 0.1, r), -10


def s_toggle_click(r):
    return place([(0, mallet(880, 0.07, r, decay=0.02), 1.0), (0.05, mallet(1320, 0.08, r, decay=0.022), 0.9)], 0.15, r), -10


def s_get_coins(r):
    b6, e7 = notes("B6", "E7")
    x = place([(0, bell(b6, 0.45, r, decay=0.12), 0.8), (0.07, bell(e7, 0.5, r, decay=0.16), 1.0),
               (0.05, sparkle(r, 0.4, 21, count=4, gain=0.18), 1.0)], 0.62, r)
    return Y.room(x, r, size=0.3, mix=0.1), -5


def s_ruby_buy(r):
    parts = [(i * 0.06, bell(f, 0.5, r, decay=0.14), 0.8) for i, f in enumerate(notes("E6", "G#6", "B6", "E7"))]
    parts.append((0.1, sparkle(r, 0.6, 31, count=8, lo=3000, hi=6000, gain=0.2), 1.0))
    return Y.room(place(parts, 0.85, r), r, size=0.4, mix=0.14), -5


def s_bottle_click(r):
    fizz = Y.highpass(Y.noise(0.35, r, 41, Y.perc(int(0.35 * r), r, decay=0.09)), 3000, r)
    x = place([(0, pop(r, 900, 180, 42), 1.0), (0.03, fizz, 0.25), (0.09, bell(Y.freq(Y.midi("G6")), 0.4, r), 0.4),
               (0.15, bell(Y.freq(Y.midi("C7")), 0.4, r), 0.35)], 0.6, r)
    return x, -5


def s_fly_to(r):
    w = whoosh(0.34, r, 51, 600, 6000)
    glide = Y.tone(520, 0.3, r, ((1, 1.0),), Y.adsr(int(0.3 * r), r, a=0.05, d=0.05, s=0.6, r=0.15), glide=1050)
    return place([(0, w, 1.0), (0.02, glide, 0.12)], 0.36, r), -8


def s_round_end(r):
    c6, e6, g6, c7 = notes("C6", "E6", "G6", "C7")
    parts = [(0, mallet(c6, 0.3, r), 0.8), (0.1, mallet(e6, 0.3, r), 0.8), (0.2, mallet(g6, 0.5, r, decay=0.22), 0.9)]
    parts += [(0.3, bell(f, 0.5, r, decay=0.18), 0.35) for f in (c6, e6, g6, c7)]
    return Y.room(place(parts, 0.85, r), r, size=0.35, mix=0.12), -5


def s_merge(r):
    c6, g6 = notes("C6", "G6")
    parts = [(0, blip(420, 620, 0.12, r), 0.7), (0, blip(920, 640, 0.12, r), 0.5),
             (0.11, bell(c6, 0.42, r, decay=0.13), 0.8), (0.11, bell(g6, 0.42, r, decay=0.12), 0.5),
             (0.14, sparkle(r, 0.4, 71, count=5, gain=0.16), 1.0)]
    return Y.room(place(parts, 0.62, r), r, size=0.3, mix=0.1), -4


def s_goal(r):
    c6, g6 = notes("C6", "G6")
    parts = [(0, bell(c6, 0.35, r, decay=0.1), 0.8), (0, mallet(c6, 0.2, r), 0.3),
             (0.09, bell(g6, 0.5, r, decay=0.16), 1.0), (0.09, mallet(g6, 0.3, r), 0.3)]
    return Y.room(place(parts, 0.62, r), r, size=0.3, mix=0.1), -5


def s_return(r):
    g3, d4 = notes("G3", "D4")
    return place([(0, horn(g3, 0.42, r), 1.0), (0, horn(d4, 0.42, r), 0.6)], 0.46, r), -6


def s_start(r):
    g3, d4 = notes("G3", "D4")
    parts = [(0, horn(g3, 0.25, r), 1.0), (0, horn(d4, 0.25, r), 0.6),
             (0.36, horn(g3, 0.55, r), 1.0), (0.36, horn(d4, 0.55, r), 0.6)]
    return place(parts, 0.95, r), -6


def s_unswap(r):
    return place([(0, blip(720, 430, 0.16, r, decay=0.06), 1.0)], 0.18, r), -8


def s_merge_new(r):
    fs = notes("C5", "E5", "G5", "C6", "E6")
    parts = [(i * 0.07, mallet(f, 0.35, r, decay=0.14), 0.7) for i, f in enumerate(fs)]
    parts += [(0.38, bell(f, 0.8, r, decay=0.28), 0.35) for f in notes("C6", "E6", "G6", "C7")]
    parts.append((0.36, sparkle(r, 0.8, 121, count=10, gain=0.15), 1.0))
    return Y.room(place(parts, 1.25, r), r, size=0.5, mix=0.16), -4


def s_level_up(r):
    g4, c5, e5, g5, c6 = notes("G4", "C5", "E5", "G5", "C6")
    parts = [(0, brass(g4, 0.14, r), 0.7), (0.12, brass(c5, 0.14, r), 0.7), (0.24, brass(e5, 0.14, r), 0.7),
             (0.36, brass(g5, 0.7, r), 0.6), (0.36, brass(c5, 0.7, r), 0.45), (0.36, brass(e5, 0.7, r), 0.45),
             (0.36, bell(c6, 0.8, r, decay=0.3), 0.4), (0.4, sparkle(r, 0.8, 131, count=8, gain=0.14), 1.0)]
    return Y.room(place(parts, 1.3, r), r, size=0.5, mix=0.15), -4


def s_firework(r):
    n = int(0.42 * r)
    whistle = Y.tone(900, 0.42, r, ((1, 1.0),), [0.3 + 0.7 * i / float(n) for i in range(n)], glide=2600)
    whistle = Y.fade_edges(whistle, r, 0.01, 0.01)
    burst = Y.lowpass(Y.noise(0.2, r, 141, Y.perc(int(0.2 * r), r, decay=0.05)), 3000, r)
    rnd = random.Random(142)
    crackle = Y.silence(0.7, r)
    for _ in range(26):
        t = rnd.uniform(0.0, 0.6) ** 1.4
        c = Y.highpass(Y.noise(0.008, r, rnd.randint(0, 9999), Y.perc(int(0.008 * r), r, decay=0.002)), 1500, r)
        Y.mix_into(crackle, c, int(t * r), rnd.uniform(0.2, 0.6) * (1 - t))
    parts = [(0, whistle, 0.22), (0.43, kick(r, 90, 40, 0.3), 0.6), (0.43, burst, 0.6), (0.45, crackle, 0.8)]
    return Y.room(place(parts, 1.22, r), r, size=0.6, mix=0.18), -5


def s_unknown(r):
    a4, f4 = notes("A4", "F4")

    def bonk(f):
        n = int(0.14 * r)
        return Y.lowpass(Y.tone(f, 0.14, r, ((1, 1.0), (3, 0.3), (5, 0.1)), Y.perc(n, r, decay=0.05)), 1800, r)
    return place([(0, bonk(a4), 1.0), (0.13, bonk(f4), 1.0)], 0.3, r), -7


def s_roulette_play(r):
    parts = []
    t = 0.0
    gap = 0.055
    while t < 1.12:
        parts.append((t, mallet(2000, 0.04, r, decay=0.008), 0.8))
        parts.append((t, Y.highpass(Y.noise(0.006, r, int(t * 1000), Y.perc(int(0.006 * r), r, decay=0.0015)), 3000, r), 0.3))
        t += gap
        gap *= 1.07
    return place(parts, 1.2, r), -8


def s_roulette_stop(r):
    c6, e6, g6 = notes("C6", "E6", "G6")
    parts = [(0, mallet(2000, 0.05, r, decay=0.01), 0.6), (0.04, bell(g6, 0.7, r, decay=0.22), 0.8),
             (0.04, bell(c6, 0.7, r, decay=0.22), 0.4), (0.04, bell(e6, 0.7, r, decay=0.22), 0.4)]
    return Y.room(place(parts, 0.9, r), r, size=0.4, mix=0.12), -5


def s_catch_fish(r):
    splash = Y.lowpass(Y.lowpass(Y.noise(0.22, r, 181, Y.perc(int(0.22 * r), r, decay=0.05)), 2200, r), 2200, r)
    bloop = blip(300, 650, 0.16, r, decay=0.06)
    drops = Y.silence(0.3, r)
    rnd = random.Random(182)
    for _ in range(4):
        Y.mix_into(drops, blip(rnd.uniform(900, 1500), rnd.uniform(1500, 2200), 0.05, r, decay=0.015),
                   int(rnd.uniform(0.05, 0.2) * r), 0.25)
    return place([(0, splash, 0.7), (0.01, bloop, 0.8), (0.02, drops, 1.0)], 0.4, r), -6


def s_collect_item(r):
    parts = [(0, blip(1320, 1500, 0.07, r, decay=0.03), 0.8), (0.05, blip(1760, 1980, 0.12, r, decay=0.05), 0.8),
             (0.06, sparkle(r, 0.18, 191, count=3, lo=3500, hi=5500, gain=0.15), 1.0)]
    return place(parts, 0.26, r), -7


def s_monster_kill(r):
    boom = place([(0, kick(r, 90, 32, 0.6), 1.0),
                  (0, Y.lowpass(Y.noise(0.5, r, 201, Y.perc(int(0.5 * r), r, decay=0.12)), 900, r), 0.7)], 0.6, r)
    c5, e5, g5, c6 = notes("C5", "E5", "G5", "C6")
    parts = [(0, boom, 1.0)]
    parts += [(0.32 + i * 0.08, mallet(f, 0.4, r, decay=0.16), 0.45) for i, f in enumerate((c5, e5, g5, c6))]
    parts += [(0.62, bell(f, 0.7, r, decay=0.25), 0.22) for f in (c6, Y.freq(Y.midi("E6")), Y.freq(Y.midi("G6")))]
    return Y.room(place(parts, 1.4, r), r, size=0.6, mix=0.16), -3


def s_monster_kick(r):
    thump = kick(r, 150, 40, 0.25)
    blast = Y.lowpass(Y.noise(0.3, r, 211, Y.perc(int(0.3 * r), r, decay=0.07)), 1400, r)
    return Y.room(place([(0, thump, 1.0), (0, blast, 0.6)], 0.55, r), r, size=0.5, mix=0.15), -4


def s_upgrade(r):
    n = int(0.36 * r)
    rise = Y.tone(400, 0.36, r, ((1, 1.0), (2, 0.2)), [0.2 + 0.8 * i / float(n) for i in range(n)], glide=1600)
    rise = Y.fade_edges(rise, r, 0.01, 0.02)
    parts = [(0, rise, 0.35)] + [(0.34, bell(f, 0.5, r, decay=0.17), 0.45) for f in notes("C6", "E6", "G6")]
    parts.append((0.36, sparkle(r, 0.45, 221, count=6, gain=0.14), 1.0))
    return Y.room(place(parts, 0.86, r), r, size=0.4, mix=0.12), -5


def s_pop_reward(r):
    parts = [(0, pop(r, 800, 200, 231), 0.9)]
    parts += [(0.06 + i * 0.065, bell(f, 0.45, r, decay=0.13), 0.6) for i, f in enumerate(notes("G5", "C6", "E6", "G6"))]
    parts.append((0.2, sparkle(r, 0.6, 232, count=7, gain=0.14), 1.0))
    return Y.room(place(parts, 0.9, r), r, size=0.4, mix=0.13), -5


def s_collect_fish(k):
    def make(r):
        f0 = (680, 760, 840)[k]
        plip = blip(f0, f0 * 1.6, 0.07, r, decay=0.025)
        wet = Y.lowpass(Y.noise(0.05, r, 240 + k, Y.perc(int(0.05 * r), r, decay=0.012)), 3000, r)
        return place([(0, plip, 0.9), (0, wet, 0.3)], 0.16, r), -9
    return make


SOUNDS = {
    "ButtonClick": s_button_click, "ToggleClick": s_toggle_click, "GetCoins": s_get_coins, "RubyBuy": s_ruby_buy,
    "BottleClick": s_bottle_click, "FlyTo": s_fly_to, "RoundEnd": s_round_end, "Merge": s_merge, "Goal": s_goal,
    "Return": s_return, "Start": s_start, "Unswap": s_unswap, "MergeNew": s_merge_new, "LevelUp": s_level_up,
    "Firework": s_firework, "Unknow": s_unknown, "RoulettePlay": s_roulette_play, "RouletteStop": s_roulette_stop,
    "CatchFish": s_catch_fish, "CollectItem": s_collect_item, "MonsterKill": s_monster_kill,
    "MonsterKick": s_monster_kick, "Upgrade": s_upgrade, "PopReward": s_pop_reward,
    "CollectFish1": s_collect_fish(0), "CollectFish2": s_collect_fish(1), "CollectFish3": s_collect_fish(2),
}


# -- music -------------------------------------------------------------------------------------------------
def parse_melody(bars):
    events = []
    beat = 0.0
    for bar in bars:
        start = beat
        for tok in bar.split():
            name, beats = tok.split(":")
            beats = float(beats)
            if name != "-":
                events.append((beat, beats, Y.midi(name)))
            beat += beats
        if abs(beat - start - 4) > 1e-6:
            raise SystemExit("a melody bar does not hold four beats: %r" % bar)
    return events


def render_music(score, rate):
    spb = 60.0 / score["bpm"]
    bars = score["chords"]
    total = len(bars) * 4 * spb
    n = int(round(total * rate))
    buses = {"dry": [0.0] * n, "wet": [0.0] * n}

    def at(beat):
        return int(round(beat * spb * rate))

    def add(x, beat, gain, bus="dry"):
        Y.mix_into(buses[bus], x, at(beat), gain, circular=True)

    parts = set(score["parts"])
    cache = {}

    def memo(key, make):
        if key not in cache:
            cache[key] = make()
        return cache[key]

    for b, sym in enumerate(bars):
        ch = Y.chord_notes(sym, 4)
        root = Y.chord_notes(sym, 2)[0]
        fifth = root + 7
        b0 = b * 4
        if "bass_bounce" in parts:
            for k, m in enumerate((root, fifth, root + 12, fifth)):
                x = memo(("bass", m), lambda m=m: Y.lowpass(Y.tone(Y.freq(m), 0.42, rate, ((1, 1.0), (2, 0.25), (3, 0.1)),
                                                                   Y.perc(int(0.42 * rate), rate, decay=0.16)), 900, rate))
                add(x, b0 + k, 0.5)
        if "mallet_offbeat" in parts:
            for k in range(4):
                for m in ch[:3]:
                    x = memo(("mal", m), lambda m=m: mallet(Y.freq(m), 0.3, rate, decay=0.09))
                    add(x, b0 + k + 0.5, 0.13)
        if "kick" in parts:
            for k in (0, 2):
                add(memo("kick", lambda: kick(rate, 100, 45, 0.2)), b0 + k, 0.55)
        if "shaker" in parts:
            for k in range(8):
                x = memo(("shk", k % 2), lambda k=k: Y.highpass(Y.noise(0.04, rate, 300 + k % 2, Y.perc(int(0.04 * rate), rate,
                                                                                                       decay=0.012)), 4000, rate))
                add(x, b0 + k * 0.5, 0.06 if k % 2 else 0.03)
        if "clap" in parts:
            for k in (1, 3):
                x = memo("clap", lambda: Y.bandpass(place([(0, Y.noise(0.03, rate, 311, Y.perc(int(0.03 * rate), rate, decay=0.006)), 1.0),
                                                           (0.012, Y.noise(0.12, rate, 312, Y.perc(int(0.12 * rate), rate, decay=0.035)), 0.9)],
                                                          0.13, rate), 900, 5000, rate))
                add(x, b0 + k, 0.16, "wet")
        if "pad" in parts:
            dur = 4 * spb + 1.0
            for m in ch:
                x = memo(("pad", m), lambda m=m: Y.lowpass(Y.tone(Y.freq(m), dur, rate, ((0.997, 0.5), (1.003, 0.5), (2.0, 0.08)),
                                                                  Y.adsr(int(dur * rate), rate, a=0.7, d=0.5, s=0.75, r=1.1)),
                                                           2400, rate))
                add(x, b0, 0.075, "wet")
        if "harp" in parts:
            arp = ch + [ch[0] + 12] + ch[1:][::-1]
            for k in range(8):
                m = arp[k % len(arp)] + (12 if k >= 4 else 0) - 12
                x = memo(("harp", m), lambda m=m: pluck(Y.freq(m), 1.2, rate, 400 + m))
                add(x, b0 + k * 0.5, 0.2, "wet")
        if "bass_soft" in parts:
            x = memo(("bs", root), lambda: Y.tone(Y.freq(root), 1.5, rate, ((1, 1.0), (2, 0.15)),
                                                  Y.adsr(int(1.5 * rate), rate, a=0.02, d=0.3, s=0.6, r=0.6)))
            add(x, b0, 0.42)
            x = memo(("bs", fifth), lambda: Y.tone(Y.freq(fifth), 1.0, rate, ((1, 1.0), (2, 0.15)),
                                                   Y.adsr(int(1.0 * rate), rate, a=0.02, d=0.3, s=0.5, r=0.5)))
            add(x, b0 + 2, 0.3)
        if "shaker_soft" in parts:
            for k in (1.5, 3.5):
                x = memo("shs", lambda: Y.highpass(Y.noise(0.06, rate, 330, Y.perc(int(0.06 * rate), rate, decay=0.02)), 5000, rate))
                add(x, b0 + k, 0.05)

    for beat, beats, m in parse_melody(score["melody"]):
        dur = beats * spb
        if "whistle" in parts:
            x = Y.tone(Y.freq(m), dur * 0.95, rate, ((1, 1.0), (2, 0.16), (3, 0.05)),
                       Y.adsr(int(dur * 0.95 * rate), rate, a=0.02, d=0.1, s=0.7, r=0.08), vibrato=0.006)
            add(x, beat, 0.3, "wet")
        if "bell" in parts:
            x = bell(Y.freq(m), min(2.4, dur + 1.2), rate, decay=0.5)
            add(x, beat, 0.24, "wet")

    wet = Y.echo(buses["wet"], rate, spb * 0.75, 0.3, 0.28, circular=True)
    mixed = [buses["dry"][i] + wet[i] for i in range(n)]
    mixed = Y.room(mixed, rate, size=0.55, mix=0.14, circular=True)
    mean = sum(mixed) / float(n)
    return [v - mean for v in mixed]


def pluck(f, dur, rate, seed):
    return Y.lowpass(Y.pluck(f, dur, rate, seed, damping=0.995, bright=0.4), 3600, rate)


# -- checks and output -------------------------------------------------------------------------------------
def check_clip(name, x, rate, fmt, music):
    secs = len(x) / float(rate)
    if music:
        if not fmt["music_min_seconds"] <= secs <= fmt["music_max_seconds"]:
            raise SystemExit("%s: a music loop of %.2f s" % (name, secs))
        steps = max(abs(x[i + 1] - x[i]) for i in range(len(x) - 1))
        if abs(x[0] - x[-1]) > steps:
            raise SystemExit("%s: the loop jumps where it turns round" % name)
    elif secs >= fmt["sound_max_seconds"]:
        raise SystemExit("%s: a sound of %.2f s" % (name, secs))


def main(argv):
    check = "--check" in argv
    with open(os.path.join(HERE, "clips.json"), encoding="utf-8") as f:
        clips = json.load(f)
    with open(os.path.join(HERE, "music.json"), encoding="utf-8") as f:
        scores = json.load(f)
    fmt = clips["format"]
    wanted = [(s["clip"], False) for s in clips["sounds"]] + [(c, False) for c in clips["collect_fish"]] + \
             [(m["clip"], True) for m in clips["music"]]
    out_dir = os.path.join(ROOT, "assets", "audio")
    os.makedirs(out_dir, exist_ok=True)
    tmp_dir = os.path.join(out_dir, ".tmp") if check else None
    stale = []
    total = 0
    for name, music in wanted:
        if music:
            if name not in scores:
                raise SystemExit("no score for %s in music.json" % name)
            rate = fmt["music_rate"]
            x = Y.normalise(render_music(scores[name], rate), scores[name]["level_db"])
        else:
            if name not in SOUNDS:
                raise SystemExit("no recipe for %s" % name)
            rate = fmt["sound_rate"]
            x, level = SOUNDS[name](rate)
            x = Y.fade_edges(Y.normalise(x, level), rate)
        check_clip(name, x, rate, fmt, music)
        path = os.path.join(out_dir, name + ".wav")
        target = path
        if check:
            os.makedirs(tmp_dir, exist_ok=True)
            target = os.path.join(tmp_dir, name + ".wav")
        pk, rms = Y.write_wav(target, x, rate)
        if pk >= fmt["peak_max_dbfs"]:
            raise SystemExit("%s: peak %.2f dBFS" % (name, pk))
        size = os.path.getsize(target)
        total += size
        if check:
            with open(target, "rb") as a:
                new = a.read()
            old = open(path, "rb").read() if os.path.exists(path) else None
            if new != old:
                stale.append(name)
            os.remove(target)
        print("%-16s %6.2f s  peak %6.2f dBFS  rms %6.2f dBFS  %7d bytes" % (name, len(x) / float(rate), pk, rms, size))
    if tmp_dir and os.path.isdir(tmp_dir):
        os.rmdir(tmp_dir)
    if total > fmt["total_max_bytes"]:
        raise SystemExit("the clips take %d bytes, more than %d" % (total, fmt["total_max_bytes"]))
    known = {n + ".wav" for n, _ in wanted}
    extra = [f for f in sorted(os.listdir(out_dir)) if f.endswith(".wav") and f not in known]
    for f in extra:
        if check:
            stale.append(f)
        else:
            os.remove(os.path.join(out_dir, f))
    print("%d clips, %d bytes" % (len(wanted), total))
    if check and stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
