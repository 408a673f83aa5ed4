// The offline copy: the page, the game and its assets are kept at the first visit and served
// from the copy after that, so the installed game starts without a network. web/stamp-cache
// names the cache after the build, so that a new build is a new worker with a copy of its own.
// A new worker waits until no page runs the old build (or a page starting asks it to take over
// before it loads the game), so that one page never mixes two builds' .js, .wasm and assets.
"use strict";
const kCache = "skidline-dev";
const kFiles = ["./", "index.html", "skidline-page.js", "skidline.js", "skidline.wasm",
                "skidline.data", "manifest.webmanifest", "skidline.svg"];

self.addEventListener("install", (e) => {
  // Asked afresh: the browser's own cache may hold the old build's files.
  e.waitUntil(caches.open(kCache).then((c) =>
    c.addAll(kFiles.map((f) => new Request(f, { cache: "reload" })))));
});

self.addEventListener("message", (e) => {
  if (e.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("skidline-") && k !== kCache)
                                    .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The copy first; what is not in it comes from the network (and a page with a query string
// is the same page).
self.addEventListener("fetch", (e) => {
  if (e.request.method !== "GET") return;
  e.respondWith(caches.open(kCache).then((c) =>
    c.match(e.request, { ignoreSearch: true }).then((hit) => hit || fetch(e.request))));
});
