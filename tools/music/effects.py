#!/usr/bin/env python3
"""Synthesises the game's two short sound effects into assets/sounds/:

- poof.ogg (0.45 s): an item let go outside the room goes up in a puff: a soft breath of filtered
  noise and a small falling "bloop" under it;
- shutter.ogg (0.3 s): the show screen's camera took the picture: two gentle clicks, open and close.

Both are kept quiet (peaks at about a quarter of full scale) and end in silence. Plain Python (a
seeded random source, so the files come out the same on every run); oggenc encodes them.

Needs: vorbis-tools (Debian package).
"""

import math
import os
import random
import struct
import subprocess
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'assets', 'sounds'))
RATE = 44100


def lowpass(samples, cutoff):
    """One-pole low-pass filter; cutoff may be a function of the sample index."""
    out, y = [], 0.0
    for i, x in enumerate(samples):
        c = cutoff(i) if callable(cutoff) else cutoff
        a = 1 - math.exp(-2 * math.pi * c / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1
    return [s * peak / top for s in samples]


def fade_out(samples, ms):
    n = int(RATE * ms / 1000)
    for i in range(n):
        samples[-1 - i] *= i / n
    return samples


def poof(rng):
    n = int(RATE * 0.45)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    # The breath opens bright and closes dark as it dies away.
    breath = lowpass(lowpass(noise, lambda i: 2600 * math.exp(-i / (RATE * 0.12)) + 300), 1800)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.012) * math.exp(-t / 0.09)
        freq = 520 * math.exp(-t / 0.18) + 170
        phase += 2 * math.pi * freq / RATE
        bloop = math.sin(phase) * min(1.0, t / 0.008) * math.exp(-t / 0.07)
        out.append(breath[i] * env * 3.0 + bloop * 0.35)
    return fade_out(normalise(out, 0.25), 60)


def shutter(rng):
    n = int(RATE * 0.3)
    out = [0.0] * n
    for start, bright, level in ((0.0, 3800, 1.0), (0.085, 2600, 0.8)):
        burst = highpass([rng.uniform(-1, 1) for _ in range(int(RATE * 0.05))], 900)
        burst = lowpass(burst, bright)
        for j, s in enumerate(burst):
            t = j / RATE
            env = min(1.0, t / 0.0015) * math.exp(-t / 0.009)
            k = int(RATE * start) + j
            if k < n:
                out[k] += s * env * level
    return fade_out(normalise(out, 0.28), 40)


def write_ogg(samples, name):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, 'out.wav')
        with wave.open(wav, 'wb') as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b''.join(struct.pack('<h', int(max(-1, min(1, s)) * 32767)) for s in samples))
        path = os.path.join(OUT, name)
        subprocess.run(['oggenc', '-Q', '-q', '4', '-o', path, wav], check=True)
        print(path)


def main():
    rng = random.Random(23)
    write_ogg(poof(rng), 'poof.ogg')
    write_ogg(shutter(rng), 'shutter.ogg')


if __name__ == '__main__':
    main()
