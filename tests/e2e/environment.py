#!/usr/bin/python3
"""Coilrush on a hostile machine: the real binary started with standard error
closed, with no display at all, with its sound server reachable only through
a client configuration file, and with a picture missing.

    environment.py --game build/coilrush --assets assets --scenario no_display
    environment.py --list

Exit status 0 when the scenario passed, 1 when it failed, 77 when it could
not run here (CTest reports that as skipped).
"""

import os
import re
import socket
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import e2e  # noqa: E402
import harness  # noqa: E402
from harness import (  # noqa: E402
    BUTTON_FACES_BOX, GOLD, HOVER_COLOURS, HUD_BOX, NEW_RECORD_BOX, PURPLE, Game, Sandbox,
    ScenarioFailure, ScenarioSkipped, XServer, button_centre, button_face_point, check,
    expect_clean_exit, log, nobody_prefix)
from x11 import pixel_value  # noqa: E402
from e2e import OPEN_ROW_SEED  # noqa: E402

MAGENTA = (255, 0, 255)  # the placeholder's light squares; no picture of the game has it




# ---- Driving the game ------------------------------------------------------




def click_level_one(game):
    """Clicks level 1 once the button has lit up under the mouse (SDL drops a
    click that comes with the window's focus)."""
    game.hover(*button_centre(1))
    lit = pixel_value(HOVER_COLOURS[1])
    game.wait_for_picture(BUTTON_FACES_BOX, lambda p: p.at(*button_face_point(1)) == lit,
                          "level 1 lighting up under the mouse")
    game.xdotool("click", "1")


def start_level_one(game):
    """Clicks level 1, then waits for the game."""
    click_level_one(game)
    game.wait_for_picture(HUD_BOX, lambda p: p.count(PURPLE) > 50, "the status lines of a game")






def make_read_only(folder):
    for parent, dirs, files in os.walk(folder, topdown=False):
        for name in files:
            os.chmod(os.path.join(parent, name), 0o444)
        for name in dirs:
            os.chmod(os.path.join(parent, name), 0o555)
    os.chmod(folder, 0o555)


class Run:
    """One X server, one scratch folder and the games started in them."""

    def __init__(self):
        self.server = XServer()
        self.sandbox = Sandbox()
        self.games = []
        self.helpers = []  # other processes to stop at the end
        self.closers = []  # and other things to close

    def start(self, args, name="game", extra_env=None, run_as=None):
        # A known board, where nothing lies in the snake's path: a random
        # one may put the skull where it ends the game or leaves the window.
        env = {"COILRUSH_SEED": str(OPEN_ROW_SEED)}
        env.update(extra_env or {})
        game = Game(self.server, args.game, self.sandbox.cwd, self.sandbox.log_path(name), env,
                    run_as)
        self.games.append(game)
        log("window up %.0f ms after exec" % ((time.monotonic() - game.started_at) * 1000))
        return game

    def save_screenshots(self):
        for game in self.games:
            if game.exit_status() is None and game.window is not None:
                picture = self.server.display.grab(game.window, harness.WHOLE_WINDOW)
                if picture is not None:
                    path = game.log_path[:-len(".log")] + "-last-screen.ppm"
                    picture.save_ppm(path)
                    print("last screen of the game: %s" % path)

    def finish(self, passed):
        if not passed:
            self.save_screenshots()
        for game in self.games:
            game.stop()
        for process in self.helpers:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for close in self.closers:
            close()
        if not passed:
            for game in self.games:
                print("---- game output (%s) ----\n%s" % (game.log_path, game.log_text().strip()))
        self.server.stop()
        if passed:
            self.sandbox.remove()
        else:
            print("kept the scratch folder %s" % self.sandbox.root)




# ---- Scenarios -------------------------------------------------------------


