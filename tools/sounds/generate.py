#!/usr/bin/env python3
"""Synthesizes the game's sound effects and music loops into data/sounds.

Run from anywhere: python3 tools/sounds/generate.py (with --check it writes nothing and says whether the
shipped files are what it writes, and whether any is clipped or cut off while still sounding). Plain
Python, no packages; the output is the same bytes on every run (fixed noise seeds, no clock). Effects
are 16-bit mono at 22050 Hz and short; the two music loops are 16-bit mono at 11025 Hz, whole bars
long, and fade each note to zero at its end so the loop point is seamless. Keep them small: the web
page packs all of data/.
"""
import math
import os
import random
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data', 'sounds')
FX_RATE = 22050
MUSIC_RATE = 11025
TAU = 2 * math.pi


def wav_bytes(rate, samples):
    """samples: floats in [-1, 1], mono, as a 16-bit PCM file."""
    data = b''.join(struct.pack('<h', int(round(max(-1.0, min(1.0, v)) * 32767))) for v in samples)
    fmt = struct.pack('<HHIIHH', 1, 1, rate, rate * 2, 2, 16)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + data
    return b'RIFF' + struct.pack('<I', len(body)) + body


def env(t, length, attack=0.01, release=None):
    """A linear attack, then a decay to zero at `length` (or a release of that many seconds)."""
    if t < 0 or t >= length:
        return 0.0
    a = min(1.0, t / attack) if attack > 0 else 1.0
    if release is None:
        return a * (1.0 - t / length)
    return a * min(1.0, (length - t) / release)


class Glide:
    """An oscillator whose frequency may change every sample without clicks."""

    def __init__(self):
        self.phase = 0.0

    def step(self, freq, rate):
        self.phase += TAU * freq / rate
        return self.phase


class BandNoise:
    """White noise through a two-pole resonator: a whoosh whose centre can move."""

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.y1 = self.y2 = 0.0

    def step(self, centre, rate, q=0.97):
        w = TAU * centre / rate
        b1, b2 = 2 * q * math.cos(w), -q * q
        y = (1 - q) * self.rng.uniform(-1, 1) + b1 * self.y1 + b2 * self.y2
        self.y2, self.y1 = self.y1, y
        return y * 4


def render(length, rate, voice):
    n = int(length * rate)
    return [voice(i / rate) for i in range(n)]


def saw(phase):
    return (phase / math.pi) % 2 - 1


def tri(phase):
    return 2 * abs(saw(phase)) - 1


# --- effects ------------------------------------------------------------------------------------

def dissolve():
    # The ghost fades into air: breathy noise sliding down with a sinking tone under it.
    noise, tone, length = BandNoise(11), Glide(), 0.45
    def v(t):
        k = t / length
        return env(t, length, 0.03) * (0.5 * noise.step(1800 - 1300 * k, FX_RATE)
                                       + 0.25 * math.sin(tone.step(620 - 380 * k, FX_RATE)))
    return render(length, FX_RATE, v)


def materialise():
    # The ghost condenses out of the air: a rising, shimmering chord that swells in.
    tones, length = [Glide() for _ in range(3)], 0.6
    def v(t):
        k = t / length
        base = 380 + 420 * k
        s = sum(math.sin(g.step(base * r * (1 + 0.01 * math.sin(TAU * 7 * t)), FX_RATE)) / (i + 1)
                for i, (g, r) in enumerate(zip(tones, (1, 1.5, 2.0))))
        return 0.35 * min(1.0, k / 0.6) * env(t, length, 0.0, 0.12) * s * (0.8 + 0.2 * math.sin(TAU * 18 * t))
    return render(length, FX_RATE, v)


def scare():
    # The ghost's "boo": a low, wobbling moan that swells and sinks (the combo channel pitches it up).
    tone, length = Glide(), 0.55
    def v(t):
        k = t / length
        f = 190 - 70 * k + 8 * math.sin(TAU * 6 * t)
        p = tone.step(f, FX_RATE)
        s = math.sin(p) + 0.45 * math.sin(2 * p) + 0.2 * math.sin(3 * p)
        return 0.45 * math.sin(math.pi * min(1.0, k * 1.2)) * s
    return render(length, FX_RATE, v)


def scream():
    # A citizen's shriek: a high, shaking voice that jumps up and tails off, with breath in it.
    tone, noise, length = Glide(), BandNoise(23), 0.6
    def v(t):
        k = t / length
        f = (900 + 900 * min(1.0, k / 0.15) - 500 * max(0.0, k - 0.15)) * (1 + 0.04 * math.sin(TAU * 13 * t))
        p = tone.step(f, FX_RATE)
        s = math.sin(p) + 0.5 * math.sin(2 * p) + 0.3 * math.sin(3 * p) + 0.15 * noise.step(2500, FX_RATE)
        return 0.3 * env(t, length, 0.02, 0.25) * s
    return render(length, FX_RATE, v)


