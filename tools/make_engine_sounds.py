#!/usr/bin/env python3
"""Writes the buggy's engine loops to content/resources/sounds/: engine_low, engine_mid, engine_high.

Each is one second of a petrol engine at a fixed speed: the firing pulse and its harmonics, a
rough lumpiness from uneven firing and a little filtered noise. Every partial has a whole number
of cycles in the second and the noise is wrapped round the loop's end, so each clip repeats
without a seam. The car controller crossfades the three by speed, which the ear hears as the
engine's pitch rising. Mono, 16-bit, 22050 Hz; the same output on every run.

    python3 tools/make_engine_sounds.py [--out DIR]
"""

import argparse
import math
import random
import struct
import wave
from pathlib import Path

RATE = 22050
SECONDS = 1
PEAK = 0.7
SEED = 41

# name: firing frequency (Hz, whole), brightness (how strong the upper harmonics are), noise share
ENGINES = {
    "engine_low": (34, 0.45, 0.10),
    "engine_mid": (58, 0.6, 0.14),
    "engine_high": (96, 0.75, 0.18),
}


def engine(firing, brightness, noise_share, rng):
    n = RATE * SECONDS
    out = [0.0] * n
    for harmonic in range(1, 9):
        gain = brightness ** (harmonic - 1) / harmonic ** 0.5
        phase = rng.uniform(0, 2 * math.pi)
        f = firing * harmonic
        for i in range(n):
            out[i] += gain * math.sin(2 * math.pi * f * i / RATE + phase)
    # Uneven firing: a slow wobble of loudness at whole-number rates.
    for i in range(n):
        t = i / RATE
        out[i] *= 1 + 0.18 * math.sin(2 * math.pi * 7 * t) + 0.1 * math.sin(2 * math.pi * 3 * t + 1.3)
    # Low-passed noise, wrapped round the loop's end so the seam matches.
    raw = [rng.uniform(-1, 1) for _ in range(n)]
    smooth, level = [0.0] * n, 0.0
    for _ in range(2):   # two passes, the second starting from where the first ended
        for i in range(n):
            level += 0.08 * (raw[i] - level)
            smooth[i] = level
    for i in range(n):
        out[i] += noise_share * 4 * smooth[i]
    peak = max(abs(v) for v in out) or 1
    return [v * PEAK / peak for v in out]


def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1, min(1, v)) * 32767))) for v in samples))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=Path(__file__).resolve().parent.parent / "content/resources/sounds", type=Path)
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    for name, (firing, brightness, noise_share) in ENGINES.items():
        rng = random.Random(f"{SEED}-{name}")
        write(args.out / f"{name}.wav", engine(firing, brightness, noise_share, rng))
        print(f"wrote {args.out / name}.wav")


if __name__ == "__main__":
    main()
