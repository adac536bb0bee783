#!/usr/bin/env python3
"""Composes the background music loop and renders it to assets/sounds/back_voice.ogg.

A 32-bar tune in C major at 120 beats a minute (64 s): marimba melody, music-box sparkle, plucked
strings on the off-beats, a bouncy bass, a soft string pad and light percussion. The MIDI file is
written by hand below; fluidsynth renders it with the General MIDI soundfont and oggenc encodes it.

The song is rendered twice in a row and the second pass is kept, so the reverb and the notes ringing
over the end of the loop are already at its start: the loop joins without a click.

Needs: fluidsynth, fluid-soundfont-gm, vorbis-tools (Debian packages).
"""

import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'assets', 'sounds', 'back_voice.ogg'))
SOUNDFONT = '/usr/share/sounds/sf2/FluidR3_GM.sf2'

TPQ = 480            # ticks per quarter note
BPM = 120
BAR = 4 * TPQ
E = TPQ // 2         # one eighth

# ---------------------------------------------------------------------------------------------------
# the tune: chords per bar and the melody as (midi note or None for a rest, length in eighths)

C, Am, F, G, Dm, Em, G7, DmG = 'C', 'Am', 'F', 'G', 'Dm', 'Em', 'G7', 'Dm/G'
CHORDS = {  # root (bass octave) and the three chord tones (middle octave)
    'C': (48, (60, 64, 67)), 'Am': (45, (57, 60, 64)), 'F': (41, (57, 60, 65)), 'G': (43, (55, 59, 62)),
    'Dm': (50, (57, 62, 65)), 'Em': (40, (55, 59, 64)), 'G7': (43, (55, 59, 65)),
}

A_CHORDS = [C, Am, F, G, C, Am, DmG, C]
A_MELODY = [
    [(76, 1), (79, 1), (79, 1), (81, 1), (79, 2), (76, 1), (72, 1)],
    [(76, 2), (74, 1), (72, 1), (69, 4)],
    [(77, 1), (77, 1), (76, 1), (77, 1), (81, 2), (79, 2)],
    [(79, 1), (77, 1), (76, 1), (74, 1), (71, 2), (74, 2)],
    [(76, 1), (79, 1), (79, 1), (81, 1), (79, 2), (76, 1), (72, 1)],
    [(76, 2), (72, 1), (76, 1), (81, 4)],
    [(77, 1), (76, 1), (74, 1), (77, 1), (76, 1), (74, 1), (71, 2)],
    [(72, 6), (None, 2)],
]
A2_MELODY = A_MELODY[:7] + [[(72, 2), (74, 2), (76, 2), (79, 2)]]
B_CHORDS = [F, G, Em, Am, Dm, G, C, G7]
B_MELODY = [
    [(81, 3), (79, 1), (77, 2), (76, 2)],
    [(74, 3), (76, 1), (79, 4)],
    [(79, 3), (76, 1), (71, 2), (74, 2)],
    [(72, 3), (74, 1), (76, 4)],
    [(77, 2), (76, 1), (77, 1), (81, 2), (77, 2)],
    [(79, 2), (77, 1), (79, 1), (83, 2), (79, 2)],
    [(84, 2), (83, 1), (81, 1), (79, 2), (76, 2)],
    [(77, 2), (76, 2), (74, 2), (71, 2)],
]
SECTIONS = [('A', A_CHORDS, A_MELODY), ('A2', A_CHORDS, A2_MELODY), ('B', B_CHORDS, B_MELODY),
            ('A3', A_CHORDS, A_MELODY)]

# channels and General MIDI programs
CH_MEL, CH_BOX, CH_PLUCK, CH_BASS, CH_PAD, CH_DRUM = 0, 1, 2, 3, 4, 9
PROGRAMS = {CH_MEL: 12, CH_BOX: 10, CH_PLUCK: 45, CH_BASS: 32, CH_PAD: 48}
VOLUMES = {CH_MEL: 110, CH_BOX: 62, CH_PLUCK: 78, CH_BASS: 96, CH_PAD: 46, CH_DRUM: 70}
REVERB = {CH_MEL: 50, CH_BOX: 70, CH_PLUCK: 40, CH_BASS: 10, CH_PAD: 60, CH_DRUM: 20}
PAN = {CH_MEL: 64, CH_BOX: 84, CH_PLUCK: 44, CH_BASS: 64, CH_PAD: 64, CH_DRUM: 64}


