#!/usr/bin/env python3
"""Writes the small synthetic sounds of this folder (sine and noise blips).

Run from anywhere: python3 data/sounds/generate.py. Output is deterministic.
"""
import math
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write_wav(name, rate, channels, bits, frames):
    """frames: list of tuples of floats in [-1, 1], one per channel."""
    data = bytearray()
    for fr in frames:
        for v in fr:
            v = max(-1.0, min(1.0, v))
            if bits == 8:
                data.append(int(round(v * 127)) + 128)
            else:
                data += struct.pack('<h', int(round(v * 32767)))
    block = channels * bits // 8
    fmt = struct.pack('<HHIIHH', 1, channels, rate, rate * block, block, bits)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + data
    if len(data) & 1:
        body += b'\0'
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', len(body)) + body)


def envelope(i, n, attack=0.02):
    t = i / n
    return min(1.0, t / attack) * (1.0 - t)


def boo():
    # A falling, wobbling low tone: 16-bit mono.
    rate, n = 22050, 9000
    out = []
    phase = 0.0
    for i in range(n):
        t = i / rate
        f = 220 - 90 * (i / n) + 6 * math.sin(2 * math.pi * 5 * t)
        phase += 2 * math.pi * f / rate
        out.append((0.6 * envelope(i, n, 0.1) * math.sin(phase),))
    write_wav('boo.wav', rate, 1, 16, out)


def click():
    # A short noise tick: 8-bit mono.
    rate, n = 11025, 600
    rng = random.Random(7)
    out = [(0.8 * (1 - i / n) ** 3 * rng.uniform(-1, 1),) for i in range(n)]
    write_wav('click.wav', rate, 1, 8, out)


def reward():
    # Two rising notes, a little apart in the two channels: 16-bit stereo.
    rate, n = 22050, 4000
    out = []
    for i in range(n):
        t = i / rate
        f = 660 if i < n // 2 else 990
        e = envelope(i % (n // 2), n // 2)
        s = math.sin(2 * math.pi * f * t)
        out.append((0.5 * e * s, 0.4 * e * math.sin(2 * math.pi * f * 1.003 * t)))
    write_wav('reward.wav', rate, 2, 16, out)


def music_theme():
    # A seamless loop of four notes: whole cycles per note so the ends meet: 16-bit mono.
    rate = 11025
    notes = [262, 330, 392, 330]
    note_len = 2205  # 0.2 s
    out = []
    for k, f in enumerate(notes):
        for i in range(note_len):
            t = (k * note_len + i) / rate
            e = 0.5 + 0.5 * math.cos(math.pi * (2 * i / note_len - 1))
            out.append((0.35 * e * math.sin(2 * math.pi * f * t),))
    write_wav('music_theme.wav', rate, 1, 16, out)


if __name__ == '__main__':
    boo()
    click()
    reward()
    music_theme()
