#!/bin/sh
# Measures the real Coilrush binary on its own Xvfb display, as a player's
# machine would run it: SDL2's software renderer, no sound card (the game falls
# back to silent output), 60 frames a second.
#
#   tools/measure.sh [BUILD_DIR] [SECONDS] [screens]
#                                       default: build, 10 s per phase
#
# With "screens", only the five screens of the shipped game are measured (no
# cold starts, no run drawing every frame whole): quick enough to alternate
# two builds several times under the same load.
#
# Reports, for the document docs/performance.md:
#   - exec -> window mapped, and exec -> first frame on the screen (the first
#     moment the X server shows the menu title's pixels, polled with
#     XGetImage), over several cold starts;
#   - peak memory (VmHWM from /proc, and /usr/bin/time's maximum RSS);
#   - CPU share of one core on each screen (menu, level 1, paused, game over,
#     level 4), SECONDS each: the game's process, its main thread and its
#     other threads (utime + stime from /proc), and the X server's;
#   - frame times on each screen, from the game's own frame log
#     (COILRUSH_FRAME_LOG: one line per frame, the time between the ends of
#     two paced frames): mean, standard deviation, extremes;
#   - all of that twice in one run: the game as shipped, and the same game
#     with COILRUSH_ALWAYS_PRESENT=1, drawing and showing every frame whole.
# Needs Xvfb, xdotool and python3 (scripts/install-deps.sh test installs them).
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
seconds=${2:-10}
only_screens=${3:-}
build=$(cd "$build" && pwd)
if [ ! -x "$build/coilrush" ]; then
    echo "no game at $build/coilrush: build it first (cmake --build $build --target coilrush)" >&2
    exit 2
fi
exec /usr/bin/python3 -B - "$build/coilrush" "$repo/assets" "$seconds" "$repo/tests/e2e" "$only_screens" <<'PYTHON'
import os
import platform
import statistics
import subprocess
import sys
import time

game_path, assets, seconds, helpers = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
only_screens = sys.argv[5] == "screens"
sys.path.insert(0, helpers)
import harness  # noqa: E402
import e2e  # noqa: E402
from harness import DARKGREEN, GAME_OVER_BOX, HUD_BOX, PURPLE, RED, TITLE_BOX  # noqa: E402

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
STARTS = 10


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS  # utime, stime


def status_kib(pid, key):
    with open("/proc/%d/status" % pid) as file:
        for line in file:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return None


def frame_lines(path):
    with open(path) as file:
        return [float(line) for line in file if line.strip()]


def spread(values):
    ordered = sorted(values)
    return {
        "frames": len(values),
        "mean": statistics.fmean(values),
        "stdev": statistics.pstdev(values),
        "min": ordered[0],
        "p99": ordered[min(len(ordered) - 1, int(len(ordered) * 0.99))],
        "max": ordered[-1],
    }


def machine():
    model = "?"
    with open("/proc/cpuinfo") as file:
        for line in file:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    sdl = subprocess.run(["pkg-config", "--modversion", "sdl2"], capture_output=True, text=True).stdout.strip()
    return "%d cores (nproc), %s, kernel %s, SDL %s" % (os.cpu_count(), model, platform.release(), sdl or "?")


def fresh_sandbox():
    sandbox = harness.Sandbox()
    sandbox.install_assets(assets)
    return sandbox


def cold_starts(server, extra_env=None):
    """exec -> window mapped and exec -> menu on the screen, STARTS times."""
    mapped, shown, peaks = [], [], []
    display = server.display
    env = harness.game_environment(server.name, extra_env)
    for _ in range(STARTS):
        sandbox = fresh_sandbox()
        rss_file = os.path.join(sandbox.root, "time.txt")
        started = time.monotonic()
        process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rss_file, game_path], cwd=sandbox.cwd,
                                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Polled with short naps, so the poller leaves the game and Xvfb their CPU.
        window = None
        while window is None:
            window = display.find_viewable_window("Coilrush")
            time.sleep(0.001)
        mapped.append(time.monotonic() - started)
        while True:
            picture = display.grab(window, TITLE_BOX)
            if picture is not None and picture.count(DARKGREEN) >= 300:
                break
            time.sleep(0.001)
        shown.append(time.monotonic() - started)
        subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)
        process.wait(10)
        with open(rss_file) as file:
            peaks.append(int(file.read().split()[-1]))
        sandbox.remove()
        time.sleep(0.2)  # let the server forget the old window
    return mapped, shown, peaks