def compose(rng):
    """Returns {channel: [(tick, length, note, velocity)]} for one pass of the song."""
    notes = {ch: [] for ch in (CH_MEL, CH_BOX, CH_PLUCK, CH_BASS, CH_PAD, CH_DRUM)}

    def add(ch, t, length, note, vel):
        vel = max(1, min(127, vel + rng.randint(-5, 5)))
        notes[ch].append((t, length, note, vel))

    bar = 0
    for name, chords, melody in SECTIONS:
        for i in range(8):
            t0 = bar * BAR
            chord = chords[i]
            halves = [chord, chord]
            if chord == DmG:
                halves = [Dm, G]
            # melody (marimba), with a music-box octave above in the middle section and the last one
            t = t0
            for note, n8 in melody[i]:
                if note is not None:
                    strong = (t - t0) % TPQ == 0
                    add(CH_MEL, t, n8 * E - 20, note, 96 if strong else 84)
                    if name in ('B', 'A3'):
                        add(CH_BOX, t, n8 * E - 20, note + 12, 70)
                t += n8 * E
            for h, ch_name in enumerate(halves):
                root, tones = CHORDS[ch_name]
                th = t0 + h * 2 * TPQ
                # bass: root, fifth / octave bounce
                add(CH_BASS, th, TPQ - 40, root, 92)
                add(CH_BASS, th + TPQ, TPQ // 2 - 30, root + (7 if h == 0 else 12), 76)
                add(CH_BASS, th + TPQ + E, TPQ // 2 - 30, root + 7, 70)
                # plucked chord on the off-beats
                for k in range(2):
                    for tone in tones:
                        add(CH_PLUCK, th + k * TPQ + E, E - 30, tone, 66)
                # string pad, held
                if name != 'A':
                    for tone in tones:
                        add(CH_PAD, th, 2 * TPQ - 10, tone - 12 if tone > 62 else tone, 52)
            # percussion: kick, clap, shaker; the very first four bars stay lighter
            light_intro = name == 'A' and i < 4
            for beat in range(4):
                tb = t0 + beat * TPQ
                if beat in (0, 2):
                    add(CH_DRUM, tb, E, 36, 80 if not light_intro else 60)
                if beat in (1, 3) and not light_intro:
                    add(CH_DRUM, tb, E, 39, 58)
                add(CH_DRUM, tb, E // 2, 70, 50)
                add(CH_DRUM, tb + E, E // 2, 70, 36)
            if i == 7:
                add(CH_DRUM, t0 + 3 * TPQ + E, E, 54, 60)   # tambourine lifts into the next section
            bar += 1
    return notes, bar * BAR


# ---------------------------------------------------------------------------------------------------
# MIDI file writing

def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track(events):
    """events: (tick, order, bytes); order keeps note-offs before note-ons at the same tick."""
    data = b''
    last = 0
    for tick, _, msg in sorted(events, key=lambda e: (e[0], e[1])):
        data += vlq(tick - last) + msg
        last = tick
    data += vlq(0) + b'\xFF\x2F\x00'
    return b'MTrk' + struct.pack('>I', len(data)) + data


def midi_bytes(notes, passes, length):
    tempo = 60000000 // BPM
    tracks = [track([(0, 0, b'\xFF\x51\x03' + tempo.to_bytes(3, 'big')),
                     (0, 0, b'\xFF\x58\x04\x04\x02\x18\x08')])]
    for ch, evs in notes.items():
        ev = []
        if ch in PROGRAMS:
            ev.append((0, 0, bytes([0xC0 | ch, PROGRAMS[ch]])))
        ev.append((0, 0, bytes([0xB0 | ch, 7, VOLUMES[ch]])))
        ev.append((0, 0, bytes([0xB0 | ch, 91, REVERB[ch]])))
        ev.append((0, 0, bytes([0xB0 | ch, 10, PAN[ch]])))
        for p in range(passes):
            off = p * length
            for t, ln, note, vel in evs:
                ev.append((off + t, 2, bytes([0x90 | ch, note, vel])))
                ev.append((off + t + max(ln, 10), 1, bytes([0x80 | ch, note, 0])))
        tracks.append(track(ev))
    head = b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks), TPQ)
    return head + b''.join(tracks)


def main():
    rng = random.Random(20261223)
    notes, length = compose(rng)
    seconds = length / TPQ * 60.0 / BPM
    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, 'back_voice.mid')
        wav = os.path.join(tmp, 'render.wav')
        loop = os.path.join(tmp, 'loop.wav')
        with open(mid, 'wb') as f:
            f.write(midi_bytes(notes, 2, length))
        subprocess.run(['fluidsynth', '-ni', '-q', '-g', '1.1', '-r', '44100', '-F', wav, SOUNDFONT, mid],
                       check=True)
        with wave.open(wav, 'rb') as r:
            rate, width, chans = r.getframerate(), r.getsampwidth(), r.getnchannels()
            n = int(round(seconds * rate))
            r.setpos(n)
            frames = r.readframes(n)
        got = len(frames) // (width * chans)
        if got < n:  # the renderer stopped at the last note-off: pad the end with silence
            frames += b'\x00' * ((n - got) * width * chans)
        with wave.open(loop, 'wb') as w:
            w.setnchannels(chans)
            w.setsampwidth(width)
            w.setframerate(rate)
            w.writeframes(frames)
        os.makedirs(os.path.dirname(OUT), exist_ok=True)
        subprocess.run(['oggenc', '-Q', '-q', '3', '-o', OUT, loop], check=True)
    print('%s: %.1f s, %d bytes' % (OUT, seconds, os.path.getsize(OUT)))


if __name__ == '__main__':
    sys.exit(main())
