// The browser side of Coilrush's web layer: the canvas, the pictures and
// sounds the browser decodes, Web Audio, keyboard and mouse, the frame driver
// and the best score in localStorage. The C++ side (web_*.cpp) calls in here
// through EM_JS functions; this object is also what tests and the measuring
// script look at.
var CoilrushWeb = {
  BEST_SCORE_KEY: 'coilrush:highscore.txt',
  canvas: null,
  context: null,
  fillStyleKey: -1,
  pictures: {},        // asset path -> ImageBitmap, once it has arrived
  soundData: {},       // asset path -> AudioBuffer, once it has arrived
  textures: [null],    // texture id -> ImageBitmap, canvas or WAITING; id 0 is never used
  textureSizes: [null],  // texture id -> [width, height] as the game was told
  waitingTextures: [],   // {id, path, placeholder} of textures whose picture is on its way
  WAITING: {},           // stands in for a picture still on its way
  audio: {context: null, deviceOpen: false, sounds: [null]},
  stats: {ticks: 0, frames: 0, dropped: 0, framesPerTick: {}, firstFrameAt: 0},
  stopped: false,
  shownOnce: false,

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

  // A frame's drawing, recorded by the game's side (web_video.cpp) as an
  // Int32Array of operations, each a code followed by its numbers. It comes
  // here only when it differs from the frame the canvas shows, and only the
  // parts that changed are repainted (web_repaint.js).
  OP_CLEAR: 0,
  OP_RECTS: 1,
  OP_TEXTURE: 2,
  shownOps: null,  // what the canvas shows; null when unknown

  presentFrame: function(ops) {
    if (CoilrushLoading.holdIfWaiting(ops)) return;
    CoilrushWeb.showOps(ops);
  },

  showOps: function(ops) {
    CoilrushRepaint.paintChanges(CoilrushWeb.shownOps, ops);
    CoilrushWeb.shownOps = ops;
    if (!CoilrushWeb.shownOnce) {
      CoilrushWeb.shownOnce = true;
      CoilrushLoading.showProgress();  // the page's loading bar goes
    }
  },

  // A frame half drawn, put on the canvas whole to be read back.
  paintNow: function(ops) {
    CoilrushWeb.paint(ops);
    CoilrushWeb.shownOps = null;
  },

  paint: function(ops) {
    var ctx = CoilrushWeb.context;
    if (!ctx) return;
    var floats = new Float32Array(ops.buffer, ops.byteOffset, ops.length);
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
        CoilrushWeb.paintTexture(ctx, ops, floats, i + 1);
        i += 16;
      }
    }
  },

  // ops[at..]: id, source x, y, width, height, destination x, y, width,
  // height, flip x, flip y, then in floats origin x, y, rotation in degrees,
  // and alpha.
  paintTexture: function(ctx, ops, floats, at) {
    var bitmap = CoilrushWeb.textures[ops[at]];
    if (!bitmap || bitmap === CoilrushWeb.WAITING) return;
    var sx = ops[at + 1], sy = ops[at + 2], sw = ops[at + 3], sh = ops[at + 4];
    // A placeholder that replaced a picture which never came has a size of
    // its own: the part asked for is taken from it in proportion.
    var size = CoilrushWeb.textureSizes[ops[at]];
    if (size && (size[0] !== bitmap.width || size[1] !== bitmap.height)) {
      var scaleX = bitmap.width / size[0], scaleY = bitmap.height / size[1];
      sx *= scaleX;
      sw *= scaleX;
      sy *= scaleY;
      sh *= scaleY;
    }
    var dx = ops[at + 5], dy = ops[at + 6], dw = ops[at + 7], dh = ops[at + 8];
    var flipX = ops[at + 9], flipY = ops[at + 10], originX = floats[at + 11];
    var originY = floats[at + 12], degrees = floats[at + 13], alpha = ops[at + 14];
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

  // A picture that has arrived, or one on its way: the game gets its size
  // (known from the site's build) at once and its pixels when they come.
  // placeholder: the checkerboard's RGBA, drawn if the picture never comes.
  loadTexture: function(path, placeholder, placeholderSize) {
    var bitmap = CoilrushWeb.pictures[path];
    if (bitmap) return CoilrushWeb.addTexture(bitmap, [bitmap.width, bitmap.height]);
    var size = COILRUSH_PICTURE_SIZES[path];
    if (!CoilrushLoading.pending[path] || !size) return 0;
    var id = CoilrushWeb.addTexture(CoilrushWeb.WAITING, size);
    CoilrushWeb.waitingTextures.push(
        {id: id, path: path, placeholder: placeholder, placeholderSize: placeholderSize});
    return id;
  },

  isTextureWaiting: function(id) {
    return CoilrushWeb.textures[id] === CoilrushWeb.WAITING;
  },

  pictureArrived: function(path, bitmap) {
    CoilrushWeb.waitingTextures = CoilrushWeb.waitingTextures.filter(function(waiting) {
      if (waiting.path !== path) return true;
      if (CoilrushWeb.textures[waiting.id] === CoilrushWeb.WAITING) {
        CoilrushWeb.textures[waiting.id] =
            bitmap || CoilrushWeb.placeholderCanvas(path, waiting.placeholder,
                                                    waiting.placeholderSize);
      }
      return false;
    });
  },

  // rgba: the checkerboard drawn for a picture that could not be loaded.
  placeholderCanvas: function(path, rgba, size) {
    console.warn('Coilrush: LoadTexture ' + path + ': no such picture; drawing a placeholder');
    var canvas = new OffscreenCanvas(size, size);
    canvas.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(rgba.buffer), size, size), 0, 0);
    return canvas;
  },

  loadPlaceholder: function(path, rgba, size) {
    return CoilrushWeb.addTexture(CoilrushWeb.placeholderCanvas(path, rgba, size), [size, size]);
  },

  addTexture: function(bitmap, size) {
    var textures = CoilrushWeb.textures;
    var id = 1;
    while (id < textures.length && textures[id] !== null) id++;
    textures[id] = bitmap;
    CoilrushWeb.textureSizes[id] = size;
    return id;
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
      var notice = document.getElementById('sound-hint');
      if (notice) notice.hidden = true;
      audio.sounds.forEach(function(sound) {
        if (sound && sound.isMusic && sound.wanted) CoilrushWeb.startVoice(sound);
      });
    }
    // A resume still pending when the game closes the device is of no matter.
    if (audio.context.state === 'suspended') audio.context.resume().catch(function() {});
  },

  // A sound still on its way is silent until it arrives; music asked for
  // before then starts when it does.
  loadSound: function(path, isMusic) {
    var buffer = CoilrushWeb.soundData[path] || null;
    if (!buffer && !CoilrushLoading.pending[path]) return 0;
    var sounds = CoilrushWeb.audio.sounds;
    sounds.push({path: path, buffer: buffer, isMusic: isMusic, volume: 1, wanted: false,
                 voice: null});
    return sounds.length - 1;
  },

  soundArrived: function(path, buffer) {
    CoilrushWeb.audio.sounds.forEach(function(sound) {
      if (!sound || sound.path !== path || sound.buffer) return;
      sound.buffer = buffer;
      if (sound.isMusic && sound.wanted && CoilrushWeb.audio.context) {
        CoilrushWeb.startVoice(sound);
      }
    });
  },

  soundInfo: function(id) {
    return CoilrushWeb.audio.sounds[id] || null;
  },

  startVoice: function(sound) {
    var context = CoilrushWeb.audio.context;
    CoilrushWeb.stopVoice(sound);
    if (!sound.buffer) return;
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

  // ---- Best score ----------------------------------------------------------

  // The stored text, byte for byte what the game wrote to its file.
  readBestScore: function(path) {
    var text = null;
    try { text = window.localStorage.getItem(CoilrushWeb.BEST_SCORE_KEY); } catch (e) {}
    if (text === null) return;
    FS.writeFile(path, new TextEncoder().encode(text));
  },

  writeBestScore: function(path) {
    try {
      var bytes = FS.readFile(path);
      window.localStorage.setItem(CoilrushWeb.BEST_SCORE_KEY, new TextDecoder().decode(bytes));
    } catch (e) {
      console.warn('Coilrush: could not keep the best score: ' + e.message);
    }
  },

  // Another tab of the game saved a record: the next save here compares
  // against it, so the stored best score still only goes up.
  followOtherTabs: function(path) {
    window.addEventListener('storage', function(event) {
      if (event.key === CoilrushWeb.BEST_SCORE_KEY && event.newValue !== null) {
        FS.writeFile(path, new TextEncoder().encode(event.newValue));
      }
    });
  },

  // ---- Frame driver --------------------------------------------------------

  // Display callbacks, which a hidden page does not get: nothing runs
  // unseen. No frame runs either while a frame waits for its pictures.
  // With ?frames=manual nothing runs until runFrames is called.
  startFrames: function() {
    if (new URLSearchParams(window.location.search).get('frames') === 'manual') return;
    function onDisplayFrame(now) {
      if (CoilrushWeb.stopped) return;
      CoilrushWeb.stats.ticks++;
      if (!CoilrushLoading.isHolding()) Module['_CoilrushWebTick'](now);
      window.requestAnimationFrame(onDisplayFrame);
    }
    window.requestAnimationFrame(onDisplayFrame);
  },

  // Runs count frames now (pages opened with ?frames=manual).
  runFrames: function(count) {
    if (!CoilrushWeb.stopped && !CoilrushLoading.isHolding()) {
      Module['_CoilrushWebRunFrames'](count);
    }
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
Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(function() { CoilrushLoading.start(COILRUSH_ASSET_FILES); });
// A page address with ?seed=N hands N to the game as COILRUSH_SEED, which the
// game reads at start-up by its own rules, as on the desktop.
Module['preRun'].push(function() {
  var seed = new URLSearchParams(window.location.search).get('seed');
  if (seed !== null) ENV['COILRUSH_SEED'] = seed;
});
