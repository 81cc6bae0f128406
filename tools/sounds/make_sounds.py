#!/usr/bin/env python3
"""Synthesise the program's sound effects zv2.wav .. zv8.wav.

Mono, 16-bit PCM, 22050 Hz, each under 0.8 s. Every sound starts and ends at
silence (short raised-cosine fades) and is scaled to a fixed peak level, so the
files depend on nothing but this script: running it twice gives identical files.

    tools/sounds/make_sounds.py [--out-dir DIR]
"""

import argparse
import math
import os
import struct
import wave

RATE = 22050
DEFAULT_OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sounds")


def mix(base, other, start=0.0):
    """Add other into base from start seconds on, lengthening base as needed."""
    offset = int(round(start * RATE))
    if len(base) < offset + len(other):
        base.extend([0.0] * (offset + len(other) - len(base)))
    for i, v in enumerate(other):
        base[offset + i] += v
    return base


def tone(seconds, partials, envelope):
    """Sum of (frequency, amplitude) sines, shaped by envelope(t, seconds)."""
    out = []
    for i in range(int(round(seconds * RATE))):
        t = i / RATE
        v = sum(a * math.sin(2 * math.pi * f * t) for f, a in partials)
        out.append(v * envelope(t, seconds))
    return out


def attack_release(attack, release):
    """Flat envelope with raised-cosine attack and release."""

    def envelope(t, length):
        g = 1.0
        if t < attack:
            g = 0.5 - 0.5 * math.cos(math.pi * t / attack)
        if t > length - release:
            g *= 0.5 - 0.5 * math.cos(math.pi * max(0.0, length - t) / release)
        return g

    return envelope


def struck(attack, decay, release):
    """Fast attack, exponential decay (time constant decay), release at the end."""
    ar = attack_release(attack, release)

    def envelope(t, length):
        return ar(t, length) * math.exp(-t / decay)

    return envelope


def band_limited_saw(frequency, top=4000.0, amplitude=1.0):
    return [(frequency * k, amplitude / k) for k in range(1, int(top / frequency) + 1)]


def finish(samples, peak_dbfs, fade=0.004):
    """Fade both ends to silence and scale to the given peak level."""
    n = len(samples)
    k = max(1, int(round(fade * RATE)))
    for i in range(min(k, n)):
        g = 0.5 - 0.5 * math.cos(math.pi * i / k)
        samples[i] *= g
        samples[n - 1 - i] *= g
    samples[0] = samples[-1] = 0.0
    peak = max(abs(v) for v in samples) or 1.0
    scale = 10 ** (peak_dbfs / 20) / peak
    return [v * scale for v in samples]


def clock_tick():
    """zv2: a very short, soft tick, two quickly damped high partials."""
    s = tone(0.045, [(2200, 1.0), (3700, 0.6), (5300, 0.25)], struck(0.0008, 0.006, 0.01))
    # Trailing silence: sound servers drop buffers much shorter than a tenth of a second.
    s.extend([0.0] * int(0.075 * RATE))
    return finish(s, -14.0, fade=0.001)


def warning():
    """zv3: two tones falling a fourth, with a few odd harmonics for an edge."""

    def note(frequency):
        return [(frequency, 1.0), (frequency * 3, 0.25), (frequency * 5, 0.08)]

    s = tone(0.17, note(880), attack_release(0.008, 0.02))
    mix(s, tone(0.24, note(660), attack_release(0.008, 0.05)), 0.20)
    return finish(s, -8.0)  # nearly sinusoidal, so loud for its peak


def telephone_ring():
    """zv4: two bursts of a trilled two-tone ring."""

    def burst(seconds):
        partials = [(1000, 1.0), (1250, 0.8), (2000, 0.2)]
        outer = attack_release(0.01, 0.03)

        def envelope(t, length):
            trill = 0.55 + 0.45 * math.sin(2 * math.pi * 25 * t - math.pi / 2)  # 25 Hz hammer
            return outer(t, length) * trill

        return tone(seconds, partials, envelope)

    s = burst(0.26)
    mix(s, burst(0.26), 0.38)
    return finish(s, -6.0)


def buzzer():
    """zv5: a harsh low buzz, two slightly detuned saw waves beating."""
    partials = band_limited_saw(110, amplitude=1.0) + band_limited_saw(117, amplitude=0.8)
    s = tone(0.55, partials, attack_release(0.01, 0.06))
    return finish(s, -6.0)


def chime():
    """zv6: a short soft chime, a high note and its octave ringing out."""
    s = tone(0.45, [(1568, 1.0), (3136, 0.3), (4704, 0.08)], struck(0.004, 0.11, 0.1))
    return finish(s, -10.0)


def rising_signal():
    """zv7: three notes rising by a major triad (C, E, G)."""
    s = []
    for n, frequency in enumerate((523.25, 659.25, 783.99)):
        length = 0.16 if n < 2 else 0.26
        partials = [(frequency * k, a) for k, a in ((1, 1.0), (2, 0.45), (3, 0.25), (4, 0.12), (5, 0.06))]
        mix(s, tone(length, partials, attack_release(0.01, 0.04)), 0.17 * n)
    return finish(s, -6.0)


def bell_strike():
    """zv8: one strike of a bell, inharmonic partials with their own decays."""
    base = 620.0
    partials = (  # ratio to the strike note, amplitude, decay time constant
        (0.5, 0.35, 0.45), (1.0, 1.0, 0.30), (1.19, 0.45, 0.22), (1.5, 0.3, 0.18),
        (2.0, 0.5, 0.14), (2.51, 0.2, 0.09), (2.99, 0.18, 0.07), (4.02, 0.1, 0.05),
    )
    s = []
    for ratio, amplitude, decay in partials:
        mix(s, tone(0.78, [(base * ratio, amplitude)], struck(0.002, decay, 0.12)))
    return finish(s, -6.0)


SOUNDS = [
    ("zv2.wav", clock_tick),
    ("zv3.wav", warning),
    ("zv4.wav", telephone_ring),
    ("zv5.wav", buzzer),
    ("zv6.wav", chime),
    ("zv7.wav", rising_signal),
    ("zv8.wav", bell_strike),
]


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out-dir", default=DEFAULT_OUT_DIR, help="folder the WAV files are written to")
    args = parser.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)
    for name, make in SOUNDS:
        samples = make()
        path = os.path.join(args.out_dir, name)
        write_wav(path, samples)
        peak = max(abs(v) for v in samples)
        print("%s: %.3f s, peak %.1f dBFS" % (os.path.normpath(path), len(samples) / RATE, 20 * math.log10(peak)))


if __name__ == "__main__":
    main()
