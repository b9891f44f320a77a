"""The game's window on real desktop sizes, under a window manager (openbox).

Each scenario starts its own Xvfb screen of a given size with openbox on it,
and the real game in a scratch folder. The window's place is read with
xwininfo and its frame with xprop (_NET_FRAME_EXTENTS); what it shows is read
back from the X server. Board coordinates are turned into window pixels by
the game's own rule: the square board centred, at the largest whole scale
that fits, or shrunk when even one is too large.
"""

import os
import re
import shutil
import subprocess
import sys
import time

import harness
import x11
from harness import (DARKGREEN, ORANGE, PURPLE, ScenarioFailure, Sandbox, XServer, check,
                     log)

BOARD = 1000
BLACK = (0, 0, 0)
SETTINGS_FILE = "settings.txt"


# ---- Where the board is -----------------------------------------------------

class Placement:
    def __init__(self, width, height):
        room = min(width, height)
        self.size = room // BOARD * BOARD if room >= BOARD else room
        self.x = (width - self.size) // 2
        self.y = (height - self.size) // 2
        self.width, self.height = width, height

    def point(self, x, y):
        """The window pixel showing board point (x, y)."""
        return (self.x + x * self.size // BOARD, self.y + y * self.size // BOARD)

    def box(self, box):
        x0, y0 = self.point(box[0], box[1])
        x1, y1 = self.point(box[2], box[3])
        return (x0, y0, max(x1, x0 + 1), max(y1, y0 + 1))


# ---- The desktop ------------------------------------------------------------

class Desktop:
    """An Xvfb screen of the given size with openbox managing its windows."""

    def __init__(self, size):
        harness.require_tool("openbox")
        harness.require_tool("xwininfo")
        harness.require_tool("xprop")
        self.size = size
        self.server = XServer("%dx%d" % size)
        self.env = harness.game_environment(self.server.name)
        self.manager = subprocess.Popen(["openbox"], env=self.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        preexec_fn=harness.die_with_parent)
        deadline = time.monotonic() + 30
        while "_NET_SUPPORTING_WM_CHECK(WINDOW)" not in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"):
            check(time.monotonic() < deadline, "openbox did not start within 30 s")
            check(self.manager.poll() is None, "openbox exited with status %s" % self.manager.poll())
            time.sleep(0.05)
        log("Xvfb %dx%d on %s with openbox" % (size[0], size[1], self.server.name))

    def xprop(self, *arguments):
        return subprocess.run(["xprop"] + list(arguments), env=self.env, capture_output=True, text=True,
                              timeout=30).stdout

    def stop(self):
        if self.manager.poll() is None:
            self.manager.terminate()
            self.manager.wait(10)
        self.server.stop()


def xwininfo(game):
    """(x, y, width, height) of the window's inside on the screen, from xwininfo."""
    text = subprocess.run(["xwininfo", "-id", str(game.window)], env=game.env, capture_output=True,
                          text=True, timeout=30).stdout
    fields = {}
    for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
        found = re.search(r"^\s*%s:\s*(-?\d+)" % re.escape(name), text, re.M)
        check(found is not None, "xwininfo gave no %s:\n%s" % (name, text))
        fields[name] = int(found.group(1))
    return (fields["Absolute upper-left X"], fields["Absolute upper-left Y"], fields["Width"], fields["Height"])


def frame_extents(desktop, game):
    """(left, right, top, bottom) of the frame openbox drew around the window."""
    text = desktop.xprop("-id", str(game.window), "_NET_FRAME_EXTENTS")
    found = re.search(r"= (\d+), (\d+), (\d+), (\d+)", text)
    check(found is not None, "the window has no _NET_FRAME_EXTENTS: %s" % text.strip())
    return tuple(int(v) for v in found.groups())


def wait_for_geometry(game, test, what, timeout=15):
    """The window's geometry once test(geometry) holds; the mouse is placed
    from its new corner from then on."""
    seen = []

    def probe():
        seen.append(xwininfo(game))
        return seen[-1] if test(seen[-1]) else None
    try:
        geometry = game.wait_until(probe, what, timeout)
    except ScenarioFailure as failure:
        raise ScenarioFailure("%s; the window's inside was last %dx%d at (%d, %d)" % (
            failure, seen[-1][2], seen[-1][3], seen[-1][0], seen[-1][1]) if seen else str(failure))
    game.origin = geometry[:2]
    return geometry


def placement_of(game):
    _, _, width, height = xwininfo(game)
    return Placement(width, height)


def wait_for_board(game, placement, box, test, what, timeout=15):
    return game.wait_for_picture(placement.box(box), test, what, timeout)


def wait_for_menu(game, placement):
    # The title's ink shrinks with the board; a tenth of it is plenty.
    share = max(30, 300 * placement.size * placement.size // (BOARD * BOARD))
    return wait_for_board(game, placement, harness.TITLE_BOX, lambda p: p.count(DARKGREEN) >= share,
                          "the menu title in DARKGREEN")


def wait_for_playing(game, placement):
    return wait_for_board(game, placement, harness.HUD_BOX, lambda p: p.count(PURPLE) > 10,
                          "the playing screen's PURPLE status lines")


def wait_for_paused(game, placement):
    return wait_for_board(game, placement, harness.PAUSED_BOX, lambda p: p.count(ORANGE) > 10,
                          "\"PAUSED\" in ORANGE")


def click_board(game, placement, x, y):
    wx, wy = placement.point(x, y)
    game.click_and_wait_until_read(wx, wy)


def click_level_1(game, placement):
    x, y = harness.button_centre(1)
    wx, wy = placement.point(x, y)
    game.hover(wx, wy)
    # The button lights up once the game has seen the mouse over it.
    wait_for_board(game, placement, (405, 445, 406, 446), lambda p: p.count(harness.RED) == 1,
                   "level 1's button lit under the mouse")
    click_board(game, placement, x, y)


# ---- A run of one scenario ------------------------------------------------------

class Run:
    opened = []  # every run a scenario started, so a failure still closes it

    def __init__(self, args, size):
        Run.opened.append(self)
        self.closed = False
        self.args = args
        self.desktop = Desktop(size)
        self.sandbox = Sandbox(args.work)
        self.sandbox.install_assets(args.assets)
        shutil.copytree(os.path.join(args.assets, "icons"), self.sandbox.path("icons"))
        self.games = []

    def start(self):
        game = harness.Game(self.desktop.server, self.args.game, self.sandbox.cwd,
                            self.sandbox.log_path("game"), {"COILRUSH_SEED": "1"}, expected_size=None)
        self.games.append(game)
        # On a busy machine the window manager may focus a new window late;
        # keys go to the focused window, and a focus taken away must have
        # been the game's.
        game.xdotool("windowactivate", "--sync", game.window)
        return game

    def screenshot(self, name):
        """The whole screen as a PNG in the scratch folder, kept on failure."""
        path = os.path.join(self.sandbox.logs, name + ".png")
        subprocess.run(["/usr/bin/import", "-window", "root", path], env=self.desktop.env,
                       capture_output=True, timeout=60)
        return path

    def finish(self, passed):
        self.closed = True
        for game in self.games:
            game.stop()
        self.desktop.stop()
        if passed:
            self.sandbox.remove()
        else:
            for game in self.games:
                print("---- game output ----\n" + game.log_text())
            print("kept the scratch folder %s" % self.sandbox.root)


def quit_game(game):
    game.keys("Escape")
    harness.expect_clean_exit(game, "Escape")


# ---- Scenarios --------------------------------------------------------------

def fits(run, size):
    """The first window lies wholly on the screen, frame included, with the
    board as large as fits: a whole scale where there is room for one."""
    game = run.start()
    geometry = wait_for_geometry(game, lambda g: g[2] > 0, "the window's geometry")
    left, right, top, bottom = frame_extents(run.desktop, game)
    x, y, width, height = geometry
    log("window inside %dx%d at (%d, %d), frame left %d right %d top %d bottom %d" % (
        width, height, x, y, left, right, top, bottom))
    check(x - left >= 0 and y - top >= 0, "the frame starts off the screen")
    check(x + width + right <= size[0] and y + height + bottom <= size[1],
          "the frame ends at (%d, %d), beyond the %dx%d screen" % (x + width + right, y + height + bottom, *size))
    check(width == height, "the first window is not square: %dx%d" % (width, height))
    room = min(size[0] - left - right, size[1] - top - bottom)
    expected = room // BOARD * BOARD if room >= BOARD else room
    check(width == expected, "the window is %d wide; the screen has room for %d" % (width, expected))
    placement = Placement(width, height)
    wait_for_menu(game, placement)
    expect_class_and_icons(run.desktop, game)
    if placement.size >= 2 * BOARD:
        expect_sharp(game, placement)
    run.screenshot("menu-%dx%d" % size)
    quit_game(game)


def expect_class_and_icons(desktop, game):
    """Docks tie the window to the menu entry io.github.coilrush.coilrush.desktop
    by its class, and pick the icon size they need from the window's."""
    text = desktop.xprop("-id", str(game.window), "WM_CLASS")
    check('"io.github.coilrush.coilrush", "io.github.coilrush.coilrush"' in text,
          "the window's class is not the desktop entry's name: %s" % text.strip())
    icon = desktop.xprop("-id", str(game.window), "-notype", "_NET_WM_ICON")
    sizes = re.findall(r"Icon \((\d+) x (\d+)\)", icon)
    check(len(sizes) >= 3, "the window icon comes in %d sizes: %s" % (len(sizes), sizes))
    log("class %s, icons %s" % (text.split("=", 1)[1].strip(), ", ".join("%sx%s" % s for s in sizes)))


def expect_sharp(game, placement):
    """At a whole scale every board pixel is a uniform square of window pixels."""
    scale = placement.size // BOARD
    box = placement.box(harness.TITLE_BOX)
    picture = game.grab(box)
    for y in range(box[1], box[3] - scale + 1, scale):
        for x in range(box[0], box[2] - scale + 1, scale):
            first = picture.at(x, y)
            for dy in range(scale):
                for dx in range(scale):
                    check(picture.at(x + dx, y + dy) == first,
                          "the title is smoothed at (%d, %d) at scale %d" % (x + dx, y + dy, scale))
    log("every board pixel of the title is a uniform %dx%d square" % (scale, scale))


def expect_bars(game, placement):
    """Plain black beside or above and below the board, and the board's
    own colours right inside it."""
    if placement.x > 0:
        bar = (0, 0, placement.x, placement.height)
        game.wait_for_picture(bar, lambda p: p.count(BLACK) == placement.x * placement.height,
                              "a plain black bar left of the board")
    if placement.y > 0:
        bar = (0, 0, placement.width, placement.y)
        game.wait_for_picture(bar, lambda p: p.count(BLACK) == placement.width * placement.y,
                              "a plain black bar above the board")
    inside = (placement.x, placement.y, placement.x + 1, placement.y + placement.size)
    picture = game.grab(inside)
    check(picture.count(BLACK) == 0, "the board's first column holds black: a bar reaches over the board")


def fits_800x600(args):
    run = Run(args, (800, 600))
    fits(run, (800, 600))
    return run


def fits_1366x768(args):
    run = Run(args, (1366, 768))
    fits(run, (1366, 768))
    return run


def fits_3840x2160(args):
    run = Run(args, (3840, 2160))
    fits(run, (3840, 2160))
    return run


def click_after_resize(args):
    """A window made wide and short keeps the board square between bars, and
    a click on a level button there starts that level."""
    run = Run(args, (1366, 768))
    game = run.start()
    wait_for_menu(game, placement_of(game))
    game.xdotool("windowsize", game.window, 900, 600)
    wait_for_geometry(game, lambda g: g[2:] == (900, 600), "the window resized to 900x600")
    placement = Placement(900, 600)
    wait_for_menu(game, placement)
    expect_bars(game, placement)
    run.screenshot("resized-900x600")
    click_level_1(game, placement)
    wait_for_playing(game, placement)
    log("level 1 started by a click on the resized window")
    quit_game(game)
    return run


def click_after_fullscreen(args):
    """F11 fills the screen, a click there starts a level, and Alt+Return
    brings the window back to its size."""
    size = (1366, 768)
    run = Run(args, size)
    game = run.start()
    before = xwininfo(game)
    wait_for_menu(game, placement_of(game))
    game.keys("F11")
    wait_for_geometry(game, lambda g: g == (0, 0) + size, "the window filling the %dx%d screen" % size)
    placement = Placement(*size)
    wait_for_menu(game, placement)
    expect_bars(game, placement)
    run.screenshot("fullscreen-1366x768")
    click_level_1(game, placement)
    wait_for_playing(game, placement)
    log("level 1 started by a click in fullscreen")
    game.keys("alt+Return")
    wait_for_geometry(game, lambda g: g[2:] == before[2:], "the window back at %dx%d" % before[2:])
    quit_game(game)
    return run


def focus_pauses(args):
    """Another window taking the focus sends a running game to the pause
    screen, where it stays after the focus comes back until P."""
    run = Run(args, (1366, 768))
    game = run.start()
    placement = placement_of(game)
    wait_for_menu(game, placement)
    click_level_1(game, placement)
    wait_for_playing(game, placement)
    other = OtherWindow(run.desktop)
    try:
        wait_for_paused(game, placement)
        log("the pause screen shows while another window has the focus")
    finally:
        other.close()
    game.xdotool("windowactivate", "--sync", game.window)
    wait_for_paused(game, placement)
    game.keys("p")
    wait_for_playing(game, placement)
    quit_game(game)
    return run


class OtherWindow:
    """A plain window of another program, mapped and given the focus."""

    def __init__(self, desktop):
        self.display = x11.Display(desktop.server.name)
        lib = x11._lib
        lib.XCreateSimpleWindow.restype = x11.Window
        lib.XCreateSimpleWindow.argtypes = [x11.ctypes.c_void_p, x11.Window, x11.ctypes.c_int, x11.ctypes.c_int,
                                            x11.ctypes.c_uint, x11.ctypes.c_uint, x11.ctypes.c_uint,
                                            x11.ctypes.c_ulong, x11.ctypes.c_ulong]
        lib.XStoreName.argtypes = [x11.ctypes.c_void_p, x11.Window, x11.ctypes.c_char_p]
        lib.XMapRaised.argtypes = [x11.ctypes.c_void_p, x11.Window]
        self.window = lib.XCreateSimpleWindow(self.display.handle, self.display.root, 10, 10, 300, 200, 0, 0,
                                              0xFFFFFF)
        lib.XStoreName(self.display.handle, self.window, b"Another program")
        lib.XMapRaised(self.display.handle, self.window)
        lib.XSync(self.display.handle, 0)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(self.window)], env=desktop.env,
                       capture_output=True, timeout=30)
        log("another program's window has the focus")

    def close(self):
        self.display.close()  # its windows go with the connection


