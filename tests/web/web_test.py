#!/usr/bin/python3
"""Coilrush in a web page, in headless Chromium driven through WebDriver.

    web_test.py --site build/web/site --desktop-frame build/tests/web/coilrush_desktop_frame
                --chromedriver /usr/bin/chromedriver --work DIR --scenario first_frame

Scenarios:
  first_frame         the page's first frame equals the desktop game's first
                      menu frame, pixel for pixel, for several stored best scores
  play_record_reload  a click starts level 1 (its first frame, pictures and
                      all, equal to the desktop's) and the music; the arrow keys
                      steer; a double turn in one frame ends the game; the new
                      record shows and is still there after a reload;
                      Escape ends the game
  missing_picture     with Skull.png missing from the site, level 1's first
                      frame shows the skull as the desktop's checkerboard,
                      pixel for pixel, and the console names the picture
  every_key           every key the game reads, pressed alone, does its own
                      visible thing: each arrow turns the snake its way, P
                      pauses and resumes, M and R leave the pause and
                      game-over screens, Escape ends the game

Every scenario also fails on any error or warning in the browser's console.
The page serves from a server of its own on a free port. Waits are on
conditions with generous ceilings; the boards are fixed with ?seed=N.
"""

import argparse
import base64
import functools
import http.server
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.dont_write_bytecode = True

SIZE = 1000
STORAGE_KEY = "coilrush:highscore.txt"
WAIT_CEILING = 60  # seconds: far above anything seen on a busy two-core machine

# Colours the game draws, as RGBA.
PURPLE = (200, 122, 255, 255)
RED = (230, 41, 55, 255)
GOLD = (255, 203, 0, 255)
DARKGREEN = (0, 117, 44, 255)
ORANGE = (255, 161, 0, 255)
RAYWHITE = (245, 245, 245, 255)
PLACEHOLDER_LIGHT = (255, 0, 255, 255)  # the magenta of a missing picture's checkerboard

# Boxes (x, y, width, height) of the game's own texts.
HUD_SCORE_BOX = (10, 10, 200, 20)       # "Score: %d"
GAME_OVER_BOX = (360, 460, 340, 40)     # " GAME OVER "
NEW_RECORD_BOX = (380, 420, 300, 30)    # "NEW HIGH SCORE!"
LEVEL_1_BUTTON = (400, 440, 200, 50)

# A board where the snake, going straight right from the start, eats a fruit
# within a second and meets no skull for long after.
PLAY_SEED = 21

# Pixels of a box of the canvas as base64 of raw RGBA.
PIXELS_TO_BASE64 = """
const data = CoilrushWeb.context.getImageData(...arguments[0]).data;
let text = '';
for (let i = 0; i < data.length; i += 0x8000) {
  text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
}
return btoa(text);
"""


class ScenarioFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise ScenarioFailure(message)


START = time.monotonic()


def log(message):
    print("[%7.3f] %s" % (time.monotonic() - START, message), flush=True)


# ---- Pictures ----------------------------------------------------------------


def write_png(path, width, height, rgba):
    rows = b"".join(b"\0" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows, 6)))
        out.write(chunk(b"IEND", b""))


def count_colour(rgba, colour):
    target = bytes(colour)
    return sum(1 for i in range(0, len(rgba), 4) if rgba[i:i + 4] == target)


