// The page's first moments. The build writes this script into the page's HTML (stamp_page.py), so
// it runs as soon as the document is parsed, before the program's script has even arrived: the
// program's download starts here and it compiles while it downloads, the resources travel beside
// it, and the store's lock and database are asked for at the same time. startup.js, in the
// program's script, takes these over when it runs (rb.early).
(function(rb) {
  const url = rb.url || (name => name);
  const early = rb.early = {};
  rb.marks = rb.marks || {};
  rb.marks.earlyStart = performance.now();

  function download(name) {
    return fetch(url(name), {credentials : 'same-origin'}).then(response => {
      if (!response.ok) throw new Error('cannot load ' + name + ': HTTP ' + response.status);
      return response;
    });
  }
  // Compiled as its bytes arrive. A server that does not send the program as application/wasm
  // (or a browser without streaming compilation) still gets it compiled, from all of its bytes.
  const whole = () => download('rangebrush.wasm').then(r => r.arrayBuffer()).then(bytes => WebAssembly.compile(bytes));
  const streamed = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(download('rangebrush.wasm')).catch(e => {
    console.warn('The program is compiled once all of it has arrived: ' + e);
    return whole();
  }) : whole();
  early.program = streamed.then(module => {
    rb.marks.compiled = performance.now();
    return module;
  });
  early.pack = download('resources.pack').then(response => response.arrayBuffer()).then(buffer => {
    rb.marks.packArrived = performance.now();
    return buffer;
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