def stderr_closed_failed_save(args, run):
    """Started with standard error closed, the game's first complaint (a best
    score it cannot save) must not reach the display connection."""
    run.sandbox.install_assets(args.assets)
    run.sandbox.write_best_score(b"-5")  # any finished game is a record
    make_read_only(run.sandbox.cwd)
    run_as = []
    if os.geteuid() == 0:
        run_as = nobody_prefix()
        if run_as is None:
            raise ScenarioSkipped("running as root without setpriv or a 'nobody' user: cannot make the save fail")
    probe = subprocess.run(run_as + ["/bin/sh", "-c", 'test -x "$1" && ! touch "$2/probe" 2>/dev/null',
                                     "probe", args.game, run.sandbox.cwd])
    if probe.returncode != 0:
        raise ScenarioSkipped("this user cannot run %s, or can write into the read-only folder" % args.game)
    closed_stderr = ["/bin/sh", "-c", 'exec "$@" 2>&-', "coilrush"]
    game = run.start(args, run_as=run_as + closed_stderr,
                     extra_env={"COILRUSH_SEED": str(e2e.SKULL_AHEAD_SEED)})
    harness.wait_for_menu(game, timeout=30)
    click_level_one(game)  # the snake runs into the skull ahead of it
    # The record is saved, and fails, in the first game-over frame; frames
    # with "NEW HIGH SCORE!" after it show the game went on drawing.
    game.wait_for_picture(NEW_RECORD_BOX, lambda p: p.count(GOLD) > 100, "\"NEW HIGH SCORE!\"")
    check(run.sandbox.read_best_score() == b"-5", "the read-only best score file changed")
    log("game over with a record that could not be saved")
    game.keys("Escape")
    expect_clean_exit(game, "Escape after a failed save with standard error closed")


def run_to_exit(args, run, env, after_what):
    """Runs the game with no input until it exits by itself; its result and
    its stderr as text."""
    try:
        result = subprocess.run([args.game], cwd=run.sandbox.cwd, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                                preexec_fn=harness.die_with_parent)
    except subprocess.TimeoutExpired:
        raise ScenarioFailure("the game was still running a minute after " + after_what)
    return result, result.stderr.decode(errors="replace")


def no_display(args, run):
    """Without DISPLAY and WAYLAND_DISPLAY the game says so and fails at once
    instead of running on an invisible driver."""
    run.sandbox.install_assets(args.assets)
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("SDL_") and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
    started = time.monotonic()
    result, errors = run_to_exit(args, run, env, "starting with no display")
    elapsed = time.monotonic() - started
    log("exit status %d after %.0f ms; stderr:\n%s" % (result.returncode, elapsed * 1000, errors.rstrip()))
    check(result.returncode == 1, "the game exited with status %d, not 1, without a display" % result.returncode)
    said = [line for line in errors.splitlines() if "no display found" in line]
    check(len(said) == 1, "stderr does not say once that no display was found")
    check("DISPLAY" in said[0] and "WAYLAND_DISPLAY" in said[0],
          "the message names neither DISPLAY nor WAYLAND_DISPLAY: " + said[0])
    check("tries" not in errors, "the game waited for a display that nothing names")
    check("Sanitizer" not in errors, "sanitizer finding:\n" + errors)


def record_sink(run, server):
    """Records what the server's null sink plays, for as long as the run
    lasts; returns the recording's path."""
    recording = os.path.join(run.sandbox.logs, "out.raw")
    parec = subprocess.Popen(["parec", "--device=out.monitor", "--format=s16le", "--rate=44100",
                              "--channels=2", recording], env=server.client_env(),
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, preexec_fn=harness.die_with_parent)
    run.helpers.append(parec)
    return recording