# ---- The site and the browser -----------------------------------------------


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class SiteServer:
    """The static site on 127.0.0.1, on a port the system picks."""

    def __init__(self, site):
        handler = functools.partial(QuietHandler, directory=site)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    def __init__(self, chromedriver, profile, width=1000, height=1000, extra_arguments=()):
        options = Options()
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--disable-dev-shm-usage", "--no-first-run",
                         "--window-size=%d,%d" % (width, height),
                         "--user-data-dir=" + profile) + tuple(extra_arguments):
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(options=options, service=Service(chromedriver))
        self.console = []

    def run(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def wait_until(self, probe, what, timeout=WAIT_CEILING):
        deadline = time.monotonic() + timeout
        while True:
            value = probe()
            if value:
                return value
            if time.monotonic() > deadline:
                raise ScenarioFailure("timed out after %d s waiting for %s" % (timeout, what))
            time.sleep(0.02)

    def open(self, url, manual=True):
        """Loads the page; with manual, the game runs frames only through run_frames."""
        if manual:
            url += ("&" if "?" in url else "?") + "frames=manual"
        self.driver.get(url)
        self.wait_until(lambda: self.run(
            "return typeof CoilrushWeb !== 'undefined' && CoilrushWeb.context !== null"),
            "the game's start-up")

    def frames(self):
        return self.run("return CoilrushWeb.stats.frames")

    def run_frames(self, count):
        self.run("CoilrushWeb.runFrames(arguments[0])", count)

    def pixels(self, box=(0, 0, SIZE, SIZE)):
        return base64.b64decode(self.run(PIXELS_TO_BASE64, list(box)))

    def collect_console(self):
        self.console.extend(self.driver.get_log("browser"))

    def check_console(self):
        self.collect_console()
        # Chromium suggests willReadFrequently when a canvas is read back
        # often: this test's own pixel reads, not the game's doing.
        bad = [entry for entry in self.console if entry["level"] in ("SEVERE", "WARNING")
               and "willReadFrequently" not in entry["message"]]
        check(not bad, "the browser's console reported: %s" % bad)

    def quit(self):
        self.driver.quit()


# ---- Scenarios -----------------------------------------------------------------


def desktop_frame(helper, work, stored_text=None, seed=None, assets=None):
    """A desktop frame: the first menu frame with stored_text in the best-score
    file, or, with a seed, the first frame of level 1 on that seed's board."""
    folder = tempfile.mkdtemp(dir=work)
    try:
        if stored_text is not None:
            with open(os.path.join(folder, "highscore.txt"), "wb") as out:
                out.write(stored_text.encode())
        if assets is not None:
            shutil.copytree(assets, folder, dirs_exist_ok=True)
        output = os.path.join(folder, "frame.rgba")
        command = [helper, output] + ([str(seed)] if seed is not None else [])
        result = subprocess.run(command, cwd=folder, capture_output=True, timeout=120,
                                env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS="disabled:"))
        check(result.returncode == 0,
              "the desktop frame helper failed: %s" % result.stderr.decode(errors="replace"))
        with open(output, "rb") as frame:
            return frame.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def set_stored_best(browser, text):
    if text is None:
        browser.run("localStorage.removeItem(arguments[0])", STORAGE_KEY)
    else:
        browser.run("localStorage.setItem(arguments[0], arguments[1])", STORAGE_KEY, text)


def compare_frames(work, name, desktop, web):
    check(len(desktop) == SIZE * SIZE * 4, "the desktop frame is %d bytes" % len(desktop))
    check(len(web) == SIZE * SIZE * 4, "the page's frame is %d bytes" % len(web))
    if web == desktop:
        return
    differing = sum(1 for i in range(0, len(web), 4) if web[i:i + 4] != desktop[i:i + 4])
    if differing:
        write_png(os.path.join(work, name + "-desktop.png"), SIZE, SIZE, desktop)
        write_png(os.path.join(work, name + "-web.png"), SIZE, SIZE, web)
    check(differing == 0, "%s: %d pixels differ from the desktop frame (pictures in %s)"
          % (name, differing, work))


def scenario_first_frame(args, browser, site):
    # Stored texts read by the same rules as the desktop file: none, a plain
    # number, white space around one that opens every level, and a negative one.
    cases = [("no_record", None), ("record_350", "350"), ("record_spaced", " \t520\n"),
             ("record_negative", "-7")]
    browser.open(site.url + "?seed=1")
    for name, stored in cases:
        log("first frame with the best score stored as %r" % stored)
        set_stored_best(browser, stored)
        browser.open(site.url + "?seed=1&case=" + name)
        browser.run_frames(1)
        desktop = desktop_frame(args.desktop_frame, args.work, stored)
        compare_frames(args.work, "first-frame-" + name, desktop, browser.pixels())

    log("the display's own frames show the same menu")
    browser.open(site.url + "?seed=1", manual=False)
    browser.wait_until(lambda: browser.frames() >= 10, "ten frames")
    compare_frames(args.work, "running-menu", desktop, browser.pixels())


def canvas_point(browser, x, y):
    """Where the game's point (x, y) lies on the page's scaled canvas, from its centre."""
    canvas = browser.driver.find_element(By.ID, "canvas")
    scale = canvas.rect["width"] / SIZE
    return canvas, round((x - SIZE / 2) * scale), round((y - SIZE / 2) * scale)


