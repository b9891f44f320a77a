#!/usr/bin/python3
"""Measures Coilrush in a web page, in headless Chromium on this machine.

    tools/measure_web.py [--site build-web/site] [--seconds 60] [--only NAME,...]
                         [--floor-seconds 10] [--floor-rounds 2] [--rows ROW,...]

Builds nothing: run scripts/build-web.sh first. Prints, in the order of
docs/performance.md's section "In the browser" (--only picks sections:
download, slow_links, load, menu, level1, hidden, floor, references, lifted,
cadence):

  - the download: every file the page fetches, its size on disk and the
    bytes that crossed the network (the server sends precompressed copies);
  - the first menu frame on slow links with an empty cache (Chromium's
    network emulation: 1.6 Mbit/s with 150 ms, 9 Mbit/s with 85 ms), and
    when the last picture and sound arrived;
  - load to first frame: from the start of navigation to the end of the
    first game frame, on a local server (median of several loads);
  - frame rate and cadence over --seconds on the menu: game frames per
    second, frame driver calls per second, how many game frames each call
    ran, and the CPU time of the browser's processes;
  - the same with the display's frame limit lifted (display callbacks as
    fast as Chromium can go, as on a 120 or 144 Hz display);
  - CPU while level 1 is played (the snake left to run straight);
  - a hidden tab: game frames run while another tab is in front;
  - the snake's step cadence on each level, read from the canvas each frame;
  - CPU on every screen (menu, levels 1 to 4, paused, game over) against a
    page that runs an empty requestAnimationFrame loop on a 1000 x 1000
    canvas, the two measured by turns in the same browser, --floor-rounds
    times over; on the levels a game that ends is restarted at once;
  - the same for reference pages that show one small change in each way a
    page can (REFERENCE_PAGES): what the browser's own presenting costs.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))

# The browser and the local server are the web tests' own; so is the board
# on which the snake, left to run straight, lives for a while.
from web_test import (PLAY_SEED, SKULL_AHEAD_SEED, STORAGE_KEY, Browser,  # noqa: E402
                      SiteServer)

# (name, download bits per second, latency in ms)
SLOW_LINKS = [("1.6 Mbit/s, 150 ms", 1.6e6, 150), ("9 Mbit/s, 85 ms", 9e6, 85)]
SLOW_LINK_LOADS = 3
FIRST_FRAME_TARGET_MS = 1500

FLOOR_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>floor</title>
<style>html, body { margin: 0; height: 100%; background: #1b1b1b; }
#board { position: relative; width: min(100vw, 100vh); height: min(100vw, 100vh); }
#board > * { position: absolute; display: block; }</style></head>
<body><div id="board"></div>
<script>
// Without parameters: an empty requestAnimationFrame loop on a 1000 x 1000
// canvas, the floor. The reference pages (REFERENCE_PAGES) change one
// 20 x 20 cell every N frames, as a snake step changes a few cells:
//   every=N   the cell changes colour every N frames (0: never)
//   loop=timer  frames run from timers at 60 per second instead of
//               requestAnimationFrame
//   sleep=1   with timers, a timer only for the frames that change: the
//             frames between them pass unseen, as the game's page does
//   desync=1  the canvas is desynchronized
//   tile=T    the board is (1000 / T)^2 canvases of T x T; only the one
//             holding the cell is drawn on
//   mode=div  the cell is a div whose background changes, no canvas drawing
const query = new URLSearchParams(location.search);
const every = Number(query.get('every')) || 0;
const tile = Number(query.get('tile')) || 1000;
const byTimer = query.get('loop') === 'timer';
const framesPerCall = byTimer && every && query.get('sleep') === '1' ? every : 1;
const options = {alpha: false, desynchronized: query.get('desync') === '1'};
const board = document.getElementById('board');
const perSide = 1000 / tile;
let cell = null;
for (let i = 0; i < perSide * perSide; i++) {
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = tile;
  canvas.style.left = 100 * (i % perSide) / perSide + '%';
  canvas.style.top = 100 * Math.floor(i / perSide) / perSide + '%';
  canvas.style.width = canvas.style.height = 100 / perSide + '%';
  board.appendChild(canvas);
  const ctx = canvas.getContext('2d', options);
  ctx.fillStyle = '#f5f5f5';
  ctx.fillRect(0, 0, tile, tile);
  if (Math.floor(i / perSide) === Math.floor(500 / tile) && i % perSide === Math.floor(500 / tile)) {
    cell = ctx;
  }
}
let cellDiv = null;
if (query.get('mode') === 'div') {
  cellDiv = document.createElement('div');
  cellDiv.style.left = cellDiv.style.top = '50%';
  cellDiv.style.width = cellDiv.style.height = '2%';
  board.appendChild(cellDiv);
}
window.__frames = 0;
function frame() {
  window.__frames += framesPerCall;
  if (every && window.__frames % every === 0) {
    const colour = window.__frames % (2 * every) ? '#00752c' : '#f5f5f5';
    if (cellDiv) {
      cellDiv.style.background = colour;
    } else {
      cell.fillStyle = colour;
      cell.fillRect(500 % tile, 500 % tile, 20, 20);
    }
  }
  next();
}
const start = performance.now();
function next() {
  if (!byTimer) return requestAnimationFrame(frame);
  const due = start + (window.__frames + framesPerCall) * 1000 / 60;
  setTimeout(frame, Math.max(0, due - performance.now()));
}
next();
</script></body></html>
"""
# (query, what the page does) of the reference pages measured beside the
# game's screens: how much a browser spends to show one small change, in
# each way a page can make it.
REFERENCE_PAGES = [
    ("every=2", "one 20 x 20 cell changed every 2 frames (level 4's rate)"),
    ("every=2&desync=1", "the same on a desynchronized canvas"),
    ("every=2&tile=100", "the same on a board of 100 canvases of 100 x 100, one drawn on"),
    ("every=2&mode=div", "the same as a div's background colour, no canvas drawing"),
    ("loop=timer", "timers at 60 per second instead of requestAnimationFrame, nothing changed"),
    ("loop=timer&every=2", "timers, the cell changed every 2 frames"),
    ("loop=timer&every=2&desync=1", "timers, the cell every 2 frames, desynchronized canvas"),
    ("loop=timer&every=4&desync=1", "timers, the cell every 4 frames (level 1's rate), "
                                    "desynchronized canvas"),
    ("loop=timer&every=2&desync=1&sleep=1", "timers only for the frames that change, the cell "
                                            "every 2 frames, desynchronized canvas"),
    ("loop=timer&every=3&desync=1&sleep=1", "the same, the cell every 3 frames (level 3's rate)"),
]
CPU_TARGET_RATIO = 1.2
SCREENS = ["menu", "level1", "level2", "level3", "level4", "paused", "game_over"]
# Between opening a page and measuring it: the page it replaced is let go
# of (its renderer ends, its memory is collected) before the window starts.
SETTLE_SECONDS = 2

