// The page's first moments. The build writes this script into the page's HTML (stamp_page.py), so
// it runs as soon as the document is parsed, before the program's script has even arrived: the
// program's download starts here and it compiles while it downloads, the resources travel beside
// it, and the store's lock and database are asked for at the same time. startup.js, in the
// program's script, takes these over when it runs (rb.early).
(function(rb) {
  const url = rb.url || (name => name);
  // The decoded images, by their file's size and FNV-1a (see WebImageDecoder.cpp).
  rb.images = rb.images || new Map();
  const early = rb.early = {};
  rb.marks = rb.marks || {};
  rb.marks.earlyStart = performance.now();

  // FNV-1a, as the program's image decoder computes it, to find a decoded file by its bytes.
  function fnv1a(bytes) {
    let hash = 2166136261;
    for (let i = 0; i < bytes.length; ++i) hash = Math.imul(hash ^ bytes[i], 16777619) >>> 0;
    return hash;
  }

  // Reads a pack's index and decodes its images (the browser has no synchronous decoder for the
  // program to call). Resolves to the files, for the program's file system, once every image is
  // decoded: a file is written there only then, so the program finds its bitmap whenever it finds
  // the file.
  rb.unpack = function(buffer) {
    const view = new DataView(buffer);
    const headerSize = view.getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headerSize)));
    let at = 4 + headerSize;
    const files = [], decodes = [];
    // The images are handed to the browser as slices of one blob of the whole pack: one copy of
    // the bytes instead of one for each image, which costs the page a blob apiece.
    const whole = new Blob([ buffer ]);
    for (const entry of index) {
      const path = entry[0], size = entry[1];
      const bytes = new Uint8Array(buffer, at, size);
      at += size;
      files.push([ path, bytes ]);
      if (!path.endsWith('.png')) continue;
      const key = bytes.length + ':' + fnv1a(bytes);
      decodes.push(createImageBitmap(whole.slice(at - size, at, 'image/png'),
                                     {premultiplyAlpha : 'none', colorSpaceConversion : 'none'})
                       .then(bitmap => rb.images.set(key, bitmap),
                             e => console.error('Resources: ' + path + ': the browser cannot decode it: ' + e)));
    }
    return Promise.all(decodes).then(() => files);
  };

  // One of the page's files, by its plain name, from its hashed address; an HTTP error fails it
  // with the file's name. startup.js fetches the files held back from start-up through it too.
  const download = rb.download = function(name) {
    return fetch(url(name), {credentials : 'same-origin'}).then(response => {
      if (!response.ok) throw new Error('cannot load ' + name + ': HTTP ' + response.status);
      return response;
    });
  };
  // Compiled as its bytes arrive. A server that does not send the program as application/wasm
  // (or a browser without streaming compilation) still gets it compiled, from all of its bytes.
  const compileWhole = () =>
      download('rangebrush.wasm').then(r => r.arrayBuffer()).then(bytes => WebAssembly.compile(bytes));
  const streamed = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(download('rangebrush.wasm')).catch(e => {
    console.warn('The program is compiled once all of it has arrived: ' + e);
    return compileWhole();
  }) : compileWhole();
  early.program = streamed.then(module => {
    rb.marks.compiled = performance.now();
    return module;
  });
  // The start-up pack's images are decoded as soon as it arrives, on the browser's decoding threads
  // while the program's script is still being read.
  early.pack = download('resources.pack').then(response => response.arrayBuffer()).then(buffer => {
    rb.marks.packArrived = performance.now();
    return rb.unpack(buffer);
  }).then(files => {
    rb.marks.imagesDecoded = performance.now();
    return files;
  });

  // One tab owns the ranges, as one copy of the desktop program does: the lock lasts as long as
  // the tab, and a tab that cannot have it at once leaves the store alone.
  early.lock = !navigator.locks ? Promise.resolve(true) : new Promise(resolve => {
    navigator.locks.request('rangebrush-ranges', {ifAvailable : true}, lock => {
      rb.marks.locked = performance.now();
      resolve(!!lock);
      return lock ? new Promise(() => {}) : undefined;
    });
  });
  // The database is opened beside the lock, not after it: opening reads nothing, and the store is
  // read only once the lock is this tab's.
  early.database = new Promise((resolve, reject) => {
    const request = indexedDB.open('rangebrush', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('prefs');
    request.onsuccess = () => {
      rb.marks.databaseOpen = performance.now();
      resolve(request.result);
    };
    request.onerror = () => reject(request.error);
  });
  // startup.js waits for each of these and reports a failure; none is an unhandled rejection.
  for (const started of [ early.program, early.pack, early.database ]) started.catch(() => {});
})(Module.rb);
