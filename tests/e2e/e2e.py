#!/usr/bin/python3
"""End-to-end scenarios of Coilrush: the real binary on a real X server.

    e2e.py --game build/coilrush --assets assets --scenario record_restart_menu
    e2e.py --list

Exit status 0 when the scenario passed, 1 when it failed, 77 when it could
not run here (CTest reports that as skipped).
"""

import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import (  # noqa: E402
    BLACK, DARKBLUE, DARKGRAY, DARKGREEN, GAME_OVER_AREA_BOX, GAME_OVER_BOX, GOLD, GRAY, HUD_BOX,
    LIGHTGRAY, MENU_SCORE_BOX, NEW_RECORD_BOX, ORANGE, PAUSE_AREA_BOX, PAUSED_BOX, PAUSE_HINTS_BOX,
    PURPLE, RAYWHITE, RED, SNAKE_ROW_BOX, TITLE_BOX, Background, Game, Sandbox, ScenarioFailure,
    ScenarioSkipped, XServer, check, expect_clean_exit, log, nobody_prefix, wait_for_menu)
from x11 import pixel_value  # noqa: E402

# ---- The boards the scenarios play on --------------------------------------
#
# The game takes its seed from COILRUSH_SEED, and every item it places draws
# from that one sequence in a fixed order: at start-up the ten fruits (type,
# x, y) and skulls 1 and 2 (x, y); then one (x, y) per skull for each level
# start from the menu and each skull jump (every 4 s of play); a restart
# places all ten fruits and both skulls again. The snake starts with its head
# at (500, 500) moving right along the row y = 500, and a 40-pixel item lies
# in that row when its top is at y = 480 or 500. The seeds below were found
# by coilrush_board_seeds (tests/e2e/board_seeds.cpp), which deals boards with
# the game's own code, and were checked on screen; CTest runs it on both
# seeds (board_seed_*), so a change to the order or number of draws that
# deals other boards fails there first, and `coilrush_board_seeds find`
# finds new ones.

# No fruit lies in the snake's row, and neither does any of the first 100
# places a skull takes after start-up: 400 s of play on level 1, and the
# skulls of levels 3 and 4 draw from the same places. A snake running
# straight meets nothing, however long the machine takes.
OPEN_ROW_SEED = 80

# No fruit lies in the snake's row, and the skull of every game this seed is
# asked for lies in it a few steps ahead of the head, so the game ends with 0
# points without a key being pressed, well before the 4 s of play after which
# a skull would jump: the first game from the menu meets it at x = 740 (12
# steps), a second game started from the menu at x = 760 (13 steps), and a
# game restarted with R after the first one at x = 820 (16 steps).
SKULL_AHEAD_SEED = 8218135

STEP_PIXELS = 20
SNAKE_START_X = 500
LEVEL1_STEP_SECONDS = 1.0 / 15
LAP_PIXELS = harness.WINDOW_SIZE





# ---- Reading the screens ---------------------------------------------------


def mask(picture, colour):
    """Where colour shows in a picture: the shape of a text, say."""
    wanted = pixel_value(colour)
    return frozenset(i for i, v in enumerate(picture.values) if v == wanted)




def snake_head_x(picture):
    """Left edge of the widest DARKGREEN run in the snake's starting row, or None."""
    best = None
    wanted = pixel_value(DARKGREEN)
    for y in range(505, 515, 4):
        row = picture.row(y)
        x = 0
        while x < len(row):
            if row[x] == wanted:
                start = x
                while x < len(row) and row[x] == wanted:
                    x += 1
                if x - start >= 12 and (best is None or x - start > best[1]):
                    best = (start, x - start)
            x += 1
    return None if best is None else best[0]


def wait_for_snake(game, what="the snake's DARKGREEN head in its starting row"):
    """The head's x in the snake's row once it shows (it is outside the window
    for one step when it wraps)."""
    return game.wait_until(lambda: snake_head_x(game.grab(SNAKE_ROW_BOX)), what)


def wait_for_snake_to_move(game, first, what="the snake moving along its row"):
    """The head's new place once it has left x = first."""
    def moved_head():
        head = snake_head_x(game.grab(SNAKE_ROW_BOX))
        return head if head is not None and head != first else None
    return game.wait_until(moved_head, what)


def wait_for_playing(game, background, what="the playing screen", timeout=15):
    """A playing frame: the PURPLE status lines, the level picture along the
    snake's row (when the picture can tell) and the snake's head in that row.
    Returns the head's x."""
    usable = background is not None and background.usable()

    def probe():
        if game.grab(HUD_BOX).count(PURPLE) < 50:
            return None
        row = game.grab(SNAKE_ROW_BOX)
        if usable and background.match_share(row) < 0.8:
            return None
        return snake_head_x(row)
    return game.wait_until(probe, "%s (PURPLE status lines%s, the snake's head in its row)" % (
        what, ", the level picture along the row" if usable else ""), timeout)


def check_only_colours(picture, allowed, screen):
    found = picture.colours()
    extra = found - {pixel_value(c) for c in allowed}
    check(not extra, "the %s shows colours it never draws: %s" % (
        screen, ", ".join(harness.describe_colour(v) for v in sorted(extra)[:8])))