PLAY_SECONDS = 10
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def open_game(browser, url):
    """Loads the page with its own frame driver and waits for its first frame."""
    browser.driver.get(url)
    browser.wait_until(lambda: browser.run(
        "return typeof CoilrushWeb !== 'undefined' && CoilrushWeb.stats.frames > 0"),
        "the page's first frame")


def browser_pids(driver):
    """The browser's own process and all its children (renderers, GPU, ...)."""
    root = driver.service.process.pid
    pids = set()
    frontier = [root]
    while frontier:
        parent = frontier.pop()
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == parent and int(entry) not in pids:
                pids.add(int(entry))
                frontier.append(int(entry))
    return pids


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / CLOCK_TICKS


def stats(driver):
    return driver.execute_script("""
        const s = CoilrushWeb.stats;
        return {ticks: s.ticks, frames: s.frames, dropped: s.dropped,
                perTick: Object.assign({}, s.framesPerTick), now: performance.now()};""")


def measure_running(driver, seconds):
    """Game frames, display callbacks and CPU over `seconds` of the running menu."""
    pids = browser_pids(driver)
    before, cpu_before, wall_before = stats(driver), cpu_seconds(pids), time.monotonic()
    time.sleep(seconds)
    after, cpu_after, wall_after = stats(driver), cpu_seconds(pids), time.monotonic()
    elapsed = (after["now"] - before["now"]) / 1000.0
    per_tick = {int(k): v - before["perTick"].get(k, 0) for k, v in after["perTick"].items()}
    ticks = sum(per_tick.values())
    return {
        "game frames per second": (after["frames"] - before["frames"]) / elapsed,
        "frame driver calls per second": (after["ticks"] - before["ticks"]) / elapsed,
        "game frames per call": {k: "%.1f%%" % (100.0 * v / ticks)
                                     for k, v in sorted(per_tick.items()) if v},
        "frames dropped": after["dropped"] - before["dropped"],
        "browser CPU (all processes, % of one core)":
            100.0 * (cpu_after - cpu_before) / (wall_after - wall_before),
    }


