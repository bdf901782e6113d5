#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/sounds/ (16-bit, 22.05 kHz, mono WAV).

Run by hand when a sound changes; the build never runs it. Standard library only. The output is the
same on every run (the noise has a fixed seed), so the committed files only change when this does.

Every sound is normalised to a peak of -3 dBFS and ends in a short fade, so none clips or clicks.
"""

import argparse
import math
import pathlib
import random
import struct
import sys
import wave

# 22.05 kHz carries every partial these effects have (the highest is near 4.2 kHz, its overtones
# under 11 kHz) at half the bytes: the browser build downloads every clip. The game mixes at this rate
# in mono (engine/audio/audio.cpp), so clips of this form are held as they are on disk.
RATE = 22050
PEAK_DBFS = -3.0


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(track, sound, at_seconds, gain=1.0):
    start = int(at_seconds * RATE)
    if len(track) < start + len(sound):
        track.extend([0.0] * (start + len(sound) - len(track)))
    for i, s in enumerate(sound):
        track[start + i] += s * gain


def tone(freq, seconds, attack=0.005, decay=8.0, harmonics=((1, 1.0),), glide_to=None, vibrato=0.0):
    """A note: a sum of harmonics under a short linear attack and an exponential decay (1/s).

    glide_to slides the pitch exponentially to another frequency over the note; vibrato is its depth
    in semitones at 5.5 Hz.
    """
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq
        if glide_to is not None:
            f = freq * (glide_to / freq) ** (t / seconds)
        if vibrato:
            f *= 2 ** (vibrato * math.sin(2 * math.pi * 5.5 * t) / 12)
        phase += 2 * math.pi * f / RATE
        value = sum(a * math.sin(h * phase) for h, a in harmonics)
        envelope = min(1.0, t / attack) * math.exp(-decay * t)
        out.append(value * envelope)
    return out


def noise(seconds, decay, seed, smooth=0.0):
    """Decaying noise; smooth (0..1) is a one-pole low-pass that takes the hiss off."""
    rng = random.Random(seed)
    out = []
    last = 0.0
    for i in range(int(seconds * RATE)):
        value = rng.uniform(-1.0, 1.0)
        last = smooth * last + (1 - smooth) * value
        out.append(last * math.exp(-decay * i / RATE))
    return out


def letter_touch():
    # A soft pop: a round, quickly falling note with a touch of its octave.
    return tone(780, 0.09, attack=0.002, decay=45, harmonics=((1, 1.0), (2, 0.15)), glide_to=430)


def word_accepted():
    # A bright two-note chime, a fifth apart, bell-like partials.
    bell = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
    track = silence(0.55)
    mix_into(track, tone(1046.5, 0.40, attack=0.003, decay=9, harmonics=bell), 0.0)
    mix_into(track, tone(1568.0, 0.45, attack=0.003, decay=8, harmonics=bell), 0.11)
    return track


def word_rejected():
    # A low, soft buzz: a few odd harmonics of a falling low note, two short pulses.
    buzz = ((1, 1.0), (3, 0.30), (5, 0.12), (7, 0.05))
    track = silence(0.36)
    mix_into(track, tone(165, 0.14, attack=0.01, decay=6, harmonics=buzz, glide_to=150), 0.0)
    mix_into(track, tone(150, 0.20, attack=0.01, decay=7, harmonics=buzz, glide_to=125), 0.15)
    return track


def word_repeated():
    # "Had that one": the same soft mid note twice, the second a little lower, rounder than the buzz.
    soft = ((1, 1.0), (2, 0.25), (3, 0.06))
    track = silence(0.34)
    mix_into(track, tone(587.3, 0.13, attack=0.006, decay=14, harmonics=soft), 0.0)
    mix_into(track, tone(523.3, 0.20, attack=0.006, decay=11, harmonics=soft), 0.13)
    return track


def door_open():
    # The door sliding down: a falling whoosh of filtered noise under a low, sliding hum.
    track = silence(0.5)
    mix_into(track, noise(0.5, 5, seed=11, smooth=0.85), 0.0, 0.9)
    mix_into(track, tone(220, 0.45, attack=0.03, decay=5, harmonics=((1, 1.0), (2, 0.3)), glide_to=110), 0.0, 0.5)
    return track


def gem():
    # A sparkle: a quick rising arpeggio of high, short bell notes over a breath of filtered noise.
    bell = ((1, 1.0), (2.76, 0.2))
    track = silence(0.45)
    for k, f in enumerate([1568.0, 2093.0, 2637.0, 3136.0, 4186.0]):
        mix_into(track, tone(f, 0.25, attack=0.002, decay=16, harmonics=bell), 0.045 * k, 0.8 - 0.08 * k)
    mix_into(track, noise(0.3, 14, seed=7, smooth=0.2), 0.0, 0.06)
    return track


def countdown():
    # "3", "2", "1": a clean short beep.
    return tone(880, 0.16, attack=0.004, decay=10, harmonics=((1, 1.0), (2, 0.1)))


def go():
    # "GO!": an octave higher than the countdown beep, longer, with its fifth.
    track = silence(0.42)
    mix_into(track, tone(1760, 0.42, attack=0.004, decay=5, harmonics=((1, 1.0), (2, 0.1))), 0.0)
    mix_into(track, tone(2637, 0.42, attack=0.004, decay=6), 0.0, 0.25)
    return track


def win():
    # A small fanfare: a rising major arpeggio, then the full chord held with a little vibrato.
    brass = ((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.15), (5, 0.08))
    track = silence(1.7)
    notes = [523.25, 659.25, 783.99]
    for k, f in enumerate(notes):
        mix_into(track, tone(f, 0.22, attack=0.015, decay=4, harmonics=brass), 0.13 * k, 0.8)
    for f in notes + [1046.5]:
        mix_into(track, tone(f, 1.3, attack=0.02, decay=2.2, harmonics=brass, vibrato=0.12), 0.40, 0.5)
    return track


def plain_finish():
    # Crossing the line without the win: two plain rising notes, friendly, no fanfare.
    soft = ((1, 1.0), (2, 0.3), (3, 0.1))
    track = silence(0.8)
    mix_into(track, tone(659.25, 0.25, attack=0.01, decay=6, harmonics=soft), 0.0)
    mix_into(track, tone(783.99, 0.55, attack=0.01, decay=4, harmonics=soft), 0.18)
    return track


def skin_grant():
    # A new skin: a shimmering upward sweep of bell notes and a bright chord at the top.
    bell = ((1, 1.0), (2, 0.3), (3.01, 0.1))
    track = silence(1.1)
    for k, f in enumerate([523.25, 659.25, 783.99, 1046.5, 1318.5, 1568.0]):
        mix_into(track, tone(f, 0.3, attack=0.003, decay=10, harmonics=bell), 0.06 * k, 0.7)
    for f in [1046.5, 1318.5, 1568.0]:
        mix_into(track, tone(f, 0.7, attack=0.005, decay=4, harmonics=bell, vibrato=0.08), 0.38, 0.45)
    return track


def click():
    # A button click: a very short tick and a puff of low-passed noise.
    track = silence(0.04)
    mix_into(track, tone(2200, 0.03, attack=0.0005, decay=160), 0.0)
    mix_into(track, noise(0.03, 180, seed=3, smooth=0.5), 0.0, 0.5)
    return track


SOUNDS = {
    "letter_touch": letter_touch,
    "word_accepted": word_accepted,
    "word_rejected": word_rejected,
    "word_repeated": word_repeated,
    "door_open": door_open,
    "gem": gem,
    "countdown": countdown,
    "go": go,
    "win": win,
    "finish": plain_finish,
    "skin_grant": skin_grant,
    "click": click,
}


def finish(samples, fade_seconds=0.01):
    """Normalises to the target peak and fades the last few milliseconds out."""
    peak = max(abs(s) for s in samples) or 1.0
    gain = 10 ** (PEAK_DBFS / 20) / peak
    fade = min(len(samples), int(fade_seconds * RATE))
    out = [s * gain for s in samples]
    for i in range(fade):
        out[len(out) - fade + i] *= 1 - (i + 1) / fade
    return out


def write(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767)))) for s in samples)
    with wave.open(str(path), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(frames)


def check(path):
    """Reads the file back: the format, and a peak at -3 dBFS give or take rounding."""
    with wave.open(str(path), "rb") as f:
        assert (f.getnchannels(), f.getsampwidth(), f.getframerate()) == (1, 2, RATE), path
        data = f.readframes(f.getnframes())
        seconds = f.getnframes() / RATE
    values = struct.unpack(f"<{len(data) // 2}h", data)
    peak = max(abs(v) for v in values) / 32767
    peak_db = 20 * math.log10(peak)
    if abs(peak_db - PEAK_DBFS) > 0.1:
        sys.exit(f"make_sounds: {path}: peak {peak_db:.2f} dBFS, expected {PEAK_DBFS}")
    return seconds, peak_db


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=root / "assets/sounds")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        path = args.out / f"{name}.wav"
        write(path, finish(make()))
        seconds, peak_db = check(path)
        print(f"{path.name:18} {seconds:5.2f} s  peak {peak_db:5.2f} dBFS  {path.stat().st_size:7} bytes")


if __name__ == "__main__":
    main()
