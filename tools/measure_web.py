#!/usr/bin/python3
"""Measures Coilrush in a web page, in headless Chromium on this machine.

    tools/measure_web.py [--site build-web/site] [--seconds 60]

Builds nothing: run scripts/build-web.sh first. Prints, in the order of
docs/performance.md's section "In the browser":

  - the download: every file the page fetches, and its total;
  - load to first frame: from the start of navigation to the end of the
    first game frame, on a local server (median of several loads);
  - frame rate and cadence over --seconds on the menu: game frames per
    second, display callbacks per second, how many game frames each callback
    ran, and the CPU time of the browser's processes;
  - the same with the display's frame limit lifted (callbacks as fast as
    Chromium can go, as on a 120 or 144 Hz display);
  - CPU while level 1 is played (the snake left to run straight);
  - a hidden tab: game frames run while another tab is in front;
  - the snake's step cadence on each level, read from the canvas each frame.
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
    open_game(browser, url)
    fetched = browser.run("""
        return performance.getEntriesByType('navigation').concat(
            performance.getEntriesByType('resource')).map(
            (entry) => new URL(entry.name).pathname);""")
    sizes = {}
    for path in fetched:
        name = path.lstrip("/") or "index.html"
        file = os.path.join(site, name)
        if os.path.isfile(file):
            sizes[name] = os.path.getsize(file)
    return sizes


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

    try:
        browser = start_browser()
        try:
            sizes = measure_download(browser, url, site)
            print("Download (%d files):" % len(sizes))
            for name, size in sorted(sizes.items(), key=lambda item: -item[1]):
                print("  %-40s %9d bytes" % (name, size))
            print("  %-40s %9d bytes (%.2f MB)" % ("total", sum(sizes.values()),
                                                  sum(sizes.values()) / 1e6))
            median, fastest, slowest = measure_load(browser, url, args.loads)
            print("Load to first frame: median %.0f ms (%.0f to %.0f ms over %d loads)"
                  % (median, fastest, slowest, args.loads))
            open_game(browser, url)
            print_figures("Menu, %g s, display frame limit on:" % args.seconds,
                          measure_running(browser.driver, args.seconds))
            open_game(browser, url + "?seed=%d" % PLAY_SEED)
            click_level(browser.driver, 1)
            print_figures("Level 1 played straight on, %g s:" % PLAY_SECONDS,
                          measure_running(browser.driver, PLAY_SECONDS))
            print("Hidden tab:", measure_hidden_tab(browser, url, 10))
        finally:
            browser.quit()

        browser = start_browser(["--disable-frame-rate-limit", "--disable-gpu-vsync"])
        try:
            open_game(browser, url)
            print_figures("Menu, %g s, display frame limit lifted:" % args.seconds,
                          measure_running(browser.driver, args.seconds))
        finally:
            browser.quit()

        for level in range(1, 5):
            browser = start_browser()
            try:
                print("Level %d step cadence: %s"
                      % (level, describe_cadence(measure_cadence(browser, url, level))))
            finally:
                browser.quit()
    finally:
        server.stop()
        profiles.cleanup()
    return 0


if __name__ == "__main__":
    sys.exit(main())