def measure_load(browser, url, runs):
    times = []
    for run in range(runs):
        browser.driver.get("about:blank")
        open_game(browser, url + "?load=%d" % run)
        times.append(browser.run("return CoilrushWeb.stats.firstFrameAt"))
    return statistics.median(times), min(times), max(times)


def measure_download(browser, url, site):
    """{file: (size on disk, bytes over the network)} of everything the page
    fetched, once every picture and sound has come."""
    open_game(browser, url)
    browser.wait_until(lambda: browser.run("return CoilrushLoading.done"), "every file")
    fetched = browser.run("""
        return performance.getEntriesByType('navigation').concat(
            performance.getEntriesByType('resource')).map(
            (entry) => [new URL(entry.name).pathname, entry.encodedBodySize]);""")
    sizes = {}
    for path, sent in fetched:
        name = path.lstrip("/") or "index.html"
        file = os.path.join(site, name)
        if os.path.isfile(file):
            sizes[name] = (os.path.getsize(file), sent)
    return sizes


def emulate_link(driver, bits_per_second, latency_ms):
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": latency_ms, "downloadThroughput": bits_per_second / 8,
        "uploadThroughput": bits_per_second / 8})


def measure_slow_link(browser, url, bits_per_second, latency_ms, loads):
    """First menu frame and all files in, in ms from the start of navigation,
    each load with an empty cache and no service worker."""
    driver = browser.driver
    first_frames, all_in = [], []
    for run in range(loads):
        driver.get("about:blank")
        driver.execute_cdp_cmd("Storage.clearDataForOrigin",
                               {"origin": url.rstrip("/"), "storageTypes": "all"})
        emulate_link(driver, bits_per_second, latency_ms)
        driver.get(url + "?slow=%d" % run)
        browser.wait_until(lambda: browser.run(
            "return typeof CoilrushWeb !== 'undefined' && CoilrushWeb.stats.frames > 0"),
            "the first frame")
        first_frames.append(browser.run("return CoilrushWeb.stats.firstFrameAt"))
        browser.wait_until(lambda: browser.run("return CoilrushLoading.done"), "every file")
        all_in.append(browser.run("return CoilrushLoading.doneAt"))
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    return first_frames, all_in


def measure_hidden_tab(browser, url, seconds):
    open_game(browser, url)
    driver = browser.driver
    shown = driver.current_window_handle
    before = stats(driver)
    driver.switch_to.new_window("tab")
    time.sleep(seconds)
    driver.switch_to.window(shown)
    driver.execute_script("return 0")
    after = stats(driver)
    elapsed = (after["now"] - before["now"]) / 1000.0
    return {"seconds hidden and back": round(elapsed, 2),
            "game frames run": after["frames"] - before["frames"],
            "expected at 60 per second": round(elapsed * 60)}


# After each run of game frames: the frame count, where the head is on row
# 500 (its left edge, or -1 when not there) and the quiet frames the run's
# last frame promised.
CADENCE_WATCH = """
window.__cadence = [];
const noteFrames = CoilrushWeb.noteFrames;
CoilrushWeb.noteFrames = function() {
  noteFrames.apply(CoilrushWeb, arguments);
  const row = CoilrushWeb.context.getImageData(0, 505, 1000, 1).data;
  let head = -1;
  for (let x = 0; x < 1000; x++) {
    const i = x * 4;
    if (row[i] === 0 && row[i + 1] === 117 && row[i + 2] === 44) { head = x; break; }
  }
  window.__cadence.push([CoilrushWeb.stats.frames, head, CoilrushWeb.quietFramesAhead]);
};
"""


