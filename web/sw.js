// The page's service worker: keeps the page's files so that a return visit loads from here and
// the editor opens with the network off. Every file is kept under its content hash (the build
// writes the list below), so a new version brings only the files that changed, a file is never
// mixed with another version's, and a download that does not match its hash is never kept.
// A new version installs beside the running one; the page tells it when to take over (see
// index.html), and it is used from the next load on.
// This version: @VERSION@
const FILES = @FILES@;
// Files the page fetches only when it first needs them (the equity table): kept under their hash
// when they first come, not brought on a first visit.
const LATER = @LATER@;
const CACHE = 'rangebrush-files';

const scope = new URL(self.registration.scope);
const hashOf = name => FILES[name] || LATER[name];
const urlOf = name => new URL(name + '?v=' + hashOf(name), scope).href;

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
    await cache.put(url, await checked(name, response));
  }));
}

// The response again once its body is known to be the file of this version; throws otherwise.
async function checked(name, response) {
  const body = await response.arrayBuffer();
  const hash = (await sha256(body)).substring(0, hashOf(name).length);
  if (hash !== hashOf(name)) throw new Error(name + ': the download does not match its hash');
  return new Response(body, {status: response.status, statusText: response.statusText, headers: response.headers});
}

// A file of LATER: from the cache, or from the network and then kept (when it is the right one).
async function later(name, request) {
  const cache = await caches.open(CACHE);
  const cached = await cache.match(urlOf(name));
  if (cached) return cached;
  const response = await fetch(request);
  if (!response.ok) return response;
  try {
    const good = await checked(name, response);
    await cache.put(urlOf(name), good.clone());
    return good;
  } catch (e) {
    // Another version's file (the page is older than the server): used, never kept.
    return fetch(request);
  }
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
  const keep = new Set(Object.keys(FILES).concat(Object.keys(LATER)).map(urlOf));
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
  if (!(name in FILES) && !(name in LATER)) return;
  // A hashed address of another version is not this version's file.
  const asked = url.searchParams.get('v');
  if (asked !== null && asked !== hashOf(name)) return;
  if (name in LATER) {
    event.respondWith(later(name, request));
    return;
  }
  event.respondWith((async () => {
    const cached = await caches.match(urlOf(name), {cacheName: CACHE});
    return cached || fetch(request);
  })());
});

