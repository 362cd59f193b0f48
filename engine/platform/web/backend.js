// The web backend's half in JavaScript: the canvas and its size at the device's pixel ratio,
// pointer events, putting the program's damaged rectangles on the canvas, and animation frames
// asked for only while the program wants them.
Module.rb = Module.rb || {};
(function(rb) {
  rb.fontFamilies = '"Noto Sans CJK JP", "Noto Sans JP", "Hiragino Sans", "Hiragino Kaku Gothic ProN", ' +
                    '"Yu Gothic UI", "Yu Gothic", Meiryo, "Droid Sans Fallback", sans-serif';
  rb.stats = {frameRequests : 0, frames : 0, lastRequestMs : 0, presents : 0, lastPresentMs : 0, pixelsPut : 0,
              frameAsked : false};
  const backend = rb.backend = {};
  let canvas = null, context = null, running = false, frameRequested = false;
  // Browser pointer id -> the engine's: the mouse is 0, fingers and pens the lowest free from 1.
  const pointers = new Map();

  function pixelSize() {
    const ratio = window.devicePixelRatio || 1;
    const rect = canvas.getBoundingClientRect();
    return [ Math.max(1, Math.round(rect.width * ratio)), Math.max(1, Math.round(rect.height * ratio)) ];
  }

  function canvasPoint(e) {
    const rect = canvas.getBoundingClientRect();
    return [ (e.clientX - rect.left) * canvas.width / rect.width, (e.clientY - rect.top) * canvas.height / rect.height ];
  }

  function engineId(e, allocate) {
    if (e.pointerType == 'mouse') return 0;
    if (pointers.has(e.pointerId)) return pointers.get(e.pointerId);
    if (!allocate) return -1;
    const used = new Set(pointers.values());
    let id = 1;
    while (used.has(id)) ++id;
    pointers.set(e.pointerId, id);
    return id;
  }

  function send(action, id, e) {
    const point = canvasPoint(e);
    Module._rb_web_pointer(action, id, point[0], point[1]);
  }

  function resumeAudio() {
    if (rb.audio && rb.audio.context.state == 'suspended') rb.audio.context.resume();
  }

  function onDown(e) {
    e.preventDefault();
    if (e.pointerType == 'mouse' && e.button != 0) return;
    resumeAudio();
    const id = engineId(e, true);
    if (e.pointerType == 'mouse') rb.mouseDown = true;
    // The canvas keeps the pointer while it is down, wherever it goes, as a desktop window keeps
    // a pressed mouse: the release reaches the press's target.
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch (ignored) {
    }
    send(0, id, e);
    input();
  }

  function onMove(e) {
    const id = engineId(e, false);
    if (id < 0) return;
    e.preventDefault();
    // Every position the browser saw since the last event, so a fast swipe crosses every cell.
    const all = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    if (all.length)
      for (const one of all) send(1, id, one);
    else
      send(1, id, e);
    input();
  }

  function onUp(e, cancelled) {
    const id = engineId(e, false);
    if (id < 0) return;
    if (e.pointerType == 'mouse') {
      if (!rb.mouseDown || (!cancelled && e.button != 0)) return;
      rb.mouseDown = false;
    }
    e.preventDefault();
    send(cancelled ? 3 : 2, id, e);
    pointers.delete(e.pointerId);
    input();
  }

  function request() {
    if (!running || frameRequested || document.hidden) return;
    frameRequested = true;
    rb.stats.frameAsked = true;
    rb.stats.frameRequests++;
    rb.stats.lastRequestMs = performance.now();
    requestAnimationFrame(frame);
  }

  // The engine says when it next has work: at the next animation frame (0), after a while (a
  // timed wait), or only on an event (-1), which calls wake().
  let timer = 0, immediate = false;
  function frame(time) {
    frameRequested = false;
    rb.stats.frameAsked = false;
    run(time);
  }
  function run(time) {
    rb.stats.frames++;
    const start = performance.now();
    const wait = Module._rb_web_frame(time);
    rb.stats.lastFrameCostMs = performance.now() - start;
    clearTimeout(timer);
    timer = 0;
    if (wait == 0)
      request();
    else if (wait > 0)
      timer = setTimeout(() => {
        timer = 0;
        request();
      }, wait);
  }

  function resize() {
    if (!canvas) return;
    const size = pixelSize(), w = size[0], h = size[1];
    if (w == canvas.width && h == canvas.height) return;
    canvas.width = w;
    canvas.height = h;
    if (running) {
      Module._rb_web_resize(w, h);
      request();
    }
  }

  backend.wake = function() {
    if (running) Module._rb_web_wake(0);
    request();
  };

  // Input is answered at once rather than at the next animation frame: the frame runs as soon
  // as the events of this task are queued, so the painted cell reaches the screen with the
  // compositor's next picture instead of the one after. At most one such frame runs per
  // MIN_GAP_MS; faster input waits for the animation frame as usual. The gap is counted between
  // these frames only: input often arrives just after an animation frame, and waiting for the
  // next one would cost the whole frame that the early event was for.
  const MIN_GAP_MS = 4;
  let lastAnsweredMs = -1e9;
  function input() {
    if (!running) return;
    Module._rb_web_wake(0);
    if (immediate || document.hidden) return;
    const now = performance.now();
    if (now - lastAnsweredMs < MIN_GAP_MS) {
      request();
      return;
    }
    lastAnsweredMs = now;
    immediate = true;
    queueMicrotask(() => {
      immediate = false;
      run(performance.now());
    });
  }

  // Called by the program when its backend opens: the canvas's size in pixels.
  backend.attach = function() {
    canvas = document.getElementById('canvas');
    if (!canvas) return null;
    context = canvas.getContext('2d', {alpha : false});
    canvas.addEventListener('pointerdown', onDown, {passive : false});
    // Moves come from pointerrawupdate where the browser has it: it is dispatched as soon as the
    // input arrives, while pointermove waits for the next animation frame, so a finger's paint
    // shows a frame sooner. Only secure pages (https, localhost) get it; others use pointermove.
    canvas.addEventListener('onpointerrawupdate' in window ? 'pointerrawupdate' : 'pointermove', onMove,
                            {passive : false});
    canvas.addEventListener('pointerup', e => onUp(e, false), {passive : false});
    canvas.addEventListener('pointercancel', e => onUp(e, true), {passive : false});
    // No scrolling, zooming, text selection or context menu on the canvas while painting.
    for (const type of [ 'touchstart', 'touchmove', 'touchend', 'gesturestart', 'contextmenu', 'dblclick' ])
      canvas.addEventListener(type, e => e.preventDefault(), {passive : false});
    window.addEventListener('resize', resize);
    window.addEventListener('orientationchange', resize);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', resize);
    document.addEventListener('visibilitychange', () => {
      if (document.hidden || !running) return;
      Module._rb_web_wake(1);
      request();
    });
    const size = pixelSize();
    canvas.width = size[0];
    canvas.height = size[1];
    return size;
  };

  backend.start = function() {
    running = true;
    resize();
    request();
  };

  // The program's picture, of which only the rectangles the frame changed are copied.
  backend.present = function(pixels, width, height, boxes, count) {
    if (canvas.width != width || canvas.height != height) return;
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    // Each box is x0, y0, x1, y1: the pixels from (x0, y0) up to (x1, y1), not included.
    for (let i = 0; i < count; ++i) {
      const x = HEAP32[(boxes >> 2) + 4 * i], y = HEAP32[(boxes >> 2) + 4 * i + 1];
      const w = HEAP32[(boxes >> 2) + 4 * i + 2] - x, h = HEAP32[(boxes >> 2) + 4 * i + 3] - y;
      context.putImageData(image, 0, 0, x, y, w, h);
      rb.stats.pixelsPut += w * h;
    }
    rb.stats.presents++;
    rb.stats.lastPresentMs = performance.now();
    if (rb.pendingMarks) {
      for (const mark of rb.pendingMarks) rb.marks[mark + 'Presented'] = rb.stats.lastPresentMs;
      rb.pendingMarks = null;
    }
    if (!rb.marks.firstPresent) rb.marks.firstPresent = rb.stats.lastPresentMs;
  };
})(Module.rb);
