// The browser side of Coilrush's web layer: the canvas, the pictures and
// sounds the browser decodes, Web Audio, keyboard and mouse and the frame
// driver. The C++ side (web_*.cpp) calls in here
// through EM_JS functions; this object is also what tests and the measuring
// script look at.
var CoilrushWeb = {
  canvas: null,
  context: null,
  fillStyleKey: -1,
  pictures: {},        // asset path -> ImageBitmap, decoded before main runs
  soundData: {},       // asset path -> AudioBuffer, decoded before main runs
  textures: [null],    // texture id -> ImageBitmap; id 0 is never used
  drawing: true,       // false while frames nobody will see are run
  audio: {context: null, deviceOpen: false, sounds: [null]},
  stats: {ticks: 0, frames: 0, dropped: 0, framesPerTick: {}, firstFrameAt: 0},
  stopped: false,

  // ---- Pictures and sounds, fetched and decoded before main runs ----------

  preloadAssets: function(files) {
    addRunDependency('coilrush-assets');
    var decoder = new OfflineAudioContext(2, 1, 44100);
    var loads = files.map(function(path) {
      return fetch(path).then(function(response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function(bytes) {
        var slash = path.lastIndexOf('/');
        if (slash > 0) FS.mkdirTree('/' + path.substring(0, slash));
        FS.writeFile('/' + path, new Uint8Array(bytes));
        if (path.endsWith('.png')) {
          // The file's own bytes, untouched by colour management, as on the desktop.
          return createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                   {premultiplyAlpha: 'none', colorSpaceConversion: 'none'})
              .then(function(bitmap) { CoilrushWeb.pictures[path] = bitmap; });
        }
        if (path.endsWith('.mp3')) {
          return decoder.decodeAudioData(bytes.slice(0))
              .then(function(buffer) { CoilrushWeb.soundData[path] = buffer; });
        }
      }).catch(function(error) {
        console.warn('Coilrush: could not load ' + path + ': ' + error.message);
      });
    });
    Promise.all(loads).then(function() { removeRunDependency('coilrush-assets'); });
  },

  // ---- Canvas --------------------------------------------------------------

  openCanvas: function(width, height, title) {
    var canvas = document.getElementById('canvas');
    canvas.width = width;
    canvas.height = height;
    document.title = title;
    CoilrushWeb.canvas = canvas;
    CoilrushWeb.context = canvas.getContext('2d', {alpha: false});
    CoilrushWeb.context.imageSmoothingEnabled = false;
    CoilrushWeb.fillStyleKey = -1;
    CoilrushWeb.listenForInput(canvas);
  },

  setFill: function(r, g, b, a) {
    var key = ((r * 256 + g) * 256 + b) * 256 + a;
    if (key !== CoilrushWeb.fillStyleKey) {
      CoilrushWeb.fillStyleKey = key;
      CoilrushWeb.context.fillStyle = 'rgba(' + r + ',' + g + ',' + b + ',' + a / 255 + ')';
    }
  },

  // A frame's drawing is recorded as it is asked for and put on the canvas
  // when the frame ends, and only when it differs from the frame before: the
  // menu and the frames between two snake steps then cost the browser no
  // repaint. Each operation is a code followed by its numbers.
  OP_CLEAR: 0,
  OP_RECTS: 1,
  OP_TEXTURE: 2,
  ops: [],
  shownOps: null,  // what the canvas shows; null when unknown

  clear: function(r, g, b, a) {
    if (CoilrushWeb.drawing) CoilrushWeb.ops.push(CoilrushWeb.OP_CLEAR, r, g, b, a);
  },

  // rects: an Int32Array of x, y, width, height quadruples.
  fillRects: function(rects, r, g, b, a) {
    if (!CoilrushWeb.drawing) return;
    var ops = CoilrushWeb.ops;
    ops.push(CoilrushWeb.OP_RECTS, r, g, b, a, rects.length);
    for (var i = 0; i < rects.length; i++) ops.push(rects[i]);
  },

  drawTexture: function(id, sx, sy, sw, sh, dx, dy, dw, dh, flipX, flipY, originX, originY,
                        degrees, alpha) {
    if (!CoilrushWeb.drawing || !CoilrushWeb.textures[id] || alpha === 0) return;
    CoilrushWeb.ops.push(CoilrushWeb.OP_TEXTURE, id, sx, sy, sw, sh, dx, dy, dw, dh,
                         flipX ? 1 : 0, flipY ? 1 : 0, originX, originY, degrees, alpha);
  },

  sameOps: function(a, b) {
    if (b === null || a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) {
      if (a[i] !== b[i]) return false;
    }
    return true;
  },

  // Ends a frame: its drawing goes on the canvas unless the canvas already
  // shows exactly that.
  presentFrame: function() {
    var ops = CoilrushWeb.ops;
    CoilrushWeb.ops = [];
    if (!CoilrushWeb.drawing || CoilrushWeb.sameOps(ops, CoilrushWeb.shownOps)) return;
    CoilrushWeb.paint(ops);
    CoilrushWeb.shownOps = ops;
  },

  // The frame being drawn, so far, onto the canvas (to read it back).
  paintPending: function() {
    CoilrushWeb.paint(CoilrushWeb.ops);
    CoilrushWeb.shownOps = null;
  },

  paint: function(ops) {
    var ctx = CoilrushWeb.context;
    if (!ctx) return;
    var i = 0;
    while (i < ops.length) {
      var op = ops[i];
      if (op === CoilrushWeb.OP_CLEAR) {
        ctx.clearRect(0, 0, ctx.canvas.width, ctx.canvas.height);
        CoilrushWeb.setFill(ops[i + 1], ops[i + 2], ops[i + 3], ops[i + 4]);
        ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
        i += 5;
      } else if (op === CoilrushWeb.OP_RECTS) {
        CoilrushWeb.setFill(ops[i + 1], ops[i + 2], ops[i + 3], ops[i + 4]);
        var end = i + 6 + ops[i + 5];
        for (var j = i + 6; j < end; j += 4) {
          ctx.fillRect(ops[j], ops[j + 1], ops[j + 2], ops[j + 3]);
        }
        i = end;
      } else {
        CoilrushWeb.paintTexture(ctx, ops, i + 1);
        i += 16;
      }
    }
  },

  // ops[at..]: id, source x, y, width, height, destination x, y, width,
  // height, flip x, flip y, origin x, y, rotation in degrees, alpha.
  paintTexture: function(ctx, ops, at) {
    var bitmap = CoilrushWeb.textures[ops[at]];
    if (!bitmap) return;
    var sx = ops[at + 1], sy = ops[at + 2], sw = ops[at + 3], sh = ops[at + 4];
    var dx = ops[at + 5], dy = ops[at + 6], dw = ops[at + 7], dh = ops[at + 8];
    var flipX = ops[at + 9], flipY = ops[at + 10], originX = ops[at + 11];
    var originY = ops[at + 12], degrees = ops[at + 13], alpha = ops[at + 14];
    if (!flipX && !flipY && degrees === 0 && alpha === 255) {
      ctx.drawImage(bitmap, sx, sy, sw, sh, dx, dy, dw, dh);
      return;
    }
    ctx.save();
    ctx.globalAlpha = alpha / 255;
    ctx.translate(dx + originX, dy + originY);
    ctx.rotate(degrees * Math.PI / 180);
    ctx.translate(-originX, -originY);
    ctx.scale(flipX ? -1 : 1, flipY ? -1 : 1);
    ctx.drawImage(bitmap, sx, sy, sw, sh, flipX ? -dw : 0, flipY ? -dh : 0, dw, dh);
    ctx.restore();
  },

  loadTexture: function(path) {
    var bitmap = CoilrushWeb.pictures[path];
    return bitmap ? CoilrushWeb.addTexture(bitmap) : 0;
  },

  // rgba: the checkerboard drawn for a picture that could not be loaded.
  loadPlaceholder: function(path, rgba, size) {
    console.warn('Coilrush: LoadTexture ' + path + ': no such picture; drawing a placeholder');
    var canvas = new OffscreenCanvas(size, size);
    canvas.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(rgba.buffer), size, size), 0, 0);
    return CoilrushWeb.addTexture(canvas);
  },

  addTexture: function(bitmap) {
    var textures = CoilrushWeb.textures;
    for (var id = 1; id < textures.length; id++) {
      if (textures[id] === null) {
        textures[id] = bitmap;
        return id;
      }
    }
    textures.push(bitmap);
    return textures.length - 1;
  },

  // RGBA bytes of a picture or of the canvas. The 2D canvas keeps its pixels
  // premultiplied, so partly transparent pixels of a picture may come back
  // off by one; opaque ones (the whole screen) are exact.
  readPixels: function(source, width, height) {
    var scratch = new OffscreenCanvas(width, height).getContext('2d');
    scratch.drawImage(source, 0, 0);
    return scratch.getImageData(0, 0, width, height).data;
  },

  screenPixels: function() {
    var canvas = CoilrushWeb.canvas;
    if (!canvas) return null;
    CoilrushWeb.paintPending();
    return CoilrushWeb.context.getImageData(0, 0, canvas.width, canvas.height).data;
  },

  setIcon: function(pixels, width, height) {
    var scratch = document.createElement('canvas');
    scratch.width = width;
    scratch.height = height;
    scratch.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    var link = document.querySelector('link[rel="icon"]') || document.createElement('link');
    link.rel = 'icon';
    link.href = scratch.toDataURL('image/png');
    document.head.appendChild(link);
  },

  saveScreenshot: function(path) {
    if (!CoilrushWeb.canvas) return;
    CoilrushWeb.paintPending();
    var text = atob(CoilrushWeb.canvas.toDataURL('image/png').split(',')[1]);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    FS.writeFile(path, bytes);
  },

  // ---- Input ---------------------------------------------------------------

  // The keys the game reads, and Escape, by the character they type (as the
  // desktop build reads key symbols): browser key names to raylib's codes.
  KEYS: {ArrowUp: 265, ArrowDown: 264, ArrowLeft: 263, ArrowRight: 262,
         p: 80, P: 80, m: 77, M: 77, r: 82, R: 82, Escape: 256},

  listenForInput: function(canvas) {
    window.addEventListener('keydown', function(event) {
      var key = CoilrushWeb.KEYS[event.key];
      if (key === undefined || event.ctrlKey || event.altKey || event.metaKey) return;
      event.preventDefault();  // the arrow keys must not scroll the page
      CoilrushWeb.startAudio();
      if (!event.repeat) Module['_CoilrushWebKeyDown'](key);
    });
    window.addEventListener('mousemove', function(event) {
      CoilrushWeb.moveMouse(event);
    });
    canvas.addEventListener('mousedown', function(event) {
      CoilrushWeb.startAudio();
      CoilrushWeb.moveMouse(event);
      // raylib numbers the buttons left, right, middle; the browser left, middle, right.
      var button = [0, 2, 1][event.button];
      if (button !== undefined) Module['_CoilrushWebMouseDown'](button);
      event.preventDefault();
    });
    canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
  },

  // The canvas is scaled to fit the page: the game sees its own 1000 x 1000.
  moveMouse: function(event) {
    var canvas = CoilrushWeb.canvas;
    var box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return;
    Module['_CoilrushWebMouseMove']((event.clientX - box.left) * canvas.width / box.width,
                                    (event.clientY - box.top) * canvas.height / box.height);
  },

  // ---- Audio ---------------------------------------------------------------

  // Browsers start audio only from a click or a key: the context is made at
  // the first one, and whatever music was asked for starts then.
  startAudio: function() {
    var audio = CoilrushWeb.audio;
    if (!audio.deviceOpen) return;
    // Not every key counts as the player's go-ahead (Escape does not): a
    // context made without one would stay silent and draw a warning.
    var activation = navigator.userActivation;
    if (!audio.context && activation && !activation.isActive) return;
    if (!audio.context) {
      audio.context = new AudioContext();
      audio.sounds.forEach(function(sound) {
        if (sound && sound.isMusic && sound.wanted) CoilrushWeb.startVoice(sound);
      });
    }
    // A resume still pending when the game closes the device is of no matter.
    if (audio.context.state === 'suspended') audio.context.resume().catch(function() {});
  },

  loadSound: function(path, isMusic) {
    var buffer = CoilrushWeb.soundData[path];
    if (!buffer) return 0;
    var sounds = CoilrushWeb.audio.sounds;
    sounds.push({buffer: buffer, isMusic: isMusic, volume: 1, wanted: false, voice: null});
    return sounds.length - 1;
  },

  soundInfo: function(id) {
    return CoilrushWeb.audio.sounds[id] || null;
  },

  startVoice: function(sound) {
    var context = CoilrushWeb.audio.context;
    CoilrushWeb.stopVoice(sound);
    var source = context.createBufferSource();
    source.buffer = sound.buffer;
    source.loop = sound.isMusic;
    var gain = context.createGain();
    gain.gain.value = sound.volume;
    source.connect(gain).connect(context.destination);
    source.onended = function() {
      if (sound.voice && sound.voice.source === source) sound.voice = null;
    };
    source.start();
    sound.voice = {source: source, gain: gain};
  },

  stopVoice: function(sound) {
    if (!sound.voice) return;
    sound.voice.source.onended = null;
    sound.voice.source.stop();
    sound.voice.source.disconnect();
    sound.voice = null;
  },

  // A sound started again restarts, as raylib's one-voice sounds do. Sounds
  // asked for before the first click or key are not played at all.
  playSound: function(id) {
    var sound = CoilrushWeb.soundInfo(id);
    if (!sound) return;
    sound.wanted = true;
    if (CoilrushWeb.audio.context) CoilrushWeb.startVoice(sound);
  },

  setVolume: function(id, volume) {
    var sound = CoilrushWeb.soundInfo(id);
    if (!sound) return;
    sound.volume = volume;
    if (sound.voice) sound.voice.gain.gain.value = volume;
  },

  isPlaying: function(id) {
    var sound = CoilrushWeb.soundInfo(id);
    return !!sound && (sound.voice !== null || (sound.isMusic && sound.wanted));
  },

  unloadSound: function(id) {
    var sound = CoilrushWeb.soundInfo(id);
    if (!sound) return;
    CoilrushWeb.stopVoice(sound);
    CoilrushWeb.audio.sounds[id] = null;
  },

  closeAudio: function() {
    var audio = CoilrushWeb.audio;
    audio.sounds.forEach(function(sound) { if (sound) CoilrushWeb.stopVoice(sound); });
    if (audio.context) audio.context.close().catch(function() {});
    audio.context = null;
    audio.deviceOpen = false;
  },

  // ---- Frame driver --------------------------------------------------------

  // Display callbacks while the tab is shown; a timer keeps the game going
  // (as fast as the browser allows) while it is hidden. With ?frames=manual
  // nothing runs until runFrames is called.
  startFrames: function() {
    var HIDDEN_TAB_INTERVAL_MS = 100;
    if (new URLSearchParams(window.location.search).get('frames') === 'manual') return;
    function tick(now) {
      if (CoilrushWeb.stopped) return;
      CoilrushWeb.stats.ticks++;
      Module['_CoilrushWebTick'](now);
    }
    function onDisplayFrame(now) {
      if (CoilrushWeb.stopped) return;
      tick(now);
      window.requestAnimationFrame(onDisplayFrame);
    }
    window.requestAnimationFrame(onDisplayFrame);
    window.setInterval(function() {
      if (document.hidden) tick(performance.now());
    }, HIDDEN_TAB_INTERVAL_MS);
  },

  // Runs count frames now (pages opened with ?frames=manual).
  runFrames: function(count) {
    if (!CoilrushWeb.stopped) Module['_CoilrushWebRunFrames'](count);
  },

  noteFrames: function(count, total, dropped) {
    var stats = CoilrushWeb.stats;
    stats.frames = total;
    stats.dropped = dropped;
    stats.framesPerTick[count] = (stats.framesPerTick[count] || 0) + 1;
    if (stats.firstFrameAt === 0 && total > 0) stats.firstFrameAt = performance.now();
  },
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() { CoilrushWeb.preloadAssets(COILRUSH_ASSET_FILES); });
// A page address with ?seed=N hands N to the game as COILRUSH_SEED, which the
// game reads at start-up by its own rules, as on the desktop.
Module['preRun'].push(function() {
  var seed = new URLSearchParams(window.location.search).get('seed');
  if (seed !== null) ENV['COILRUSH_SEED'] = seed;
});