def thread_seconds(pid, tid):
    with open("/proc/%d/task/%d/stat" % (pid, tid)) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def phase(game, server, name):
    """CPU shares over `seconds` of the screen now showing, and when they were.

    The game's whole process, its main thread (the frame loop) and the rest
    (SDL's audio thread), and the X server that puts the frames on the screen.
    """
    time.sleep(1.0)  # let the screen settle before measuring it
    pid, xpid = game.process.pid, server.process.pid
    before = (cpu_seconds(pid), thread_seconds(pid, pid), cpu_seconds(xpid), time.monotonic())
    time.sleep(seconds)
    after = (cpu_seconds(pid), thread_seconds(pid, pid), cpu_seconds(xpid), time.monotonic())
    elapsed = after[3] - before[3]
    game_cpu, main_cpu, x_cpu = ((after[i] - before[i]) / elapsed for i in range(3))
    return {"name": name, "cpu": game_cpu, "main": main_cpu, "other": game_cpu - main_cpu, "x": x_cpu,
            "window": (before[3], after[3])}


def add_frame_times(result, frames, first_frame_end):
    """The logged frames that ended inside the phase's window.

    The log is buffered, so it is read once the game has exited; each line is
    the time since the previous frame ended, so adding them up from the first
    frame's end (seen on the screen) places every frame in time.
    """
    start, end = result["window"]
    ended, inside = first_frame_end, []
    for milliseconds in frames:
        ended += milliseconds / 1000
        if start <= ended <= end:
            inside.append(milliseconds)
    result.update(spread(inside))


def game_over_showing(game):
    return game.grab(GAME_OVER_BOX).count(RED) > 100


def play_phase(game, server, name, level):
    """Starts `level` from the menu and measures it; None if the snake died meanwhile."""
    for attempt in range(3):
        game.hover(500, 200)
        e2e.click_button(game, level)
        try:
            game.wait_for_picture(HUD_BOX, lambda p: p.count(PURPLE) > 50, "the playing screen")
            break
        except harness.ScenarioFailure:
            if attempt == 2:
                raise
            print("(the click on level %d did not start it; clicking again)" % level, file=sys.stderr)
    result = phase(game, server, name)
    if game_over_showing(game):
        print("(the snake met a skull while %s was measured; measuring again)" % name, file=sys.stderr)
        game.keys("m")
        game.wait_for_picture(TITLE_BOX, lambda p: p.count(DARKGREEN) >= 300, "the menu")
        return None
    return result


def measured_run(server, always_present):
    """One game through menu, level 1, pause, game over and level 4, each
    screen measured for `seconds`; the best score on file unlocks level 4."""
    sandbox = fresh_sandbox()
    sandbox.write_best_score(b"500")
    log_path = os.path.join(sandbox.root, "frames.txt")
    # A board with nothing in the snake's row, so level 1 plays out its phase.
    env = {"COILRUSH_FRAME_LOG": log_path, "COILRUSH_SEED": str(e2e.OPEN_ROW_SEED)}
    if always_present:
        env["COILRUSH_ALWAYS_PRESENT"] = "1"
    game = harness.Game(server, game_path, sandbox.cwd, os.path.join(sandbox.root, "game.log"), env)
    try:
        game.wait_for_picture(TITLE_BOX, lambda p: p.count(DARKGREEN) >= 300, "the menu")
        first_frame_end = time.monotonic()
        game.hover(500, 200)  # away from the buttons
        phases = [phase(game, server, "menu")]
        for attempt in range(5):
            play = play_phase(game, server, "level 1", 1)
            if play is not None:
                break
        phases.append(play)
        game.keys("p")
        game.wait_for_picture(harness.PAUSED_BOX, lambda p: p.count(harness.ORANGE) > 100, "the pause screen")
        phases.append(phase(game, server, "paused"))
        game.keys("m")
        game.wait_for_picture(TITLE_BOX, lambda p: p.count(DARKGREEN) >= 300, "the menu")
        game.hover(500, 200)
        # Three skulls jumping every 4 s end about half the level-4 games
        # within 11 s of a snake that only runs straight: the game measured
        # on level 4 then ends by itself, and its game-over screen is next.
        for attempt in range(12):
            play = play_phase(game, server, "level 4", 4)
            if play is not None:
                break
        phases.append(play)
        game.wait_for_picture(GAME_OVER_BOX, lambda p: p.count(RED) > 100, "the level-4 game ending", 300)
        phases.append(phase(game, server, "game over"))
        if None in phases:
            raise SystemExit("the snake died in every measured game")
        peak = status_kib(game.process.pid, "VmHWM")
        game.keys("Escape")
        status = game.wait_exit("Escape")
        frames = frame_lines(log_path)
        for result in phases:
            add_frame_times(result, frames, first_frame_end)
        return phases, peak, status
    finally:
        game.stop()
        sandbox.remove()


