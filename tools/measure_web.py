#!/usr/bin/python3
"""Measures Coilrush in a web page, in headless Chromium on this machine.

    tools/measure_web.py [--site build-web/site] [--seconds 60] [--only NAME,...]

Builds nothing: run scripts/build-web.sh first. Prints, in the order of
docs/performance.md's section "In the browser" (--only picks sections:
download, slow_links, load, menu, level1, hidden, lifted, cadence, floor):

  - the download: every file the page fetches, its size on disk and the
    bytes that crossed the network (the server sends precompressed copies);
  - the first menu frame on slow links with an empty cache (Chromium's
    network emulation: 1.6 Mbit/s with 150 ms, 9 Mbit/s with 85 ms), and
    when the last picture and sound arrived;
  - load to first frame: from the start of navigation to the end of the
    first game frame, on a local server (median of several loads);
  - frame rate and cadence over --seconds on the menu: game frames per
    second, display callbacks per second, how many game frames each callback
    ran, and the CPU time of the browser's processes;
  - the same with the display's frame limit lifted (callbacks as fast as
    Chromium can go, as on a 120 or 144 Hz display);
  - CPU while level 1 is played (the snake left to run straight);
  - a hidden tab: game frames run while another tab is in front;
  - the snake's step cadence on each level, read from the canvas each frame;
  - CPU on every screen (menu, levels 1 to 4, paused, game over) against a
    page that runs an empty requestAnimationFrame loop on a 1000 x 1000
    canvas, the two measured by turns in the same browser.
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
from web_test import PLAY_SEED, STORAGE_KEY, Browser, SiteServer  # noqa: E402

# (name, download bits per second, latency in ms)
SLOW_LINKS = [("1.6 Mbit/s, 150 ms", 1.6e6, 150), ("9 Mbit/s, 85 ms", 9e6, 85)]
SLOW_LINK_LOADS = 3
FIRST_FRAME_TARGET_MS = 1500

FLOOR_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>floor</title>
<style>html, body { margin: 0; height: 100%; background: #1b1b1b; }
canvas { display: block; width: min(100vw, 100vh); height: min(100vw, 100vh); }</style></head>
<body><canvas width="1000" height="1000"></canvas>
<script>
window.__frames = 0;
function frame() { window.__frames++; requestAnimationFrame(frame); }
requestAnimationFrame(frame);
</script></body></html>
"""
CPU_TARGET_RATIO = 1.2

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
        "display callbacks per second": (after["ticks"] - before["ticks"]) / elapsed,
        "game frames per callback": {k: "%.1f%%" % (100.0 * v / ticks)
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


# Per display callback: the frame count and where the head is on row 500 (its
# left edge, or -1 when not there). Records until the game ends or time is up.
CADENCE_WATCH = """
window.__cadence = [];
const realRequest = window.requestAnimationFrame.bind(window);
window.requestAnimationFrame = (callback) => realRequest((now) => {
  callback(now);
  if (typeof CoilrushWeb === 'undefined' || !CoilrushWeb.context) return;
  const row = CoilrushWeb.context.getImageData(0, 505, 1000, 1).data;
  let head = -1;
  for (let x = 0; x < 1000; x++) {
    const i = x * 4;
    if (row[i] === 0 && row[i + 1] === 117 && row[i + 2] === 44) { head = x; break; }
  }
  window.__cadence.push([CoilrushWeb.stats.frames, head]);
});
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
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": CADENCE_WATCH})
    open_game(browser, url)
    driver.execute_script("localStorage.setItem(arguments[0], '600')", STORAGE_KEY)
    open_game(browser, url + "?cadence=%d" % level)
    click_level(driver, level)
    time.sleep(seconds)
    samples = driver.execute_script("return window.__cadence")
    driver.execute_script("localStorage.removeItem(arguments[0])", STORAGE_KEY)
    # A callback that ran several frames shows only the last of them, so a
    # step is timed only where the callback that showed it ran one frame.
    exact_steps = []
    for (frames_before, head_before), (frames, head) in zip(samples, samples[1:]):
        if head >= 0 and head_before >= 0 and head != head_before and frames == frames_before + 1:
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


def window_cpu(driver, seconds):
    pids = browser_pids(driver)
    cpu_before, wall_before = cpu_seconds(pids), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pids) - cpu_before) / (time.monotonic() - wall_before)


def enter_screen(browser, url, screen):
    """Opens the game on one screen: menu, level1 to level4, paused, game_over."""
    driver = browser.driver
    open_game(browser, url + "?seed=%d&screen=%s" % (PLAY_SEED, screen))
    browser.wait_until(lambda: browser.run("return CoilrushLoading.done"), "every file")
    if screen == "menu":
        return
    level = int(screen[-1]) if screen.startswith("level") else 1
    click_level(driver, level)
    frames = browser.frames()
    browser.wait_until(lambda: browser.frames() > frames + 10, "the level to start")
    if screen == "paused":
        press_keys(driver, ("p", "KeyP"))
    elif screen == "game_over":
        # Up and left in one frame turn the snake back into itself.
        press_keys(driver, ("ArrowUp", "ArrowUp"), ("ArrowLeft", "ArrowLeft"))


def shown_screen(browser):
    """What the canvas shows, from the game's own colours."""
    return browser.run("""
        const ctx = CoilrushWeb.context;
        const at = (x, y) => Array.from(ctx.getImageData(x, y, 1, 1).data.slice(0, 3)).join();
        const paused = ctx.getImageData(420, 460, 180, 50).data;
        const gameOver = ctx.getImageData(360, 460, 340, 40).data;
        const count = (data, r, g, b) => {
          let n = 0;
          for (let i = 0; i < data.length; i += 4) {
            if (data[i] === r && data[i + 1] === g && data[i + 2] === b) n++;
          }
          return n;
        };
        if (count(paused, 255, 161, 0) > 300) return 'paused';
        if (count(gameOver, 230, 41, 55) > 300) return 'game over';
        if (at(500, 330) !== '245,245,245' || at(5, 995) === '245,245,245') return 'menu or level';
        return 'other';""")


def measure_against_floor(browser, url, floor_url, seconds):
    """CPU of each screen and of the empty-loop page, measured by turns."""
    screens = ["menu", "level1", "level2", "level3", "level4", "paused", "game_over"]
    driver = browser.driver
    driver.get(url)
    driver.execute_script("localStorage.setItem(arguments[0], '600')", STORAGE_KEY)
    results = []
    for screen in screens:
        driver.get(floor_url)
        browser.wait_until(lambda: browser.run("return window.__frames > 10"), "the floor page")
        floor = window_cpu(driver, seconds)
        enter_screen(browser, url, screen)
        game = window_cpu(driver, seconds)
        results.append((screen, game, floor, shown_screen(browser)))
    driver.execute_script("localStorage.removeItem(arguments[0])", STORAGE_KEY)
    return results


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
    parser.add_argument("--only", help="comma-separated sections to measure (default: all)")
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
            if doing("floor"):
                print("CPU against the empty requestAnimationFrame page, %g s each, by turns:"
                      % args.floor_seconds)
                for screen, game, floor, seen in measure_against_floor(
                        browser, url, floor_server.url, args.floor_seconds):
                    ratio = game / floor if floor > 0 else float("inf")
                    print("  %-10s %5.1f%% against %5.1f%%: %.2f x (target %.1f x: %s; "
                          "showing at the end: %s)"
                          % (screen, game, floor, ratio, CPU_TARGET_RATIO,
                             "met" if ratio <= CPU_TARGET_RATIO else "NOT met", seen))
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
