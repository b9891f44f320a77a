"""A small client of Firefox's Marionette protocol, enough to drive a page in
the web tests (Debian ships no geckodriver).

Firefox started with --marionette listens on TCP; with the preference
marionette.port at 0 it picks a free port and writes it to the profile's
MarionetteActivePort file. Each message is its JSON text's length in
decimal, a colon, and the text: the server greets with an object, a command
is [0, id, name, parameters], its answer [1, id, error, result].
"""

import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

PREFERENCES = {
    "marionette.port": 0,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reporting.enabled": False,
    "app.update.disabledForTesting": True,
    "browser.aboutwelcome.enabled": False,
}


class MarionetteError(Exception):
    pass


class Marionette:
    # A busy machine may take minutes to start Firefox and open its window,
    # which a new session waits for.
    def __init__(self, firefox, work, width=1000, height=1000, timeout=240):
        self.profile = tempfile.mkdtemp(prefix="coilrush-firefox-profile-", dir=work)
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            for name, value in PREFERENCES.items():
                prefs.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.log = open(os.path.join(self.profile, "firefox.log"), "wb")
        self.process = subprocess.Popen(
            [firefox, "--headless", "--marionette", "--no-remote", "--profile", self.profile,
             "--width=%d" % width, "--height=%d" % height, "about:blank"],
            stdout=self.log, stderr=subprocess.STDOUT,
            env=dict(os.environ, MOZ_HEADLESS="1"))
        self.next_id = 0
        self.socket = None
        self.buffer = b""
        try:
            self.connect(timeout)
            self.command("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {
                "timeouts": {"script": timeout * 1000, "pageLoad": timeout * 1000}}}})
        except Exception:
            self.quit()
            raise

    def connect(self, timeout):
        """Waits for Firefox to write its port, then for the greeting."""
        deadline = time.monotonic() + timeout
        port_file = os.path.join(self.profile, "MarionetteActivePort")
        while True:
            if self.process.poll() is not None:
                raise MarionetteError("Firefox exited with %s; see %s"
                                      % (self.process.returncode, self.log.name))
            try:
                with open(port_file) as file:
                    port = int(file.read().strip())
                self.socket = socket.create_connection(("127.0.0.1", port), timeout=timeout)
                break
            except (OSError, ValueError):
                if time.monotonic() > deadline:
                    raise MarionetteError("no Marionette port from Firefox in %d s" % timeout)
                time.sleep(0.05)
        greeting = self.receive()
        if greeting.get("marionetteProtocol") != 3:
            raise MarionetteError("unexpected greeting: %s" % greeting)

    def receive(self):
        while b":" not in self.buffer:
            self.read_more()
        length, _, rest = self.buffer.partition(b":")
        length = int(length)
        self.buffer = rest
        while len(self.buffer) < length:
            self.read_more()
        text, self.buffer = self.buffer[:length], self.buffer[length:]
        return json.loads(text)

    def read_more(self):
        chunk = self.socket.recv(1 << 16)
        if not chunk:
            raise MarionetteError("Firefox closed the connection")
        self.buffer += chunk

    def command(self, name, parameters=None):
        self.next_id += 1
        text = json.dumps([0, self.next_id, name, parameters or {}]).encode()
        self.socket.sendall(str(len(text)).encode() + b":" + text)
        while True:
            answer = self.receive()
            if answer[0] == 1 and answer[1] == self.next_id:
                break
        if answer[2] is not None:
            raise MarionetteError("%s: %s" % (name, answer[2]))
        return answer[3]

    def navigate(self, url):
        self.command("WebDriver:Navigate", {"url": url})

    def execute(self, script, *arguments):
        return self.command("WebDriver:ExecuteScript",
                            {"script": script, "args": list(arguments)}).get("value")

    def screenshot_png(self):
        import base64
        return base64.b64decode(self.command("WebDriver:TakeScreenshot", {"full": False})["value"])

    def quit(self):
        if self.socket is not None:
            try:
                self.command("Marionette:Quit", {"flags": ["eForceQuit"]})
            except (MarionetteError, OSError):
                pass
            self.socket.close()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