server = harness.XServer()
try:
    if not only_screens:
        mapped, shown, start_peaks = cold_starts(server)
        # The same with SDL told to use its silent driver at once: the difference
        # is what probing for a sound card costs on a machine that has none.
        _, shown_silent, _ = cold_starts(server, {"SDL_AUDIODRIVER": "dummy"})
    # The shipped game, and the same game drawing and showing every frame whole.
    shipped, peak, status = measured_run(server, False)
    if not only_screens:
        whole, _, whole_status = measured_run(server, True)
finally:
    server.stop()

ms = lambda values: "median %.0f ms (min %.0f, max %.0f)" % (
    statistics.median(values) * 1000, min(values) * 1000, max(values) * 1000)
print("Machine: %s" % machine())
if only_screens:
    print("Game: %s (exit status %s)" % (game_path, status))
    print("peak RSS: %.1f MB (VmHWM, all five screens)" % (peak / 1024))
else:
    print("Game: %s (exit status %s, and %s with COILRUSH_ALWAYS_PRESENT=1)" % (game_path, status, whole_status))
    print()
    print("exec -> window mapped:         %s over %d starts" % (ms(mapped), len(mapped)))
    print("exec -> first frame on screen: %s over %d starts   (target < 150 ms)" % (ms(shown), len(shown)))
    print("    each start: %s ms" % " ".join("%.0f" % (v * 1000) for v in shown))
    print("    with SDL_AUDIODRIVER=dummy (no sound-card probe): %s; each: %s ms" % (
        ms(shown_silent), " ".join("%.0f" % (v * 1000) for v in shown_silent)))
    print("peak RSS: %.1f MB (VmHWM, all five screens); %.1f MB max over the cold starts (/usr/bin/time %%M)"
          "   (target < 40 MB)" % (peak / 1024, max(start_peaks) / 1024))
print()
print("CPU in %% of one core over %g s per screen; frame times in ms from the game's frame log." % seconds)
print("shipped = as installed; whole = COILRUSH_ALWAYS_PRESENT=1 (every frame drawn and shown whole).")
print("game = the whole process: main = its frame loop, other = its other threads (SDL audio).")
print()
print("%-10s %-8s %6s %6s %6s %6s   %6s %8s %7s %7s %7s" % (
    "screen", "mode", "game", "main", "other", "X", "frames", "mean", "sd", "min", "max"))
for index, mine in enumerate(shipped):
    runs = [("shipped", mine)] if only_screens else [("shipped", mine), ("whole", whole[index])]
    for mode, result in runs:
        print("%-10s %-8s %6.2f %6.2f %6.2f %6.2f   %6d %8.3f %7.3f %7.3f %7.3f" % (
            result["name"], mode, result["cpu"] * 100, result["main"] * 100, result["other"] * 100,
            result["x"] * 100, result["frames"], result["mean"], result["stdev"], result["min"], result["max"]))
PYTHON