def click_level(driver, level):
    driver.execute_script("""
        const canvas = CoilrushWeb.canvas, box = canvas.getBoundingClientRect();
        const y = box.top + (440 + 60 * (arguments[0] - 1) + 25) * box.height / 1000;
        canvas.dispatchEvent(new MouseEvent('mousedown',
            {clientX: box.left + box.width / 2, clientY: y, button: 0}));""", level)


def measure_cadence(browser, url, level, seconds=4):
    """Game frames between the snake's steps on a level, as seen on the canvas."""
    driver = browser.driver
    open_game(browser, url)
    driver.execute_script("localStorage.setItem(arguments[0], '600')", STORAGE_KEY)
    open_game(browser, url + "?cadence=%d" % level)
    driver.execute_script(CADENCE_WATCH)
    click_level(driver, level)
    time.sleep(seconds)
    samples = driver.execute_script("return window.__cadence")
    driver.execute_script("localStorage.removeItem(arguments[0])", STORAGE_KEY)
    # A run of several frames shows only the last of them, so a step is
    # timed only where the frames before it in its run were ones promised
    # to look like the run before: then the step was the run's last frame.
    exact_steps = []
    for (frames_before, head_before, quiet), (frames, head, _) in zip(samples, samples[1:]):
        if (head >= 0 and head_before >= 0 and head != head_before and
                frames == frames_before + 1 + quiet):
            exact_steps.append(frames)
    return [later - earlier for earlier, later in zip(exact_steps, exact_steps[1:])]


def describe_cadence(steps):
    """Frames between steps; a gap spanning a step that could not be timed
    exactly (see measure_cadence) shows as a sum of two or more intervals."""
    if not steps:
        return "no steps seen"
    counts = {}
    for gap in steps:
        counts[gap] = counts.get(gap, 0) + 1
    return ", ".join("%d frames x%d" % item for item in sorted(counts.items()))


def press_keys(driver, *keys):
    """Key presses in one go: (key, code) pairs as KeyboardEvent has them."""
    driver.execute_script("""
        for (const [key, code] of arguments) {
          for (const type of ['keydown', 'keyup']) {
            window.dispatchEvent(new KeyboardEvent(type, {key: key, code: code,
                                                          cancelable: true}));
          }
        }""", *[list(key) for key in keys])


# What the canvas shows, from the game's own colours; on a reference page
# the same reads of its first canvas, so that both sides of a comparison
# pay for the same look once a second.
SHOWN_SCREEN = """
const ctx = typeof CoilrushWeb !== 'undefined' ? CoilrushWeb.context
    : document.querySelector('canvas') && document.querySelector('canvas').getContext('2d');
if (!ctx) return 'other';
const count = (box, r, g, b) => {
  const data = ctx.getImageData(...box).data;
  let n = 0;
  for (let i = 0; i < data.length; i += 4) {
    if (data[i] === r && data[i + 1] === g && data[i + 2] === b) n++;
  }
  return n;
};
if (count([420, 460, 180, 50], 255, 161, 0) > 300) return 'paused';
if (count([10, 10, 200, 20], 200, 122, 255) > 50) return 'playing';
if (count([400, 380, 250, 30], 0, 0, 0) > 100) return 'menu';
if (count([360, 460, 340, 40], 230, 41, 55) > 300) return 'game over';
return 'other';
"""


def shown_screen(browser):
    return browser.run(SHOWN_SCREEN)


def window_cpu(browser, seconds, keep_playing=False):
    """CPU of the browser's processes over `seconds`, in % of one core. The
    screen is looked at once a second; with keep_playing, a game that has
    ended is restarted (R) so that the snake keeps moving."""
    pids = browser_pids(browser.driver)
    cpu_before, wall_before = cpu_seconds(pids), time.monotonic()
    restarts = 0
    while time.monotonic() - wall_before < seconds:
        time.sleep(min(1.0, max(0.0, seconds - (time.monotonic() - wall_before))))
        if shown_screen(browser) == "game over" and keep_playing:
            press_keys(browser.driver, ("r", "KeyR"))
            restarts += 1
    cpu = 100.0 * (cpu_seconds(pids) - cpu_before) / (time.monotonic() - wall_before)
    return cpu, restarts