def leap():
    # A body flying out of the window: a quick whoosh that rises.
    noise, tone, length = BandNoise(31), Glide(), 0.35
    def v(t):
        k = t / length
        return env(t, length, 0.05) * (0.55 * noise.step(500 + 2200 * k, FX_RATE)
                                       + 0.15 * math.sin(tone.step(300 + 500 * k, FX_RATE)))
    return render(length, FX_RATE, v)


def coin():
    # Two bright notes, the second a fourth higher: the classic pick-up.
    length = 0.38
    def v(t):
        f, t0 = (988, 0.0) if t < 0.08 else (1319, 0.08)
        d = t - t0
        s = math.sin(TAU * f * d) + 0.3 * math.sin(TAU * 2 * f * d)
        # The second note still rings at the end: a short release keeps its cut from clicking.
        return 0.35 * s * math.exp(-d * (14 if t0 == 0 else 7)) * env(t, length, 0.0, 0.04)
    return render(length, FX_RATE, v)


def radar():
    # A hunter's radar locks on: two sharp, high pings.
    length = 0.3
    def v(t):
        d = t % 0.14
        if t >= 0.28 or d > 0.07:
            return 0.0
        return 0.4 * math.sin(TAU * 1760 * d) * env(d, 0.07, 0.003, 0.02)
    return render(length, FX_RATE, v)


def laser():
    # The laser's burn, one second of loop: a buzzing hum with crackle. Every tone makes whole
    # cycles in the loop and the crackle is spread evenly, so the seam cannot be heard.
    rng, length = random.Random(47), 1.0
    crackle = {int(rng.uniform(0, length) * FX_RATE): rng.uniform(0.3, 1.0) for _ in range(40)}
    state = {'c': 0.0}
    def v(t):
        i = int(round(t * FX_RATE))
        if i in crackle:
            state['c'] = crackle[i]
        state['c'] *= 0.995
        hum = saw(TAU * 110 * t) * 0.5 + 0.3 * math.sin(TAU * 220 * t) * (0.7 + 0.3 * math.sin(TAU * 8 * t))
        buzz = 0.15 * saw(TAU * 880 * t) * (0.5 + 0.5 * math.sin(TAU * 4 * t))
        return 0.35 * (hum + buzz) + 0.2 * state['c'] * rng.uniform(-1, 1)
    return render(length, FX_RATE, v)


def trap_throw():
    # The trap leaves the hunter's hand: a short spinning swish.
    noise, length = BandNoise(53), 0.3
    def v(t):
        k = t / length
        return 0.6 * env(t, length, 0.02) * (0.6 + 0.4 * math.sin(TAU * 22 * t)) * noise.step(1200 + 1800 * k, FX_RATE)
    return render(length, FX_RATE, v)


def trap_land():
    # The trap hits the floor: a dull thump with a little knock on top.
    tone, rng, length = Glide(), random.Random(59), 0.25
    def v(t):
        thump = math.sin(tone.step(90 - 50 * t / length, FX_RATE)) * math.exp(-t * 18)
        knock = rng.uniform(-1, 1) * math.exp(-t * 120)
        return 0.7 * thump + 0.3 * knock
    return render(length, FX_RATE, v)


def trap_arm():
    # The trap arms: a latch click, then a rising two-tone beep.
    rng, length = random.Random(61), 0.36
    def v(t):
        click = rng.uniform(-1, 1) * math.exp(-t * 200) * 0.5
        if t < 0.06:
            return click
        f, t0 = (660, 0.06) if t < 0.2 else (990, 0.2)
        d = t - t0
        return click + 0.35 * tri(TAU * f * d) * env(d, 0.14 if t0 < 0.2 else 0.16, 0.005, 0.03)
    return render(length, FX_RATE, v)


def trap_snap():
    # The trap shuts on the ghost: a hard metallic clack that rings, over a low slam.
    rng, length = random.Random(67), 0.4
    def v(t):
        clack = rng.uniform(-1, 1) * math.exp(-t * 90)
        ring = sum(math.sin(TAU * f * t) for f in (1230, 1790, 2470)) / 3 * math.exp(-t * 12)
        slam = math.sin(TAU * 70 * t) * math.exp(-t * 14)
        return 0.45 * clack + 0.35 * ring + 0.4 * slam
    return render(length, FX_RATE, v)


def bell(f, d):
    return (math.sin(TAU * f * d) + 0.4 * math.sin(TAU * 2 * f * d) + 0.15 * math.sin(TAU * 3 * f * d)) * math.exp(-d * 4)


def victory():
    # The house is empty: a rising major arpeggio of bells that rings out.
    notes = [(0.0, 523.3), (0.12, 659.3), (0.24, 784.0), (0.36, 1046.5)]
    length = 1.3
    def v(t):
        s = sum(bell(f, t - t0) for t0, f in notes if t >= t0)
        return 0.22 * s * env(t, length, 0.0, 0.3)
    return render(length, FX_RATE, v)


