#!/usr/bin/env python3
"""The Debian package of the game, checked the way a player gets it.

    package_test.py --build-dir BUILD --work DIR --step STEP

Steps (each one CTest test):
  build         CPack makes the .deb from BUILD; dpkg-deb -x unpacks it into
                DIR/root (nothing is installed on this machine).
  files         control fields, the installed layout, icon sizes, and the
                desktop entry and AppStream metainfo through their validators.
  lintian       lintian finds no error in the package.
  play          the unpacked program, started from an unrelated empty folder
                on its own Xvfb, shows the level-1 board with its pictures,
                saves a record into the player's data folder and writes
                nothing where it was started.
  data_missing  the program alone, without its data folder, names on stderr
                every folder it looked in.

Nothing waits a fixed time for the game: every check polls until what it
expects shows up or a generous deadline passes.
"""

import argparse
import glob
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "assets"))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import pngfile  # noqa: E402
from x11 import pixel_value  # noqa: E402
# The end-to-end suite's X server on a free display and its game runner,
# which waits for the window by its title and reads its pixels back.
from harness import Game, ScenarioFailure, XServer  # noqa: E402

WINDOW_SIZE = 1000
LEVEL1_BUTTON = (500, 465)
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
ITEM_PICTURES = ["apple.png", "pineapple.png", "watermelon.png", "Skull.png"]
GAME_DATA = ITEM_PICTURES + [
    "map/level1map.png", "map/level2map.png", "map/level3map.png", "map/level4map.png",
    "soundeffect/cartoonbite.mp3", "soundeffect/gameover.mp3",
    "soundeffect/game-music-loop-7.mp3", "icons/coilrush-64.png",
]
# Colours the game itself draws over the board: the snake and the status text.
GAME_DRAWN_COLOURS = {(0, 228, 48), (0, 117, 44), (255, 203, 0), (255, 161, 0), (200, 122, 255)}
# The first game from the menu meets a skull in the snake's own row 30 steps
# (2 s) ahead, before any skull jumps: the board shows long enough to
# be checked, and the game then ends by itself.
BOARD_SEED = "310"
SCREEN_DEADLINE = 60
EXIT_DEADLINE = 30


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(command, **kwargs):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=kwargs.pop("timeout", 240), **kwargs)


def run_ok(command, what, **kwargs):
    result = run(command, **kwargs)
    output = result.stdout.decode(errors="replace")
    check(result.returncode == 0, "%s failed (status %d):\n%s" % (what, result.returncode, output))
    return output


def require_tool(name):
    path = shutil.which(name)
    check(path is not None, "%s is not installed (scripts/install-deps.sh test installs it)" % name)
    return path


class Paths:
    def __init__(self, work):
        self.work = work
        self.out = os.path.join(work, "out")
        self.root = os.path.join(work, "root")

    def deb(self):
        found = glob.glob(os.path.join(self.out, "*.deb"))
        check(len(found) == 1, "expected one .deb in %s, found %s" % (self.out, found))
        return found[0]

    def usr(self, *parts):
        return os.path.join(self.root, "usr", *parts)

    def program(self):
        return self.usr("games", "coilrush")

    def one(self, pattern):
        found = glob.glob(self.usr(pattern))
        check(len(found) == 1, "expected one %s, found %s" % (pattern, found))
        return found[0]


# ---- build -----------------------------------------------------------------

def step_build(paths, build_dir):
    require_tool("cpack")
    require_tool("dpkg-shlibdeps")
    shutil.rmtree(paths.work, ignore_errors=True)
    os.makedirs(paths.out)
    run_ok(["cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
            "-B", paths.out], "cpack")
    run_ok(["dpkg-deb", "-x", paths.deb(), paths.root], "dpkg-deb -x")
    check(os.access(paths.program(), os.X_OK), "no program at usr/games/coilrush")
    print("built and unpacked", paths.deb())


# ---- files -----------------------------------------------------------------

def control_field(deb, name):
    return run_ok(["dpkg-deb", "-f", deb, name], "dpkg-deb -f").strip()


def png_size(path):
    with open(path, "rb") as file:
        head = file.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as file:
        for line in file:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    return entry