def enter_screen(browser, url, screen):
    """Opens the game on one screen: menu, level1 to level4, paused, game_over."""
    driver = browser.driver
    seed = SKULL_AHEAD_SEED if screen == "game_over" else PLAY_SEED
    open_game(browser, url + "?seed=%d&screen=%s" % (seed, screen))
    browser.wait_until(lambda: browser.run("return CoilrushLoading.done"), "every file")
    if screen == "menu":
        return
    level = int(screen[-1]) if screen.startswith("level") else 1
    click_level(driver, level)
    browser.wait_until(lambda: shown_screen(browser) != "menu", "the level to start")
    if screen == "paused":
        press_keys(driver, ("p", "KeyP"))
        browser.wait_until(lambda: shown_screen(browser) == "paused", "the pause screen")
    elif screen == "game_over":
        # On this board a skull lies a few steps ahead of the snake.
        browser.wait_until(lambda: shown_screen(browser) == "game over", "the game's end")


def open_reference(browser, url):
    browser.driver.get(url)
    browser.wait_until(lambda: browser.run("return window.__frames > 10"), "the page's frames")


def measure_against_floor(browser, url, floor_url, seconds, rounds, screens, references):
    """CPU of each screen and reference page and of the empty-loop page,
    measured by turns, `rounds` times over: {row: [(cpu, floor cpu), ...]},
    and the restarts of games that ended while measured."""
    driver = browser.driver
    driver.get(url)
    driver.execute_script("localStorage.setItem(arguments[0], '600')", STORAGE_KEY)
    rows = list(screens) + [query for query, _ in references]
    results = {row: [] for row in rows}
    restarts = {row: 0 for row in rows}
    for _ in range(rounds):
        for row in rows:
            open_reference(browser, floor_url)
            time.sleep(SETTLE_SECONDS)
            floor, _ = window_cpu(browser, seconds)
            if row in screens:
                enter_screen(browser, url, row)
                time.sleep(SETTLE_SECONDS)
                cpu, restarted = window_cpu(browser, seconds, keep_playing=row.startswith("level"))
                restarts[row] += restarted
            else:
                open_reference(browser, floor_url + "?" + row)
                time.sleep(SETTLE_SECONDS)
                cpu, _ = window_cpu(browser, seconds)
            results[row].append((cpu, floor))
    driver.get(url)
    driver.execute_script("localStorage.removeItem(arguments[0])", STORAGE_KEY)
    return results, restarts


