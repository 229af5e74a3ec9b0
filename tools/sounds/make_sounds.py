#!/usr/bin/env python3
"""Writes the game's sound effects and music loop as 16-bit mono WAV files into assets/Sound/.

Every sound is synthesised from sine tones with short attack and release ramps, so the output is
small and identical on every run. Run from the repository root:  python3 tools/sounds/make_sounds.py
"""

import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def tone(freq, seconds, volume=0.5, attack=0.005, release=0.03, glide_to=None):
    """Samples of one sine tone (optionally gliding in pitch) with linear attack and release."""
    count = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        f = freq if glide_to is None else freq + (glide_to - freq) * (i / max(1, count - 1))
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / attack if attack > 0 else 1.0, (seconds - t) / release if release > 0 else 1.0)
        out.append(volume * max(0.0, env) * math.sin(phase))
    return out


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(length)]


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * scale * 32767)) for s in samples))


def music_loop():
    """Four bars of a calm two-voice pattern; the loop ends where it starts (silence at both ends)."""
    beat = 0.25
    melody = [523.25, 659.25, 783.99, 659.25, 587.33, 698.46, 880.00, 698.46,
              523.25, 659.25, 783.99, 1046.50, 987.77, 783.99, 659.25, 587.33]
    bass = [130.81, 174.61, 196.00, 130.81]
    lead = []
    for f in melody:
        lead += tone(f, beat, volume=0.25, attack=0.01, release=0.08)
    low = []
    for f in bass:
        low += tone(f, beat * 4, volume=0.3, attack=0.02, release=0.2)
    return mix(lead, low)


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path("assets/Sound")
    root.mkdir(parents=True, exist_ok=True)
    sounds = {
        # A rising two-note chime for upgrades and level-ups.
        "up": tone(660, 0.09, 0.5) + tone(990, 0.16, 0.5, release=0.1),
        # A short bright tick for the main window's buttons.
        "click": tone(1800, 0.035, 0.6, attack=0.001, release=0.02),
        # A softer, lower tap for the rating window's buttons.
        "Click": tone(900, 0.05, 0.5, attack=0.002, release=0.03, glide_to=700),
        "bgm": music_loop(),
    }
    for name, samples in sounds.items():
        write(root / f"{name}.wav", samples + silence(0.005))
        print(f"{root / name}.wav: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