def wait_for_pause_screen(game):
    """The pause screen, looked at once "PAUSED" shows: every later frame is
    the same until a key is pressed. Returns the grab of its texts and the
    snake's row, where the board no longer shows."""
    game.wait_for_picture(PAUSED_BOX, lambda p: p.count(ORANGE) > 100, "\"PAUSED\" in ORANGE")
    area = game.grab(PAUSE_AREA_BOX)
    check(area.count(DARKGRAY, PAUSE_HINTS_BOX) > 100, "the pause hints in DARKGRAY are missing")
    check_only_colours(area, [RAYWHITE, ORANGE, DARKGRAY], "pause screen (its texts and the snake's row)")
    check_only_colours(game.grab(HUD_BOX), [RAYWHITE], "pause screen where the status lines were")
    return area


def shows_game_over(picture):
    """The words GAME OVER in RED on the cleared window. A red fruit on the
    dark board does not pass; the menu's lit RED button might, so a game
    started from the menu is first seen to leave it."""
    x0, y0, x1, y1 = GAME_OVER_BOX
    white = picture.count(RAYWHITE, GAME_OVER_BOX)
    return picture.count(RED, GAME_OVER_BOX) > 100 and white > (x1 - x0) * (y1 - y0) // 2


def wait_for_game_over(game, record):
    """The game-over screen, looked at once " GAME OVER " shows: the record,
    if any, was saved and announced in that same first frame."""
    game.wait_for_picture(GAME_OVER_BOX, shows_game_over, "\" GAME OVER \" in RED on RAYWHITE")
    area = game.grab(GAME_OVER_AREA_BOX)
    check_only_colours(area, [RAYWHITE, RED, BLACK, GOLD, DARKGRAY, GRAY], "game-over screen")
    gold = area.count(GOLD, NEW_RECORD_BOX)
    if record:
        check(gold > 100, "\"NEW HIGH SCORE!\" in GOLD is missing after a record")
    else:
        check(gold == 0, "\"NEW HIGH SCORE!\" shows although the score is no record")
    return area


def hold(game, box, test, what, seconds):
    """Checks every picture of box for the given time."""
    deadline = time.monotonic() + seconds
    frames = 0
    while time.monotonic() < deadline:
        check(game.exit_status() is None, "the game exited while %s" % what)
        picture = game.grab(box)
        check(test(picture), "%s stopped after %.2f s" % (what, seconds - (deadline - time.monotonic())))
        frames += 1
        time.sleep(0.02)
    return frames


def steps_allowed(*stretches):
    """The most level-1 steps the snake can take in stretches of wall-clock
    time, each bounded by two of our own timestamps and holding every frame
    that could step in it. The step timer adds up frame times, which do not
    run ahead of the clock, so a stretch holds its whole intervals, one more
    for what the timer carried in, and one for each frame on its two edges,
    which may step once whatever its length (a stalled frame steps once)."""
    return sum(int(seconds / LEVEL1_STEP_SECONDS) + 3 for seconds in stretches)


def check_travelled(travelled, stretches, what):
    """Fails unless the snake's `travelled` pixels fit in the steps that the
    running stretches allow; returns that limit in pixels."""
    allowed = STEP_PIXELS * steps_allowed(*stretches)
    check(allowed < LAP_PIXELS, "the game answered so slowly (%.1f s) that a whole lap fits in"
          % sum(stretches))
    check(travelled <= allowed, "%s: %d pixels where the time allows at most %d"
          % (what, travelled, allowed))
    return allowed


def click_button(game, level):
    """Clicks a level button once the game has seen the mouse over it.

    SDL drops a click that comes within 10 ms of the window getting the
    input focus, so the mouse is brought in first and the click follows
    once the button has lit up.
    """
    game.hover(*harness.button_centre(level))
    colour = pixel_value(harness.HOVER_COLOURS[level])
    game.wait_for_picture(harness.BUTTON_FACES_BOX,
                          lambda p: p.at(*harness.button_face_point(level)) == colour,
                          "level %d lighting up under the mouse" % level)
    game.xdotool("click", "1")


def start_level(game, level, background):
    click_button(game, level)
    head = wait_for_playing(game, background, "level %d started by the click" % level)
    log("level %d started: board shown, snake head at x=%d" % (level, head))
    return head


def start_doomed_level_1(game, what):
    """Starts level 1 on a SKULL_AHEAD_SEED board, where the snake runs into
    the skull by itself."""
    click_button(game, 1)
    # The lit level-1 button is RED where " GAME OVER " will show: the menu
    # must be gone before that RED means anything. The game that follows
    # lacks the title for as long as it shows, game over included.
    game.wait_for_picture(TITLE_BOX, lambda p: p.count(DARKGREEN) < 300, "the menu giving way to the game")
    log("level 1 started; the snake runs into the skull ahead of it (%s)" % what)


def background_of(args, level):
    return Background(os.path.join(args.assets, "map", "level%dmap.png" % level))


# ---- Scenario plumbing -----------------------------------------------------


