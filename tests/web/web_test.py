#!/usr/bin/python3
"""Coilrush in a web page, in headless Chromium driven through WebDriver.

    web_test.py --site build/web/site --desktop-frame build/tests/web/coilrush_desktop_frame
                --chromedriver /usr/bin/chromedriver --work DIR --scenario first_frame

Scenarios:
  first_frame         the page's first frame equals the desktop game's first
                      menu frame, pixel for pixel, for several stored best scores
  play_record_reload  a click starts level 1 (its first frame, pictures and
                      all, equal to the desktop's) and the music; the arrow keys
                      steer; two turns in one frame are taken a step apiece;
                      the snake runs into a skull; the new
                      record shows and is still there after a reload;
                      Escape does nothing on the menu and pauses a game
  missing_picture     with Skull.png missing from the site, level 1's first
                      frame shows the skull as the desktop's checkerboard,
                      pixel for pixel, and the console names the picture
  record_storage_refused
                      a record the browser refuses to store shows "Not saved
                      yet" beside "NEW HIGH SCORE!", is stored once the
                      storage takes it, and otherwise counts for the session
  record_in_other_tab a record set in one tab shows on another tab's menu,
                      levels opened included, without a reload
  menu_first          with the pictures and sounds held back by the server,
                      the menu shows; a level clicked then waits behind the
                      page's progress bar, running no frames, and starts
                      when the pictures come; the music when it comes
  hidden_page         a game in a tab sent to the back is silenced, and shows
                      the pause screen on return until the player resumes
  frozen_page         a page behind another tab runs no frame; a page frozen
                      by the browser in mid-game runs at most one step's
                      frames at once when it thaws
  sleeping_frames     on level 1 the page sleeps between the snake's steps,
                      and a key wakes it for the next display frame
  installable_offline Chromium finds the page installable; after one visit a
                      reload with the network off shows the menu and plays
  new_version         a new build of the site replaces the old one on the
                      next visit, every file of it, and the old cache goes
  page_layout         whole device pixels per game pixel where they fit, the
                      canvas's name and focus outline, the sound notice
  compressed          the code arrives compressed, as the precompressed copies
  keyboard_leaves     Tab moves the menu's light and keeps the focus on the
                      canvas; right after Escape, Tab and Shift+Tab move the
                      focus off it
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
import json
import os
import shutil
import struct
import subprocess
import sys
import re
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from site_server import SiteHandler, SiteServer  # noqa: E402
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

# A board where the first game's skull lies in the snake's row 7 steps
# ahead, and after R the restarted game's 8 steps ahead: each ends by itself
# within 40 frames of level 1.
SKULL_AHEAD_SEED = 1638921

# A phone held upright: the square board is 390 CSS pixels wide.
PHONE = {"width": 390, "height": 844, "pixelRatio": 3, "touch": True}
PAUSE_CONTROL_BAR = (880, 50, 30, 60)   # the left bar of the touch pause button

# A stand-in gamepad in the page, unplugged until the test plugs it in: the
# Gamepad API's standard mapping, buttons and sticks set by the test.
STAND_IN_PAD = """
(() => {
  const pad = {id: 'stand-in pad', index: 0, mapping: 'standard', connected: true,
               timestamp: 0, axes: [0, 0, 0, 0],
               buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  const state = {plugged: false};
  Object.defineProperty(Navigator.prototype, 'getGamepads', {configurable: true,
      value: () => [state.plugged ? pad : null, null, null, null]});
  window.standInPad = {
    plug() {
      state.plugged = true;
      const event = new Event('gamepadconnected');
      event.gamepad = pad;
      window.dispatchEvent(event);
    },
    button(index, down) {
      pad.buttons[index] = {pressed: down, touched: down, value: down ? 1 : 0};
    },
    axis(index, value) { pad.axes[index] = value; },
  };
})();
"""
PAD_A, PAD_B, PAD_BACK, PAD_START = 0, 1, 8, 9      # standard mapping
PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT = 12, 13, 14, 15

# A board where the snake, going straight right from the start, eats a fruit
# within a second and meets no skull for long after (a fruit 5 steps ahead,
# skull 1 at (700, 20) until its first jump). coilrush_board_seeds (tests/e2e/board_seeds.cpp)
# checks it in CTest (board_seed_PLAY) and finds others: `find fruit-ahead`.
PLAY_SEED = 19697

# Pixels of a box of the canvas as base64 of raw RGBA.
PIXELS_TO_BASE64 = """
const data = CoilrushWeb.context.getImageData(...arguments[0]).data;
let text = '';
for (let i = 0; i < data.length; i += 0x8000) {
  text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
}
return btoa(text);
"""


# Pixels where the canvas differs from the frame it shows painted whole on a
# fresh canvas: the parts repainted since must add up to the full picture.
REPAINT_MISMATCHES = """
const scratch = new OffscreenCanvas(1000, 1000).getContext('2d', {alpha: false});
scratch.imageSmoothingEnabled = false;
const shown = CoilrushWeb.context;
CoilrushWeb.context = scratch;
CoilrushWeb.fillStyleKey = -1;
CoilrushWeb.paint(CoilrushWeb.shownOps);
CoilrushWeb.context = shown;
CoilrushWeb.fillStyleKey = -1;
const whole = scratch.getImageData(0, 0, 1000, 1000).data;
const canvas = shown.getImageData(0, 0, 1000, 1000).data;
let differing = 0;
for (let i = 0; i < whole.length; i += 4) {
  if (whole[i] !== canvas[i] || whole[i + 1] !== canvas[i + 1] ||
      whole[i + 2] !== canvas[i + 2]) differing++;
}
return [differing, CoilrushRepaint.stats.frames, CoilrushRepaint.stats.fullRepaints];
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


class GamePage:
    """What the scenarios ask of a browser showing the game. A subclass runs
    a script in the page (run) and goes to an address (navigate)."""

    def run(self, script, *arguments):
        raise NotImplementedError

    def navigate(self, url):
        raise NotImplementedError

    def wait_until(self, probe, what, timeout=WAIT_CEILING):
        deadline = time.monotonic() + timeout
        while True:
            value = probe()
            if value:
                return value
            if time.monotonic() > deadline:
                raise ScenarioFailure("timed out after %d s waiting for %s" % (timeout, what))
            time.sleep(0.02)

    def open(self, url, manual=True, loaded=True):
        """Loads the page; with manual, the game runs frames only through
        run_frames; with loaded, waits until every picture and sound has come."""
        if manual:
            url += ("&" if "?" in url else "?") + "frames=manual"
        self.navigate(url)
        self.wait_until(lambda: self.run(
            "return typeof CoilrushWeb !== 'undefined' && CoilrushWeb.context !== null"),
            "the game's start-up")
        if loaded:
            self.wait_until(lambda: self.run("return CoilrushLoading.done"),
                            "the pictures and sounds")

    def frames(self):
        return self.run("return CoilrushWeb.stats.frames")

    def run_frames(self, count):
        self.run("CoilrushWeb.runFrames(arguments[0])", count)

    def pixels(self, box=(0, 0, SIZE, SIZE)):
        return base64.b64decode(self.run(PIXELS_TO_BASE64, list(box)))


class Browser(GamePage):
    def __init__(self, chromedriver, profile, width=1000, height=1000, extra_arguments=(),
                 phone=False):
        options = Options()
        if phone:
            options.add_experimental_option("mobileEmulation", {"deviceMetrics": PHONE})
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

    def navigate(self, url):
        self.driver.get(url)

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


def click_board(browser, x, y):
    """A real mouse click at board point (x, y)."""
    canvas, dx, dy = canvas_point(browser, x, y)
    ActionChains(browser.driver).move_to_element_with_offset(canvas, dx, dy).click().perform()


def click_level_1(browser):
    click_board(browser, LEVEL_1_BUTTON[0] + 100, LEVEL_1_BUTTON[1] + 25)


def start_level_1(browser):
    """Clicks level 1's button and runs the menu frame that takes the click
    and the first playing frame."""
    click_level_1(browser)
    browser.run_frames(2)


def play_level_1_on_its_own(browser, site):
    """Opens the page with its frames running on their own, and level 1 with
    the board of PLAY_SEED, and waits for the snake."""
    browser.open(site.url + "?seed=%d" % PLAY_SEED, manual=False)
    click_level_1(browser)
    browser.wait_until(lambda: head_position(browser) is not None, "level 1")


def audio_state(browser):
    return browser.run("""
        const audio = CoilrushWeb.audio;
        const music = audio.sounds.find((sound) => sound && sound.isMusic);
        return {context: audio.context ? audio.context.state : null,
                time: audio.context ? audio.context.currentTime : 0,
                musicLoops: !!(music && music.voice && music.voice.source.loop),
                masterGain: audio.master ? audio.master.gain.value : null,
                musicSeconds: music && music.buffer ? music.buffer.duration : 0};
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

    log("N silences everything and the music plays on unheard; N again brings it back")
    check(state["masterGain"] == 1, "the sound starts at %s, not full" % state["masterGain"])
    for expected in (0, 1):
        press(browser, "n")
        browser.run_frames(1)
        state = audio_state(browser)
        check(state["masterGain"] == expected and state["musicLoops"],
              "after N: %s, expected the sound at %d with the music looping" % (state, expected))

    log("the snake eats a fruit on its way right, each frame shown")
    for _ in range(60):
        browser.run_frames(1)
    check(browser.pixels(HUD_SCORE_BOX) != first_score_line, "the score did not change")
    differing, repaints, full = browser.run(REPAINT_MISMATCHES)
    check(differing == 0, "the canvas differs from its frame painted whole in %d pixels"
          % differing)
    check(repaints - full >= 10, "only %d of %d repaints were partial" % (repaints - full, repaints))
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

    log("UP and LEFT in one frame: up one step, then left, never back into itself")
    ActionChains(browser.driver).key_down(Keys.ARROW_UP).key_down(Keys.ARROW_LEFT) \
        .key_up(Keys.ARROW_LEFT).key_up(Keys.ARROW_UP).perform()
    # The keys count in the next frame, and level 1 steps every four frames:
    # eight frames are exactly two steps.
    browser.run_frames(8)
    turned = head_position(browser)
    check(turned == [head[0] - 20, head[1] - 20], "after UP and LEFT the head went from %s to %s"
          % (head, turned))

    # On this board skull 1 lies at (700, 20) until its first jump, 4 s into
    # the game: up the head's column to the skull's row, then left into it.
    log("up to the skull's row and left into the skull")
    press(browser, Keys.ARROW_UP)

    def head_in_skull_row():
        browser.run_frames(1)
        head = head_position(browser)
        return head is not None and head[1] == 40
    browser.wait_until(head_in_skull_row, "the head reaching the skull's row")
    press(browser, Keys.ARROW_LEFT)

    def game_over():
        browser.run_frames(1)
        return is_game_over_screen(browser)
    browser.wait_until(game_over, "the game-over screen once the head meets the skull")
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

    log("Escape, the first key on this page, leaves the menu as it is and starts no audio")
    menu = browser.pixels()
    press(browser, Keys.ESCAPE)
    browser.run_frames(3)
    check(not browser.run("return CoilrushWeb.stopped"), "Escape stopped the game")
    check(browser.pixels() == menu, "Escape changed the menu")
    check(audio_state(browser)["context"] is None, "Escape started the audio")

    log("while playing, Escape pauses")
    start_level_1(browser)
    press(browser, Keys.ESCAPE)
    browser.run_frames(2)
    check(shows_pause_screen(browser), "no pause screen after Escape in a game")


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


# ---- Touch and gamepads ----------------------------------------------------


def page_point(browser, x, y):
    """The page's CSS pixel over the game's point (x, y)."""
    return browser.run("""
        const box = CoilrushWeb.canvas.getBoundingClientRect();
        return [box.left + arguments[0] * box.width / 1000, box.top + arguments[1] * box.height / 1000];
    """, x, y)


def touch(browser, kind, point=None):
    points = [] if point is None else [{"x": point[0], "y": point[1], "id": 1}]
    browser.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def tap(browser, x, y):
    """A finger down on the game's point (x, y) for a frame, then up, and
    the frame that reads the tap."""
    touch(browser, "touchStart", page_point(browser, x, y))
    browser.run_frames(1)
    touch(browser, "touchEnd")
    browser.run_frames(2)


def swipe(browser, points):
    """One stroke through the game's points, a frame at each."""
    touch(browser, "touchStart", page_point(browser, *points[0]))
    browser.run_frames(1)
    for point in points[1:]:
        touch(browser, "touchMove", page_point(browser, *point))
        browser.run_frames(1)
    touch(browser, "touchEnd")


def wait_frames_until(browser, test, what, limit=120):
    for _ in range(limit):
        if test(browser):
            return
        browser.run_frames(1)
    check(test(browser), "no %s within %d frames" % (what, limit))


def scenario_touch_play(args, browser, site):
    page = site.url + "?seed=%d" % PLAY_SEED
    browser.open(page)
    browser.run_frames(1)
    check(browser.run("return window.innerWidth") == PHONE["width"], "not a phone-sized page")

    log("a tap on level 1 starts it; the touch pause button shows")
    tap(browser, 500, 465)
    check(shows_playing_screen(browser), "no game after a tap on level 1")
    check(count_colour(browser.pixels(PAUSE_CONTROL_BAR), RAYWHITE) > 1000, "no touch pause button")

    log("a swipe down turns the snake down")
    head = head_position(browser)
    swipe(browser, [(500, 700), (500, 760), (500, 820)])
    browser.run_frames(8)
    turned = head_position(browser)
    check(turned is not None and turned[1] > head[1],
          "after a swipe down the head went from %s to %s" % (head, turned))

    log("a stroke left then up, inside one step: both turns, a step apiece")
    # Just after a step, with the next one four frames away: the stroke's
    # two swipes come in its second and third frames.
    wait_frames_until(browser, lambda b: head_position(b) != turned, "a step")
    head = head_position(browser)
    swipe(browser, [(600, 700), (500, 700), (500, 600)])
    browser.run_frames(8)
    check(head_position(browser) == [head[0] - 20, head[1] - 20],
          "after the stroke the head went from %s to %s" % (head, head_position(browser)))
    check(browser.run("return window.scrollX === 0 && window.scrollY === 0 && "
                      "(!window.visualViewport || window.visualViewport.scale === 1)"),
          "the page scrolled or zoomed under the finger")

    log("the pause button pauses; \"Press P to Resume\" resumes")
    tap(browser, 925, 80)
    check(shows_pause_screen(browser), "no pause screen after a tap on the pause button")
    tap(browser, 506, 535)
    check(shows_playing_screen(browser), "no game after a tap on \"Press P to Resume\"")
    log("\"Press M for Menu\" leads to the menu")
    tap(browser, 925, 80)
    tap(browser, 497, 575)
    check(shows_menu(browser), "no menu after a tap on \"Press M for Menu\"")

    log("a lost game: a tap on \"Restart\" plays again, on \"Menu\" leads to the menu")

    def lose_a_game_by_touch():
        browser.open(site.url + "?seed=%d" % SKULL_AHEAD_SEED)
        browser.run_frames(1)
        tap(browser, 500, 465)
        wait_frames_until(browser, is_game_over_screen, "game over on the skull ahead")
    lose_a_game_by_touch()
    tap(browser, 478, 590)  # on "Restart", drawn from x 444 to 512
    check(shows_playing_screen(browser), "no game after a tap on \"Restart\"")
    lose_a_game_by_touch()
    tap(browser, 625, 590)  # on "Menu", drawn from x 604 to 646
    check(shows_menu(browser), "no menu after a tap on \"Menu\"")


def pad_press(browser, button):
    """The stand-in pad's button down for a frame, then up for a frame."""
    browser.run("standInPad.button(arguments[0], true)", button)
    browser.run_frames(1)
    browser.run("standInPad.button(arguments[0], false)", button)
    browser.run_frames(1)


def scenario_gamepad_play(args, browser, site):
    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": STAND_IN_PAD})
    browser.open(site.url + "?seed=%d" % PLAY_SEED)
    browser.run_frames(2)

    log("a pad plugged in while the game runs starts level 1 with A")
    browser.run("standInPad.plug()")
    pad_press(browser, PAD_A)
    browser.run_frames(1)
    check(shows_playing_screen(browser), "no game after A on the menu")

    log("the left stick turns the snake down, once per push; the d-pad turns it right")
    head = head_position(browser)
    browser.run("standInPad.axis(1, 0.9)")
    browser.run_frames(12)
    turned = head_position(browser)
    check(turned is not None and turned[1] > head[1],
          "after the stick the head went from %s to %s" % (head, turned))
    browser.run("standInPad.axis(1, 0)")
    pad_press(browser, PAD_RIGHT)
    browser.run_frames(8)
    moved = head_position(browser)
    check(moved is not None and moved[0] > turned[0],
          "after the d-pad the head went from %s to %s" % (turned, moved))

    log("Start pauses and resumes; B leads to the menu")
    pad_press(browser, PAD_START)
    check(shows_pause_screen(browser), "no pause screen after Start")
    pad_press(browser, PAD_START)
    check(shows_playing_screen(browser), "no game after Start on the pause screen")
    pad_press(browser, PAD_START)
    pad_press(browser, PAD_B)
    check(shows_menu(browser), "no menu after B on the pause screen")

    log("after a lost game A restarts and Back leads to the menu")
    browser.open(site.url + "?seed=%d" % SKULL_AHEAD_SEED)
    browser.run_frames(1)
    browser.run("standInPad.plug()")
    pad_press(browser, PAD_START)  # Start picks the lit level too
    wait_frames_until(browser, is_game_over_screen, "game over on the skull ahead")
    pad_press(browser, PAD_A)
    check(shows_playing_screen(browser), "no game after A on the game-over screen")
    pad_press(browser, PAD_START)
    pad_press(browser, PAD_BACK)
    check(shows_menu(browser), "no menu after Back on the pause screen")




# ---- Loading, visibility, the app --------------------------------------------


class HoldingHandler(SiteHandler):
    """Holds requests for files of the endings in server.gates until their
    gate opens."""

    def do_GET(self):
        ending = os.path.splitext(self.path.split("?", 1)[0])[1]
        gate = self.server.gates.get(ending)
        if gate is not None:
            gate.wait(WAIT_CEILING)
        super().do_GET()


def element_shown(browser, element_id):
    return browser.run("""
        const element = document.getElementById(arguments[0]);
        return !!element && !element.hidden && element.getClientRects().length > 0;""",
                       element_id)


def scenario_menu_first(args, browser, site):
    gates = {".png": threading.Event(), ".mp3": threading.Event()}
    held = SiteServer(args.site, handler_class=HoldingHandler)
    held.server.gates = gates
    try:
        page = held.url + "?seed=%d" % PLAY_SEED
        browser.open(page, loaded=False)
        browser.run_frames(1)
        log("the menu shows while no picture and no sound has come")
        check(browser.run("return Object.keys(CoilrushWeb.pictures).length") == 0,
              "a picture arrived through the closed gate")
        menu = desktop_frame(args.desktop_frame, args.work)
        compare_frames(args.work, "menu-before-pictures", menu, browser.pixels())
        check(not element_shown(browser, "progress"), "a progress bar over the menu")

        log("a click on level 1 waits behind the progress bar, running no frames")
        start_level_1(browser)
        frames = browser.frames()
        check(element_shown(browser, "progress"), "no progress bar while level 1 waits")
        browser.run_frames(10)
        check(browser.frames() == frames, "frames ran while the level waited for its pictures")
        compare_frames(args.work, "menu-while-waiting", menu, browser.pixels())

        log("the pictures come: level 1 shows, as the desktop's first frame of it")
        gates[".png"].set()
        browser.wait_until(lambda: not element_shown(browser, "progress"),
                           "the progress bar to go")
        compare_frames(args.work, "first-playing-frame-after-wait",
                       desktop_frame(args.desktop_frame, args.work, seed=PLAY_SEED,
                                     assets=args.site), browser.pixels())
        state = audio_state(browser)
        check(state["context"] == "running" and not state["musicLoops"],
              "music before its file came: %s" % state)

        log("the music starts when it comes")
        gates[".mp3"].set()
        browser.wait_until(lambda: audio_state(browser)["musicLoops"], "the music")
        browser.run_frames(10)
        check(browser.frames() == frames + 10, "the game did not go on after the wait")
        # The page then keeps the site for offline use: let it finish.
        wait_for_service_worker(browser)
    finally:
        for gate in gates.values():
            gate.set()
        held.stop()


# Records, in the page, the visibility changes and the audio context's states.
WATCH_VISIBILITY = """
window.__seen = [];
document.addEventListener('visibilitychange',
                          () => window.__seen.push(document.visibilityState));
CoilrushWeb.audio.context.addEventListener('statechange',
                                           () => window.__seen.push(CoilrushWeb.audio.context.state));
"""


def bring_to_front(browser):
    """Puts another tab in front of the game's, then the game's again."""
    game_tab = browser.driver.current_window_handle
    browser.driver.switch_to.new_window("tab")
    browser.driver.switch_to.window(game_tab)
    browser.wait_until(lambda: browser.run("return document.visibilityState") == "visible",
                       "the game's tab in front again")


def scenario_hidden_page(args, browser, site):
    page = site.url + "?seed=%d" % PLAY_SEED
    browser.open(page)
    start_level_1(browser)
    browser.run_frames(12)
    check(audio_state(browser)["context"] == "running", "no sound before the tab went back")
    before = head_position(browser)
    check(before is not None and before[0] > 500, "the snake is not on its way: %s" % before)
    browser.run(WATCH_VISIBILITY)

    log("another tab goes in front")
    bring_to_front(browser)
    seen = browser.run("return window.__seen")
    check("hidden" in seen and "suspended" in seen[seen.index("hidden"):],
          "the sound was not stopped while hidden: %s" % seen)
    check(audio_state(browser)["context"] == "suspended",
          "the sound came back before the player did anything")

    log("back in front: the pause screen, until the player resumes")
    # The frame that sees the page was hidden still shows the board, with
    # nothing moved; the pause screen shows from the next.
    browser.run_frames(1)
    check(head_position(browser) == before,
          "the snake moved from %s to %s unseen" % (before, head_position(browser)))
    browser.run_frames(1)
    check(shows_pause_screen(browser), "no pause screen on return")
    browser.run_frames(30)
    check(shows_pause_screen(browser), "the game left the pause screen by itself")
    press(browser, "p")
    browser.run_frames(2)
    after = head_position(browser)
    # Resumed, it goes on from where it was: one step at most in these frames.
    check(after is not None and after[1] == before[1] and 0 <= after[0] - before[0] <= 20,
          "the snake went from %s to %s" % (before, after))
    browser.wait_until(lambda: audio_state(browser)["context"] == "running",
                       "the sound to come back with the player's key")


def scenario_frozen_page(args, browser, site):
    play_level_1_on_its_own(browser, site)
    frames = browser.frames()
    browser.wait_until(lambda: browser.frames() >= frames + 20, "twenty frames of level 1")

    log("another tab in front for two seconds: the game's page runs no frame meanwhile")
    # Each run of frames, with the quiet frames the run before promised: a
    # run holds those, the step and the frame after it at most, so one snake
    # step at most.
    browser.run("""
        window.__framesUnseen = 0;
        window.__runs = [];
        const noteFrames = CoilrushWeb.noteFrames;
        CoilrushWeb.noteFrames = function(count) {
          if (document.visibilityState !== 'visible') window.__framesUnseen += count;
          if (count > 0) window.__runs.push([count, CoilrushWeb.quietFramesAhead]);
          noteFrames.apply(CoilrushWeb, arguments);
        };""")
    game_tab = browser.driver.current_window_handle
    browser.driver.switch_to.new_window("tab")
    time.sleep(2)  # the length of the hiding itself, not a wait for anything
    browser.driver.switch_to.window(game_tab)
    browser.wait_until(lambda: browser.run("return document.visibilityState") == "visible",
                       "the game's tab in front again")
    frames = browser.frames()
    browser.wait_until(lambda: browser.frames() >= frames + 20, "twenty frames after the return")
    check(browser.run("return window.__framesUnseen") == 0,
          "%d frames ran while the page was hidden" % browser.run("return window.__framesUnseen"))
    dropped = browser.run("return CoilrushWeb.stats.dropped")

    log("the page is frozen for three seconds")
    browser.driver.execute_cdp_cmd("Page.setWebLifecycleState", {"state": "frozen"})
    time.sleep(3)  # the length of the stall itself, not a wait for anything
    browser.driver.execute_cdp_cmd("Page.setWebLifecycleState", {"state": "active"})
    # Chromium hides a page it freezes and leaves it hidden when it thaws:
    # another tab in front and back again shows it.
    bring_to_front(browser)
    frames = browser.frames()
    browser.wait_until(lambda: browser.frames() >= frames + 20, "twenty frames after the thaw")

    runs = browser.run("return window.__runs")
    over = [(count, promised) for (count, _), (_, promised) in zip(runs[1:], runs)
            if count > promised + 2]
    check(len(runs) > 20 and not over,
          "runs of frames beyond one step (frames, quiet frames promised before): %s" % over)
    dropped_now = browser.run("return CoilrushWeb.stats.dropped")
    check(dropped_now - dropped >= 150,
          "only %d frames of the three seconds were dropped" % (dropped_now - dropped))


def scenario_sleeping_frames(args, browser, site):
    play_level_1_on_its_own(browser, site)

    log("level 1 steps every fourth frame: the page is called once a step, not every frame")
    before = browser.run("return [CoilrushWeb.stats.ticks, CoilrushWeb.stats.frames]")
    browser.wait_until(lambda: browser.frames() >= before[1] + 120, "two seconds of level 1")
    after = browser.run("return [CoilrushWeb.stats.ticks, CoilrushWeb.stats.frames]")
    calls, frames = after[0] - before[0], after[1] - before[1]
    check(calls * 3 <= frames, "%d calls of the frame driver ran %d frames" % (calls, frames))

    log("a key pressed while the page sleeps runs the next display frame")
    # Looked at in one go in the page, while the timer waits for frames to come.
    woken = browser.wait_until(lambda: browser.run("""
        const self = CoilrushWeb, now = performance.now();
        if (self.nextFrameAt - now < 1.5 * self.framePeriodMs) return null;
        self.canvas.dispatchEvent(new KeyboardEvent('keydown',
            {key: 'ArrowUp', code: 'ArrowUp', bubbles: true}));
        return [(self.nextFrameAt - now) / self.framePeriodMs];"""), "the page asleep")
    check(woken[0] <= 1.0, "after the key the next frame runs %.1f frames later" % woken[0])


def cache_names(browser):
    return browser.driver.execute_async_script(
        "caches.keys().then(arguments[arguments.length - 1])")


def wait_for_service_worker(browser):
    browser.wait_until(lambda: browser.run("return !!navigator.serviceWorker.controller"),
                       "the service worker to take the page")


def scenario_installable_offline(args, browser, site):
    # A server of its own, to be stopped: the network is then off for the
    # service worker too, which the browser's emulation does not reach.
    own = SiteServer(args.site)
    page = own.url + "?seed=%d" % PLAY_SEED
    browser.open(page)
    driver = browser.driver
    manifest = driver.execute_cdp_cmd("Page.getAppManifest", {})
    check(not manifest.get("errors"), "manifest errors: %s" % manifest.get("errors"))
    data = json.loads(manifest["data"])
    check(data["name"] == "Coilrush" and data["short_name"] and data["display"] == "standalone"
          and data["theme_color"] and data["background_color"], "manifest: %s" % data)
    icons = {(icon["sizes"], icon.get("purpose", "any")) for icon in data["icons"]}
    check({("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")} <= icons,
          "manifest icons: %s" % icons)
    wait_for_service_worker(browser)
    errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
    check(errors.get("installabilityErrors") == [], "not installable: %s" % errors)

    log("the network goes off, and the server with it")
    own.stop()
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    try:
        outcome = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch('not-part-of-the-site.txt?' + Date.now()).then(
                () => done('fetched'), () => done('failed'));""")
        check(outcome == "failed", "the network is still on: %s" % outcome)

        log("a reload shows the menu and plays")
        browser.open(page)
        browser.run_frames(1)
        compare_frames(args.work, "offline-menu", desktop_frame(args.desktop_frame, args.work),
                       browser.pixels())
        start_level_1(browser)
        check(head_position(browser) == [500, 500], "level 1 did not start offline")
        browser.run_frames(20)
        head = head_position(browser)
        check(head is not None and head[0] > 500, "the snake did not move offline: %s" % head)
    finally:
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    # The failed fetch above is the browser's own doing, not the game's.
    browser.collect_console()
    browser.console = [entry for entry in browser.console
                       if "not-part-of-the-site.txt" not in entry["message"]]


NEW_APPLE = (12, 34, 56, 255)


def scenario_new_version(args, browser, site):
    served = os.path.join(args.work, "site-new-version")
    shutil.rmtree(served, ignore_errors=True)
    shutil.copytree(args.site, served)
    server = SiteServer(served)
    try:
        page = server.url + "?seed=1"
        browser.open(page)
        wait_for_service_worker(browser)
        old_caches = cache_names(browser)
        check(len(old_caches) == 1, "caches after the first visit: %s" % old_caches)

        log("a new build: another page and another apple")
        index = os.path.join(served, "index.html")
        with open(index, encoding="utf-8") as file:
            text = file.read()
        with open(index, "w", encoding="utf-8") as file:
            file.write(text.replace("<head>", '<head>\n<meta name="coilrush-build" content="2">'))
        for stale in ("index.html.gz", "index.html.br"):
            if os.path.exists(os.path.join(served, stale)):
                os.remove(os.path.join(served, stale))
        write_png(os.path.join(served, "apple.png"), 40, 40, bytes(NEW_APPLE) * 1600)
        finish = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform",
                              "web", "finish_site.py")
        worker_template = os.path.join(os.path.dirname(finish), "service-worker.js")
        subprocess.run([sys.executable, finish, served, worker_template], check=True,
                       timeout=120)
        with open(os.path.join(served, "service-worker.js"), encoding="utf-8") as file:
            version = re.search(r"var VERSION = '([0-9a-f]+)'", file.read()).group(1)

        log("the next visit ends on the new version, every file of it")
        browser.driver.get(page + "&frames=manual")
        browser.wait_until(lambda: browser.run("""
            return document.querySelector('meta[name=coilrush-build]') !== null &&
                   typeof CoilrushLoading !== 'undefined' && CoilrushLoading.done"""),
                           "the new version's page with all its files")
        apple = browser.run("""
            return Array.from(CoilrushWeb.readPixels(CoilrushWeb.pictures['apple.png'], 40, 40)
                                .slice(0, 4));""")
        check(apple == list(NEW_APPLE), "the new page shows the old apple: %s" % apple)
        browser.wait_until(lambda: cache_names(browser) == ["coilrush-" + version],
                           "the old version's cache to go")
        cached_apple = browser.driver.execute_async_script("""
            caches.open(arguments[0]).then((cache) => cache.match('apple.png'))
                .then((response) => response.arrayBuffer())
                .then((bytes) => arguments[arguments.length - 1](bytes.byteLength));""",
                                                           "coilrush-" + version)
        check(cached_apple == os.path.getsize(os.path.join(served, "apple.png")),
              "the cache holds another apple (%s bytes)" % cached_apple)
    finally:
        server.stop()
        shutil.rmtree(served, ignore_errors=True)


def scenario_page_layout(args, browser, site):
    # (what, page width, height, device pixels per CSS pixel, canvas side in CSS pixels)
    cases = [
        ("desktop window", 1280, 1100, 1, 1000),
        ("large window", 2200, 2100, 1, 2000),
        ("phone", 390, 844, 3, 1000 / 3),
        ("high-density laptop", 1440, 900, 2, 500),
        ("high-density large", 1800, 1700, 2, 1500),
        ("small window, nothing whole fits", 800, 600, 1, 600),
    ]
    browser.open(site.url)
    for what, width, height, ratio, side in cases:
        browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": False})
        browser.wait_until(lambda: abs(browser.run(
            "return CoilrushWeb.canvas.getBoundingClientRect().width") - side) < 0.01 and abs(
            browser.run("return CoilrushWeb.canvas.getBoundingClientRect().height") - side) < 0.01,
            "a %g px canvas in a %dx%d page at %g device pixels (%s)"
            % (side, width, height, ratio, what), timeout=10)
    browser.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    log("the canvas has a name, the page says when sound starts")
    label = browser.run("return CoilrushWeb.canvas.getAttribute('aria-label')")
    check(label and "Coilrush" in label, "the canvas's name: %r" % label)
    check(element_shown(browser, "sound-hint"), "no notice about the sound")
    check(browser.run("return document.getElementById('sound-hint').textContent.trim()")
          == "Sound starts with your first click, tap or key.", "the sound notice's text")

    log("the keyboard's focus on the canvas shows")
    # As a keyboard puts it there (the game may keep Tab for itself).
    browser.run("CoilrushWeb.canvas.focus({focusVisible: true})")
    browser.wait_until(lambda: browser.run("return document.activeElement === CoilrushWeb.canvas"),
                       "the canvas to take the focus")
    outline = browser.run("""
        const style = getComputedStyle(CoilrushWeb.canvas);
        return [style.outlineStyle, parseFloat(style.outlineWidth)];""")
    check(outline[0] not in ("none", "hidden") and outline[1] >= 2,
          "no focus outline: %s" % outline)

    log("the first click starts the sound and the notice goes")
    browser.run_frames(1)
    ActionChains(browser.driver).move_to_element(browser.driver.find_element(
        By.ID, "canvas")).click().perform()
    browser.wait_until(lambda: not element_shown(browser, "sound-hint"), "the notice to go")
    check(audio_state(browser)["context"] is not None, "no sound after the click")


def scenario_compressed(args, browser, site):
    browser.open(site.url)
    sizes = browser.run("""
        return performance.getEntriesByType('resource').concat(
                   performance.getEntriesByType('navigation'))
            .map((entry) => [new URL(entry.name).pathname, entry.encodedBodySize,
                             entry.decodedBodySize]);""")
    seen = {}
    for path, encoded, decoded in sizes:
        name = path.lstrip("/") or "index.html"
        seen[name] = (encoded, decoded)
    for name in ("index.html", "coilrush.js", "coilrush.wasm"):
        check(name in seen, "%s was not fetched: %s" % (name, sorted(seen)))
        full = os.path.join(args.site, name)
        copies = [os.path.getsize(full + ending) for ending in (".br", ".gz")
                  if os.path.exists(full + ending)]
        encoded, decoded = seen[name]
        log("%s: %d bytes sent for %d" % (name, encoded, decoded))
        check(decoded == os.path.getsize(full) and encoded in copies,
              "%s came as %d bytes for %d, not as a compressed copy (%s)"
              % (name, encoded, decoded, copies))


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


def end_game_on_skull_ahead(browser):
    """On a SKULL_AHEAD_SEED page the first game and a restarted one end by
    themselves within a few steps."""
    wait_frames_until(browser, is_game_over_screen, "game over on the skull ahead")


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
    browser.open(site.url + "?seed=%d" % SKULL_AHEAD_SEED)
    browser.run_frames(1)
    start_level_1(browser)
    end_game_on_skull_ahead(browser)
    press(browser, "r")
    browser.run_frames(2)
    check(shows_playing_screen(browser) and head_position(browser) == [500, 500],
          "after R the snake is not back at its start on a playing screen")

    log("M on the game-over screen opens the menu")
    end_game_on_skull_ahead(browser)
    press(browser, "m")
    browser.run_frames(2)
    check(shows_menu(browser), "no menu after M on the game-over screen")

    log("Escape on the menu does nothing, and the page runs on")
    menu = browser.pixels()
    frames = browser.frames()
    press(browser, Keys.ESCAPE)
    browser.run_frames(3)
    check(browser.frames() == frames + 3 and browser.pixels() == menu,
          "Escape on the menu changed it or stopped the game")

    log("F11 is left to the browser's own full screen; the game's keys are not")
    kept = browser.run("""
        return arguments[0].map((code) => {
          const event = new KeyboardEvent('keydown', {code: code, key: code, cancelable: true});
          window.dispatchEvent(event);
          return event.defaultPrevented;
        });""", ["F11", "ArrowUp"])
    check(kept == [False, True], "default actions prevented for F11 and an arrow: %s" % kept)


# ---- The record when the browser will not keep it, and in other tabs -------

MAROON = (190, 33, 55, 255)
UNSAVED_RECORD_BOX = (330, 388, 340, 24)  # "Not saved yet - will keep trying"
MENU_SCORE_BOX = (420, 690, 380, 26)      # "High Score: %d" on the menu
GAME_OVER_BEST_BOX = (400, 540, 300, 25)  # "High Score: %d" on the game-over screen
FRAMES_PER_SECOND = 60

# Makes the page's local storage refuse every write, as a full one does,
# until REFUSAL_LIFTED runs.
REFUSE_WRITES = """
window.realSetItem = Storage.prototype.setItem;
Storage.prototype.setItem = function() {
  throw new DOMException('the quota has been exceeded', 'QuotaExceededError');
};
"""
REFUSAL_LIFTED = "Storage.prototype.setItem = window.realSetItem;"


def crop(frame, box):
    x, y, width, height = box
    return b"".join(frame[((y + row) * SIZE + x) * 4:((y + row) * SIZE + x + width) * 4]
                    for row in range(height))


def play_to_a_record_on_skull_ahead(browser):
    """Level 1 on SKULL_AHEAD_SEED, ended within a few steps by the skull
    ahead with 0 points: a record over -5."""
    start_level_1(browser)
    end_game_on_skull_ahead(browser)


def stored_best(browser):
    return browser.run("return localStorage.getItem(arguments[0])", STORAGE_KEY)


def scenario_record_storage_refused(args, browser, site):
    page = site.url + "?seed=%d" % SKULL_AHEAD_SEED
    browser.open(page)
    set_stored_best(browser, "-5")
    browser.open(page)
    browser.run_frames(1)
    browser.run(REFUSE_WRITES)

    log("a record (over -5) while the browser refuses to store anything")
    play_to_a_record_on_skull_ahead(browser)
    check(count_colour(browser.pixels(NEW_RECORD_BOX), GOLD) > 300, "no \"NEW HIGH SCORE!\"")
    check(count_colour(browser.pixels(UNSAVED_RECORD_BOX), MAROON) > 100,
          "no \"Not saved yet\" beside \"NEW HIGH SCORE!\"")
    browser.run_frames(3 * FRAMES_PER_SECOND)
    check(count_colour(browser.pixels(UNSAVED_RECORD_BOX), MAROON) > 100,
          "\"Not saved yet\" went although the storage still refuses")
    check(stored_best(browser) == "-5", "the stored best is %r" % stored_best(browser))
    best_line_while_refused = browser.pixels(GAME_OVER_BEST_BOX)

    log("the storage takes writes again: the next try stores the record and the words go")
    browser.run(REFUSAL_LIFTED)
    browser.run_frames(FRAMES_PER_SECOND + 1)
    record = stored_best(browser)
    check(record is not None and record.isdigit(), "the record was not stored: %r" % record)
    check(count_colour(browser.pixels(UNSAVED_RECORD_BOX), MAROON) == 0,
          "\"Not saved yet\" still shows after the record was stored")
    check(count_colour(browser.pixels(NEW_RECORD_BOX), GOLD) > 300, "\"NEW HIGH SCORE!\" went")
    check(browser.pixels(GAME_OVER_BEST_BOX) == best_line_while_refused,
          "the best score shown while the storage refused was not the record")

    log("the menu shows the record")
    press(browser, "m")
    browser.run_frames(2)
    desktop = desktop_frame(args.desktop_frame, args.work, record)
    check(crop(browser.pixels(), MENU_SCORE_BOX) == crop(desktop, MENU_SCORE_BOX),
          "the menu's best-score line is not the desktop's \"High Score: %s\"" % record)

    # The refusal and the late save were said on the console; nothing else may be.
    browser.collect_console()
    said = [entry for entry in browser.console if "high score" in entry["message"]]
    check(said, "the console never said the record could not be stored")
    browser.console = [entry for entry in browser.console if entry not in said]


def scenario_record_in_other_tab(args, browser, site):
    page = site.url + "?seed=%d" % SKULL_AHEAD_SEED
    browser.open(page)
    set_stored_best(browser, "-5")
    first = browser.driver.current_window_handle
    browser.open(page)
    browser.run_frames(1)
    browser.driver.switch_to.new_window("tab")
    second = browser.driver.current_window_handle
    browser.open(page)
    browser.run_frames(1)

    def second_tab_shows(stored, what):
        desktop = desktop_frame(args.desktop_frame, args.work, stored)
        browser.driver.switch_to.window(second)

        def menu_matches():
            browser.run_frames(FRAMES_PER_SECOND + 1)
            return browser.pixels() == desktop
        browser.wait_until(menu_matches, what)
        compare_frames(args.work, "second-tab-" + stored, desktop, browser.pixels())

    log("the first tab sets a record (over -5)")
    browser.driver.switch_to.window(first)
    play_to_a_record_on_skull_ahead(browser)
    record = stored_best(browser)
    check(record is not None and record.isdigit(), "the record was not stored: %r" % record)
    second_tab_shows(record, "the second tab's menu to show the first tab's record")
    log("the second tab's menu shows it without a reload")

    log("a record that opens levels 2 and 3, stored by another tab")
    browser.driver.switch_to.window(first)
    set_stored_best(browser, "350")
    second_tab_shows("350", "the second tab's menu to open levels 2 and 3")
    log("the second tab's menu opens them without a reload")


def lit_level(browser):
    """The one level whose menu button is lit (each in a colour of its own,
    the others LIGHTGRAY), or None."""
    lit = []
    for level in range(1, 5):
        box = (LEVEL_1_BUTTON[0], LEVEL_1_BUTTON[1] + 60 * (level - 1), LEVEL_1_BUTTON[2],
               LEVEL_1_BUTTON[3])
        if count_colour(browser.pixels(box), (200, 200, 200, 255)) < 2000:
            lit.append(level)
    return lit[0] if len(lit) == 1 else None


def canvas_has_focus(browser):
    return browser.run(
        "return document.hasFocus() && document.activeElement === CoilrushWeb.canvas")


def focus_canvas(browser):
    """A click on an empty spot of the menu brings the keys back to the
    page (the canvas keeps its clicks from moving the focus), and the focus
    goes to the canvas as a Tab from the page's start would put it."""
    click_board(browser, 100, 100)
    browser.run("CoilrushWeb.canvas.focus()")
    browser.wait_until(lambda: canvas_has_focus(browser), "the canvas to take the focus")


def scenario_keyboard_leaves(args, browser, site):
    """Tab is the menu's, so the canvas keeps the focus; right after Escape,
    Tab and Shift+Tab move the focus off the canvas and the game never sees
    them; any other key in between gives Tab back to the game."""
    browser.open(site.url)
    set_stored_best(browser, "600")  # every level open: Tab visibly moves the light
    browser.open(site.url)
    browser.run_frames(1)
    focus_canvas(browser)
    check(lit_level(browser) == 1, "level %s lit at the start" % lit_level(browser))
    press(browser, Keys.TAB)
    browser.run_frames(2)
    check(lit_level(browser) == 2, "Tab lit level %s, not 2" % lit_level(browser))
    check(canvas_has_focus(browser), "a plain Tab took the focus off the canvas")

    def tab():
        press(browser, Keys.TAB)

    def shift_tab():
        ActionChains(browser.driver).key_down(Keys.SHIFT).key_down(Keys.TAB) \
            .key_up(Keys.TAB).key_up(Keys.SHIFT).perform()

    # (what, keys before the Tab, the Tab, the focus leaves, the lit level after)
    cases = [
        ("Escape, then Tab", [Keys.ESCAPE], tab, True, 2),
        ("Escape, then Shift+Tab", [Keys.ESCAPE], shift_tab, True, 2),
        ("Escape, X, then Tab", [Keys.ESCAPE, "x"], tab, False, 3),
        ("Escape, Escape, then Tab", [Keys.ESCAPE, Keys.ESCAPE], tab, True, 3),
    ]
    for what, keys_before, tab_press, leaves, lit_after in cases:
        log(what)
        focus_canvas(browser)
        for key in keys_before:  # a player's keys come frames apart
            press(browser, key)
            browser.run_frames(1)
        tab_press()
        browser.run_frames(2)
        check(canvas_has_focus(browser) != leaves,
              "%s: the focus %s the canvas" % (what, "stayed on" if leaves else "left"))
        check(lit_level(browser) == lit_after,
              "%s: level %s lit, not %d" % (what, lit_level(browser), lit_after))
        check(shows_menu(browser) and not browser.run("return CoilrushWeb.stopped"),
              "%s: the menu is gone" % what)


SCENARIOS = {
    "first_frame": scenario_first_frame,
    "play_record_reload": scenario_play_record_reload,
    "missing_picture": scenario_missing_picture,
    "record_storage_refused": scenario_record_storage_refused,
    "record_in_other_tab": scenario_record_in_other_tab,
    "menu_first": scenario_menu_first,
    "hidden_page": scenario_hidden_page,
    "frozen_page": scenario_frozen_page,
    "sleeping_frames": scenario_sleeping_frames,
    "installable_offline": scenario_installable_offline,
    "new_version": scenario_new_version,
    "page_layout": scenario_page_layout,
    "compressed": scenario_compressed,
    "every_key": scenario_every_key,
    "touch_play": scenario_touch_play,
    "gamepad_play": scenario_gamepad_play,
    "keyboard_leaves": scenario_keyboard_leaves,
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
                                                         else (1000, 1000)),
                          phone=args.scenario == "touch_play")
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
