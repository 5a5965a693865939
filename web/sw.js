// Rotorbit's service worker: the whole site is precached under one cache per build, so the game
// plays offline and never mixes files of two builds. make-site.mjs fills in the two constants.
'use strict';

const CACHE = 'rotorbit-__ROTORBIT_VERSION__';
const FILES = [/* __ROTORBIT_FILES__ */];

const PAGE = new URL('index.html', self.location).href;
const SCOPE_PAGES = [new URL('./', self.location).href, PAGE];

self.addEventListener('install', (event) => {
  // 'no-cache' revalidates with the server: what the page has just downloaded comes back as a
  // cheap 304, and a stale copy in the HTTP cache never reaches this build's cache.
  const requests = FILES.map((file) => new Request(new URL(file, self.location), { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((name) => name.startsWith('rotorbit-') && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page is one file whatever its query: ?level=2 opens offline too.
  const page = request.mode === 'navigate' && SCOPE_PAGES.includes(url.origin + url.pathname);
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(page ? PAGE : request))
      .then((cached) => cached || fetch(request)));
});