class PulseServer:
    """A PulseAudio server with a null sink called out, listening only on a
    socket in the scratch folder: no client finds it by the usual places."""

    def __init__(self, run):
        for tool in ("pulseaudio", "parec", "pactl"):
            harness.require_tool(tool)
        folder = os.path.join(run.sandbox.root, "pulse-server")
        runtime = os.path.join(folder, "runtime")
        home = os.path.join(folder, "home")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(home)
        self.socket = os.path.join(folder, "socket")
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                    "XDG_RUNTIME_DIR": runtime, "DBUS_SESSION_BUS_ADDRESS": "disabled:"}
        self.log_path = os.path.join(run.sandbox.logs, "pulseaudio.log")
        with open(self.log_path, "wb") as output:
            process = subprocess.Popen(
                ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                 "--load=module-null-sink sink_name=out",
                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + self.socket],
                env=self.env, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                preexec_fn=harness.die_with_parent)
        run.helpers.append(process)
        deadline = time.monotonic() + 30
        while not self.answers():
            check(process.poll() is None, "pulseaudio ended at start: see " + self.log_path)
            check(time.monotonic() < deadline, "pulseaudio did not answer within 30 s")
            time.sleep(0.05)
        log("pulseaudio answers on %s" % self.socket)

    def client_env(self):
        return dict(self.env, PULSE_SERVER="unix:" + self.socket)

    def answers(self):
        return os.path.exists(self.socket) and subprocess.run(
            ["pactl", "info"], env=self.client_env(), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL).returncode == 0


def recorded_sound(path):
    """Whether the recording holds any sample that is not silence."""
    try:
        with open(path, "rb") as file:
            data = file.read()
    except FileNotFoundError:
        return False
    return data.count(0) < len(data)


def sound_via_client_conf(args, run):
    """A sound server named only by default-server in the user's
    ~/.config/pulse/client.conf (no XDG_RUNTIME_DIR, no PULSE_SERVER, no
    sound card) still gets the game's music."""
    server = PulseServer(run)
    home = os.path.join(run.sandbox.root, "player-home")
    os.makedirs(os.path.join(home, ".config", "pulse"))
    with open(os.path.join(home, ".config", "pulse", "client.conf"), "w") as conf:
        conf.write("default-server = unix:%s\n" % server.socket)
    recording = record_sink(run, server)
    run.sandbox.install_assets(args.assets)
    without_other_ways = ["env", "-u", "XDG_RUNTIME_DIR", "-u", "PULSE_SERVER", "-u",
                          "PULSE_RUNTIME_PATH", "-u", "PULSE_CLIENTCONFIG", "-u", "XDG_CONFIG_HOME"]
    game = run.start(args, extra_env={"HOME": home}, run_as=without_other_ways)
    harness.wait_for_menu(game, timeout=30)
    # The music starts before the first frame; the recorder's first bytes can
    # take a while to come.
    game.wait_until(lambda: recorded_sound(recording), "the game's music in the null sink's recording",
                    timeout=30, interval=0.1)
    log("music recorded from the null sink (%d bytes so far)" % os.path.getsize(recording))
    check("sound is off" not in game.log_text(), "the game says its sound is off:\n" + game.log_text())
    game.keys("Escape")
    expect_clean_exit(game, "Escape with sound on")


class SilentSoundServer:
    """A TCP port on the loopback that takes the game's connection and never
    answers: a sound server that hangs."""

    def __init__(self, run):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.name = "tcp:127.0.0.1:%d" % self.listener.getsockname()[1]
        self.clients = []
        run.closers.append(self.close)

    def wait_for_client(self, timeout=30):
        self.listener.settimeout(timeout)
        try:
            client, _ = self.listener.accept()
        except socket.timeout:
            raise ScenarioFailure("the game never called the sound server %s" % self.name)
        self.clients.append(client)  # held open, and never written to

    def close(self):
        for end in self.clients + [self.listener]:
            end.close()


# The sound library gives up on a server that never answers after about
# 30 s; the game must have answered everything long before.
SILENT_SERVER_PATIENCE_SECONDS = 30