def scratch_base(args):
    """Scratch folders live in the build tree (under --work), out of reach of
    whatever else clears the shared temporary folder while a scenario runs."""
    base = os.path.join(args.work, "scratch")
    os.makedirs(base, exist_ok=True)
    os.chmod(base, 0o755)
    return base


class Run:
    """One X server and one scratch directory for a scenario."""

    opened = []  # every run a scenario started, so a failure still closes it

    def __init__(self, args):
        self.args = args
        self.closed = False
        self.server = XServer()
        self.sandbox = Sandbox(scratch_base(args))
        self.games = []
        Run.opened.append(self)
        log("Xvfb on display %s, working directory %s" % (self.server.name, self.sandbox.cwd))

    def save_screenshots(self):
        for game in self.games:
            if game.exit_status() is None and game.window is not None:
                picture = self.server.display.grab(game.window, harness.WHOLE_WINDOW)
                if picture is not None:
                    path = game.log_path[:-len(".log")] + "-last-screen.ppm"
                    picture.save_ppm(path)
                    print("last screen of the game: %s" % path)

    def start(self, seed=OPEN_ROW_SEED, extra_env=None, run_as=None, name="game", program=None):
        env = {"COILRUSH_SEED": str(seed)}
        env.update(extra_env or {})
        game = Game(self.server, program or self.args.game, self.sandbox.cwd,
                    self.sandbox.log_path(name), env, run_as)
        self.games.append(game)
        log("window up %.0f ms after exec, at %s on the screen, seed %d" % (
            (time.monotonic() - game.started_at) * 1000, game.origin, seed))
        return game

    def finish(self, passed):
        self.closed = True
        if not passed:
            self.save_screenshots()
        for game in self.games:
            game.stop()
        if not passed:
            for game in self.games:
                text = game.log_text().strip()
                if text:
                    print("---- game output (%s) ----\n%s" % (game.log_path, text))
        self.server.stop()
        if passed:
            self.sandbox.remove()
        else:
            print("kept the scratch folder %s" % self.sandbox.root)




def expect_file(sandbox, expected, what):
    found = sandbox.read_best_score()
    check(found == expected, "highscore.txt holds %r, expected %r %s" % (found, expected, what))


# ---- Scenarios: the screens ------------------------------------------------


MENU_AREA_BOX = (400, 440, 800, 716)  # the four buttons and the best-score line


def menu_locks(args, stored):
    """The menu offers exactly the levels the stored best score has unlocked."""
    run = Run(args)
    content = stored.encode()
    run.sandbox.install_assets(args.assets)
    run.sandbox.write_best_score(content)
    game = run.start()
    best = int(stored)
    wait_for_menu(game)
    menu = game.grab(MENU_AREA_BOX)
    for level in (2, 3, 4):
        marked = menu.count(GRAY, harness.lock_mark_box(level)) > 20
        check(marked != harness.is_unlocked(level, best),
              "level %d is %s but %s a \"LOCKED\" mark" % (
                  level, "unlocked" if harness.is_unlocked(level, best) else "locked",
                  "shows" if marked else "lacks"))
    check(menu.count(DARKBLUE, MENU_SCORE_BOX) > 50, "the best-score line in DARKBLUE is missing")

    def face(picture, level):
        return picture.at(*harness.button_face_point(level))

    def hover_until(level, test, what):
        game.hover(*harness.button_centre(level))
        return game.wait_for_picture(harness.BUTTON_FACES_BOX, test, what)

    hover_until(1, lambda p: face(p, 1) == pixel_value(RED), "level 1's button turning RED under the mouse")
    log("level 1 lights up RED under the mouse")
    for level in (2, 3, 4):
        if harness.is_unlocked(level, best):
            colour = pixel_value(harness.HOVER_COLOURS[level])
            picture = hover_until(level, lambda p, lv=level, c=colour: face(p, lv) == c,
                                  "unlocked level %d lighting up under the mouse" % level)
            others = [lv for lv in (1, 2, 3, 4) if lv != level and face(picture, lv) != pixel_value(LIGHTGRAY)]
            check(not others, "buttons %s stay lit while the mouse is on level %d" % (others, level))
            log("level %d is unlocked and lights up %s" % (level, harness.describe_colour(colour)))
        else:
            # From the lit level 1, one move of the mouse: the first frame in
            # which level 1 is gray again has seen the mouse on the locked
            # button, which must still be gray in it.
            hover_until(1, lambda p: face(p, 1) == pixel_value(RED), "level 1 lighting up RED again")
            picture = hover_until(level, lambda p: face(p, 1) == pixel_value(LIGHTGRAY),
                                  "level 1 turning gray once the mouse left it")
            check(face(picture, level) == pixel_value(LIGHTGRAY),
                  "locked level %d lit up %s under the mouse" % (level, harness.describe_colour(face(picture, level))))
            hold(game, harness.BUTTON_FACES_BOX, lambda p, lv=level: face(p, lv) == pixel_value(LIGHTGRAY),
                 "locked level %d staying LIGHTGRAY under the mouse" % level, 0.3)
            game.click_and_wait_until_read(*harness.button_centre(level))
            hover_until(1, lambda p: face(p, 1) == pixel_value(RED),
                        "the menu still answering after a click on locked level %d" % level)
            check(game.grab(HUD_BOX).count(PURPLE) == 0, "a click on locked level %d started a game" % level)
            log("level %d is locked: stays LIGHTGRAY under the mouse and ignores a click" % level)

    top = max(level for level in (1, 2, 3, 4) if harness.is_unlocked(level, best))
    start_level(game, top, background_of(args, top))
    game.keys("Escape")
    expect_clean_exit(game, "Escape during a game")
    expect_file(run.sandbox, content, "after a game left with Escape")
    return run


