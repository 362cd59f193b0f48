// The page's start-up, before the program runs: once the store's lock is this tab's, read the
// store out of IndexedDB, decode the resources' images and unpack the resources into the
// program's file system. The program starts only when all of that is done (a run dependency holds
// it back). The downloads, the compile, the lock and the database were started by the page's HTML
// before this script arrived (early.js).
Module.rb = Module.rb || {};
(function(rb) {
  rb.owner = false;
  rb.loaded = [];
  rb.staged = [];
  // Every entry's value exactly as IndexedDB holds it (any type a structured clone keeps), as
  // of the last commit: a copy of an entry copies this, not the program's reading of it.
  rb.stored = new Map();
  rb.db = null;
  rb.commits = {started : 0, done : 0, failed : 0, lastDoneMs : 0};
  rb.marks = rb.marks || {};
  rb.marks.scriptStart = performance.now();

  // A text for the program: malloc'd UTF-8 that the C++ side frees (web::TakeString).
  rb.newString = function(text) {
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  };

  // Bytes for the program: the chunks (Uint8Arrays, `total` bytes in all) one after another in
  // malloc'd memory that the C++ side frees; 0 when there are none.
  rb.newBytes = function(chunks, total) {
    if (total <= 0) return 0;
    const out = _malloc(total);
    let at = out;
    for (const chunk of chunks) {
      HEAPU8.set(chunk, at);
      at += chunk.length;
    }
    return out;
  };

  // The page's HTML started the downloads, the compile and the store's lock and database before
  // this script arrived (early.js).
  const early = rb.early;

  function readAll(db) {
    return new Promise((resolve, reject) => {
      const transaction = db.transaction('prefs', 'readonly');
      const prefs = transaction.objectStore('prefs');
      const keys = prefs.getAllKeys();
      const values = prefs.getAll();
      transaction.oncomplete = () => resolve(keys.result.map((key, i) => [ key, values.result[i] ]));
      transaction.onerror = () => reject(transaction.error);
    });
  }

  // One commit of the program's store: every staged change in one IndexedDB transaction, which
  // lands whole or not at all. Transactions on one object store run in the order they were
  // made, so a later commit always wins. A commit IndexedDB refuses is tried again after a
  // moment, before whatever was staged since, so its changes are neither lost nor reordered.
  // False when the page has no database (nothing is kept).
  let retry = [];
  let retryTimer = 0;
  let sequence = 0;
  // The last commit that wrote each key: a failed commit is tried again only for the keys no
  // later commit has written, or an old value could land over a newer one.
  const lastWriter = new Map();
  rb.commit = function() {
    const changes = retry.concat(rb.staged);
    rb.staged = [];
    retry = [];
    if (!rb.db) return false;
    if (!changes.length) return true;
    // A copy (kind 3) takes the source's stored value now, and is tried again as that value.
    for (let i = 0; i < changes.length; ++i) {
      let change = changes[i];
      if (change[1] == 3) {
        if (!rb.stored.has(change[2])) {
          changes.splice(i--, 1);
          continue;
        }
        changes[i] = change = [ change[0], 1, rb.stored.get(change[2]) ];
      }
      if (change[1] == 0)
        rb.stored.delete(change[0]);
      else
        rb.stored.set(change[0], change[2]);
    }
    if (!changes.length) return true;
    const commit = ++sequence;
    for (const change of changes) lastWriter.set(change[0], commit);
    let transaction;
    try {
      transaction = rb.db.transaction('prefs', 'readwrite', {durability : 'strict'});
    } catch (e) {
      failed(commit, changes, e);
      return true;
    }
    const prefs = transaction.objectStore('prefs');
    for (const change of changes) {
      if (change[1] == 0)
        prefs.delete(change[0]);
      else
        prefs.put(change[2], change[0]);
    }
    rb.commits.started++;
    transaction.oncomplete = () => {
      rb.commits.done++;
      rb.commits.lastDoneMs = performance.now();
    };
    transaction.onabort = () => failed(commit, changes, transaction.error);
    return true;
  };

  function failed(commit, changes, why) {
    rb.commits.failed++;
    console.error('Store: a save did not reach IndexedDB (' + why + '); trying again');
    retry = changes.filter(change => lastWriter.get(change[0]) == commit).concat(retry);
    if (!retryTimer)
      retryTimer = setTimeout(() => {
        retryTimer = 0;
        rb.commit();
      }, 500);
  }

  // The files no screen of the first chart shows (the drill's card faces, the settings' banners)
  // come in a pack of their own once the editor is on screen and its fade-in is over, so that they
  // neither slow the first chart nor compete with its frames. A screen that needs one opens only
  // on a tap, well after that; should it come sooner on a slow network, its picture is missing
  // until the screen is shown again. rb.onLater is called once they are in (or could not come).
  const kLaterDelayMs = 300;
  let laterStarted = false;
  function loadLater() {
    if (laterStarted) return;
    laterStarted = true;
    const name = 'resources-later.pack';
    rb.download(name)
        .then(response => response.arrayBuffer())
        .then(rb.unpack)
        .then(files => {
          writeFiles(files);
          rb.marks.laterReady = performance.now();
        })
        .catch(e => console.error('Resources: ' + name + ' did not come: ' + e))
        .then(() => {
          if (rb.onLater) rb.onLater();
        });
  }
  rb.onMark = name => {
    if (name === 'editor') setTimeout(loadLater, kLaterDelayMs);
  };

  function writeFiles(files) {
    for (const file of files) {
      const path = file[0], bytes = file[1];
      const full = '/resources/' + path;
      FS.mkdirTree(full.substring(0, full.lastIndexOf('/')));
      FS.writeFile(full, bytes);
    }
  }

  async function openStore() {
    rb.owner = await early.lock;
    if (rb.owner) {
      try {
        rb.db = await early.database;
        rb.loaded = await readAll(rb.db);
        rb.marks.storeRead = performance.now();
        rb.stored = new Map(rb.loaded);
      } catch (e) {
        // A browser without storage (some private modes) still runs the editor; nothing is kept.
        console.error('Store: IndexedDB cannot be opened, so nothing will be kept: ' + e);
        rb.db = null;
      }
    } else {
      // The other tab's: this one keeps no connection open to it.
      early.database.then(db => db.close(), () => {});
      if (rb.onElsewhere) rb.onElsewhere();
    }
  }

  // The store and the images are made ready while the program downloads and compiles, side by
  // side; the program's file system exists only once it has compiled, so the files go in there,
  // just before the program runs.
  const prepared = Promise.all([ openStore(), early.pack ]);

  // The program is instantiated from the module early.js compiled while it downloaded.
  Module.instantiateWasm = (imports, receive) => {
    early.program.then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
        .catch(e => {
          console.error('Range Brush cannot start: ' + e);
          if (rb.onFailure) rb.onFailure(String(e));
        });
    return {};
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    rb.marks.instantiated = performance.now();
    addRunDependency('rb-start');
    prepared
        .then(results => {
          writeFiles(results[1]);
          rb.marks.ready = performance.now();
          if (rb.onReady) rb.onReady();
          removeRunDependency('rb-start');
        })
        .catch(e => {
          console.error('Range Brush cannot start: ' + e);
          if (rb.onFailure) rb.onFailure(String(e));
        });
  });
})(Module.rb);
