"""A small synthesiser: oscillators, envelopes, noise, plucked strings, filters, echo and room,
and WAV output with a level check. Python 3 standard library only.

Sounds are lists of floats in -1..1 at a given sample rate. Loops are rendered onto a circular
buffer: whatever rings past the end comes back in at the start, and the effects run round the
buffer twice so their state at the end matches the start, which makes the loop seamless.
"""

import array
import math
import random
import wave

NOTE_INDEX = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7,
              "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}

CHORDS = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11), "m7": (0, 3, 7, 10),
          "sus2": (0, 2, 7), "sus4": (0, 5, 7), "add9": (0, 4, 7, 14)}


def midi(name):
    """'A4' -> 69; 'C#5' -> 73."""
    pitch = name[:-1]
    octave = int(name[-1])
    return 12 * (octave + 1) + NOTE_INDEX[pitch]


def freq(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def chord_notes(symbol, octave=3):
    """'Am' -> midi numbers of A minor with its root in the given octave; 'G7' etc."""
    root = symbol[:2] if len(symbol) > 1 and symbol[1] in "#b" else symbol[:1]
    quality = symbol[len(root):]
    base = 12 * (octave + 1) + NOTE_INDEX[root]
    return [base + i for i in CHORDS[quality]]


# -- envelopes ---------------------------------------------------------------------------------------
def adsr(n, rate, a=0.005, d=0.05, s=0.7, r=0.05):
    """Attack, decay, sustain level, release (seconds) over n samples; release ends the sound."""
    out = [0.0] * n
    na, nd, nr = int(a * rate), int(d * rate), int(r * rate)
    ns = max(0, n - na - nd - nr)
    i = 0
    for k in range(min(na, n)):
        out[i] = k / float(max(1, na))
        i += 1
    for k in range(min(nd, n - i)):
        out[i] = 1.0 - (1.0 - s) * k / float(max(1, nd))
        i += 1
    for _ in range(min(ns, n - i)):
        out[i] = s
        i += 1
    start = out[i - 1] if i > 0 else s
    rest = n - i
    for k in range(rest):
        out[i] = start * (1.0 - k / float(max(1, rest)))
        i += 1
    return out


def perc(n, rate, attack=0.002, decay=0.2):
    """A struck envelope: quick rise, exponential fall with time constant `decay`."""
    na = max(1, int(attack * rate))
    out = []
    for i in range(n):
        if i < na:
            out.append(i / float(na))
        else:
            out.append(math.exp(-(i - na) / (decay * rate)))
    # close the tail to silence so nothing clicks when the sound ends
    tail = min(n, int(0.01 * rate))
    for k in range(tail):
        out[n - tail + k] *= 1.0 - k / float(tail)
    return out


# -- voices -----------------------------------------------------------------------------------------
def tone(f, dur, rate, partials=((1, 1.0),), env=None, vibrato=0.0, vib_rate=5.0, vib_delay=0.12, glide=None,
         phase=0.0):
    """Additive tone: partials = ((multiple, amplitude), ...). `glide` = end frequency for a slide."""
    n = int(dur * rate)
    env = env or adsr(n, rate)
    out = [0.0] * n
    ph = [phase] * len(partials)
    two_pi = 2 * math.pi
    for i in range(n):
        t = i / float(rate)
        ff = f if glide is None else f * (glide / f) ** (i / float(max(1, n - 1)))
        if vibrato and t > vib_delay:
            ff *= 1.0 + vibrato * math.sin(two_pi * vib_rate * t) * min(1.0, (t - vib_delay) * 4)
        v = 0.0
        for k, (mult, amp) in enumerate(partials):
            ph[k] += two_pi * ff * mult / rate
            v += amp * math.sin(ph[k])
        out[i] = v * env[i]
    return out


def noise(dur, rate, seed, env=None, colour=0.0):
    """White noise, or darker with colour > 0 (a one-pole low-pass, 0..0.99)."""
    rnd = random.Random(seed)
    n = int(dur * rate)
    env = env or [1.0] * n
    out = [0.0] * n
    y = 0.0
    for i in range(n):
        x = rnd.uniform(-1.0, 1.0)
        y = colour * y + (1 - colour) * x
        out[i] = y * env[i]
    return out


def pluck(f, dur, rate, seed, damping=0.996, bright=0.5):
    """A plucked string (Karplus-Strong): a burst of noise circulating in a delay line."""
    rnd = random.Random(seed)
    period = max(2, int(round(rate / f)))
    buf = [rnd.uniform(-1, 1) for _ in range(period)]
    # soften the burst for a rounder tone
    for _ in range(int((1 - bright) * 4)):
        buf = [(buf[i] + buf[i - 1]) * 0.5 for i in range(period)]
    n = int(dur * rate)
    out = [0.0] * n
    idx = 0
    for i in range(n):
        cur = buf[idx]
        nxt = buf[(idx + 1) % period]
        out[i] = cur
        buf[idx] = damping * 0.5 * (cur + nxt)
        idx = (idx + 1) % period
    env = perc(n, rate, attack=0.001, decay=dur)
    return [out[i] * env[i] for i in range(n)]


def lowpass(x, cutoff, rate):
    a = math.exp(-2 * math.pi * cutoff / rate)
    y = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y = (1 - a) * v + a * y
        out[i] = y
    return out


def highpass(x, cutoff, rate):
    lp = lowpass(x, cutoff, rate)
    return [x[i] - lp[i] for i in range(len(x))]


def bandpass(x, lo, hi, rate):
    return highpass(lowpass(x, hi, rate), lo, rate)


def sweep_lowpass(x, c0, c1, rate):
    """A low-pass whose cutoff slides from c0 to c1 Hz over the sound."""
    y = 0.0
    n = len(x)
    out = [0.0] * n
    for i, v in enumerate(x):
        c = c0 * (c1 / c0) ** (i / float(max(1, n - 1)))
        a = math.exp(-2 * math.pi * c / rate)
        y = (1 - a) * v + a * y
        out[i] = y
    return out


# -- mixing -----------------------------------------------------------------------------------------
def silence(dur, rate):
    return [0.0] * int(round(dur * rate))


def mix_into(buf, x, start, gain=1.0, circular=False):
    n = len(buf)
    for i, v in enumerate(x):
        j = start + i
        if circular:
            buf[j % n] += v * gain
        elif 0 <= j < n:
            buf[j] += v * gain


def scale(x, g):
    return [v * g for v in x]


def peak(x):
    return max(abs(v) for v in x) if x else 0.0


def normalise(x, target_db):
    p = peak(x)
    if p <= 0:
        return x
    g = 10 ** (target_db / 20.0) / p
    return [v * g for v in x]


def fade_edges(x, rate, fin=0.002, fout=0.012):
    """Opens and closes a one-shot sound on silence, so it never clicks."""
    n = len(x)
    a, b = int(fin * rate), int(fout * rate)
    for i in range(min(a, n)):
        x[i] *= i / float(a)
    for i in range(min(b, n)):
        x[n - 1 - i] *= i / float(b)
    if n:
        x[0] = 0.0
        x[-1] = 0.0
    return x


def echo(x, rate, delay, feedback, mix, circular=False):
    d = int(delay * rate)
    n = len(x)
    line = [0.0] * d
    out = list(x)
    passes = 2 if circular else 1
    for p in range(passes):
        for i in range(n):
            k = (p * n + i) % d
            delayed = line[k]
            line[k] = x[i] + delayed * feedback
            if p == passes - 1:
                out[i] = x[i] + delayed * mix
    return out


def room(x, rate, size=0.5, mix=0.18, circular=False):
    """A small Schroeder room: four combs into two all-passes."""
    n = len(x)
    combs = [int(rate * t * (0.6 + 0.8 * size)) for t in (0.0297, 0.0371, 0.0411, 0.0437)]
    fb = 0.72 + 0.2 * size
    wet = [0.0] * n
    passes = 2 if circular else 1
    for c in combs:
        line = [0.0] * c
        lp = 0.0
        for p in range(passes):
            for i in range(n):
                k = (p * n + i) % c
                y = line[k]
                lp = 0.7 * y + 0.3 * lp
                line[k] = x[i] + lp * fb
                if p == passes - 1:
                    wet[i] += y * 0.25
    for ap in (int(rate * 0.005), int(rate * 0.0017)):
        line = [0.0] * ap
        out = [0.0] * n
        for p in range(passes):
            for i in range(n):
                k = (p * n + i) % ap
                buf = line[k]
                v = -0.5 * wet[i] + buf
                line[k] = wet[i] + 0.5 * buf
                if p == passes - 1:
                    out[i] = v
        wet = out
    return [x[i] + wet[i] * mix for i in range(n)]


# -- output -----------------------------------------------------------------------------------------
LIMIT_DB = -1.0


def to_pcm(x):
    a = array.array("h", (int(round(max(-1.0, min(1.0, v)) * 32767)) for v in x))
    if array.array("h", [1]).tobytes()[0] != 1:
        a.byteswap()  # WAV data is little-endian
    return a


def write_wav(path, x, rate):
    """Writes mono 16-bit PCM and returns (peak dBFS, rms dBFS) of what was written."""
    pcm = to_pcm(x)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())
    pk = max(abs(v) for v in pcm) / 32767.0 if len(pcm) else 0.0
    rms = math.sqrt(sum(float(v) * v for v in pcm) / max(1, len(pcm))) / 32767.0
    return (20 * math.log10(pk) if pk > 0 else -200.0), (20 * math.log10(rms) if rms > 0 else -200.0)
