#!/usr/bin/env node
// Serves the built page on 127.0.0.1: `node scripts/web-serve.mjs DIR [PORT]` (PORT 0 picks a
// free one). Files go out gzip-compressed when the browser accepts it, as a real host would
// send them, and with the types browsers insist on (application/wasm for streaming compiles).
// Prints one line with the address once it listens.
//
// Caching, as the page's service worker expects it: an address that carries the file's content
// hash (`rangebrush.js?v=<first 16 hex digits of its SHA-256>`) never changes, so it may be kept
// for a year without asking again; everything else (the page itself, sw.js, a hash that is not the
// file's) is asked for again on every use, so a new version is seen at the next load.
import {createHash} from 'node:crypto';
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {gzipSync} from 'node:zlib';

const root = resolve(process.argv[2] || 'build-web');
const port = Number(process.argv[3] || 8080);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.png': 'image/png',
  '.pack': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
};
const gzipped = new Map();
const hashes = new Map();
const hashOf = (file, info, body) => {
  const key = file + ':' + info.mtimeMs + ':' + info.size;
  if (!hashes.has(key)) hashes.set(key, createHash('sha256').update(body).digest('hex').substring(0, 16));
  return hashes.get(key);
};

const server = createServer(async (request, response) => {
  try {
    const address = new URL(request.url, 'http://localhost');
    const path = decodeURIComponent(address.pathname);
    // Only files inside the page's folder: a path that climbs out is not found.
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error('outside'), {code: 'ENOENT'});
    const info = await stat(file);
    if (!info.isFile()) throw Object.assign(new Error('not a file'), {code: 'ENOENT'});
    let body = await readFile(file);
    const asked = address.searchParams.get('v');
    const lasting = asked !== null && asked === hashOf(file, info, body);
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': lasting ? 'public, max-age=31536000, immutable' : 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    };
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      const key = file + ':' + info.mtimeMs;
      if (!gzipped.has(key)) gzipped.set(key, gzipSync(body, {level: 9}));
      body = gzipped.get(key);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  } catch (e) {
    response.writeHead(e.code === 'ENOENT' ? 404 : 500, {'Content-Type': 'text/plain'});
    response.end(e.code === 'ENOENT' ? 'not found\n' : 'error\n');
  }
});
server.on('error', e => {
  console.error(`web-serve: cannot listen on 127.0.0.1:${port}: ${e.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`Range Brush is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops it)`);
});
