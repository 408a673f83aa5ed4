#!/usr/bin/python3
"""The browser build (build-web/, from scripts/build-web) in headless Chromium against
scripts/serve-web, beside the native game: one case per run, named on the command line.

  web_test.py round|races|touch|saves|hidden

Needs SKIDLINE_BINARY (the native game) and SKIDLINE_WEB_SITE (the built page); exits 77
(skipped) when the page has not been built.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..", "..")
sys.path.insert(0, os.path.join(root, "tools", "web"))
from chromium import Browser, Server  # noqa: E402

SITE = os.environ.get("SKIDLINE_WEB_SITE", os.path.join(root, "build-web"))
NATIVE = os.environ.get("SKIDLINE_BINARY", os.path.join(root, "build", "skidline"))
SIZE = (1280, 720)


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def check(cond, msg):
    if not cond:
        fail(msg)
    print("ok:", msg)


def native(*args, env=None):
    with tempfile.TemporaryDirectory() as data:
        r = subprocess.run([NATIVE, "--data-dir", data, *args], capture_output=True, text=True,
                           timeout=900, env=env)
    if r.returncode != 0:
        fail(f"native {' '.join(args)} exited {r.returncode}: {r.stderr[-2000:]}")
    return r.stdout


def summary_of(text):
    lines = [line for line in text.splitlines() if line.startswith("skidline autoplay:")]
    return lines[-1] if lines else None


def play_page(b, server, query, timeout=600):
    b.open(server.url + "index.html?" + query)
    if not b.wait_for("Module.exitCode !== undefined", timeout):
        fail(f"the page ?{query} did not end within {timeout} s; console: {b.console[-20:]}")
    code = b.eval("Module.exitCode")
    if code != 0:
        fail(f"the page ?{query} ended with {code}; console: {b.console[-20:]}")


def page_report(b):
    return json.loads(b.eval("Module.FS.readFile('/tmp/report.json', {encoding: 'utf8'})"))


def case_round(server):
    """A whole autoplay round driven by the touch controls, headless in the page: the same
    summary line as the native game's, on the console and in the page."""
    want = summary_of(native("--headless", "--no-sound", "--autoplay", "--touch"))
    check(want is not None, f"the native round prints its summary ({want})")
    with Browser(*SIZE) as b:
        play_page(b, server, "headless&no-sound&autoplay&touch")
        shown = b.eval("document.getElementById('autoplay-summary').textContent")
        printed = summary_of("\n".join(b.stdout))
    check(printed == want, f"the page's console has the native summary ({printed!r} / {want!r})")
    check(shown == want, "the page shows it in #autoplay-summary")


def case_races():
    """Both races and a round: the page's reports are byte for byte the native build's."""
    r = subprocess.run([os.path.join(root, "scripts", "compare-races"), NATIVE,
                        os.path.join(root, "scripts", "web-run") + " --site " + SITE],
                       capture_output=True, text=True, timeout=1800)
    print(r.stdout, r.stderr[-3000:])
    check(r.returncode == 0, "every report of the page equals the native build's")


def canvas_colours(path):
    """Mean colour of the top third (sky) and the bottom third (road, car) of a picture."""
    out = subprocess.run(["/usr/bin/python3", "-c", PNG_MEANS, path], capture_output=True,
                         text=True, check=True).stdout
    return json.loads(out)


# Plain zlib PNG reading (RGB or RGBA, 8 bits, filters 0-4): no imaging library needed.
PNG_MEANS = r"""
import json, struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
pos, chunks = 8, []
w = h = ch = 0
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR':
        w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        ch = {2: 3, 6: 4}[ctype]
    elif kind == b'IDAT':
        chunks.append(body)
    pos += 12 + n
raw = zlib.decompress(b''.join(chunks))
stride = w * ch
rows, prev = [], bytearray(stride)
for y in range(h):
    f = raw[y * (stride + 1)]
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - ch] if i >= ch else 0
        b = prev[i]
        c = prev[i - ch] if i >= ch else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
def mean(y0, y1):
    s = [0, 0, 0]; n = 0
    for y in range(y0, y1, 4):
        r = rows[y]
        for x in range(0, w, 4):
            for k in range(3): s[k] += r[x * ch + k]
            n += 1
    return [v / n for v in s]
print(json.dumps({'top': mean(0, h // 3), 'bottom': mean(2 * h // 3, h)}))
"""