def sound_server_never_answers(args, run):
    """With a sound server that takes the connection and never answers, the
    window shows its menu, starts a game and quits on Escape while the sound
    device is still waiting for that server."""
    server = SilentSoundServer(run)
    run.sandbox.install_assets(args.assets)
    game = run.start(args, extra_env={"PULSE_SERVER": server.name})
    server.wait_for_client()
    log("the game called the sound server %s, which will never answer" % server.name)
    harness.wait_for_menu(game, timeout=20)
    log("menu shown %.1f s after exec" % (time.monotonic() - game.started_at))
    start_level_one(game)
    log("a game started")
    game.keys("Escape")
    expect_clean_exit(game, "Escape while the sound server never answered")
    ended = time.monotonic() - game.started_at
    log("exited %.1f s after exec" % ended)
    if ended < SILENT_SERVER_PATIENCE_SECONDS:
        check("sound is off" not in game.log_text(),
              "the game gave up on the sound server before it quit, so this run shows nothing:\n"
              + game.log_text())


def session_bus_never_answers(args, run):
    """A D-Bus session bus that takes connections and never answers is left
    out after a moment: the window shows its menu and quits on Escape, and
    stderr says why the bus was left out."""
    path = os.path.join(run.sandbox.root, "bus")
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(8)
    held = []

    def take_all():
        while True:
            try:
                held.append(listener.accept()[0])
            except OSError:
                return
    threading.Thread(target=take_all, daemon=True).start()

    def close():
        listener.close()
        for client in held:
            client.close()
    run.closers.append(close)
    run.sandbox.install_assets(args.assets)
    game = run.start(args, extra_env={"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + path,
                                      "SDL_AUDIODRIVER": "dummy"})
    harness.wait_for_menu(game, timeout=20)
    log("menu shown %.1f s after exec" % (time.monotonic() - game.started_at))
    check(held, "the game never called the session bus, so this run shows nothing")
    check("did not answer" in game.log_text(), "stderr does not say the bus was left out:\n"
          + game.log_text())
    game.keys("Escape")
    expect_clean_exit(game, "Escape with a session bus that never answers")


def board_picture(game):
    """Level 1's board right after the click that started it: every pixel
    but the snake's row, whose snake is moving. Also the seconds from just
    before the click to the grab, more than the game can have played."""
    game.hover(*button_centre(1))
    lit = pixel_value(HOVER_COLOURS[1])
    game.wait_for_picture(BUTTON_FACES_BOX, lambda p: p.at(*button_face_point(1)) == lit,
                          "level 1 lighting up under the mouse")
    started = time.monotonic()
    game.xdotool("click", "1")
    game.wait_for_picture(HUD_BOX, lambda p: p.count(PURPLE) > 50, "the status lines of a game")
    above = game.grab((0, 0, harness.WINDOW_SIZE, 480))
    below = game.grab((0, 540, harness.WINDOW_SIZE, harness.WINDOW_SIZE))
    return above.values + below.values, time.monotonic() - started


# A skull jumps after 4 s of play; a board grabbed later may show it elsewhere.
SKULL_STILL_SECONDS = 3.5
PLACEHOLDER_SIDE = 16  # the missing picture's checkerboard


def near_magenta(values, width):
    """Indexes of the pixels of a picture width pixels wide that lie within
    one placeholder's side of a magenta pixel: where a placeholder may be."""
    wanted = pixel_value(MAGENTA)
    rows = len(values) // width
    near = set()
    for index, value in enumerate(values):
        if value != wanted:
            continue
        y, x = divmod(index, width)
        for ny in range(max(0, y - PLACEHOLDER_SIDE), min(rows, y + PLACEHOLDER_SIDE + 1)):
            start = ny * width
            near.update(range(start + max(0, x - PLACEHOLDER_SIDE),
                              start + min(width, x + PLACEHOLDER_SIDE + 1)))
    return near


