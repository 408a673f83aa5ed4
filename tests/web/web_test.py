#!/usr/bin/python3
"""The browser build (build-web/, from scripts/build-web) in headless Chromium against
scripts/serve-web, beside the native game: one case per run, named on the command line.

  web_test.py round|races|touch|saves|hidden|offline|sound|freeroam|garage

Needs SKIDLINE_BINARY (the native game) and SKIDLINE_WEB_SITE (the built page); exits 77
(skipped) when the page has not been built.
"""
import json
import os
import shutil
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
def box_mean(x0, y0, x1, y1):
    s = [0, 0, 0]; n = 0
    for y in range(y0, y1, 2):
        r = rows[y]
        for x in range(x0, x1, 2):
            for k in range(3): s[k] += r[x * ch + k]
            n += 1
    return [v / n for v in s]
out = {'top': mean(0, h // 3), 'bottom': mean(2 * h // 3, h)}
if len(sys.argv) > 2:
    out['box'] = box_mean(*json.loads(sys.argv[2]))
print(json.dumps(out))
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


SET_HIDDEN = """(h => {
    Object.defineProperty(document, 'hidden', {value: h, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
    return true; })(%s)"""


def case_hidden(server):
    """A hidden page pauses the game (its clock stops) and a shown one resumes it."""
    with Browser(*SIZE) as b:
        b.open(server.url + "index.html?scene=superMarioMap&no-sound&seconds=120")
        if not b.wait_for("Module.gameState && Module.gameState.time > 4", 120):
            fail("the race did not start in the page")
        b.eval(SET_HIDDEN % "true")
        b.pump(0.5)
        t0 = b.eval("Module.gameState")
        b.pump(2)
        t1 = b.eval("Module.gameState")
        check(t1["paused"], "the hidden page is paused")
        check(t1["frame"] > t0["frame"] and t1["time"] == t0["time"],
              f"its frames go on with the clock stopped ({t0} -> {t1})")
        b.eval(SET_HIDDEN % "false")
        b.pump(1.5)
        t2 = b.eval("Module.gameState")
        check(not t2["paused"] and t2["time"] > t1["time"], f"shown again, it plays on ({t2})")


def case_sound(server):
    """Sound through Web Audio, measured where it leaves the page (tests/web/audio_tap.js): held
    until the first tap, the garage's music and a race driven by the keyboard sound at the
    native game's level without clipping, and a pause or a hidden page silences the race until
    the game goes on. SKIDLINE_WEB_SOUND_OUT=FILE keeps 8 s of the race as a WAV file."""
    import base64
    import wav
    with tempfile.TemporaryDirectory() as tmp:
        figures = {}
        for name, args in (("garage", ["--seconds", "10"]),
                           ("race", ["--scene", "superMarioMap", "--autoplay", "--seconds", "30"])):
            path = os.path.join(tmp, name + ".wav")
            native("--headless", *args, "--audio-out", path)
            figures[name] = wav.levels(wav.read(path)[2])
    tap = open(os.path.join(here, "audio_tap.js")).read()
    with Browser(640, 360, sound_needs_tap=True) as b:
        level = lambda s: b.eval(f"__audioTap.level({s})")  # noqa: E731

        def first_tap(query):
            b.open(server.url + "index.html?" + query)
            if not b.wait_for("Module.gameState && Module.gameState.time > 1", 120):
                fail(f"the page ?{query} did not start; console: {b.console[-20:]}")
            before = level(1)
            check(before and before["state"] == "suspended" and before["blocks"] == 0,
                  f"before any tap the page's sound is held ({before})")
            b.touch("touchStart", [(320, 100, 1)])
            b.touch("touchEnd", [])
            b.pump(3)
            return level(2)

        def like_native(what, got, name):
            peak, rms = figures[name]
            print(f"{what}: peak {wav.db(got['peak']):.1f} dBFS, RMS {wav.db(got['rms']):.1f}; "
                  f"native: peak {wav.db(peak):.1f}, RMS {wav.db(rms):.1f}")
            check(got["rms"] > 0.003 and got["peak"] < 0.99, f"{what} sounds, without clipping")
            check(abs(wav.db(got["rms"]) - wav.db(rms)) < 12, f"{what} is about as loud as the native game's")

        b.before_each_page(tap)
        garage = first_tap("")
        check(garage["state"] == "running", "the first tap starts it")
        like_native("the garage's music", garage, "garage")
        first_tap("scene=superMarioMap&seconds=120")
        b.key("ArrowUp", True)
        b.eval("__audioTap.recording = true")
        b.pump(8)
        b.eval("__audioTap.recording = false")
        driving = level(6)
        like_native("a race", driving, "race")
        if os.environ.get("SKIDLINE_WEB_SOUND_OUT"):
            wav.write(os.environ["SKIDLINE_WEB_SOUND_OUT"], b.eval("__audioTap.rate"),
                      base64.b64decode(b.eval("__audioTap.take()")))

        def silenced(what, on, off):
            on()
            b.pump(1.5)
            quiet = level(0.8)
            check(quiet["blocks"] > 0 and quiet["rms"] < 0.001, f"{what} silences it ({quiet})")
            off()
            b.pump(1.5)
            back = level(0.8)
            check(back["rms"] > 0.01, f"and the sound comes back after ({wav.db(back['rms']):.1f} dBFS)")

        def escape():
            b.key("Escape", True)
            b.key("Escape", False)

        silenced("the pause (Escape)", escape, escape)
        silenced("a hidden page", lambda: b.eval(SET_HIDDEN % "true"), lambda: b.eval(SET_HIDDEN % "false"))
        b.key("ArrowUp", False)


def find(look, text):
    """The centre of the item on the screen saying text (CSS pixels), or None."""
    for i in look["items"]:
        if i["text"] == text:
            x0, y0, x1, y1 = i["box"]
            return (x0 + x1) / 2, (y0 + y1) / 2
    return None


def texts(look):
    return [i["text"] for i in look["items"] if i["kind"] == "text"]


def tap(b, text, how="touch"):
    """Presses what says text on the screen, with a finger or the mouse, as a player would."""
    at = None
    for _ in range(40):
        at = find(b.eval("Module.look()"), text)
        if at:
            break
        b.pump(0.25)
    if not at:
        fail(f"nothing on the screen says {text!r}: {texts(b.eval('Module.look()'))}")
    if how == "mouse":
        b.click(*at)
    else:
        b.touch("touchStart", [(*at, 1)])
        b.pump(0.1)
        b.touch("touchEnd", [])
    b.pump(0.6)


def region_colour(png, box):
    """Mean colour of a box (x0, y0, x1, y1 in pixels) of a PNG file."""
    out = subprocess.run(["/usr/bin/python3", "-c", PNG_MEANS, png, json.dumps(box)], capture_output=True,
                         text=True, check=True).stdout
    return json.loads(out)["box"]


def case_freeroam(server):
    """The open map from outside: the car painted from its panel (by mouse) changes colour on
    the canvas; driven by the keyboard up the stunt lane over its kicker and held by the TIP
    button (a finger), it rides on two wheels; RESET puts it back on its wheels; Escape pauses
    the map under its menu and RESUME (a finger) lets it go on."""
    tmp = tempfile.mkdtemp(prefix="skidline-web-freeroam-")
    with Browser(*SIZE) as b:
        b.open(server.url + "index.html?scene=canyonPark&no-sound")
        if not b.wait_for("Module.firstFrameMs && Module.look().car", 120):
            fail(f"the open map did not start; console: {b.console[-20:]}")
        b.pump(2.5)  # the car settles and the stunt controls find it
        look = b.eval("Module.look()")
        # The car in the chase view: the middle of the screen, below the horizon.
        car_box = [int(SIZE[0] * 0.42), int(SIZE[1] * 0.55), int(SIZE[0] * 0.58), int(SIZE[1] * 0.8)]
        b.screenshot(os.path.join(tmp, "before.png"))
        before = region_colour(os.path.join(tmp, "before.png"), car_box)
        tap(b, "CARS & PAINT", "mouse")
        paints = [i for i in b.eval("Module.look()")["items"]
                  if i["kind"] == "control" and "/paints" in i["owner"]]
        check(len(paints) >= 4, f"the panel shows the paints ({len(paints)})")
        x0, y0, x1, y1 = paints[5 if len(paints) > 5 else -1]["box"]
        b.click((x0 + x1) / 2, (y0 + y1) / 2)
        b.pump(0.6)
        tap(b, "CLOSE", "mouse")
        b.pump(1)
        look = b.eval("Module.look()")
        check(look["car"]["paint"]["body"] != 0, f"the body takes the paint picked ({look['car']['paint']})")
        b.screenshot(os.path.join(tmp, "painted.png"))
        after = region_colour(os.path.join(tmp, "painted.png"), car_box)
        shift = max(abs(a - c) for a, c in zip(before, after))
        check(shift > 10, f"the car on the canvas changed colour ({before} -> {after})")

        two_wheels, roll = ride_the_kicker(b)
        b.screenshot(os.path.join(tmp, "after_ride.png"))
        check(two_wheels > 0.15, f"over the kicker, TIP held, it rides on two wheels ({two_wheels:.1f} s)")
        check(abs(roll) > 25, f"leaning over ({roll:.0f} degrees)")
        b.pump(1.5)
        lying = b.eval("Module.look().car")
        at = find(b.eval("Module.look()"), "RESET")
        b.touch("touchStart", [(*at, 1)])
        b.touch("touchEnd", [])
        top = lying["position"][1]
        odd = 0
        for _ in range(15):
            y = b.eval("Module.look().car.position[1]")
            # JSON writes a number that is not finite as null: seen once in a few runs, for one
            # reading, right after the lift (not found yet); the pose checked below is the test.
            if y is None:
                odd += 1
            else:
                top = max(top, y)
            b.pump(0.03)
        if odd:
            print(f"note: {odd} of 15 readings of the car's height after RESET were not a number")
        b.pump(2.5)
        back = b.eval("Module.look().car")
        check(top - lying["position"][1] > 1.5, f"RESET lifts the car ({lying['position']} -> {top:.2f} m)")
        check(abs(back["rollDegrees"]) < 5 and back["grounded"],
              f"and puts it down on its wheels ({lying['rollDegrees']} -> {back['rollDegrees']} degrees)")

        b.key("Escape", True)
        b.key("Escape", False)
        b.pump(1)
        paused = b.eval("Module.look()")
        t0 = paused["time"]
        b.pump(1)
        check(b.eval("Module.look()")["time"] == t0 and "RESUME" in texts(paused),
              f"Escape pauses the map under its menu ({texts(paused)})")
        tap(b, "RESUME")
        b.pump(1)
        check(b.eval("Module.look()")["time"] > t0, "RESUME lets it go on")


def box_of(look, owner):
    return next((i["box"] for i in look["items"] if i["owner"] == owner and i["kind"] == "control"), None)


def case_garage(server):
    """The garage from outside, one profile over two loads: WATCH AD (a finger) shows the
    rewarded ad over the paused game, pays $250 once watched and CLOSE X gives the garage back;
    the quality level picked from the settings screen's list (the mouse) applies at once and
    shows in the list, and the next load starts at it with the money kept."""
    url = server.url + "index.html?ad-fail-rate=0"
    with tempfile.TemporaryDirectory() as profile:
        with Browser(*SIZE, profile=profile) as b:
            b.open(url)
            if not b.wait_for(GARAGE_DRAWN, 120):
                fail(f"the garage was not drawn; console: {b.console[-20:]}")
            tap(b, "GOT IT")
            check("$0" in texts(b.eval("Module.look()")), "a new player has $0")
            tap(b, "WATCH AD  +$250")
            # It loads first (a second at most here).
            b.wait_for("Module.look().items.some(i => i.owner === 'overlay')", 20)
            ad = b.eval("Module.look()")
            check(ad["applicationPaused"] and any(i["owner"] == "overlay" for i in ad["items"]),
                  f"the ad covers the paused game ({[i['text'] for i in ad['items'] if i['owner'] == 'overlay']})")
            if not b.wait_for("Module.look().items.some(i => i.text === 'CLOSE X')", 60):
                fail("the ad never offers to close")
            tap(b, "CLOSE X")
            after = b.eval("Module.look()")
            check("$250" in texts(after) and not after["applicationPaused"],
                  f"watched, it pays $250 and gives the garage back ({texts(after)[:3]})")

            tap(b, "SETTINGS", "mouse")
            x0, y0, x1, y1 = box_of(b.eval("Module.look()"), "menu/settings/qualityLevel")
            b.click((x0 + x1) / 2, (y0 + y1) / 2)
            b.pump(0.6)
            # The list opens under its field, a row per level, each as tall as the field.
            saves = b.eval("Module.savesWritten || 0")
            b.click((x0 + x1) / 2, y1 + 2.5 * (y1 - y0))
            b.pump(1)
            look = b.eval("Module.look()")
            check(look["quality"]["name"] == "Medium" and "Medium" in texts(look),
                  f"the level picked applies and shows ({look['quality']})")
            if not b.wait_for(f"Module.savesWritten > {saves}", 30):
                fail("the settings were never written to the browser's storage")
        with Browser(*SIZE, profile=profile) as b:
            b.open(url)
            if not b.wait_for(GARAGE_DRAWN, 120):
                fail(f"the garage was not drawn on the second load; console: {b.console[-20:]}")
            b.pump(1)
            look = b.eval("Module.look()")
            check(look["quality"]["name"] == "Medium", f"the next load starts at Medium ({look['quality']})")
            check("$250" in texts(look), "with the ad's money")
            tap(b, "SETTINGS")
            check("Medium" in texts(b.eval("Module.look()")), "and its settings screen shows Medium")


def ride_the_kicker(b):
    """Up the stunt lane's centre line at about 45 km/h, the right-hand wheels over its kicker,
    TIP held once it leans past 25 degrees: returns the seconds on two wheels and the
    largest roll. Keys for the pedals and the wheel, a finger for TIP, as a player would."""
    tip = find(b.eval("Module.look()"), "TIP")
    held = {}

    def hold(key, down):
        if held.get(key, False) != down:
            b.key(key, down)
            held[key] = down

    on_two = 0.0
    most = 0.0
    tipping = False
    last = time.time()
    end = last + 60
    while time.time() < end:
        car = b.eval("Module.look().car")
        now = time.time()
        x, _, z = car["position"]
        heading = (car["headingDegrees"] + 180) % 360 - 180
        steer = 0.35 * (-20 - x) - 0.06 * heading
        upright = not car["twoWheels"]
        hold("ArrowUp", car["kph"] < 40)
        hold("ArrowLeft", upright and steer < -0.15)
        hold("ArrowRight", upright and steer > 0.15)
        lean = car["twoWheels"] and abs(car["rollDegrees"]) > 25
        if lean != tipping:
            b.touch("touchStart" if lean else "touchEnd", [(*tip, 1)] if lean else [])
            tipping = lean
        if car["twoWheels"]:
            on_two += now - last
            most = max(most, car["rollDegrees"], key=abs)
        last = now
        if z > 100 or (on_two > 0 and not car["twoWheels"] and z > 75):
            break
        b.pump(0.03)
    for k in list(held):
        hold(k, False)
    if tipping:
        b.touch("touchEnd", [])
    return on_two, most


GARAGE_DRAWN = "Module.firstFrameMs && Module.look().scene === 'awakeScene'"

# What the offline copy holds: {file: sha256 of the bytes the cache would serve}.
CACHED = """(async () => {
    const out = {names: await caches.keys(), files: {}};
    const reg = await navigator.serviceWorker.getRegistration();
    if (!navigator.serviceWorker.controller || !reg || !reg.active) return null;
    for (const name of out.names) {
        const c = await caches.open(name);
        for (const req of await c.keys()) {
            const body = await (await c.match(req)).arrayBuffer();
            const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
            out.files[name + ' ' + new URL(req.url).pathname.slice(1)] =
                Array.from(sum, (b) => b.toString(16).padStart(2, '0')).join('');
        }
    }
    out.waiting = !!reg.waiting;
    return out;
})()"""

GAME_FILES = ("index.html", "skidline-page.js", "skidline.js", "skidline.wasm", "skidline.data")


def site_sums(site):
    import hashlib
    return {f: hashlib.sha256(open(os.path.join(site, f), "rb").read()).hexdigest() for f in GAME_FILES}


def wait_cached(b, site, waiting=False):
    """Waits until the offline copy holds this build of the site whole (and, with waiting, a
    worker of it waits behind the page's); returns the cache's name."""
    want = site_sums(site)
    end = time.time() + 180
    while time.time() < end:
        got = b.eval(CACHED)
        if got and got["waiting"] == waiting:
            for name in got["names"]:
                if all(got["files"].get(f"{name} {f}") == s for f, s in want.items()):
                    return name
        b.pump(0.5)
    fail(f"the offline copy never held the build whole: {b.eval(CACHED)}")


def case_offline(server):
    """Loaded once, the page starts without a network: the service worker serves the whole game
    and it reaches the garage's first frame. A new build then replaces the old copy whole: a
    page runs one build's page, .js, .wasm and assets, never a mix."""
    server.close()
    with tempfile.TemporaryDirectory() as copy, Browser(*SIZE) as b:
        site = os.path.join(copy, "site")
        shutil.copytree(SITE, site)
        try:
            offline_start(b, site)
        finally:
            for s in Server.started:
                s.close()


def offline_start(b, site):
    """case_offline's steps, on a copy of the site."""
    server = Server(site)
    b.open(server.url + "index.html")
    if not b.wait_for(GARAGE_DRAWN, 120):
        fail(f"the garage was not drawn online; console: {b.console[-20:]}")
    first = wait_cached(b, site)
    print("ok: the first visit leaves the whole build in the offline copy", first)
    server.close()
    b.reload()
    check(b.wait_for(GARAGE_DRAWN, 120), "with the server gone the page starts and draws the garage")
    # What the copy does not hold goes to the network, which is not there.
    offline = b.eval("fetch('not-in-the-copy.json').then(() => 'online', () => 'offline')")
    check(offline == "offline", f"the network is away ({offline})")
    check(not any("exception" in line for line in b.console), f"no script failed: {b.console[-5:]}")

    # A new build on the server: the page runs on the old copy while the new one downloads,
    # and the start after that runs the new build, all of it.
    page = os.path.join(site, "index.html")
    with open(page) as f:
        html = f.read()
    with open(page, "w") as f:
        f.write(html.replace("</body>", "<!-- the next build --></body>"))
    with open(os.path.join(site, "skidline.js"), "a") as f:
        f.write("\n// the next build\n")
    subprocess.run([os.path.join(root, "web", "stamp-cache"), site], check=True)
    server = Server(site, port=server.port)
    b.reload()
    check(b.wait_for(GARAGE_DRAWN, 120), "the old copy still starts the game")
    check("the next build" not in b.eval("document.documentElement.outerHTML"),
          "while the new build downloads the page is all the old one")
    second = wait_cached(b, site, waiting=True)
    b.reload()
    check(b.wait_for(GARAGE_DRAWN + " && document.documentElement.outerHTML.includes('the next build')", 120),
          "the next start runs the new build")
    got = b.eval(CACHED)
    check(got["names"] == [second] and second != first, f"only the new copy is kept ({got['names']})")
    want = site_sums(site)
    check(all(got["files"][f"{second} {f}"] == s for f, s in want.items()),
          "the copy the page runs on is the new build's, every file")
    server.close()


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
        {"round": case_round, "touch": case_touch, "saves": case_saves, "hidden": case_hidden,
         "offline": case_offline, "sound": case_sound, "freeroam": case_freeroam,
         "garage": case_garage}[case](server)


if __name__ == "__main__":
    main()