def case_touch(server):
    """A race driven by two fingers through the browser's touch events: the car moves, and
    the canvas holds the race view (its colours beside the native game's screenshot)."""
    tmp = tempfile.mkdtemp(prefix="skidline-web-touch-")
    native_png = os.path.join(tmp, "native.png")
    env = dict(os.environ, SKIDLINE_FOCUS_PAUSE="0")
    native("--scene", "superMarioMap", "--no-sound", "--size", f"{SIZE[0]}x{SIZE[1]}",
           "--frames", "200", "--screenshot-at-frame", "150", native_png, env=env)
    with Browser(*SIZE) as b:
        b.open(server.url + "index.html?scene=superMarioMap&no-sound&seconds=40&report=/tmp/report.json")
        # The start grid, at the native screenshot's moment.
        if not b.wait_for("Module.gameState && Module.gameState.time >= 2.5", 120):
            fail(f"the race did not start in the page; console: {b.console[-20:]}")
        page_png = os.path.join(tmp, "page.png")
        b.screenshot(page_png)
        b.wait_for("Module.gameState.time > 5", 30)
        s = min(SIZE)
        throttle = (SIZE[0] - 0.05 * s - 0.1 * s, SIZE[1] - 0.05 * s - 0.15 * s)
        steer_right = (0.05 * s + 0.24 * s + 0.03 * s + 0.12 * s, SIZE[1] - 0.05 * s - 0.12 * s)
        # Two fingers: the throttle held, the right steering button pressed beside it a moment.
        b.touch("touchStart", [(*throttle, 1)])
        b.pump(0.3)
        b.touch("touchStart", [(*throttle, 1), (*steer_right, 2)])
        b.pump(0.6)
        b.touch("touchMove", [(throttle[0] + 2, throttle[1], 1)])
        b.pump(5)
        b.touch("touchEnd", [])
        if not b.wait_for("Module.exitCode !== undefined", 120):
            fail("the touch race did not end")
        report = page_report(b)
    player = next(c for c in report["cars"] if c.get("tag") == "Player")
    check(report.get("touch", {}) is not None, "the page wrote its report")
    check(player["distanceMetres"] > 15, f"the car moved under the fingers ({player['distanceMetres']} m)")
    mine, theirs = canvas_colours(page_png), canvas_colours(native_png)
    for part in ("top", "bottom"):
        d = max(abs(a - c) for a, c in zip(mine[part], theirs[part]))
        check(d < 12, f"the canvas's {part} third has the race view's colours ({mine[part]} / {theirs[part]})")


def case_saves(server):
    """A second load of the page starts with the money the first one ended with."""
    with tempfile.TemporaryDirectory() as profile:
        with Browser(*SIZE, profile=profile) as b:
            play_page(b, server, "headless&no-sound&autoplay&touch")
            first = summary_of("\n".join(b.stdout))
            b.wait_for("Module.savesWritten > 0", 30)
            b.pump(1)
        money = int(first.rsplit("$", 1)[1])
        with Browser(*SIZE, profile=profile) as b:
            play_page(b, server, "headless&no-sound&autoplay&touch&report=/tmp/report.json")
            start = page_report(b)["round"]["scenes"][0]["money"]
    check(money > 0, f"the first load ended with money ({first})")
    check(start == money, f"the second load starts with it ({start} / {money})")


def case_hidden(server):
    """A hidden page pauses the game (its clock stops) and a shown one resumes it."""
    set_hidden = """(h => {
        Object.defineProperty(document, 'hidden', {value: h, configurable: true});
        Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
        return true; })(%s)"""
    with Browser(*SIZE) as b:
        b.open(server.url + "index.html?scene=superMarioMap&no-sound&seconds=120")
        if not b.wait_for("Module.gameState && Module.gameState.time > 4", 120):
            fail("the race did not start in the page")
        b.eval(set_hidden % "true")
        b.pump(0.5)
        t0 = b.eval("Module.gameState")
        b.pump(2)
        t1 = b.eval("Module.gameState")
        check(t1["paused"], "the hidden page is paused")
        check(t1["frame"] > t0["frame"] and t1["time"] == t0["time"],
              f"its frames go on with the clock stopped ({t0} -> {t1})")
        b.eval(set_hidden % "false")
        b.pump(1.5)
        t2 = b.eval("Module.gameState")
        check(not t2["paused"] and t2["time"] > t1["time"], f"shown again, it plays on ({t2})")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if not os.path.isfile(os.path.join(SITE, "skidline.wasm")):
        print(f"skipped: no browser build in {SITE} (scripts/build-web)")
        sys.exit(77)
    case = sys.argv[1]
    if case == "races":
        case_races()
        return
    with Server(SITE) as server:
        {"round": case_round, "touch": case_touch, "saves": case_saves, "hidden": case_hidden}[case](server)


if __name__ == "__main__":
    main()