def start_level_1(browser):
    """Clicks level 1's button and runs the menu frame that takes the click
    and the first playing frame."""
    canvas, dx, dy = canvas_point(browser, LEVEL_1_BUTTON[0] + 100, LEVEL_1_BUTTON[1] + 25)
    ActionChains(browser.driver).move_to_element_with_offset(canvas, dx, dy).click().perform()
    browser.run_frames(2)


def audio_state(browser):
    return browser.run("""
        const audio = CoilrushWeb.audio;
        const music = audio.sounds.find((sound) => sound && sound.isMusic);
        return {context: audio.context ? audio.context.state : null,
                time: audio.context ? audio.context.currentTime : 0,
                musicLoops: !!(music && music.voice && music.voice.source.loop),
                musicSeconds: music ? music.buffer.duration : 0};
    """)


def head_position(browser):
    """Top-left corner of the snake's head (DARKGREEN, or ORANGE while it
    flashes after a bite), or None when no head is on the board."""
    return browser.run("""
        const data = CoilrushWeb.context.getImageData(0, 0, 1000, 1000).data;
        for (const [r, g, b] of arguments) {
          for (let y = 0; y < 1000; y += 20) {
            for (let x = 0; x < 1000; x += 20) {
              const i = (y * 1000 + x) * 4;
              const j = ((y + 19) * 1000 + x + 19) * 4;
              if (data[i] === r && data[i + 1] === g && data[i + 2] === b &&
                  data[j] === r && data[j + 1] === g && data[j + 2] === b) return [x, y];
            }
          }
        }
        return null;
    """, list(DARKGREEN[:3]), list(ORANGE[:3]))


def press(browser, key):
    ActionChains(browser.driver).key_down(key).key_up(key).perform()


def is_game_over_screen(browser):
    return (count_colour(browser.pixels((0, 990, 10, 10)), RAYWHITE) == 100 and
            count_colour(browser.pixels(GAME_OVER_BOX), RED) >= 300)


def scenario_play_record_reload(args, browser, site):
    page = site.url + "?seed=%d" % PLAY_SEED
    browser.open(page)
    set_stored_best(browser, None)
    browser.open(page)
    browser.run_frames(1)
    check(audio_state(browser)["context"] is None, "audio started before any click or key")

    log("a click on the scaled canvas starts level 1")
    start_level_1(browser)
    compare_frames(args.work, "first-playing-frame",
                   desktop_frame(args.desktop_frame, args.work, seed=PLAY_SEED,
                                 assets=args.site), browser.pixels())
    first_score_line = browser.pixels(HUD_SCORE_BOX)
    check(count_colour(first_score_line, PURPLE) > 50, "no playing screen after the click")
    check(head_position(browser) == [500, 500], "the snake is not at its start")

    log("the music plays after that first click")
    state = audio_state(browser)
    check(state["context"] == "running", "the audio context is %s" % state["context"])
    check(state["musicLoops"] and state["musicSeconds"] > 1, "no looping music: %s" % state)
    browser.wait_until(lambda: audio_state(browser)["time"] > state["time"] + 0.2,
                       "the audio clock to move on")

    log("the snake eats a fruit on its way right")
    browser.run_frames(60)
    check(browser.pixels(HUD_SCORE_BOX) != first_score_line, "the score did not change")
    head = head_position(browser)
    check(head is not None and head[1] == 500 and head[0] > 500, "the head is at %s" % head)

    log("the arrow keys steer: down, then right again")
    press(browser, Keys.ARROW_DOWN)
    browser.run_frames(8)
    turned = head_position(browser)
    check(turned is not None and turned[0] == head[0] and turned[1] > 500,
          "after DOWN the head went from %s to %s" % (head, turned))
    press(browser, Keys.ARROW_RIGHT)
    browser.run_frames(8)
    head = head_position(browser)
    check(head is not None and head[1] == turned[1] and head[0] > turned[0],
          "after RIGHT the head went from %s to %s" % (turned, head))

    log("UP and LEFT in one frame turn the snake back into itself")
    ActionChains(browser.driver).key_down(Keys.ARROW_UP).key_down(Keys.ARROW_LEFT) \
        .key_up(Keys.ARROW_LEFT).key_up(Keys.ARROW_UP).perform()
    # The keys count in the next frame, a step follows within four frames
    # (level 1), and the game-over screen shows from the frame after it.
    browser.run_frames(5)
    check(is_game_over_screen(browser), "no game-over screen five frames after the double turn")
    check(count_colour(browser.pixels(NEW_RECORD_BOX), GOLD) > 300, "no \"NEW HIGH SCORE!\"")
    check(browser.run("""return !window.dispatchEvent(new KeyboardEvent('keydown',
              {code: 'ArrowDown', key: 'ArrowDown', cancelable: true}));"""),
          "an arrow key was left to the page, which would scroll it")
    stored = browser.run("return localStorage.getItem(arguments[0])", STORAGE_KEY)
    check(stored is not None and stored.isdigit() and int(stored) > 0,
          "the record was not stored: %r" % stored)
    log("record %s stored" % stored)

    log("after a reload the menu shows the record, as the desktop game does with that file")
    browser.open(page)
    browser.run_frames(1)
    compare_frames(args.work, "reloaded-menu",
                   desktop_frame(args.desktop_frame, args.work, stored), browser.pixels())

    log("Escape, the first key on this page, ends the game and starts no audio")
    frames = browser.frames()
    press(browser, Keys.ESCAPE)
    browser.run_frames(3)
    check(browser.run("return CoilrushWeb.stopped") and browser.frames() == frames,
          "the game ran on after Escape")
    check(audio_state(browser)["context"] is None, "Escape started the audio")


