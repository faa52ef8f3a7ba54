// The page's offline copy: after one visit every file of the game is kept, and the page loads from here,
// with the network or without. A new build is a new version (the build writes it below): it is fetched
// whole when the browser next looks at this file, and takes over at the next load.
'use strict';
const kVersion = '@VERSION@';
const kCache = 'stompwalk-' + kVersion;
const kFiles = @FILES@;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(kCache).then(cache => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('stompwalk-') && k !== kCache).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page with any arguments is the one page; the folder itself is the page too.
  const scope = new URL(self.registration.scope);
  let path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : url.pathname;
  if (path === '') path = 'index.html';
  if (!kFiles.includes(path)) return;
  event.respondWith(caches.open(kCache)
    .then(cache => cache.match(path))
    .then(kept => kept || fetch(request)));
});
