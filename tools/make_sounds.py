#!/usr/bin/env python3
"""Writes the placeholder sound clips of the game to content/resources/sounds/.

Every clip is synthesised from sine, square and noise voices: mono, 16-bit, 22050 Hz. The effects last a
few seconds at most; the two music loops about a minute each. The output is the same on every run (the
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


def crossbow_shot(rng):
    # The string's low twang as it is loosed, and the bolt's short hiss.
    twang = tone(140.0, 0.25, "triangle", attack=0.002, release=0.08, decay=14.0, vibrato=0.3)
    snap = noise(0.03, rng, decay=120.0, lowpass=0.6)
    hiss = noise(0.18, rng, lowpass=0.25, attack=0.02, release=0.1)
    return mix((0.0, snap, 0.7), (0.0, twang, 1.0), (0.02, hiss, 0.35))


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


# --- the music loops -----------------------------------------------------------------------------
#
# The two loops are long (about a minute) and soft: sine pads that swell in and out, a low bass, a
# plucked arpeggio and a slow melody made of chord tones, with a quiet echo. Every note is mixed
# into the loop modulo its length, so a pad or an echo that rings past the end sounds at the start
# and the clip repeats without a seam or a click.

def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


class Loop:
    def __init__(self, seconds):
        self.n = int(round(seconds * RATE))
        self.out = [0.0] * self.n

    def add(self, start_seconds, samples, gain):
        start = int(round(start_seconds * RATE))
        out, n = self.out, self.n
        for i, v in enumerate(samples):
            out[(start + i) % n] += v * gain

    def echo(self, delay_seconds, gain, taps):
        """Quiet repeats of everything so far, wrapped around the loop like the notes."""
        d = int(round(delay_seconds * RATE))
        dry, n = list(self.out), self.n
        for k in range(1, taps + 1):
            g, shift = gain ** k, d * k
            out = self.out
            for i in range(n):
                out[(i + shift) % n] += dry[i] * g


def voice(freq, seconds, attack, release, decay=0.0, harmonics=((1, 1.0),), detune=0.0, vibrato=0.0):
    """A soft note: sine partials (multiple, gain), an optional slow detuned double and vibrato;
    it rises over `attack`, may fall exponentially by `decay` per second and fades over `release`
    after `seconds`."""
    n = int(round((seconds + release) * RATE))
    a, hold = max(1, int(attack * RATE)), int(seconds * RATE)
    r = max(1, n - hold)
    step = 2 * math.pi * freq / RATE
    out = [0.0] * n
    phases = [0.0] * len(harmonics)
    twin = 0.0
    twin_step = 2 * math.pi * (freq + detune) / RATE
    for i in range(n):
        env = min(1.0, i / a) * (1.0 if i < hold else 1.0 - (i - hold) / r)
        if decay:
            env *= math.exp(-decay * i / RATE)
        wobble = 1.0 + (vibrato * math.sin(2 * math.pi * 5.0 * i / RATE) if vibrato else 0.0)
        v = 0.0
        for h, (multiple, gain) in enumerate(harmonics):
            phases[h] += step * multiple * wobble
            v += gain * math.sin(phases[h])
        if detune:
            twin += twin_step
            v = 0.5 * (v + math.sin(twin))
        out[i] = v * env
    return out


def pad(freq, seconds):
    return voice(freq, seconds, attack=0.8, release=1.2, harmonics=((1, 1.0), (2, 0.15)), detune=0.35)


def bass(freq, seconds):
    return voice(freq, seconds, attack=0.03, release=0.4, decay=0.6, harmonics=((1, 1.0), (2, 0.25)))


def pluck(freq):
    return voice(freq, 0.05, attack=0.004, release=1.2, decay=2.5, harmonics=((1, 1.0), (2, 0.3), (3, 0.08)))


def lead(freq, seconds):
    return voice(freq, seconds, attack=0.06, release=0.35, decay=0.25,
                 harmonics=((1, 1.0), (3, 0.12)), vibrato=0.002)


# Rhythms of one bar of melody, in beats; a negative length is a rest.
RHYTHMS = [
    [2, 1, 1], [1.5, 0.5, 2], [3, 1], [1, 1, 2], [-1, 1, 1, 1], [2, -1, 1], [1, 0.5, 0.5, 2],
]


def melody_for(chords, scale, rng, low, high, quiet_bars=()):
    """A melody of (start beat, beats, note): chord tones on the first note of a bar and scale
    steps near the last note elsewhere; each phrase of four bars repeats one rhythm and ends on a
    long chord tone, so it sounds composed rather than random."""
    notes, last, beat = [], (low + high) // 2, 0.0
    rhythm = RHYTHMS[0]
    for bar, (_, tones) in enumerate(chords):
        if bar % 4 == 0:
            rhythm = rng.choice(RHYTHMS)
        bar_rhythm = [4] if bar % 4 == 3 else rhythm
        for k, length in enumerate(bar_rhythm):
            if length < 0 or bar in quiet_bars:
                beat += abs(length)
                continue
            if k == 0 or bar % 4 == 3:
                pool = [t + 12 * o for t in tones for o in (-1, 0, 1, 2) if low <= t + 12 * o <= high]
            else:
                pool = [s + 12 * o for s in scale for o in (-1, 0, 1, 2) if low <= s + 12 * o <= high]
            pool.sort(key=lambda p: abs(p - last) + rng.random() * 3)
            last = pool[0] if abs(pool[0] - last) > 0 or len(pool) == 1 else pool[1]
            notes.append((beat, length, last))
            beat += length
    return notes


def music(chords, scale, bpm, seed_rng, arp_bars, melody_bars, drums=False):
    """chords: one (bass note, [pad notes]) per bar of four beats."""
    beat = 60.0 / bpm
    bar = 4 * beat
    loop = Loop(len(chords) * bar)
    for i, (root, tones) in enumerate(chords):
        t = i * bar
        for note in tones:
            loop.add(t, pad(midi(note), bar - 0.6), 0.16)
        loop.add(t, bass(midi(root), 2 * beat - 0.2), 0.5)
        loop.add(t + 2 * beat, bass(midi(root), 2 * beat - 0.2), 0.4)
        if i in arp_bars:
            pattern = [tones[0], tones[1], tones[2], tones[1] + 12, tones[2], tones[1], tones[0] + 12, tones[2]]
            for k, note in enumerate(pattern):
                loop.add(t + k * beat / 2, pluck(midi(note + 12)), 0.09 if k % 2 else 0.12)
        if drums:
            for k in range(4):
                thump = voice(55.0, 0.02, attack=0.002, release=0.25, decay=14.0)
                loop.add(t + k * beat, thump, 0.35 if k % 2 == 0 else 0.2)
                hat = [v * 0.5 for v in noise(0.05, seed_rng, decay=60.0, lowpass=0.6)]
                loop.add(t + k * beat + beat / 2, hat, 0.06)
    line = melody_for(chords, scale, seed_rng, 64, 81,
                      quiet_bars=[b for b in range(len(chords)) if b not in melody_bars])
    for start, length, note in line:
        loop.add(start * beat, lead(midi(note), length * beat * 0.9), 0.2)
    loop.echo(0.75 * beat, 0.3, 3)
    return loop.out


def menu_music(rng):
    # A minor at 64 beats a minute, 16 bars (a minute): Am F C G | Am F C E | F G Em Am | Dm F G E,
    # the closing E leading back to the first Am. Pads and bass open; the arpeggio and the
    # melody come in and drop out by phrase.
    am, f, c, g = (45, [57, 60, 64]), (41, [57, 60, 65]), (48, [55, 60, 64]), (43, [55, 59, 62])
    e, em, dm = (40, [56, 59, 64]), (40, [55, 59, 64]), (38, [57, 62, 65])
    chords = [am, f, c, g, am, f, c, e, f, g, em, am, dm, f, g, e]
    a_minor = [57, 59, 60, 62, 64, 65, 67]
    return music(chords, a_minor, 64, rng, arp_bars=range(4, 16), melody_bars=list(range(4, 8)) + list(range(8, 16)))


def ingame_music(rng):
    # D minor at 84 beats a minute, 20 bars (57 s), a soft pulse under it to keep the pace up
    # without drawing the ear from the shooting: Dm Dm Bb C | Dm Dm Gm A | Bb F C Dm | Gm Bb A A |
    # Dm Bb C A.
    d, bb, c, gm = (38, [57, 62, 65]), (46, [58, 62, 65]), (48, [55, 60, 64]), (43, [58, 62, 67])
    a, f = (45, [57, 61, 64]), (41, [57, 60, 65])
    chords = [d, d, bb, c, d, d, gm, a, bb, f, c, d, gm, bb, a, a, d, bb, c, a]
    d_minor = [62, 64, 65, 67, 69, 70, 72]
    return music(chords, d_minor, 84, rng, arp_bars=range(0, 20),
                 melody_bars=list(range(4, 12)) + list(range(16, 20)), drums=True)


CLIPS = {
    "gunshot": gunshot,
    "pistol_shot": pistol_shot,
    "rifle_shot": rifle_shot,
    "shotgun_shot": shotgun_shot,
    "sniper_shot": sniper_shot,
    "reload": reload,
    "empty_click": empty_click,
    "crossbow_shot": crossbow_shot,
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