def scenario_missing_picture(args, browser, site):
    # The site as served, but with the skull's picture gone.
    damaged = os.path.join(args.work, "site-without-skull")
    shutil.rmtree(damaged, ignore_errors=True)
    shutil.copytree(args.site, damaged)
    os.remove(os.path.join(damaged, "Skull.png"))
    damaged_site = SiteServer(damaged)
    try:
        page = damaged_site.url + "?seed=%d" % PLAY_SEED
        browser.open(page)
        log("level 1 starts with the skull drawn as the desktop draws a missing picture")
        start_level_1(browser)
        frame = browser.pixels()
        check(count_colour(frame, PLACEHOLDER_LIGHT) >= 600,
              "no magenta checkerboard where the skull should be")
        compare_frames(args.work, "missing-skull", desktop_frame(
            args.desktop_frame, args.work, seed=PLAY_SEED, assets=damaged), frame)
    finally:
        damaged_site.stop()
        shutil.rmtree(damaged, ignore_errors=True)

    log("the console names the missing picture")
    browser.collect_console()
    about_skull = [entry for entry in browser.console if "Skull.png" in entry["message"]]
    check(any("placeholder" in entry["message"] for entry in about_skull),
          "no console message says Skull.png is drawn as a placeholder: %s" % browser.console)
    # What remains must be as clean as on a whole site.
    browser.console = [entry for entry in browser.console if entry not in about_skull]


# ---- Every key alone ---------------------------------------------------------

LIGHT_TEXT_BOX = (400, 380, 250, 30)  # "Choose a Level:" in BLACK on the menu
PAUSED_BOX = (420, 460, 170, 50)      # "PAUSED" in ORANGE
BLACK = (0, 0, 0, 255)
CELL = 20


def shows_menu(browser):
    return count_colour(browser.pixels(LIGHT_TEXT_BOX), BLACK) > 100


def shows_pause_screen(browser):
    return (count_colour(browser.pixels(PAUSED_BOX), ORANGE) > 100 and
            count_colour(browser.pixels(HUD_SCORE_BOX), RAYWHITE) == 200 * 20)


def shows_playing_screen(browser):
    return count_colour(browser.pixels(HUD_SCORE_BOX), PURPLE) > 50


def next_step(browser, start):
    """Runs frames one by one until the snake's head leaves start (a level-1
    step takes 4 frames); returns where it went."""
    for _ in range(12):
        browser.run_frames(1)
        head = head_position(browser)
        check(head is not None and not is_game_over_screen(browser),
              "the game ended on its way from %s (a skull in the path?)" % (start,))
        if head != start:
            return head
    raise ScenarioFailure("the snake stood still at %s for 12 frames" % (start,))


def turn_with(browser, key, name, direction, steps):
    """Presses key alone and sees the snake go the given number of steps in
    direction (dx, dy), a cell at a time."""
    head = head_position(browser)
    press(browser, key)
    for _ in range(steps):
        went = next_step(browser, head)
        check(went == [head[0] + direction[0] * CELL, head[1] + direction[1] * CELL],
              "after %s the head went from %s to %s" % (name, head, went))
        head = went
    log("%s turns the snake: its head went on to %s" % (name, head))


