// Keeps this build of the game so that it starts and plays with the network gone. The build writes its
// version into the cache's name; a new build changes this file, the browser installs the new worker on
// the next visit, which fetches the new files and drops the old ones.
const VERSION = '@BUILD_VERSION@';
const CACHE = 'spelldash-' + VERSION;
const FILES = ['./', 'index.html', 'files.json', 'spelldash.js', 'spelldash.wasm', 'spelldash.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE)
                        // Revalidated, not fetched again: right after a first visit the browser's
                        // HTTP cache holds the very same files.
                        .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'no-cache'}))))
                        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
                        .then((names) => Promise.all(names.filter((n) => n.startsWith('spelldash-') && n !== CACHE)
                                                         .map((n) => caches.delete(n))))
                        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
        return;
    }
    // The page and its files come from this build's cache; anything else from the network.
    const key = request.mode === 'navigate' ? 'index.html' : request;
    event.respondWith(caches.open(CACHE).then((cache) => cache.match(key, {ignoreSearch: true}))
                          .then((hit) => hit || fetch(request)));
});
