// The page around the game: the query string as the game's command line, saved progress in
// IndexedDB, sound and full screen started by the first tap, the autoplay's summary on the
// page, and the service worker that lets the game start offline.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);
  const kSaveDir = "/save";

  function notice(text) {
    const n = $("notice");
    n.textContent = text;
    n.style.display = text ? "block" : "none";
  }

  // ?autoplay&touch&seconds=30 -> --autoplay --touch --seconds=30. The game checks every option
  // and value as it checks its command line; here only the shape of a name is checked.
  function argumentsFromQuery(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      if (!/^[a-z][a-z0-9-]{0,39}$/.test(key)) {
        console.warn(`skidline page: ignoring query parameter '${key}'`);
        continue;
      }
      args.push(value === "" ? `--${key}` : `--${key}=${value}`);
    }
    const named = (name) => args.some((a) => a === `--${name}` || a.startsWith(`--${name}=`));
    if (!named("size") && !named("headless")) {
      const w = Math.max(320, Math.round(window.innerWidth));
      const h = Math.max(240, Math.round(window.innerHeight));
      args.push(`--size=${w}x${h}`);
    }
    return args;
  }

  // Browsers start Web Audio suspended until the player touches the page: every audio context
  // the game makes is resumed by the first tap, click or key.
  const audioContexts = [];
  for (const name of ["AudioContext", "webkitAudioContext"]) {
    const Base = window[name];
    if (!Base) continue;
    window[name] = class extends Base {
      constructor(...a) {
        super(...a);
        audioContexts.push(this);
      }
    };
  }

  let tapped = false;
  function firstTap() {
    for (const c of audioContexts) if (c.state === "suspended") c.resume().catch(() => {});
    if (tapped) return;
    // Full screen, too, waits for a press the browser counts as the player's.
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    tapped = true;
    // A phone: the whole screen, held sideways. Refusals (a desktop, a test) change nothing.
    const root = document.documentElement;
    if (matchMedia("(pointer: coarse)").matches && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: "hide" })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
        .catch(() => {});
    }
  }
  // A finger's press lets a page start sound only as it lifts (touchend, pointerup): a press
  // alone resumed nothing, and the garage stayed silent after its first tap.
  for (const e of ["pointerdown", "pointerup", "touchstart", "touchend", "mousedown", "click", "keydown"])
    window.addEventListener(e, firstTap, { capture: true, passive: true });

  // Saved progress: IndexedDB behind the store's folder, read before the game starts and written
  // back after each of the store's commits (a burst of commits is one write).
  let persisting = false, persistAgain = false;
  function persistSaves() {
    if (persisting) { persistAgain = true; return; }
    persisting = true;
    Module.FS.syncfs(false, (err) => {
      persisting = false;
      if (err) {
        console.error("skidline page: saving to the browser's storage failed:", err);
        notice("Your progress could not be saved in this browser (its storage is full or turned off). The game goes on; what you do now may be lost when the page closes.");
      } else {
        notice("");
        Module.savesWritten = (Module.savesWritten || 0) + 1;
      }
      if (persistAgain) { persistAgain = false; persistSaves(); }
    });
  }

  function mountSaves() {
    const FS = Module.FS;
    FS.mkdir(kSaveDir);
    try {
      FS.mount(FS.filesystems.IDBFS, {}, kSaveDir);
    } catch (e) {
      notice("This browser has no storage for saved progress; the game plays without saving.");
      return;
    }
    Module.addRunDependency("saves");
    FS.syncfs(true, (err) => {
      if (err) {
        console.error("skidline page: reading saved progress failed:", err);
        notice("Saved progress could not be read from this browser's storage; the game starts afresh and tries to save again.");
      }
      Module.removeRunDependency("saves");
    });
  }

  function showSummary(line) {
    $("autoplay-summary").textContent = line;
  }

  const args = argumentsFromQuery(location.search);
  const headless = args.includes("--headless");
  window.Module = {
    arguments: args,
    canvas: $("canvas"),
    preRun: [() => {
      Module.ENV.SKIDLINE_ASSETS = "/assets";
      Module.ENV.SKIDLINE_DATA_DIR = kSaveDir;
      mountSaves();
    }],
    print: (line) => {
      console.log(line);
      if (line.startsWith("skidline autoplay:")) showSummary(line);
    },
    printErr: (line) => console.warn(line),
    setStatus: (text) => {
      // "Downloading data... (loaded/total)"
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) $("progress").value = Number(m[1]) / Number(m[2]);
    },
    onRuntimeInitialized: () => {
      Module.startMs = performance.now();
      $("status").style.display = headless ? "block" : "none";
      if (headless) $("status-text").textContent = "Playing without a picture…";
      $("progress").style.display = "none";
    },
    onGameExit: (code) => {
      Module.endMs = performance.now();
      Module.exitCode = code;
      $("status").style.display = "block";
      $("status-text").textContent = code === 0 ? "Skidline has ended. Reload the page to play again."
                                                : `Skidline stopped (status ${code}).`;
      document.body.dataset.exitCode = String(code);
    },
    persistSaves,
    // What the player sees now: scene, clock, quality, the screen's buttons and texts with their
    // places, the car (src/autoplay/page_look.cpp). For tests driving the page from outside.
    look: () => JSON.parse(Module.UTF8ToString(Module._skidline_look())),
  };
  window.addEventListener("error", (e) => notice(`Skidline failed: ${e.message}`));

  // The game's script comes after the offline copy has had its say: an update downloaded
  // earlier takes over first and the page starts again on it, so that the page, the .js, the
  // .wasm and the assets always come from one build.
  let started = false;
  function startGame() {
    if (started) return;
    started = true;
    const s = document.createElement("script");
    s.src = "skidline.js";
    s.async = true;
    document.body.appendChild(s);
  }
  const sw = navigator.serviceWorker;
  const swAllowed = sw && (location.protocol === "https:" || location.hostname === "127.0.0.1" ||
                           location.hostname === "localhost");
  if (!swAllowed) {
    startGame();
    return;
  }
  sw.getRegistration().then((reg) => {
    if (reg && reg.waiting && sw.controller) {
      // Even once the game has begun (a busy phone): its files may be of both builds then.
      sw.addEventListener("controllerchange", () => location.reload());
      reg.waiting.postMessage("take-over");
      // A worker that never takes over does not keep the game from starting.
      setTimeout(startGame, 10000);
      return;
    }
    startGame();
  }, startGame);
  sw.register("sw.js").then((reg) => {
    reg.addEventListener("updatefound", () => {
      const w = reg.installing;
      w.addEventListener("statechange", () => {
        if (w.state === "installed" && sw.controller)
          console.info("skidline page: a new version is ready; it starts next time the game does");
      });
    });
  }).catch((e) => console.warn("skidline page: no offline copy:", e));
})();