def step_files(paths):
    deb = paths.deb()
    check(control_field(deb, "Package") == "coilrush", "package name")
    check(control_field(deb, "Section") == "games", "section is not games")
    description = control_field(deb, "Description")
    check(len(description.splitlines()) > 2, "no long description:\n" + description)
    # dpkg-shlibdeps names the real libraries with their lowest usable versions.
    depends = control_field(deb, "Depends")
    for library in ("libc6 (>=", "libsdl2-2.0-0 (>=", "libsdl2-image-2.0-0 (>=",
                    "libsdl2-mixer-2.0-0 (>=", "libstdc++6 (>="):
        check(library in depends, "Depends lacks %s: %s" % (library, depends))

    for name in GAME_DATA:
        check(os.path.isfile(paths.usr("share", "coilrush", name)), "share/coilrush/%s missing" % name)
    for size in ICON_SIZES:
        icon = paths.usr("share", "icons", "hicolor", "%dx%d" % (size, size), "apps", "coilrush.png")
        check(os.path.isfile(icon), "%s missing" % icon)
        check(png_size(icon) == (size, size), "%s is %s, not %d px" % (icon, png_size(icon), size))
    check(os.path.isfile(paths.usr("share", "icons", "hicolor", "scalable", "apps", "coilrush.svg")),
          "no scalable icon")

    with gzip.open(paths.usr("share", "man", "man6", "coilrush.6.gz"), "rt") as manual:
        check(manual.read().startswith(".TH COILRUSH 6"), "the manual page is not a section 6 page")
    with open(paths.usr("share", "doc", "coilrush", "copyright"), encoding="utf-8") as copyright:
        check(copyright.readline().startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"),
            "the copyright file is not in the machine-readable format")
    with gzip.open(paths.usr("share", "doc", "coilrush", "changelog.gz"), "rt") as changelog:
        version = control_field(deb, "Version")
        check(changelog.readline().startswith("coilrush (%s)" % version),
              "the changelog's first entry is not version %s" % version)

    desktop = paths.one("share/applications/*.desktop")
    require_tool("desktop-file-validate")
    output = run_ok(["desktop-file-validate", desktop], "desktop-file-validate")
    check(output.strip() == "", "desktop-file-validate has remarks:\n" + output)
    entry = desktop_entry(desktop)
    check(entry.get("Exec", "").split()[0] == "coilrush", "Exec is not the installed program")
    check(entry.get("Icon") == "coilrush", "Icon is not the installed icon's name")

    metainfo = paths.one("share/metainfo/*.metainfo.xml")
    require_tool("appstreamcli")
    print(run_ok(["appstreamcli", "validate", "--no-net", metainfo], "appstreamcli validate"))
    with open(metainfo, encoding="utf-8") as file:
        text = file.read()
    launchable = re.search(r'<launchable type="desktop-id">([^<]+)</launchable>', text)
    check(launchable is not None and launchable.group(1) == os.path.basename(desktop),
          "the metainfo does not launch %s" % os.path.basename(desktop))
    print("files, icons, desktop entry and metainfo are as they should be")


# ---- lintian ---------------------------------------------------------------

def step_lintian(paths):
    require_tool("lintian")
    result = run(["lintian", "--fail-on", "error", "--info", paths.deb()])
    output = result.stdout.decode(errors="replace")
    print(output)
    errors = [line for line in output.splitlines() if line.startswith("E:")]
    check(result.returncode == 0 and not errors,
          "lintian reports errors (status %d):\n%s" % (result.returncode, "\n".join(errors)))


# ---- play ------------------------------------------------------------------

class Board:
    """What the level-1 board must show: its background where the items leave
    it, and the items' own colours (those the background does not have)."""

    def __init__(self, data_folder):
        width, height, rows = pngfile.read_png(os.path.join(data_folder, "map", "level1map.png"))
        self.samples = []
        step = 7  # source pixels between samples
        for sy in range(step // 2, height, step):
            for sx in range(step // 2, width, step):
                x = int((sx + 0.5) * WINDOW_SIZE / width)
                y = int((sy + 0.5) * WINDOW_SIZE / height)
                self.samples.append((x, y, pixel_value(rows[sy][sx])))
        background = {px[:3] for row in rows for px in row}
        item_colours = set()
        for name in ITEM_PICTURES:
            _, _, item_rows = pngfile.read_png(os.path.join(data_folder, name))
            item_colours |= {px[:3] for row in item_rows for px in row if px[3] == 255}
        self.item_colours = {pixel_value(c) for c in item_colours - background - GAME_DRAWN_COLOURS}
        check(len(self.item_colours) > 10, "the item pictures share their colours with the board")

    def background_share(self, picture):
        hits = sum(picture.at(x, y) == value for x, y, value in self.samples)
        return hits / len(self.samples)

    def item_pixels(self, picture):
        colours = self.item_colours
        return sum(1 for value in picture.values if value in colours)


# One fruit of 40 x 40 pixels shows several hundred of its own pixels.
MIN_ITEM_PIXELS = 300
MIN_BACKGROUND_SHARE = 0.8


def listing(folder):
    found = []
    for base, _, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(base, name), folder) for name in files]
    return sorted(found)


def player_folders(scratch):
    """An unrelated empty working folder, HOME and XDG_DATA_HOME, all fresh."""
    folders = {name: os.path.join(scratch, name) for name in ("elsewhere", "home", "data")}
    for folder in folders.values():
        os.mkdir(folder)
    return folders


def game_environment(folders):
    return {"HOME": folders["home"], "XDG_DATA_HOME": folders["data"],
            "COILRUSH_SEED": BOARD_SEED}