def same_board_with_sound(args, run):
    """A seed deals the same board with a sound server as without one, where
    the sound library, finding no runtime folder and no XDG_RUNTIME_DIR,
    makes one with names drawn from the C library's rand() as it starts.
    The skull is drawn as the placeholder, so that where a board was grabbed
    too late to be sure its skull had not jumped yet, the skull's places can
    be told and left out."""
    server = PulseServer(run)
    recording = record_sink(run, server)
    run.sandbox.install_assets(args.assets)
    os.remove(run.sandbox.path("Skull.png"))
    heard = run.start(args, "with-sound", extra_env={"PULSE_SERVER": "unix:" + server.socket})
    harness.wait_for_menu(heard, timeout=30)
    heard.wait_until(lambda: recorded_sound(recording), "the game's music in the null sink's recording",
                     timeout=30, interval=0.1)
    with_sound, took = board_picture(heard)
    heard.keys("Escape")
    expect_clean_exit(heard, "Escape with sound on")

    home = os.path.join(run.sandbox.root, "fresh-home")
    os.makedirs(home)
    nothing_found = ["env", "-u", "XDG_RUNTIME_DIR", "-u", "PULSE_SERVER", "-u", "PULSE_RUNTIME_PATH",
                     "-u", "PULSE_CLIENTCONFIG", "-u", "XDG_CONFIG_HOME"]
    unheard = run.start(args, "no-server", extra_env={"HOME": home}, run_as=nothing_found)
    harness.wait_for_menu(unheard, timeout=30)
    unheard.wait_until(lambda: True if "sound is off" in unheard.log_text() else None,
                       "the game saying its sound is off", timeout=60, interval=0.1)
    without_sound, took_unheard = board_picture(unheard)
    unheard.keys("Escape")
    expect_clean_exit(unheard, "Escape with no sound server")
    runtime = os.path.join(home, ".config", "pulse")
    check(os.path.isdir(runtime) and any(n.endswith("-runtime") for n in os.listdir(runtime)),
          "the sound library made no runtime folder in the fresh home, so this run shows nothing")

    for values, which in ((with_sound, "with"), (without_sound, "without")):
        check(values.count(pixel_value(MAGENTA)) >= 50,
              "no skull on the board %s a sound server" % which)
    left_out = set()
    if max(took, took_unheard) >= SKULL_STILL_SECONDS:
        log("a board was grabbed %.1f s after its click, when its skull may have jumped: "
            "the skull's places are left out" % max(took, took_unheard))
        left_out = (near_magenta(with_sound, harness.WINDOW_SIZE) |
                    near_magenta(without_sound, harness.WINDOW_SIZE))
    differing = sum(a != b for i, (a, b) in enumerate(zip(with_sound, without_sound))
                    if i not in left_out)
    check(differing == 0, "seed %s dealt another board without a sound server: %d pixels differ"
          % (OPEN_ROW_SEED, differing))
    log("seed %s dealt the same board with and without a sound server%s"
        % (OPEN_ROW_SEED, " but for the skull" if left_out else ""))


def missing_skull(args, run):
    """A missing skull picture is drawn as the magenta and black placeholder,
    and the log names the full path that was tried."""
    run.sandbox.install_assets(args.assets)
    os.remove(run.sandbox.path("Skull.png"))
    game = run.start(args)
    harness.wait_for_menu(game, timeout=30)
    start_level_one(game)
    game.wait_for_picture(harness.WHOLE_WINDOW, lambda p: p.count(MAGENTA) >= 700,
                          "the skull's magenta and black placeholder on the board")
    log("the placeholder shows where the skull lies")
    wanted = "LoadTexture %s/Skull.png" % os.path.realpath(run.sandbox.cwd)
    check(wanted in game.log_text(), "the log does not name %r:\n%s" % (wanted, game.log_text()))
    game.keys("Escape")
    expect_clean_exit(game, "Escape with a placeholder skull")


