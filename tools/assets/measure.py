#!/usr/bin/env python3
"""Measures the generated assets and prints the figures as Markdown tables.

    python3 tools/assets/measure.py [--assets DIR]

Pictures are read with our own PNG reader; sounds are decoded with mpg123,
the same libmpg123 decoder the game's SDL_mixer uses, so durations are those
of the decoded sound with the encoder delay and padding already trimmed.
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import colour  # noqa: E402
import mp3  # noqa: E402
import pngfile  # noqa: E402

SILENCE_LEVEL = 32768 * 10 ** (-60 / 20)  # -60 dBFS
PICTURES = ["apple.png", "pineapple.png", "watermelon.png", "Skull.png"]
MAPS = [f"map/level{n}map.png" for n in range(1, 5)]
SOUNDS = ["soundeffect/cartoonbite.mp3", "soundeffect/gameover.mp3",
          "soundeffect/game-music-loop-7.mp3"]


def _screen_weights(picture_size, screen_extent):
    """How many screen pixels of 0..screen_extent show each picture pixel along one axis.

    The picture is stretched over the 1000x1000 board, so screen pixel x shows
    picture pixel x * picture_size / 1000.
    """
    weights = [0] * picture_size
    for x in range(screen_extent):
        weights[x * picture_size // colour.SCREEN] += 1
    return weights


def contrast_figures(rows, width, height, target, min_ratio, region):
    """Share of the region's screen pixels reaching min_ratio against target,
    the lowest ratio there, and the ratio that the best 95 % of them reach."""
    column_weights = _screen_weights(width, region[0])
    row_weights = _screen_weights(height, region[1])
    ratios = []  # (ratio, screen pixels showing it)
    for y, row_weight in enumerate(row_weights):
        for x, column_weight in enumerate(column_weights):
            if row_weight and column_weight:
                ratios.append((colour.contrast_ratio(rows[y][x], target), row_weight * column_weight))
    ratios.sort()
    total = region[0] * region[1]
    passing = sum(w for r, w in ratios if r >= min_ratio)
    seen = 0
    for ratio_at_share, w in ratios:
        seen += w
        if seen > total * (1 - colour.PASSING_SHARE):
            break
    return passing / total, ratios[0][0], ratio_at_share


def print_contrast_tables(root):
    labels = [label for label, _, _, _ in colour.BOARD_CONTRASTS]
    figures = {}
    for name in MAPS:
        width, height, rows = pngfile.read_png(os.path.join(root, name))
        figures[name] = [contrast_figures(rows, width, height, target, ratio, region)
                         for _, target, ratio, region in colour.BOARD_CONTRASTS]
    heading = "| Picture | " + " | ".join(labels) + " |\n|---|" + "---:|" * len(labels)
    print("Share of screen pixels reaching the ratio:\n")
    print(heading)
    for name in MAPS:
        print(f"| {name} | " + " | ".join(f"{100 * share:.1f} %" for share, _, _ in figures[name]) + " |")
    print("\nLowest ratio anywhere, and (in brackets) the ratio the best 95 % of pixels reach:\n")
    print(heading)
    for name in MAPS:
        print(f"| {name} | " + " | ".join(f"{low:.2f} ({at95:.2f})" for _, low, at95 in figures[name])
              + " |")
    print()


def silence_ms(samples, channel_count, from_end):
    frames = len(samples) // channel_count
    order = range(frames - 1, -1, -1) if from_end else range(frames)
    quiet = 0
    for f in order:
        if any(abs(samples[f * channel_count + c]) >= SILENCE_LEVEL for c in range(channel_count)):
            break
        quiet += 1
    return 1000.0 * quiet / mp3.RATE


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(HERE, "..", "..", "assets"))
    args = parser.parse_args()
    root = os.path.normpath(args.assets)

    total = 0
    print("| File | Bytes |\n|---|---:|")
    for name in PICTURES + MAPS + SOUNDS:
        size = os.path.getsize(os.path.join(root, name))
        total += size
        print(f"| {name} | {size} |")
    print(f"| **total** | **{total}** ({total / 1024:.1f} KiB) |\n")

    print_contrast_tables(root)

    print("| Sound | Channels | Decoded length | Peak | RMS | Silence at start | Silence at end |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for name in SOUNDS:
        channel_count, samples = mp3.decode(os.path.join(root, name))
        seconds = len(samples) / channel_count / mp3.RATE
        rms = math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768.0
        print(f"| {name} | {channel_count} | {seconds:.3f} s | {mp3.peak_dbfs(samples):.2f} dBFS "
              f"| {mp3.gain_to_db(rms):.1f} dBFS | {silence_ms(samples, channel_count, False):.1f} ms "
              f"| {silence_ms(samples, channel_count, True):.1f} ms |")


if __name__ == "__main__":
    main()
