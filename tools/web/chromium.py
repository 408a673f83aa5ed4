"""Headless Chromium driven through the DevTools protocol, for the browser build's tests and
bench/web_bench: start the browser on a page, evaluate script in it, send touches, take
screenshots. Debian's chromium and python3-websocket (scripts/install-deps --web)."""
import atexit
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket


def chromium_command(profile, width, height, port, sound_needs_tap=False):
    cmd = [
        shutil.which("chromium") or "/usr/bin/chromium",
        "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
        "--no-first-run", "--disable-background-networking", "--disable-component-update",
        "--disable-sync", "--mute-audio",
        f"--user-data-dir={profile}", f"--window-size={width},{height}",
        f"--remote-debugging-port={port}", "about:blank",
    ]
    # A player's browser keeps Web Audio suspended until the first tap; tests that do not
    # look at that let it play at once.
    if not sound_needs_tap:
        cmd.insert(-1, "--autoplay-policy=no-user-gesture-required")
    # Chromium's sandbox refuses to start as root (CI's containers); a player's never is.
    if os.getuid() == 0:
        cmd.insert(1, "--no-sandbox")
    return cmd


class Browser:
    def __init__(self, width=1280, height=720, profile=None, sound_needs_tap=False):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="skidline-chromium-")
        self.proc = subprocess.Popen(
            chromium_command(self.profile, width, height, 0, sound_needs_tap),
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # Chromium names its port on stderr: "DevTools listening on ws://127.0.0.1:PORT/...".
        port = None
        deadline = time.time() + 60
        while time.time() < deadline:
            line = self.proc.stderr.readline()
            if not line:
                if self.proc.poll() is not None:
                    raise RuntimeError("chromium exited at start")
                continue
            if "DevTools listening on" in line:
                port = int(line.split("ws://127.0.0.1:")[1].split("/")[0])
                break
        if port is None:
            self.close()
            raise RuntimeError("chromium did not open its DevTools port")
        # Its further chatter would fill the pipe.
        self.proc.stderr.close()
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json"))
        page = next(t for t in targets if t["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=120,
                                              suppress_origin=True)
        self.next_id = 0
        self.console = []
        self.stdout = []
        self.call("Runtime.enable")
        self.call("Page.enable")
        # The page's own size: headless Chromium's window keeps some of it for itself.
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=False)

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *a):
        self.close()

    def _event(self, msg):
        if msg.get("method") == "Runtime.consoleAPICalled":
            args = msg["params"]["args"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
            self.console.append(text)
            # The game's stdout is the page's console.log; its stderr console.warn.
            if msg["params"]["type"] == "log":
                self.stdout.append(text)
        elif msg.get("method") == "Runtime.exceptionThrown":
            d = msg["params"]["exceptionDetails"]
            self.console.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))

    def call(self, method, **params):
        self.next_id += 1
        mid = self.next_id
        self.ws.send(json.dumps({"id": mid, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == mid:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self._event(msg)

    def pump(self, seconds):
        """Reads the page's events (console lines) for a while."""
        end = time.time() + seconds
        self.ws.settimeout(0.2)
        try:
            while time.time() < end:
                try:
                    self._event(json.loads(self.ws.recv()))
                except websocket.WebSocketTimeoutException:
                    pass
        finally:
            self.ws.settimeout(120)

    def open(self, url):
        self.call("Page.navigate", url=url)

    def before_each_page(self, script):
        """Runs the script in every page loaded from now on, before the page's own."""
        self.call("Page.addScriptToEvaluateOnNewDocument", source=script)

    def key(self, key, down=True):
        """A key as the keyboard sends it: key is the DOM's name ("Escape", "t", "ArrowUp")."""
        codes = {"Escape": ("Escape", 27), "ArrowUp": ("ArrowUp", 38), "ArrowDown": ("ArrowDown", 40),
                 "ArrowLeft": ("ArrowLeft", 37), "ArrowRight": ("ArrowRight", 39), "Enter": ("Enter", 13),
                 " ": ("Space", 32)}
        code, vk = codes[key] if key in codes else ("Key" + key.upper(), ord(key.upper()))
        params = {"type": "keyDown" if down else "keyUp", "key": key, "code": code,
                  "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
        if down and len(key) == 1:
            params["text"] = key
        self.call("Input.dispatchKeyEvent", **params)

    def click(self, x, y):
        """A mouse click (left button) at CSS pixels."""
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      buttons=1 if kind == "mousePressed" else 0, clickCount=1)

    def reload(self):
        self.call("Page.reload", ignoreCache=False)

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r["result"].get("value")

    def wait_for(self, expression, timeout, step=0.25):
        """Waits until the expression is truthy; returns its value, or None after the timeout."""
        end = time.time() + timeout
        while time.time() < end:
            try:
                v = self.eval(expression)
            except RuntimeError:
                v = None
            if v:
                return v
            self.pump(step)
        return None

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y, id)] in CSS pixels."""
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 8, "radiusY": 8, "force": 1}
                               for x, y, i in points])

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


class Server:
    """scripts/serve-web on a free port of 127.0.0.1, for as long as the object lives."""
    started = []  # every server, so that a failed test leaves none behind

    def __init__(self, site, port=0):
        here = os.path.dirname(os.path.abspath(__file__))
        serve = os.path.join(here, "..", "..", "scripts", "serve-web")
        env = dict(os.environ, SKIDLINE_SERVE_QUIET="1")
        self.proc = subprocess.Popen([serve, "--port", str(port), "--dir", site],
                                     stdout=subprocess.PIPE, text=True, env=env)
        if not Server.started:
            atexit.register(lambda: [s.close() for s in Server.started])
        Server.started.append(self)
        line = self.proc.stdout.readline()
        if "://" not in line:
            self.close()
            raise RuntimeError(f"serve-web did not start: {line!r}")
        self.url = line.split()[1]
        self.port = int(self.url.rstrip("/").rsplit(":", 1)[1])

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait()

    def __enter__(self):
        return self

    def __exit__(self, *a):
        self.close()
