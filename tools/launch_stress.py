#!/usr/bin/python3
"""Starts the game again and again on the display in $DISPLAY and times each
start from exec to its first frame on the screen: the window titled Coilrush
viewable and showing the cleared background of the menu. Each game is then
closed as a window manager would (WM_DELETE_WINDOW) and must exit with 0.

    launch_stress.py --game build/coilrush --work DIR [--count 500]

tools/launch_stress.sh sets up the display, the busy processors and the
optional sound server around it.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import x11  # noqa: E402

RAYWHITE = 0xF5F5F5  # what every frame is cleared to
FIRST_FRAME_TIMEOUT = 30.0
EXIT_TIMEOUT = 10.0


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]


def first_frame_shown(display):
    window = display.find_viewable_window("Coilrush")
    if window is None:
        return None
    picture = display.grab(window, (4, 4, 5, 5))
    return window if picture is not None and picture.values[0] == RAYWHITE else None


def launch_once(display, game, work, error_path):
    """(milliseconds to the first frame or None, problem or None, stderr text)."""
    with open(error_path, "wb") as errors:
        started = time.monotonic()
        process = subprocess.Popen([game], cwd=work, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=errors)
    window = None
    problem = None
    while window is None:
        if process.poll() is not None:
            problem = "exited with status %d before its first frame" % process.returncode
            break
        if time.monotonic() - started > FIRST_FRAME_TIMEOUT:
            problem = "no first frame within %.0f s" % FIRST_FRAME_TIMEOUT
            break
        window = first_frame_shown(display)
        if window is None:
            time.sleep(0.002)
    elapsed = (time.monotonic() - started) * 1000.0 if window is not None else None
    if window is not None:
        display.request_close(window)
    try:
        status = process.wait(EXIT_TIMEOUT)
        if problem is None and status != 0:
            problem = "exited with status %d after the close request" % status
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        problem = problem or "still running %.0f s after the close request" % EXIT_TIMEOUT
    with open(error_path, "rb") as errors:
        text = errors.read().decode(errors="replace")
    return elapsed, problem, text


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True)
    parser.add_argument("--work", required=True, help="working folder holding the game's files")
    parser.add_argument("--count", type=int, default=500)
    args = parser.parse_args()
    display = x11.Display(os.environ["DISPLAY"])
    error_path = os.path.join(args.work, "..", "stderr.txt")
    times, failures, display_notes, sound_notes = [], [], {}, {}
    for number in range(1, args.count + 1):
        elapsed, problem, text = launch_once(display, os.path.abspath(args.game), args.work, error_path)
        if elapsed is not None:
            times.append(elapsed)
        if problem is not None:
            failures.append((number, problem, text.strip()))
        for line in text.splitlines():
            if "InitWindow" in line:
                display_notes[line] = display_notes.get(line, 0) + 1
            if "InitAudioDevice" in line:
                sound_notes[line] = sound_notes.get(line, 0) + 1
        if number % 50 == 0:
            print("%d launches, %d failed" % (number, len(failures)), file=sys.stderr, flush=True)
    display.close()

    print("launches:              %d" % args.count)
    print("failed:                %d" % len(failures))
    if times:
        print("first frame median ms: %.1f" % statistics.median(times))
        print("first frame p95 ms:    %.1f" % percentile(times, 0.95))
        print("first frame max ms:    %.1f" % max(times))
    for note, count in sorted(display_notes.items()):
        print("display (%d launches): %s" % (count, note))
    for note, count in sorted(sound_notes.items()):
        print("sound (%d launches):   %s" % (count, note))
    for number, problem, text in failures[:20]:
        print("launch %d: %s\n    %s" % (number, problem, text.replace("\n", "\n    ")))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
