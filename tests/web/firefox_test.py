#!/usr/bin/python3
"""Coilrush in a web page, in headless Firefox driven over Marionette.

    firefox_test.py --site build/web/site --desktop-frame build/tests/web/coilrush_desktop_frame
                    --firefox /usr/bin/firefox-esr --work DIR

The page loads, its first menu frame equals the desktop game's; a click
starts level 1 (its first frame equal to the desktop's), the arrow keys
steer, two turns in one go are taken a step apiece, the snake runs into a
skull and the game ends with a new record, which is stored and
shown again after a reload, as the desktop shows it with that file. Every
picture and sound must arrive, and the page must raise no uncaught error.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import web_test  # noqa: E402
from marionette import Marionette  # noqa: E402
from web_test import (GOLD, LEVEL_1_BUTTON, NEW_RECORD_BOX, PLAY_SEED,  # noqa: E402
                      SIZE, STORAGE_KEY, ScenarioFailure, SiteServer, check,
                      compare_frames, count_colour, desktop_frame, head_position,
                      is_game_over_screen, log, write_png)

# Uncaught errors and rejections, kept by the page for the test to read.
WATCH_ERRORS = """
window.__errors = [];
window.addEventListener('error', (event) => window.__errors.push(String(event.message)));
window.addEventListener('unhandledrejection',
                        (event) => window.__errors.push(String(event.reason)));
"""


class FirefoxBrowser(web_test.GamePage):
    """The calls of web_test.Browser that the scenario needs, over Marionette."""

    def __init__(self, firefox, work):
        self.firefox = Marionette(firefox, work)

    def run(self, script, *arguments):
        return self.firefox.execute(script, *arguments)

    def navigate(self, url):
        self.firefox.navigate(url)
        self.run(WATCH_ERRORS)

    def click_game_point(self, x, y):
        self.run("""
            const canvas = CoilrushWeb.canvas, box = canvas.getBoundingClientRect();
            const event = {clientX: box.left + arguments[0] * box.width / 1000,
                           clientY: box.top + arguments[1] * box.height / 1000, button: 0,
                           bubbles: true};
            window.dispatchEvent(new MouseEvent('mousemove', event));
            canvas.dispatchEvent(new MouseEvent('mousedown', event));""", x, y)

    def press(self, *keys):
        """Presses the arrow keys in one go, between two frames."""
        self.run("""
            for (const key of arguments) {
              for (const type of ['keydown', 'keyup']) {
                window.dispatchEvent(new KeyboardEvent(type, {key: key, code: key,
                                                              cancelable: true}));
              }
            }""", *keys)

    def errors(self):
        return self.run("return window.__errors || []")

    def quit(self):
        self.firefox.quit()


def set_stored_best(browser, text):
    if text is None:
        browser.run("localStorage.removeItem(arguments[0])", STORAGE_KEY)
    else:
        browser.run("localStorage.setItem(arguments[0], arguments[1])", STORAGE_KEY, text)


def play_record_reload(args, browser, site):
    page = site.url + "?seed=%d" % PLAY_SEED
    browser.open(page)
    set_stored_best(browser, None)
    browser.open(page)
    browser.run_frames(1)
    log("the first menu frame equals the desktop's")
    compare_frames(args.work, "firefox-menu", desktop_frame(args.desktop_frame, args.work),
                   browser.pixels())

    log("a click starts level 1, as the desktop's first frame of it")
    browser.click_game_point(LEVEL_1_BUTTON[0] + 100, LEVEL_1_BUTTON[1] + 25)
    browser.run_frames(2)
    compare_frames(args.work, "firefox-first-playing-frame",
                   desktop_frame(args.desktop_frame, args.work, seed=PLAY_SEED,
                                 assets=args.site), browser.pixels())
    check(head_position(browser) == [500, 500], "the snake is not at its start")

    log("the snake runs right and the arrow keys steer")
    browser.run_frames(60)
    head = head_position(browser)
    check(head is not None and head[1] == 500 and head[0] > 500, "the head is at %s" % head)
    browser.press("ArrowDown")
    browser.run_frames(8)
    turned = head_position(browser)
    check(turned is not None and turned[0] == head[0] and turned[1] > 500,
          "after DOWN the head went from %s to %s" % (head, turned))

    log("two turns in one go are taken a step apiece")
    browser.press("ArrowRight")
    browser.run_frames(8)
    head = head_position(browser)
    browser.press("ArrowUp", "ArrowLeft")
    browser.run_frames(8)  # the keys count in the next frame; two steps
    turned = head_position(browser)
    check(turned == [head[0] - 20, head[1] - 20],
          "after UP and LEFT the head went from %s to %s" % (head, turned))

    # On this board skull 1 lies at (700, 20) until its first jump, 4 s into
    # the game: up the head's column to the skull's row, then left into it.
    log("the snake runs into the skull: game over with a new record")
    browser.press("ArrowUp")

    def head_in_skull_row():
        browser.run_frames(1)
        head = head_position(browser)
        return head is not None and head[1] == 40
    browser.wait_until(head_in_skull_row, "the head reaching the skull's row")
    browser.press("ArrowLeft")

    def game_over():
        browser.run_frames(1)
        return is_game_over_screen(browser)
    browser.wait_until(game_over, "the game-over screen once the head meets the skull")
    check(count_colour(browser.pixels(NEW_RECORD_BOX), GOLD) > 300, "no \"NEW HIGH SCORE!\"")
    stored = browser.run("return localStorage.getItem(arguments[0])", STORAGE_KEY)
    check(stored is not None and stored.isdigit() and int(stored) > 0,
          "the record was not stored: %r" % stored)

    log("after a reload the menu shows the record %s, as the desktop does" % stored)
    browser.open(page)
    browser.run_frames(1)
    compare_frames(args.work, "firefox-reloaded-menu",
                   desktop_frame(args.desktop_frame, args.work, stored), browser.pixels())
    errors = browser.errors()
    check(not errors, "the page raised: %s" % errors)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--desktop-frame", required=True)
    parser.add_argument("--firefox", default="/usr/bin/firefox-esr")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    check(os.path.isfile(os.path.join(args.site, "coilrush.wasm")), "no site in " + args.site)
    os.makedirs(args.work, exist_ok=True)
    site = SiteServer(args.site)
    browser = None
    try:
        browser = FirefoxBrowser(args.firefox, args.work)
        play_record_reload(args, browser, site)
        log("passed")
        return 0
    except ScenarioFailure as failure:
        log("FAILED: %s" % failure)
        if browser is not None:
            picture = os.path.join(args.work, "firefox-failed.png")
            write_png(picture, SIZE, SIZE, browser.pixels())
            log("the canvas at the failure: %s" % picture)
        return 1
    finally:
        if browser is not None:
            browser.quit()
        site.stop()


if __name__ == "__main__":
    sys.exit(main())