def play_pause_resume(args):
    """P hides the board behind the pause texts and holds the snake; P resumes, M leaves."""
    run = Run(args)
    run.sandbox.install_assets(args.assets)
    game = run.start(seed=OPEN_ROW_SEED)
    background = background_of(args, 1)
    wait_for_menu(game)
    first = start_level(game, 1, background)
    moved = wait_for_snake_to_move(game, first)
    log("snake moved from x=%d to x=%d" % (first, moved))

    # Where the snake is just before P, and how long until the pause shows.
    before_at = time.monotonic()
    before = wait_for_snake(game)
    game.keys("p")
    paused = wait_for_pause_screen(game)
    paused_at = time.monotonic()
    log("pause screen shows only its texts on RAYWHITE, %.0f ms after the snake was seen"
        % ((paused_at - before_at) * 1000))
    frames = hold(game, PAUSE_AREA_BOX, lambda p: p.values == paused.values,
                  "the pause screen staying exactly as it first showed", 1.2)
    log("the pause screen stayed the same for 1.2 s (%d looks)" % frames)

    resume_at = time.monotonic()
    game.keys("p")
    after = wait_for_playing(game, background, "the game after resuming")
    after_at = time.monotonic()
    # Had it run on through the 1.2 s pause it would be 360 pixels further.
    allowed = check_travelled((after - before) % LAP_PIXELS,
                              (paused_at - before_at, after_at - resume_at),
                              "the snake went on across the pause (x %d -> %d)" % (before, after))
    log("resumed where it stopped: x %d -> %d, at most %d allowed by the time outside the pause"
        % (before, after, allowed))

    game.keys("p")
    wait_for_pause_screen(game)
    game.keys("m")
    wait_for_menu(game)
    check(game.grab(HUD_BOX).count(PURPLE) == 0, "the status lines show on the menu")
    log("M on the pause screen leads to the menu")
    click_at = time.monotonic()
    head = start_level(game, 1, background)
    seen_at = time.monotonic()
    check_travelled((head - SNAKE_START_X) % LAP_PIXELS, (seen_at - click_at,),
                    "a new game from the menu shows the head at x=%d, past the start at x=%d"
                    % (head, SNAKE_START_X))
    game.keys("Escape")
    expect_clean_exit(game, "Escape during a game")
    expect_file(run.sandbox, None, "(no game ended, so nothing may be written)")
    return run


def record_restart_menu(args):
    """A first game over beats the stored -5: the file gets exactly "0"; R and M work."""
    run = Run(args)
    run.sandbox.install_assets(args.assets)
    run.sandbox.write_best_score(b"-5")
    game = run.start(seed=SKULL_AHEAD_SEED)
    wait_for_menu(game)
    menu_score_before = mask(game.grab(MENU_SCORE_BOX), DARKBLUE)
    start_doomed_level_1(game, "first game")
    wait_for_game_over(game, record=True)
    expect_file(run.sandbox, b"0", "after a game over with score 0 beat -5")
    check(run.sandbox.listing() == sorted(harness.ASSET_FILES + ["highscore.txt"]),
          "the save left extra files behind: %s" % run.sandbox.listing())
    log("game over with a record: \"NEW HIGH SCORE!\" in GOLD, highscore.txt holds b'0'")
    frames = hold(game, NEW_RECORD_BOX, lambda p: p.count(GOLD) > 100, "\"NEW HIGH SCORE!\" showing", 1.0)
    log("\"NEW HIGH SCORE!\" still shows after 1 s (%d looks)" % frames)

    # The restarted game runs into its own skull: its game-over screen is the
    # one without "NEW HIGH SCORE!", as 0 only equals the best score.
    game.keys("r")
    game.wait_for_picture(GAME_OVER_AREA_BOX,
                          lambda p: shows_game_over(p) and p.count(GOLD, NEW_RECORD_BOX) == 0,
                          "the restarted game's own game-over screen, without \"NEW HIGH SCORE!\"")
    wait_for_game_over(game, record=False)
    expect_file(run.sandbox, b"0", "after a game over that only equalled the best score")
    log("R restarted level 1; its game over with score 0 is no record and leaves the file as it was")
    game.keys("m")
    wait_for_menu(game)
    check(mask(game.grab(MENU_SCORE_BOX), DARKBLUE) != menu_score_before,
          "the menu's best-score line still shows the old -5")
    log("M led to the menu, whose best-score line changed")
    game.keys("Escape")
    expect_clean_exit(game, "Escape on the menu")
    expect_file(run.sandbox, b"0", "after leaving")
    return run