def end_game_by_turning_back(browser):
    """UP and LEFT in one frame, while heading right, turn the snake into itself."""
    ActionChains(browser.driver).key_down(Keys.ARROW_UP).key_down(Keys.ARROW_LEFT) \
        .key_up(Keys.ARROW_LEFT).key_up(Keys.ARROW_UP).perform()
    browser.run_frames(5)
    check(is_game_over_screen(browser), "no game-over screen five frames after the double turn")


def scenario_every_key(args, browser, site):
    """Every key the game reads, pressed alone, does its own visible thing.
    A screen reads its keys in a frame it draws itself, so what a key leads
    to shows from the second frame after it."""
    page = site.url + "?seed=%d" % PLAY_SEED
    browser.open(page)
    browser.run_frames(1)
    start_level_1(browser)
    check(head_position(browser) == [500, 500], "the snake is not at its start")

    # A hook through cells the snake never visited, so that no turn meets
    # its body however long it has grown.
    turn_with(browser, Keys.ARROW_DOWN, "DOWN", (0, 1), 2)
    turn_with(browser, Keys.ARROW_LEFT, "LEFT", (-1, 0), 2)
    turn_with(browser, Keys.ARROW_UP, "UP", (0, -1), 1)
    turn_with(browser, Keys.ARROW_RIGHT, "RIGHT", (1, 0), 1)

    log("P pauses: the board gives way to the pause screen, and nothing moves")
    press(browser, "p")
    browser.run_frames(2)
    check(shows_pause_screen(browser), "no pause screen after P")
    paused = browser.pixels()
    browser.run_frames(12)
    check(browser.pixels() == paused, "the pause screen changed while paused")
    log("P on the pause screen resumes")
    press(browser, "p")
    browser.run_frames(2)
    check(shows_playing_screen(browser), "no playing screen after P on the pause screen")
    head = head_position(browser)
    check(head is not None, "no snake after the game resumed")
    next_step(browser, head)

    log("M on the pause screen opens the menu")
    press(browser, "p")
    browser.run_frames(2)
    check(shows_pause_screen(browser), "no pause screen after P")
    press(browser, "m")
    browser.run_frames(2)
    check(shows_menu(browser), "no menu after M on the pause screen")

    log("R on the game-over screen starts level 1 again")
    start_level_1(browser)
    end_game_by_turning_back(browser)
    press(browser, "r")
    browser.run_frames(2)
    check(shows_playing_screen(browser) and head_position(browser) == [500, 500],
          "after R the snake is not back at its start on a playing screen")

    log("M on the game-over screen opens the menu")
    end_game_by_turning_back(browser)
    press(browser, "m")
    browser.run_frames(2)
    check(shows_menu(browser), "no menu after M on the game-over screen")

    log("Escape ends the game")
    frames = browser.frames()
    press(browser, Keys.ESCAPE)
    browser.run_frames(3)
    check(browser.run("return CoilrushWeb.stopped") and browser.frames() == frames,
          "the game ran on after Escape")


SCENARIOS = {
    "first_frame": scenario_first_frame,
    "play_record_reload": scenario_play_record_reload,
    "missing_picture": scenario_missing_picture,
    "every_key": scenario_every_key,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--desktop-frame", required=True)
    parser.add_argument("--chromedriver", default="/usr/bin/chromedriver")
    parser.add_argument("--work", required=True)
    parser.add_argument("--scenario", required=True, choices=sorted(SCENARIOS))
    args = parser.parse_args()
    check(os.path.isfile(os.path.join(args.site, "coilrush.wasm")), "no site in " + args.site)
    os.makedirs(args.work, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="coilrush-web-profile-", dir=args.work)
    site = SiteServer(args.site)
    browser = None
    try:
        browser = Browser(args.chromedriver, profile, *((800, 600) if args.scenario != "first_frame"
                                                         else (1000, 1000)))
        SCENARIOS[args.scenario](args, browser, site)
        browser.check_console()
        log("passed")
        return 0
    except ScenarioFailure as failure:
        log("FAILED: %s" % failure)
        if browser is not None:
            picture = os.path.join(args.work, args.scenario + "-failed.png")
            write_png(picture, SIZE, SIZE, browser.pixels((0, 0, SIZE, SIZE)))
            log("the canvas at the failure: %s" % picture)
            browser.collect_console()
            for entry in browser.console:
                log("console: %s" % entry)
        return 1
    finally:
        if browser is not None:
            browser.quit()
        site.stop()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