class RefusingDisplay:
    """A display number of our own whose socket turns away the first
    `refusals` connections (all of them for None) and passes every later one
    on to the real X server: a display that fails to open for a moment."""

    def __init__(self, server_name, refusals):
        self.refusals = refusals
        self.refused = 0
        self.real_path = "/tmp/.X11-unix/X" + server_name.lstrip(":")
        self.lock_path, number = self._claim_number()
        self.name = ":%d" % number
        self.path = "/tmp/.X11-unix/X%d" % number
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(16)
        self.closing = False
        threading.Thread(target=self._accept, daemon=True).start()

    @staticmethod
    def _claim_number():
        """A display number nobody uses, held by an X lock file as an X
        server would hold it, so no Xvfb started meanwhile takes it."""
        for number in range(600, 1000):
            lock = "/tmp/.X%d-lock" % number
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            try:
                descriptor = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            os.write(descriptor, b"%10d\n" % os.getpid())
            os.close(descriptor)
            return lock, number
        raise ScenarioFailure("no free display number between 600 and 999")

    def _accept(self):
        while not self.closing:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            if self.refusals is None or self.refused < self.refusals:
                self.refused += 1
                client.close()
                continue
            upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            upstream.connect(self.real_path)
            for source, target in ((client, upstream), (upstream, client)):
                threading.Thread(target=self._pump, args=(source, target), daemon=True).start()

    @staticmethod
    def _pump(source, target):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                target.sendall(data)
        except OSError:
            pass
        for end in (source, target):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def close(self):
        self.closing = True
        self.listener.close()
        for path in (self.path, self.lock_path):
            try:
                os.remove(path)
            except FileNotFoundError:
                pass


def display_opens_late(args, run):
    """A display that turns the first connection away is tried again, and
    the game starts on it."""
    display = RefusingDisplay(run.server.name, refusals=1)
    run.closers.append(display.close)
    run.sandbox.install_assets(args.assets)
    # Without SDL_VIDEODRIVER: the layer picks the X driver itself.
    game = run.start(args, extra_env={"DISPLAY": display.name}, run_as=["env", "-u", "SDL_VIDEODRIVER"])
    harness.wait_for_menu(game, timeout=30)
    check(display.refused == 1, "the display turned away %d connections, not 1" % display.refused)
    check("opened on try 2" in game.log_text(),
          "the log does not tell of the second try:\n" + game.log_text())
    log("started on the second try: " + game.log_text().strip().splitlines()[0])
    game.keys("Escape")
    expect_clean_exit(game, "Escape on a display that opened late")


def display_never_opens(args, run):
    """A display that turns every connection away ends the game with status 1
    and the reason, after a few tries."""
    display = RefusingDisplay(run.server.name, refusals=None)
    run.closers.append(display.close)
    run.sandbox.install_assets(args.assets)
    env = harness.game_environment(display.name)
    del env["SDL_VIDEODRIVER"]
    result, errors = run_to_exit(args, run, env, "its display refused it")
    log("exit status %d; stderr:\n%s" % (result.returncode, errors.rstrip()))
    check(result.returncode == 1, "the game exited with status %d, not 1" % result.returncode)
    said = re.search(r"cannot open the display \(([^)]*)\) after (\d+) tries", errors)
    check(said is not None, "stderr does not give the reason:\n" + errors)
    check(display.name in said.group(1), "the message does not name the display " + display.name)
    tries = int(said.group(2))
    check(tries > 1, "the display was not tried again")
    check(display.refused == tries, "the display was tried %d times, the game says %d"
          % (display.refused, tries))


SCENARIOS = {
    "stderr_closed_failed_save": stderr_closed_failed_save,
    "no_display": no_display,
    "sound_via_client_conf": sound_via_client_conf,
    "missing_skull": missing_skull,
    "sound_server_never_answers": sound_server_never_answers,
    "same_board_with_sound": same_board_with_sound,
    "session_bus_never_answers": session_bus_never_answers,
    "display_opens_late": display_opens_late,
    "display_never_opens": display_never_opens,
}


def main():
    runs = []  # made once the command line is known to be good

    def play(args, scenario):
        runs.append(Run())
        scenario(args, runs[0])

    def close(passed):
        for run in runs:
            run.finish(passed)
    return harness.scenario_main(__doc__, SCENARIOS, play, close)


if __name__ == "__main__":
    sys.exit(main())
