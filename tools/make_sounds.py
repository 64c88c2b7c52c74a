#!/usr/bin/env python3
"""Writes the placeholder sound clips of the game to content/resources/sounds/.

Every clip is synthesised from sine, square and noise voices: mono, 16-bit, 22050 Hz, a few
seconds at most, so the committed files stay small. The output is the same on every run (the
noise is seeded), so regenerating changes no file unless this script changed.

    python3 tools/make_sounds.py [--out DIR] [--list]

The clips are addressed in content as "sounds/<name>" (the file name without ".wav").
"""

import argparse
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050          # samples per second
PEAK = 0.8            # every clip is normalised to this peak, leaving headroom for mixing
SEED = 20240517


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def note_frequency(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def envelope(n, attack, release):
    """Linear attack and release over a note of n samples, in samples; 0 at both ends."""
    out = []
    for i in range(n):
        a = min(1.0, i / attack) if attack > 0 else 1.0
        r = min(1.0, (n - 1 - i) / release) if release > 0 else 1.0
        out.append(min(a, r))
    return out


def tone(freq, seconds, shape="sine", attack=0.005, release=0.05, decay=0.0, vibrato=0.0):
    """One note. decay is an exponential fall in 1/s; vibrato a depth in semitones at 6 Hz."""
    n = int(round(seconds * RATE))
    env = envelope(n, int(attack * RATE), int(release * RATE))
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (2.0 ** (vibrato * math.sin(2 * math.pi * 6 * t) / 12.0)) if vibrato else freq
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 0.6 if math.sin(phase) >= 0 else -0.6
        elif shape == "triangle":
            v = 2.0 / math.pi * math.asin(math.sin(phase))
        else:
            raise ValueError(shape)
        out.append(v * env[i] * math.exp(-decay * t))
    return out


def sweep(f0, f1, seconds, shape="sine", attack=0.005, release=0.05):
    """A glide from f0 to f1 Hz (exponential in pitch)."""
    n = int(round(seconds * RATE))
    env = envelope(n, int(attack * RATE), int(release * RATE))
    out = []
    phase = 0.0
    for i in range(n):
        f = f0 * (f1 / f0) ** (i / max(1, n - 1))
        phase += 2 * math.pi * f / RATE
        v = math.sin(phase) if shape == "sine" else (0.6 if math.sin(phase) >= 0 else -0.6)
        out.append(v * env[i])
    return out


def noise(seconds, rng, decay=0.0, lowpass=1.0, attack=0.001, release=0.02):
    """White noise through a one-pole low-pass (lowpass 1 = none, smaller = darker)."""
    n = int(round(seconds * RATE))
    env = envelope(n, int(attack * RATE), int(release * RATE))
    out = []
    y = 0.0
    for i in range(n):
        x = rng.uniform(-1.0, 1.0)
        y += lowpass * (x - y)
        out.append(y * env[i] * math.exp(-decay * i / RATE))
    return out


def mix(*layers):
    """Sums (offset_seconds, samples, gain) layers into one clip."""
    length = max(int(round(offset * RATE)) + len(samples) for offset, samples, _ in layers)
    out = [0.0] * length
    for offset, samples, gain in layers:
        start = int(round(offset * RATE))
        for i, v in enumerate(samples):
            out[start + i] += v * gain
    return out


def sequence(notes, beat, shape="square", gain=1.0, release=0.04):
    """Notes as (semitones from A4 or None for a rest, beats); each ends at zero."""
    layers = []
    t = 0.0
    for pitch, beats in notes:
        if pitch is not None:
            layers.append((t, tone(note_frequency(pitch), beats * beat * 0.95, shape, release=release), gain))
        t += beats * beat
    layers.append((t, [0.0], 0.0))   # keep the full length, rests included
    return mix(*layers)


def normalise(samples):
    peak = max((abs(v) for v in samples), default=0.0)
    if peak == 0.0:
        return samples
    return [v * PEAK / peak for v in samples]


# --- the clips ------------------------------------------------------------------------------------

def gunshot(rng):
    crack = noise(0.35, rng, decay=18.0, lowpass=0.9)
    thump = tone(70.0, 0.25, "sine", attack=0.001, release=0.05, decay=14.0)
    return mix((0.0, crack, 1.0), (0.0, thump, 0.8))


def reload(rng):
    def click(gain):
        return [v * gain for v in noise(0.025, rng, decay=120.0, lowpass=0.7)]
    slide = [v * 0.3 for v in noise(0.18, rng, lowpass=0.25, attack=0.03, release=0.05)]
    return mix((0.0, click(1.0), 1.0), (0.12, slide, 1.0), (0.40, click(1.0), 1.0), (0.46, click(0.7), 1.0))


def button_click(rng):
    return mix((0.0, tone(1800.0, 0.04, "sine", attack=0.001, release=0.02, decay=60.0), 1.0),
               (0.0, noise(0.01, rng, lowpass=0.5), 0.3))


def play_button_click(rng):
    return mix((0.0, tone(1200.0, 0.07, "triangle", attack=0.001, release=0.03, decay=40.0), 1.0),
               (0.02, tone(1600.0, 0.05, "triangle", attack=0.001, release=0.03, decay=40.0), 0.6))


def select(rng):
    return tone(note_frequency(15), 0.1, "triangle", attack=0.002, release=0.05)


def reward(rng):
    # A rising major arpeggio with a sparkle on top.
    layers = [(i * 0.08, tone(note_frequency(p), 0.3, "triangle", release=0.2, decay=4.0), 1.0)
              for i, p in enumerate([3, 7, 10, 15, 19])]
    layers.append((0.4, tone(note_frequency(27), 0.4, "sine", release=0.3, decay=6.0), 0.4))
    return mix(*layers)


def game_complete(rng):
    beat = 0.15
    melody = sequence([(3, 1), (7, 1), (10, 1), (15, 3), (12, 1), (15, 4)], beat, "square", release=0.08)
    bass = sequence([(-21, 3), (-14, 3), (-9, 5)], beat, "triangle", release=0.1)
    return mix((0.0, melody, 0.6), (0.0, bass, 0.8))


def game_over(rng):
    beat = 0.25
    melody = sequence([(7, 1), (6, 1), (5, 1), (4, 3)], beat, "square", release=0.12)
    bass = sequence([(-17, 3), (-20, 3)], beat, "triangle", release=0.2)
    wail = tone(note_frequency(4), 0.6, "sine", vibrato=0.4)
    return mix((0.0, melody, 0.5), (0.0, bass, 0.8), (0.75, wail, 0.3))


def cash_count(rng):
    ticks = [tone(note_frequency(24 + (i % 2) * 5), 0.05, "square", release=0.02, decay=30.0)
             for i in range(5)]
    return mix(*[(i * 0.06, tick, 1.0) for i, tick in enumerate(ticks)])


def checkpoint(rng):
    return mix((0.0, tone(note_frequency(12), 0.15, "triangle", release=0.05), 1.0),
               (0.12, tone(note_frequency(19), 0.28, "triangle", release=0.15), 1.0))


def pickup(rng):
    return sweep(500.0, 1500.0, 0.18, "square", release=0.05)


def full(rng):
    return mix((0.0, tone(110.0, 0.12, "square", release=0.02), 1.0),
               (0.16, tone(110.0, 0.14, "square", release=0.04), 1.0))


def enemy_alert(rng):
    # A shouted syllable: a vowel-like buzz that rises and falls, with breath noise.
    voice = mix((0.0, sweep(180.0, 260.0, 0.18, "square", attack=0.01, release=0.02), 1.0),
                (0.18, sweep(260.0, 170.0, 0.22, "square", attack=0.005, release=0.1), 1.0))
    return mix((0.0, voice, 0.8), (0.0, noise(0.4, rng, lowpass=0.2, attack=0.02, release=0.1), 0.25))


def enemy_death(rng):
    return mix((0.0, sweep(320.0, 90.0, 0.7, "square", attack=0.01, release=0.2), 0.7),
               (0.0, noise(0.5, rng, decay=5.0, lowpass=0.15), 0.5))


def shot(rng, crack_seconds, crack_decay, brightness, thump_hz, thump_gain, tail_seconds=0.0):
    """A firearm: a noise crack over a low thump, with an optional dark tail (the echo)."""
    layers = [(0.0, noise(crack_seconds, rng, decay=crack_decay, lowpass=brightness), 1.0),
              (0.0, tone(thump_hz, 0.2, "sine", attack=0.001, release=0.05, decay=16.0), thump_gain)]
    if tail_seconds:
        layers.append((0.03, noise(tail_seconds, rng, decay=5.0, lowpass=0.08, attack=0.01, release=0.2), 0.5))
    return mix(*layers)


def pistol_shot(rng):
    return shot(rng, 0.22, 26.0, 0.85, 120.0, 0.6)


def rifle_shot(rng):
    return shot(rng, 0.3, 20.0, 0.7, 80.0, 0.9, tail_seconds=0.35)


def shotgun_shot(rng):
    return shot(rng, 0.45, 10.0, 0.45, 55.0, 1.2, tail_seconds=0.5)


def sniper_shot(rng):
    # A hard crack and a long rolling echo.
    return mix((0.0, shot(rng, 0.25, 22.0, 0.95, 65.0, 1.0, tail_seconds=1.1), 1.0),
               (0.35, noise(0.6, rng, decay=4.0, lowpass=0.05, attack=0.05, release=0.3), 0.3))


def empty_click(rng):
    return mix((0.0, noise(0.015, rng, decay=200.0, lowpass=0.9), 1.0),
               (0.0, tone(2600.0, 0.03, "sine", attack=0.001, release=0.01, decay=90.0), 0.5))


def grenade_throw(rng):
    # The pin's ping, then the swish of the throw.
    ping = tone(3200.0, 0.12, "sine", attack=0.001, release=0.05, decay=25.0)
    swish = noise(0.3, rng, lowpass=0.3, attack=0.12, release=0.15)
    return mix((0.0, ping, 0.5), (0.15, swish, 0.8))


def explosion(rng):
    boom = tone(45.0, 0.9, "sine", attack=0.002, release=0.3, decay=4.0)
    blast = noise(1.4, rng, decay=3.0, lowpass=0.12, attack=0.002, release=0.5)
    debris = noise(0.8, rng, decay=6.0, lowpass=0.6, attack=0.05, release=0.3)
    return mix((0.0, boom, 1.0), (0.0, blast, 1.0), (0.12, debris, 0.25))


def footstep(variant):
    """A boot on hard ground: a soft low knock and a scuff, a little different each time."""
    def make(rng):
        knock = tone(90.0 + 15.0 * variant, 0.08, "sine", attack=0.002, release=0.04, decay=40.0)
        scuff = noise(0.1 + 0.02 * variant, rng, decay=30.0, lowpass=0.2 + 0.05 * variant, release=0.05)
        return mix((0.0, knock, 0.8), (0.01, scuff, 0.6))
    return make


def music_loop(chords, melody, step):
    """Bass and chord stabs under a melody, one chord every four steps (step: an eighth note in
    seconds), the melody in sixteenths filling the same length. Every note ends inside the loop
    and the clip is cut to the exact length, so it repeats without a click."""
    length = int(round(len(chords) * 4 * step * RATE))
    bass = sequence([(root - 24, 2) for root in chords for _ in range(2)], step, "triangle")
    def stab(pitch):
        return tone(note_frequency(pitch), step * 0.5, "sine", release=0.05)
    pads = mix(*[(i * 4 * step + k * step, stab(root + interval), 1.0)
                 for i, root in enumerate(chords) for k in (1, 3) for interval in (0, 4, 7)])
    lead = sequence(melody, step / 2, "square", release=0.03)
    out = mix((0.0, bass, 0.9), (0.0, pads, 0.25), (0.0, lead, 0.35), (0.0, [0.0] * length, 0.0))
    return out[:length]


def menu_music(rng):
    # A minor, 150 beats a minute, two bars: Am F C G.
    chords = [0, -4, 3, -2]
    melody = [(12, 2), (15, 1), (12, 1), (19, 2), (17, 2), (15, 2), (12, 2), (10, 2), (None, 2),
              (12, 2), (15, 2), (17, 2), (15, 2), (14, 2), (10, 2), (7, 2), (None, 2)]
    return music_loop(chords, melody, 60.0 / 150.0 / 2)


def ingame_music(rng):
    # Driving and lower: D minor, 160 beats a minute, Dm Dm Bb C.
    chords = [-7, -7, -11, -9]
    melody = [(5, 1), (5, 1), (8, 2), (5, 1), (5, 1), (10, 2), (8, 2), (5, 2), (3, 2), (1, 2),
              (5, 1), (5, 1), (8, 2), (12, 2), (10, 2), (8, 2), (7, 4), (None, 2)]
    step = 60.0 / 160.0 / 2
    loop = music_loop(chords, melody, step)
    # Kick on the beats, hat between them; the last hit ends well before the loop does.
    drums = [(i * step, noise(0.06, rng, decay=40.0, lowpass=0.8 if i % 2 else 0.3), 0.5 if i % 2 else 0.8)
             for i in range(16)]
    return mix((0.0, loop, 1.0), *drums)[:len(loop)]


CLIPS = {
    "gunshot": gunshot,
    "pistol_shot": pistol_shot,
    "rifle_shot": rifle_shot,
    "shotgun_shot": shotgun_shot,
    "sniper_shot": sniper_shot,
    "reload": reload,
    "empty_click": empty_click,
    "grenade_throw": grenade_throw,
    "explosion": explosion,
    "footstep_1": footstep(1),
    "footstep_2": footstep(2),
    "footstep_3": footstep(3),
    "button_click": button_click,
    "play_button_click": play_button_click,
    "select": select,
    "reward": reward,
    "game_complete": game_complete,
    "game_over": game_over,
    "cash_count": cash_count,
    "checkpoint": checkpoint,
    "pickup": pickup,
    "full": full,
    "enemy_alert": enemy_alert,
    "enemy_death": enemy_death,
    "menu_music": menu_music,
    "ingame_music": ingame_music,
}


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=root / "content" / "resources" / "sounds")
    parser.add_argument("--list", action="store_true", help="print the clip names and stop")
    args = parser.parse_args()
    if args.list:
        print("\n".join(CLIPS))
        return 0
    args.out.mkdir(parents=True, exist_ok=True)
    for name, make in CLIPS.items():
        rng = random.Random(f"{SEED}:{name}")   # one stream per clip: editing one leaves the rest
        samples = normalise(make(rng))
        path = args.out / f"{name}.wav"
        write_wav(path, samples)
        print(f"{path}: {len(samples) / RATE:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