def settings_survive(args):
    """Silence, fullscreen and the window's size outlive the program; a
    damaged settings file gives the defaults and a word on stderr."""
    size = (1366, 768)
    run = Run(args, size)
    game = run.start()
    wait_for_menu(game, placement_of(game))
    game.xdotool("windowsize", game.window, 640, 600)
    wait_for_geometry(game, lambda g: g[2:] == (640, 600), "the window resized to 640x600")
    game.keys("n")
    placement = Placement(640, 600)
    wait_for_board(game, placement, (300, 770, 700, 790), lambda p: p.count(harness.GRAY) > 0,
                   "the menu's key hint")
    path = run.sandbox.path(SETTINGS_FILE)
    game.wait_until(lambda: True if os.path.exists(path) and "window = 640 x 600" in open(path).read() else None,
                    "the settings file with the new window size")
    quit_game(game)
    text = open(path).read()
    check("sound = off" in text and "fullscreen = no" in text, "the settings file holds:\n" + text)

    game = run.start()
    wait_for_geometry(game, lambda g: g[2:] == (640, 600), "the window back at 640x600")
    wait_for_menu(game, Placement(640, 600))
    game.keys("F11")
    wait_for_geometry(game, lambda g: g == (0, 0) + size, "fullscreen")
    game.wait_until(lambda: True if "fullscreen = yes" in open(path).read() else None,
                    "the settings file saying fullscreen")
    quit_game(game)

    game = run.start()
    wait_for_geometry(game, lambda g: g == (0, 0) + size, "the game starting in fullscreen")
    wait_for_menu(game, Placement(*size))
    quit_game(game)
    log("sound off, the window size and fullscreen came back after a restart")

    with open(path, "wb") as file:
        file.write(b"fullscreen = yes\nwindow = 640 x 600\n\x00\xff garbage\n")
    game = run.start()
    placement = placement_of(game)
    wait_for_menu(game, placement)
    check(xwininfo(game)[2:] != size, "a damaged file still put the game in fullscreen")
    quit_game(game)
    said = game.log_text()
    check("settings" in said and "defaults" in said, "the game did not say the settings were damaged:\n" + said)
    log("a damaged settings file gave the defaults: " + [l for l in said.splitlines() if "settings" in l][0])
    return run


SCENARIOS = {
    "fits_800x600": fits_800x600,
    "fits_1366x768": fits_1366x768,
    "fits_3840x2160": fits_3840x2160,
    "click_after_resize": click_after_resize,
    "click_after_fullscreen": click_after_fullscreen,
    "focus_pauses": focus_pauses,
    "settings_survive": settings_survive,
}


def main():
    return harness.scenario_main(__doc__, SCENARIOS, lambda args, scenario: scenario(args),
                                 lambda passed: harness.finish_runs(Run.opened, passed))


if __name__ == "__main__":
    sys.exit(main())