def play_on_own_display(program, folders, scratch, play):
    """Starts the game from the empty working folder on its own X server,
    lets play(game) drive it once its 1000 x 1000 window is up, and quits it
    with Escape. Nothing may be written where it was started."""
    server = XServer()
    game = None
    try:
        game = Game(server, program, folders["elsewhere"], os.path.join(scratch, "game.log"),
                    extra_env=game_environment(folders))
        play(game)
        game.keys("Escape")
        status = game.wait_exit("Escape", EXIT_DEADLINE)
        check(status == 0, "the game exited with status %d\n%s" % (status, game.log_text()))
    finally:
        if game is not None:
            game.stop()
        server.stop()
    check(listing(folders["elsewhere"]) == [], "files written where the game was started: %s"
          % listing(folders["elsewhere"]))


def show_level1_board(game, board):
    """Clicks Level 1 until the board shows; a click that lands before the
    game reads input is simply given again."""
    clicked_at = [None]

    def board_shown():
        if clicked_at[0] is None or time.monotonic() - clicked_at[0] > 3:
            game.click(*LEVEL1_BUTTON)
            clicked_at[0] = time.monotonic()
        picture = game.grab()
        share, items = board.background_share(picture), board.item_pixels(picture)
        ok = share >= MIN_BACKGROUND_SHARE and items >= MIN_ITEM_PIXELS
        return (share, items) if ok else None
    return game.wait_until(board_shown, "the level-1 board with fruit and skulls", SCREEN_DEADLINE)


def wait_for_record(game, score_file, stored):
    """The snake runs into the skull ahead of it; the game over saves a record."""
    def record_saved():
        with open(score_file, "rb") as file:
            content = file.read()
        return content if content != stored else None
    return game.wait_until(record_saved, "a record in " + score_file, SCREEN_DEADLINE)


def step_play(paths):
    for tool in ("xdotool", "xprop"):
        require_tool(tool)
    scratch = tempfile.mkdtemp(prefix="coilrush-package-")
    os.chmod(scratch, 0o755)
    folders = player_folders(scratch)
    score_file = os.path.join(folders["data"], "coilrush", "highscore.txt")
    os.makedirs(os.path.dirname(score_file))
    # A best score below zero: any game that ends is a record.
    stored = b"-5"
    with open(score_file, "wb") as file:
        file.write(stored)
    board = Board(paths.usr("share", "coilrush"))

    def play(game):
        # The window opens first; its icon comes with the pictures after it.
        def icon_shown():
            icon = run(["xprop", "-id", str(game.window), "_NET_WM_ICON"], env=game.env)
            return b"Icon (64 x 64)" in icon.stdout
        game.wait_until(icon_shown, "the window's 64 x 64 icon", SCREEN_DEADLINE)
        share, items = show_level1_board(game, board)
        print("board shown: %.0f%% of the background samples, %d item pixels" % (share * 100, items))
        content = wait_for_record(game, score_file, stored)
        check(re.fullmatch(rb"[0-9]+", content) is not None,
              "the record file holds %r, not a score" % content)
        print("record saved when the snake met the skull: %r" % content)
    play_on_own_display(paths.program(), folders, scratch, play)

    check(listing(folders["home"]) == [], "files written into HOME although XDG_DATA_HOME is set:"
          " %s" % listing(folders["home"]))
    check(listing(folders["data"]) == ["coilrush/highscore.txt"],
          "the player's data folder holds %s" % listing(folders["data"]))
    shutil.rmtree(scratch, ignore_errors=True)


def step_data_missing(paths):
    scratch = tempfile.mkdtemp(prefix="coilrush-package-")
    os.chmod(scratch, 0o755)
    folders = player_folders(scratch)
    games = os.path.join(scratch, "lonely", "games")
    os.makedirs(games)
    program = os.path.join(games, "coilrush")
    shutil.copy2(paths.program(), program)
    expected = [os.path.realpath(folders["elsewhere"]) + "/",
                os.path.realpath(games) + "/../share/coilrush/",
                os.path.realpath(games) + "/assets/"]

    def play(game):
        def all_named():
            text = game.log_text()
            return text if all(folder in text for folder in expected) else None
        print(game.wait_until(all_named, "stderr naming %s" % expected, SCREEN_DEADLINE))
    play_on_own_display(program, folders, scratch, play)
    shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--step", required=True,
                        choices=["build", "files", "lintian", "play", "data_missing"])
    args = parser.parse_args()
    paths = Paths(os.path.abspath(args.work))
    try:
        if args.step == "build":
            step_build(paths, os.path.abspath(args.build_dir))
        elif args.step == "files":
            step_files(paths)
        elif args.step == "lintian":
            step_lintian(paths)
        elif args.step == "play":
            step_play(paths)
        else:
            step_data_missing(paths)
    except (Failure, ScenarioFailure) as failure:
        print("FAILED:", failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