def defeat():
    # Caught: a slow, sagging minor fall that ends low.
    notes = [(0.0, 392.0), (0.3, 311.1), (0.6, 261.6), (0.9, 246.9)]
    length = 1.6
    def v(t):
        s = 0.0
        for t0, f in notes:
            d = t - t0
            if d >= 0:
                wob = 1 - 0.02 * d
                s += (tri(TAU * f * wob * d) * 0.6 + math.sin(TAU * f * 0.5 * d) * 0.4) * math.exp(-d * 2.5)
        return 0.25 * s * env(t, length, 0.01, 0.3)
    return render(length, FX_RATE, v)


def tap():
    # A soft UI tap.
    length = 0.06
    def v(t):
        return 0.45 * math.sin(TAU * 1500 * t) * math.exp(-t * 90)
    return render(length, FX_RATE, v)


# --- music --------------------------------------------------------------------------------------

def note_hz(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


def sequence(length, notes, timbre):
    """notes: (start, duration, semitones from A4, level); every note fades to zero inside its span."""
    out = [0.0] * int(length * MUSIC_RATE)
    for start, dur, semi, level in notes:
        f = note_hz(semi)
        i0, n = int(start * MUSIC_RATE), int(dur * MUSIC_RATE)
        for i in range(n):
            d = i / MUSIC_RATE
            out[(i0 + i) % len(out)] += level * timbre(f, d, dur)
    return out


def theme():
    # Play: a creeping minor tune over a walking bass, 8 s = 4 bars at 120 beats a minute.
    beat, length = 0.5, 8.0
    melody = [0, 3, 7, 8, 7, 3, 2, 3, 0, 3, 7, 10, 8, 7, 3, 2]  # from A4, one a beat
    bass = [-24, -24, -21, -21, -28, -28, -26, -26]  # A2 .. E2, two beats each
    notes = [(k * beat, beat * 0.9, m - 12, 0.25) for k, m in enumerate(melody)]
    notes += [(k * 2 * beat, 2 * beat * 0.95, b, 0.35) for k, b in enumerate(bass)]
    def timbre(f, d, dur):
        return (tri(TAU * f * d) * 0.7 + 0.3 * math.sin(TAU * 2 * f * d)) * env(d, dur, 0.01, 0.15) * math.exp(-d * 1.5)
    return sequence(length, notes, timbre)


def menu():
    # Menus: slow, soft pads, A minor - F - C - G, two seconds each.
    chords = [[0, 3, 7], [-4, 0, 3], [3, 7, 10], [-2, 2, 5]]
    notes = [(k * 2.0, 2.0, s - 12, 0.18) for k, chord in enumerate(chords) for s in chord]
    notes += [(k * 2.0, 2.0, chord[0] - 24, 0.2) for k, chord in enumerate(chords)]
    def timbre(f, d, dur):
        swell = math.sin(math.pi * d / dur)
        return (math.sin(TAU * f * d) + 0.2 * math.sin(TAU * 2 * f * d)) * swell * swell
    return sequence(8.0, notes, timbre)


def normalised(samples, peak=0.8):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


EFFECTS = {
    'dissolve.wav': dissolve, 'materialise.wav': materialise, 'scare.wav': scare, 'scream.wav': scream,
    'leap.wav': leap, 'coin.wav': coin, 'radar.wav': radar, 'laser_loop.wav': laser,
    'trap_throw.wav': trap_throw, 'trap_land.wav': trap_land, 'trap_arm.wav': trap_arm,
    'trap_snap.wav': trap_snap, 'victory.wav': victory, 'defeat.wav': defeat, 'tap.wav': tap,
}
MUSIC = {'music_theme.wav': theme, 'music_menu.wav': menu}

LOOPS = {'laser_loop.wav'}  # played round and round: their end runs on into their start


def problems(name, rate, samples):
    """What a listener would hear wrong: a clipped peak, or a one-shot cut off while still sounding."""
    found = []
    if max(abs(v) for v in samples) >= 1.0:
        found.append('clips')
    tail = max(abs(v) for v in samples[-max(1, rate // 1000):])  # its last millisecond
    if name not in LOOPS and name not in MUSIC and tail > 0.05:
        found.append(f'ends while still sounding ({tail:.3f} of full scale)')
    return found


if __name__ == '__main__':
    # --check: the shipped files are what this script writes, and none is clipped or cut off.
    check = '--check' in sys.argv[1:]
    os.makedirs(OUT, exist_ok=True)
    failed = False
    for name, rate, make, peak in ([(n, FX_RATE, m, 0.85) for n, m in EFFECTS.items()]
                                   + [(n, MUSIC_RATE, m, 0.6) for n, m in MUSIC.items()]):
        samples = normalised(make(), peak)
        data = wav_bytes(rate, samples)
        for p in problems(name, rate, samples):
            print(f'data/sounds/{name}: {p}')
            failed = True
        path = os.path.join(OUT, name)
        if not check:
            with open(path, 'wb') as f:
                f.write(data)
        elif not os.path.exists(path) or open(path, 'rb').read() != data:
            print(f'data/sounds/{name}: differs from what tools/sounds/generate.py writes; run it')
            failed = True
    sys.exit(1 if failed else 0)
