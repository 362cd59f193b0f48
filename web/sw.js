// The page's service worker: keeps the page's files so that a return visit loads from here and
// the editor opens with the network off. Every file is kept under its content hash (the build
// writes the list below), so a new version brings only the files that changed, a file is never
// mixed with another version's, and a download that does not match its hash is never kept.
// A new version installs beside the running one; the page tells it when to take over (see
// index.html), and it is used from the next load on.
// This version: @VERSION@
const FILES = @FILES@;
const CACHE = 'rangebrush-files';

const scope = new URL(self.registration.scope);
const urlOf = name => new URL(name + '?v=' + FILES[name], scope).href;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, b => b.toString(16).padStart(2, '0')).join('');
}

// Brings every file of this version that the cache does not hold yet; the browser's own cache
// may answer (the hashed addresses never change). Fails, keeping the version in use, when a file
// cannot be had or is not what its hash says.
async function fetchMissing() {
  const cache = await caches.open(CACHE);
  await Promise.all(Object.keys(FILES).map(async name => {
    const url = urlOf(name);
    if (await cache.match(url)) return;
    const response = await fetch(url);
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    const body = await response.clone().arrayBuffer();
    const hash = (await sha256(body)).substring(0, FILES[name].length);
    if (hash !== FILES[name]) throw new Error(name + ': the download does not match its hash');
    await cache.put(url, response);
  }));
}

self.addEventListener('install', event => event.waitUntil(fetchMissing()));

// The first version takes over at once; a later one waits until the page asks it to, so that a
// page already running never has its files swapped under it.
self.addEventListener('message', event => {
  if (event.data === 'take-over') self.skipWaiting();
});

// Once this version is the one in use, the files of older versions go, and the pages open
// without a worker (a first visit) come under this one.
self.addEventListener('activate', event => event.waitUntil((async () => {
  const keep = new Set(Object.keys(FILES).map(urlOf));
  const cache = await caches.open(CACHE);
  for (const request of await cache.keys())
    if (!keep.has(request.url)) await cache.delete(request);
  await self.clients.claim();
})()));

// The page's own files come from the cache; anything else (and a file the cache lost) from the
// network, as without a worker.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.substring(scope.pathname.length);
  if (name === '' && request.mode === 'navigate') name = 'index.html';
  if (!(name in FILES)) return;
  // A hashed address of another version is not this version's file.
  const asked = url.searchParams.get('v');
  if (asked !== null && asked !== FILES[name]) return;
  event.respondWith((async () => {
    const cached = await caches.match(urlOf(name), {cacheName: CACHE});
    return cached || fetch(request);
  })());
});