def print_figures(title, figures):
    print(title)
    for key, value in figures.items():
        print("  %s: %s" % (key, "%.2f" % value if isinstance(value, float) else value))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", default=os.path.join(os.path.dirname(__file__), "..",
                                                       "build-web", "site"))
    parser.add_argument("--chromedriver", default="/usr/bin/chromedriver")
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--loads", type=int, default=7)
    parser.add_argument("--floor-seconds", type=float, default=10.0)
    parser.add_argument("--floor-rounds", type=int, default=2)
    parser.add_argument("--only", help="comma-separated sections to measure (default: all)")
    parser.add_argument("--rows", help="comma-separated screens and reference queries to "
                                       "measure against the floor (default: all of them)")
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    if not os.path.isfile(os.path.join(site, "coilrush.wasm")):
        sys.exit("no site in %s: run scripts/build-web.sh first" % site)
    server = SiteServer(site)
    url = server.url
    # Each browser gets a fresh profile inside this folder, removed at the end.
    profiles = tempfile.TemporaryDirectory(prefix="coilrush-measure-")

    def start_browser(extra_arguments=()):
        return Browser(args.chromedriver, tempfile.mkdtemp(dir=profiles.name),
                       extra_arguments=extra_arguments)

    floor_dir = tempfile.TemporaryDirectory(prefix="coilrush-floor-")
    with open(os.path.join(floor_dir.name, "index.html"), "w") as page:
        page.write(FLOOR_PAGE)
    floor_server = SiteServer(floor_dir.name)
    wanted = set(args.only.split(",")) if args.only else None

    def doing(section):
        return wanted is None or section in wanted

    try:
        browser = start_browser()
        try:
            if doing("download"):
                sizes = measure_download(browser, url, site)
                print("Download (%d files), size on disk and bytes sent:" % len(sizes))
                for name, (size, sent) in sorted(sizes.items(), key=lambda item: -item[1][0]):
                    print("  %-40s %9d %9d" % (name, size, sent))
                print("  %-40s %9d %9d bytes" % ("total", sum(v[0] for v in sizes.values()),
                                                 sum(v[1] for v in sizes.values())))
            if doing("slow_links"):
                for name, bits, latency in SLOW_LINKS:
                    first, all_in = measure_slow_link(browser, url, bits, latency,
                                                      SLOW_LINK_LOADS)
                    print("First menu frame, empty cache, %s: %s ms (target %d ms: %s); "
                          "every picture and sound in at %s ms"
                          % (name, ", ".join("%.0f" % t for t in first), FIRST_FRAME_TARGET_MS,
                             "met" if max(first) <= FIRST_FRAME_TARGET_MS else "NOT met",
                             ", ".join("%.0f" % t for t in all_in)))
            if doing("load"):
                median, fastest, slowest = measure_load(browser, url, args.loads)
                print("Load to first frame: median %.0f ms (%.0f to %.0f ms over %d loads)"
                      % (median, fastest, slowest, args.loads))
            if doing("menu"):
                open_game(browser, url)
                print_figures("Menu, %g s, display frame limit on:" % args.seconds,
                              measure_running(browser.driver, args.seconds))
            if doing("level1"):
                open_game(browser, url + "?seed=%d" % PLAY_SEED)
                click_level(browser.driver, 1)
                print_figures("Level 1 played straight on, %g s:" % PLAY_SECONDS,
                              measure_running(browser.driver, PLAY_SECONDS))
            if doing("hidden"):
                print("Hidden tab:", measure_hidden_tab(browser, url, 10))
            rows = args.rows.split(",") if args.rows else None
            screens = [screen for screen in SCREENS if rows is None or screen in rows]
            screens = screens if doing("floor") else []
            references = [page for page in REFERENCE_PAGES if rows is None or page[0] in rows]
            references = references if doing("references") else []
            if screens or references:
                print("CPU against the empty requestAnimationFrame page, %g s each, by turns, "
                      "%d rounds (load average %.1f at the start):"
                      % (args.floor_seconds, args.floor_rounds, os.getloadavg()[0]))
                results, restarts = measure_against_floor(
                    browser, url, floor_server.url, args.floor_seconds, args.floor_rounds,
                    screens, references)
                described = dict(references)
                for row, pairs in results.items():
                    ratio = sum(cpu for cpu, _ in pairs) / max(sum(f for _, f in pairs), 1e-9)
                    verdict = ("target %.1f x: %s" % (CPU_TARGET_RATIO,
                               "met" if ratio <= CPU_TARGET_RATIO else "NOT met")
                               if row in screens else "reference: " + described[row])
                    print("  %-28s %.2f x (%s; by round: %s)%s"
                          % (row, ratio, verdict,
                             ", ".join("%.1f%%/%.1f%%" % pair for pair in pairs),
                             "; %d games restarted" % restarts[row] if restarts[row] else ""))
                print("  (load average %.1f at the end)" % os.getloadavg()[0])
        finally:
            browser.quit()

        if doing("lifted"):
            browser = start_browser(["--disable-frame-rate-limit", "--disable-gpu-vsync"])
            try:
                open_game(browser, url)
                print_figures("Menu, %g s, display frame limit lifted:" % args.seconds,
                              measure_running(browser.driver, args.seconds))
            finally:
                browser.quit()

        for level in range(1, 5) if doing("cadence") else ():
            browser = start_browser()
            try:
                print("Level %d step cadence: %s"
                      % (level, describe_cadence(measure_cadence(browser, url, level))))
            finally:
                browser.quit()
    finally:
        server.stop()
        floor_server.stop()
        floor_dir.cleanup()
        profiles.cleanup()
    return 0


if __name__ == "__main__":
    sys.exit(main())
