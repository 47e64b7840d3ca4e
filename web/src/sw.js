// The page's service worker: every file of the page, the sound bank and the
// engraver kept in one cache per build, so that the page starts and plays
// offline after the first visit. The build puts VERSION and FILES before
// this text.
/* global VERSION, FILES */
const CACHE = `gakufu-${VERSION}`;

self.addEventListener('install', (event) => {
  // The page registers this worker only once the sound bank has arrived,
  // so 'force-cache' takes it (and the rest) from the browser's own cache
  // rather than downloading 16 MB a second time.
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'force-cache' })));
  })());
  // A newer build waits until the tabs of the older one are closed: a tab
  // still loads files of its own build as it goes (the synthesizer, the
  // engraver), which the newer cache no longer holds.
});

self.addEventListener('activate', (event) => {
  // The files of earlier builds go.
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('gakufu-') && name !== CACHE) await caches.delete(name);
  })());
});

// The page's own address, the folder the worker serves.
const PAGE = new URL('./', self.location.href);

self.addEventListener('fetch', (event) => {
  const { request } = event;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page itself, by its folder's address or by index.html, with a
  // share link after "#" or a query: the cached page serves them all. Any
  // other file opened in the tab (the licences linked from the page's
  // foot, the guide) is that file, from the cache when it is kept there,
  // else from the network.
  const page = request.mode === 'navigate' &&
    (url.pathname === PAGE.pathname || url.pathname === `${PAGE.pathname}index.html`);
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const cached = await cache.match(page ? PAGE.href : request, { ignoreSearch: page });
    return cached ?? fetch(request);
  })());
});
