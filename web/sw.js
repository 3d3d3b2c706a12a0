// The service worker: keeps this build of the game in the browser's cache,
// so a visit without a network still plays. The build's files are cached
// when the worker installs; the page, the build record and the worker itself
// are asked of the network first (a new build arrives with them), every other
// file is served from the cache. A new build installs a worker of its own
// (its version below differs), whose cache replaces this one.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'fabula-' + VERSION;
// Asked of the network first: what tells a new build.
const FRESH = new Set(['', 'index.html', 'build.json', 'manifest.webmanifest']);

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES.map(name => name || './')))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(key => key.startsWith('fabula-') && key !== CACHE)
      .map(key => caches.delete(key))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length);
  if (!FILES.includes(name)) return;
  const cached = () => caches.open(CACHE).then(cache => cache.match(name || './', {ignoreSearch: true}));
  if (FRESH.has(name)) {
    event.respondWith(fetch(request).catch(() => cached().then(response => response || Response.error())));
  } else {
    event.respondWith(cached().then(response => response || fetch(request)));
  }
});