def first_click_counts(args):
    """A click that lands as the window gets the input focus still starts a game.

    With a click-to-focus window manager the click on an unfocused window
    arrives right after its FocusIn; here the same happens when the window
    opens under a waiting mouse and the click follows at once.
    """
    run = Run(args)
    run.sandbox.install_assets(args.assets)
    centred = ((1280 - harness.WINDOW_SIZE) // 2, (1024 - harness.WINDOW_SIZE) // 2)
    x, y = harness.button_centre(1)
    subprocess.run(["xdotool", "mousemove", str(centred[0] + x), str(centred[1] + y)],
                   env=harness.game_environment(run.server.name), check=True)
    game = run.start()
    check(game.origin == centred, "the window opened at %s, not centred at %s" % (game.origin, centred))
    game.xdotool("click", "1")
    game.wait_for_picture(HUD_BOX, lambda p: p.count(PURPLE) > 50,
                          "the game started by the click made as the window opened")
    log("the first click started level 1")
    game.keys("Escape")
    expect_clean_exit(game, "Escape during a game")
    return run


def escape_keeps_file(args):
    """Escape in the middle of a game exits 0 and leaves the file exactly as it was."""
    run = Run(args)
    run.sandbox.install_assets(args.assets)
    content = b"350"
    run.sandbox.write_best_score(content)
    stamp = 1_500_000_000
    os.utime(run.sandbox.path("highscore.txt"), (stamp, stamp))
    game = run.start()
    wait_for_menu(game)
    start_level(game, 1, background_of(args, 1))
    game.keys("Escape")
    expect_clean_exit(game, "Escape during a game")
    expect_file(run.sandbox, content, "after Escape")
    check(int(os.stat(run.sandbox.path("highscore.txt")).st_mtime) == stamp, "highscore.txt was rewritten")
    check(run.sandbox.listing() == sorted(harness.ASSET_FILES + ["highscore.txt"]),
          "the game left files behind: %s" % run.sandbox.listing())
    return run


def close_on(args, screen):
    """The window's close request ends the program with status 0 on any screen."""
    run = Run(args)
    run.sandbox.install_assets(args.assets)
    run.sandbox.write_best_score(b"-5")
    game = run.start(seed=SKULL_AHEAD_SEED if screen == "game_over" else OPEN_ROW_SEED)
    wait_for_menu(game)
    expected = b"-5"
    if screen in ("playing", "paused"):
        start_level(game, 1, background_of(args, 1))
    if screen == "paused":
        game.keys("p")
        wait_for_pause_screen(game)
    if screen == "game_over":
        start_doomed_level_1(game, "a game that ends with a record of 0")
        wait_for_game_over(game, record=True)
        expected = b"0"
    log("on the %s screen; asking the window to close (WM_DELETE_WINDOW)" % screen)
    game.request_close()
    expect_clean_exit(game, "a close request on the %s screen" % screen)
    expect_file(run.sandbox, expected, "after closing on the %s screen" % screen)
    return run


# ---- Scenarios: bad assets and faults ---------------------------------------


def write_huge_png(path):
    """A PNG whose header declares 30000 x 30000 pixels (3.6 GB once decoded,
    which crashed the decoder), with one row of data.

    The header alone is what makes a picture expensive to a loader that
    believes it, so the file costs nothing to write.
    """
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    width = height = 30000
    row = b"\x00" + b"\xff\x00\x00" * width  # filter byte 0, then red pixels
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n")
        file.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        file.write(chunk(b"IDAT", zlib.compress(row, 9)))
        file.write(chunk(b"IEND", b""))


def prepare_assets(args, sandbox, variant):
    if variant == "missing":
        return
    sandbox.install_assets(args.assets)
    pngs = [n for n in harness.ASSET_FILES if n.endswith(".png")]
    mp3s = [n for n in harness.ASSET_FILES if n.endswith(".mp3")]
    if variant == "empty":
        for name in harness.ASSET_FILES:
            open(sandbox.path(name), "wb").close()
    elif variant == "truncated_png":
        for name in pngs:
            with open(sandbox.path(name), "rb+") as file:
                size = file.seek(0, os.SEEK_END)
                file.truncate(max(size // 2, 40))
    elif variant == "png_as_mp3":
        for name in mp3s:
            shutil.copyfile(sandbox.path("apple.png"), sandbox.path(name))
    elif variant in HOSTILE_FILES:
        name, make, _ = HOSTILE_FILES[variant]
        os.remove(sandbox.path(name))
        make(sandbox.path(name))


def sparse_gigabyte(path):
    """1 GiB that takes no disk space."""
    with open(path, "wb") as file:
        file.truncate(1 << 30)


# Files that would crash the game, fill its memory or stop it if it read
# them as they are. Each takes the place of one asset; the game must refuse
# it with one line on stderr that names the file and says why, and start
# and play within the bounds below all the same.
HOSTILE_FILES = {
    # variant: (asset replaced, how the stand-in is made, what the refusal says)
    "huge_png": ("map/level1map.png", write_huge_png, "30000 x 30000"),
    "huge_sound": ("soundeffect/cartoonbite.mp3", sparse_gigabyte, "1073741824 bytes"),
    "sound_is_folder": ("soundeffect/gameover.mp3", os.mkdir, "a folder"),
    "sound_is_fifo": ("soundeffect/game-music-loop-7.mp3", os.mkfifo, "a named pipe"),
}

# Generous bounds: on an idle machine the menu shows within a second of exec
# and the game's peak memory is about 20 MB (several times that under the
# sanitizers). Without the checks these files cost a minute and a crash,
# 1 GB of memory, or a game that never starts.
HOSTILE_START_SECONDS = 20
HOSTILE_PEAK_MEMORY_MB = 400


def peak_memory_mb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise ScenarioFailure("no VmHWM in /proc/%d/status" % pid)


def check_hostile_file_refused(run, game, variant):
    name, _, reason = HOSTILE_FILES[variant]
    started = time.monotonic() - game.started_at
    peak = peak_memory_mb(game.process.pid)
    log("%s as %s: menu %.1f s after exec, peak memory %.1f MB" % (variant, name, started, peak))
    check(started < HOSTILE_START_SECONDS, "the menu took %.1f s to show" % started)
    check(peak < HOSTILE_PEAK_MEMORY_MB, "the game's peak memory is %.1f MB" % peak)
    full_path = os.path.join(os.path.realpath(run.sandbox.cwd), name)
    said = [line for line in game.log_text().splitlines() if full_path in line]
    check(len(said) == 1 and reason in said[0],
          "stderr does not say once that %s was refused (%r):\n%s" % (full_path, reason, game.log_text()))


def bad_assets(args, variant, extra_env=None):
    """Whatever the files hold, the game starts on its menu, plays, and exits 0."""
    run = Run(args)
    prepare_assets(args, run.sandbox, variant)
    program = None
    if variant == "missing":
        # A build's program finds the pictures beside it: a copy alone in a
        # folder of its own has none anywhere.
        program = os.path.join(run.sandbox.root, "bin", "coilrush")
        os.mkdir(os.path.dirname(program))
        shutil.copy2(args.game, program)
    game = run.start(extra_env=extra_env, program=program)
    wait_for_menu(game, timeout=30)
    log("menu shown")
    if variant in HOSTILE_FILES:
        check_hostile_file_refused(run, game, variant)
    if variant == "missing":
        check("cannot find the game's pictures and sounds" in game.log_text(),
              "the game does not say that it found no pictures:\n" + game.log_text())
    click_button(game, 1)
    first = wait_for_playing(game, None, timeout=30)
    wait_for_snake_to_move(game, first, "the snake moving")
    log("playing: status lines and a moving snake")
    game.keys("Escape")
    expect_clean_exit(game, "Escape during a game")
    return run




def read_only_directory(args):
    """A best score that cannot be saved still counts for the rest of the run."""
    run = Run(args)
    run.sandbox.install_assets(args.assets)
    run.sandbox.write_best_score(b"-5")
    for folder, dirs, files in os.walk(run.sandbox.cwd):
        for name in files:
            os.chmod(os.path.join(folder, name), 0o444)
    for folder, dirs, _ in os.walk(run.sandbox.cwd, topdown=False):
        for name in dirs:
            os.chmod(os.path.join(folder, name), 0o555)
    os.chmod(run.sandbox.cwd, 0o555)
    run_as = None
    if os.geteuid() == 0:
        # Root writes into a 0555 directory anyway: run the game as nobody.
        run_as = nobody_prefix()
        if run_as is None:
            raise ScenarioSkipped("running as root without setpriv or a 'nobody' user: cannot make the save fail")
        probe = subprocess.run(run_as + ["/bin/sh", "-c", 'test -x "$1" && test -r "$2/apple.png" && ! touch "$2/probe" 2>/dev/null',
                                         "probe", args.game, run.sandbox.cwd])
        if probe.returncode != 0:
            raise ScenarioSkipped("user nobody cannot run %s from %s, or can write there" % (args.game, run.sandbox.cwd))
        log("running the game as user nobody, since root may write anywhere")
    elif os.access(run.sandbox.cwd, os.W_OK):
        raise ScenarioSkipped("the 0555 directory is still writable for this user")
    listing = run.sandbox.listing()
    game = run.start(seed=SKULL_AHEAD_SEED, run_as=run_as)
    wait_for_menu(game)
    menu_score_before = mask(game.grab(MENU_SCORE_BOX), DARKBLUE)
    start_doomed_level_1(game, "first game")
    wait_for_game_over(game, record=True)
    hold(game, NEW_RECORD_BOX, lambda p: p.count(GOLD) > 100, "\"NEW HIGH SCORE!\" showing", 1.0)
    expect_file(run.sandbox, b"-5", "when the directory is read-only")
    check(run.sandbox.listing() == listing, "files appeared: %s" % run.sandbox.listing())
    log("record shown although it could not be saved; the file is untouched")
    game.keys("m")
    wait_for_menu(game)
    check(mask(game.grab(MENU_SCORE_BOX), DARKBLUE) != menu_score_before,
          "the menu still shows the old best score -5 after an unsaved record")
    log("the menu shows the new best score")
    start_doomed_level_1(game, "second game")
    wait_for_game_over(game, record=False)
    log("a second score of 0 is no record: the unsaved best score is kept in memory")
    game.keys("Escape")
    expect_clean_exit(game, "Escape on the game-over screen")
    expect_file(run.sandbox, b"-5", "after the run")
    return run


# What a killed save may leave beside the file: its lock and the temporary
# copy it was writing (dot, the file's name, dot, six letters or digits).
SAVE_LOCK_NAME = "highscore.txt.lock"
SAVE_TEMPORARY_NAME = re.compile(r"^\.highscore\.txt\.[A-Za-z0-9]{6}$")

# Spreads the kill moments over a few milliseconds, the same way every run.
KILL_MOMENT_SEED = 2026


def save_killed(args):
    """A save killed at any moment leaves one whole number in the file, never
    less, and nothing beside it but its lock and at most one temporary copy."""
    check(args.save_stress is not None, "--save-stress is needed for this scenario")
    sandbox = Sandbox(scratch_base(args))
    first, second = b"7", b"1234567890"
    path = sandbox.path("highscore.txt")
    sandbox.write_best_score(first)
    chooser = random.Random(KILL_MOMENT_SEED)
    log("killing %s 200 times, each within 4 ms of its first full save" % args.save_stress)
    outcomes = {first: 0, second: 0}
    interrupted = 0
    try:
        for run_number in range(200):
            helper = subprocess.Popen([args.save_stress, path, first.decode(), second.decode()],
                                      cwd=sandbox.cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      preexec_fn=harness.die_with_parent)
            started = helper.stdout.readline()
            check(started == b"saving in a loop\n", "the save helper did not get going (said %r): %s"
                  % (started, helper.stderr.read().decode(errors="replace") if helper.poll() is not None
                     else "it is still running"))
            # The kill moment is what is being spread here, not a wait for a state.
            time.sleep(chooser.uniform(0.0, 0.004))
            helper.send_signal(signal.SIGKILL)
            helper.wait()
            check(helper.returncode == -signal.SIGKILL,
                  "the save helper ended by itself (status %s): %s" % (
                      helper.returncode, helper.stderr.read().decode(errors="replace")))
            helper.stdout.close()
            helper.stderr.close()
            found = sandbox.read_best_score()
            check(found in outcomes, "after kill %d highscore.txt holds %r, neither %r nor %r"
                  % (run_number + 1, found, first, second))
            outcomes[found] += 1
            beside = [name for name in sandbox.listing() if name != "highscore.txt"]
            temporaries = [name for name in beside if SAVE_TEMPORARY_NAME.match(name)]
            strays = [name for name in beside if name != SAVE_LOCK_NAME and name not in temporaries]
            check(not strays, "after kill %d the save left files it never makes: %s" % (run_number + 1, strays))
            check(len(temporaries) <= 1, "after kill %d temporary copies pile up: %s" % (run_number + 1, temporaries))
            interrupted += 1 if beside else 0
        log("file held %r %d times and %r %d times; %d kills left a lock or a half-made copy beside it"
            % (first, outcomes[first], second, outcomes[second], interrupted))
        check(outcomes[first] > 0 and outcomes[second] > 0,
              "the kills never landed between a save and the next set-back, so they tested nothing")
    finally:
        sandbox.remove()
    return None


# ---- Scenarios: a record held back by a stopped copy of the game ----------

MAROON = (190, 33, 55)
UNSAVED_RECORD_BOX = (330, 388, 670, 412)  # "Not saved yet - will keep trying", size 20

# Takes the record's lock the way every copy of the game does and keeps it
# until killed; says "locked" once it holds it.
LOCK_HOLDER = """
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_CREAT, 0o644)
fcntl.flock(fd, fcntl.LOCK_EX)
print("locked", flush=True)
while True:
    time.sleep(60)
"""


def shows_unsaved_record(picture):
    return picture.count(MAROON, UNSAVED_RECORD_BOX) > 100


def record_behind_stopped_copy(args):
    """Another copy of the game, stopped while it holds the record's lock:
    the game-over screen comes and keeps drawing, with "NEW HIGH SCORE!" and
    the words that the record is not saved yet; once that copy is gone, the
    record lands in the file, the words go and "NEW HIGH SCORE!" stays."""
    run = Run(args)
    run.sandbox.install_assets(args.assets)
    run.sandbox.write_best_score(b"-5")
    holder = subprocess.Popen([sys.executable, "-c", LOCK_HOLDER, run.sandbox.path("highscore.txt.lock")],
                              stdout=subprocess.PIPE, preexec_fn=harness.die_with_parent)
    try:
        check(holder.stdout.readline() == b"locked\n", "the lock holder did not take the lock")
        holder.send_signal(signal.SIGSTOP)
        log("another copy holds the record's lock and is stopped")
        game = run.start(seed=SKULL_AHEAD_SEED)
        wait_for_menu(game)
        start_doomed_level_1(game, "a record behind a stopped copy")
        wait_for_game_over(game, record=True)
        game.wait_for_picture(UNSAVED_RECORD_BOX, shows_unsaved_record,
                              "\"Not saved yet - will keep trying\" in MAROON")
        frames = hold(game, (330, 388, 830, 452),
                      lambda p: shows_unsaved_record(p) and p.count(GOLD, NEW_RECORD_BOX) > 100,
                      "\"NEW HIGH SCORE!\" with \"Not saved yet\"", 1.5)
        expect_file(run.sandbox, b"-5", "while the lock is held")
        log("record shown as not saved yet for 1.5 s (%d looks) while the lock is held" % frames)
        holder.send_signal(signal.SIGCONT)
        holder.kill()
        holder.wait()
        log("the stopped copy is gone")
        game.wait_for_picture(UNSAVED_RECORD_BOX, lambda p: p.count(MAROON) == 0,
                              "the \"not saved yet\" words going once the lock is free")
        expect_file(run.sandbox, b"0", "once the words went")
        check(game.grab(NEW_RECORD_BOX).count(GOLD) > 100, "\"NEW HIGH SCORE!\" went with them")
        check(run.sandbox.listing() == sorted(harness.ASSET_FILES + ["highscore.txt"]),
              "the save left files behind: %s" % run.sandbox.listing())
        log("the words went, the record is in the file, \"NEW HIGH SCORE!\" stays")
        game.keys("Escape")
        expect_clean_exit(game, "Escape on the game-over screen")
        expect_file(run.sandbox, b"0", "after leaving")
    finally:
        if holder.poll() is None:
            holder.send_signal(signal.SIGCONT)
            holder.kill()
            holder.wait()
    return run


def click_flood(args):
    """Thousands of clicks a second on the board (xdotool's fastest): the game
    keeps reading them, the snake keeps moving through the flood, and a key
    pressed in the middle of it still pauses the game."""
    run = Run(args)
    run.sandbox.install_assets(args.assets)
    game = run.start(seed=OPEN_ROW_SEED)
    background = background_of(args, 1)
    wait_for_menu(game)
    first = start_level(game, 1, background)
    game.hover(500, 200)  # over the board, where a click does nothing
    before = game.display.user_time(game.window)
    flood = subprocess.Popen(["xdotool", "click", "--repeat", "1000000", "--delay", "0", "1"],
                             env=game.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, preexec_fn=harness.die_with_parent)
    try:
        game.wait_until(lambda: True if game.display.user_time(game.window) not in (None, before)
                        else None, "the game reading the flood's clicks")
        log("the flood of clicks has begun")
        head = wait_for_snake_to_move(game, first, "the snake moving during the flood")
        later = wait_for_snake_to_move(game, head, "the snake moving on during the flood")
        check(flood.poll() is None, "the flood ended before the snake was seen moving through it")
        log("the snake moved from x=%d to x=%d and x=%d while the clicks poured in"
            % (first, head, later))
        game.keys("p")
        wait_for_pause_screen(game)
        check(flood.poll() is None, "the flood ended before P was seen to pause the game")
        log("P pressed during the flood paused the game")
    finally:
        flood.kill()
        flood.wait()
    game.keys("Escape")
    expect_clean_exit(game, "Escape after the flood")
    return run


SCENARIOS = {
    "menu_locks_0": lambda a: menu_locks(a, "0"),
    "menu_locks_350": lambda a: menu_locks(a, "350"),
    "menu_locks_500": lambda a: menu_locks(a, "500"),
    "play_pause_resume": play_pause_resume,
    "record_restart_menu": record_restart_menu,
    "escape_keeps_file": escape_keeps_file,
    "first_click_counts": first_click_counts,
    "close_on_menu": lambda a: close_on(a, "menu"),
    "close_on_playing": lambda a: close_on(a, "playing"),
    "close_on_paused": lambda a: close_on(a, "paused"),
    "close_on_game_over": lambda a: close_on(a, "game_over"),
    "assets_missing": lambda a: bad_assets(a, "missing"),
    "assets_empty": lambda a: bad_assets(a, "empty"),
    "assets_truncated_png": lambda a: bad_assets(a, "truncated_png"),
    "assets_png_as_mp3": lambda a: bad_assets(a, "png_as_mp3"),
    "assets_huge_png": lambda a: bad_assets(a, "huge_png"),
    "assets_huge_sound": lambda a: bad_assets(a, "huge_sound"),
    "assets_sound_is_folder": lambda a: bad_assets(a, "sound_is_folder"),
    "assets_sound_is_fifo": lambda a: bad_assets(a, "sound_is_fifo"),
    "audio_unavailable": lambda a: bad_assets(a, "intact", {"SDL_AUDIODRIVER": "no-such-driver"}),
    "read_only_directory": read_only_directory,
    "save_killed": save_killed,
    "record_behind_stopped_copy": record_behind_stopped_copy,
    "click_flood": click_flood,
}


def main():
    def add_arguments(parser):
        parser.add_argument("--save-stress", default=None, help="the coilrush_save_stress helper")
    return harness.scenario_main(__doc__, SCENARIOS, lambda args, scenario: scenario(args),
                                 lambda passed: harness.finish_runs(Run.opened, passed),
                                 add_arguments, without_assets=("save_killed",))


if __name__ == "__main__":
    sys.exit(main())
