// The site's pictures and sounds arrive after the menu's first frame, which
// needs nothing but the code: the pictures first (small, and what a level
// needs), the sounds after them, the music last since it is the largest.
// Until a file has arrived the game holds a texture or sound that is still
// empty; a frame that would show a picture still on its way is held back,
// with the frames after it, while the page shows a progress bar.
var CoilrushLoading = {
  pending: {},      // asset path -> true while it is on its way
  pictureCount: 0,
  picturesSettled: 0,
  done: false,      // every file arrived or failed
  doneAt: 0,        // when, in ms from the start of navigation
  held: null,       // the operations of a frame waiting for pictures
  started: false,

  // Every file is in the game's file system from the start, so the game
  // finds its data folder; the browser keeps the decoded contents.
  listFiles: function(files) {
    files.forEach(function(path) {
      var slash = path.lastIndexOf('/');
      if (slash > 0) FS.mkdirTree('/' + path.substring(0, slash));
      FS.writeFile('/' + path, new Uint8Array(0));
      CoilrushLoading.pending[path] = true;
      if (path.endsWith('.png')) CoilrushLoading.pictureCount++;
    });
  },

  start: function(files) {
    if (CoilrushLoading.started) return;
    CoilrushLoading.started = true;
    var pictures = files.filter(function(path) { return path.endsWith('.png'); });
    var sounds = files.filter(function(path) { return path.endsWith('.mp3'); });
    Promise.all(pictures.map(CoilrushLoading.fetchPicture)).then(function() {
      return Promise.all(sounds.map(CoilrushLoading.fetchSound));
    }).then(function() {
      CoilrushLoading.done = true;
      CoilrushLoading.doneAt = performance.now();
      CoilrushLoading.whenDoneCallbacks.forEach(function(callback) { callback(); });
    });
  },

  whenDoneCallbacks: [],
  whenDone: function(callback) {
    if (CoilrushLoading.done) callback();
    else CoilrushLoading.whenDoneCallbacks.push(callback);
  },

  fetchBytes: function(path) {
    return fetch(path).then(function(response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      var declared = response.headers.get('Content-Length');
      if (declared !== null) CoilrushLoading.checkAssetBytes(path, Number(declared));
      return response.arrayBuffer();
    }).then(function(bytes) {
      CoilrushLoading.checkAssetBytes(path, bytes.byteLength);
      return bytes;
    });
  },

  // The desktop's limits (asset_limits.h), checked before the browser
  // decodes anything: pictures by their size and their PNG header, sounds
  // (all decoded whole here) by the music's size limit. A refused file
  // fails to load, as a missing one does.
  checkAssetBytes: function(path, count) {
    var limit = path.endsWith('.png') ? COILRUSH_ASSET_LIMITS.PICTURE_MAX_BYTES
                                      : COILRUSH_ASSET_LIMITS.MUSIC_MAX_BYTES;
    if (count > limit) {
      throw new Error('refused: ' + count + ' bytes, more than the ' + limit + ' the game takes');
    }
  },

  checkPngHeader: function(bytes) {
    var start = [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52];
    var isPng = bytes.length >= 24 && start.every(function(value, i) { return bytes[i] === value; });
    if (!isPng) throw new Error('refused: not a PNG file');
    var view = new DataView(bytes.buffer, bytes.byteOffset, 24);
    var width = view.getUint32(16), height = view.getUint32(20);
    var side = COILRUSH_ASSET_LIMITS.PICTURE_MAX_SIDE;
    if (width === 0 || height === 0 || width > side || height > side) {
      throw new Error('refused: it declares ' + width + ' x ' + height + ' pixels; the game takes 1 to ' +
                      side + ' a side');
    }
  },

  fetchPicture: function(path) {
    return CoilrushLoading.fetchBytes(path).then(function(bytes) {
      CoilrushLoading.checkPngHeader(new Uint8Array(bytes));
      // The file's own bytes, untouched by colour management, as on the desktop.
      return createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                               {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
    }).then(function(bitmap) {
      CoilrushWeb.pictures[path] = bitmap;
      CoilrushLoading.settlePicture(path, bitmap);
    }, function(error) {
      console.warn('Coilrush: could not load ' + path + ': ' + error.message);
      CoilrushLoading.settlePicture(path, null);
    });
  },

  fetchSound: function(path) {
    return CoilrushLoading.fetchBytes(path).then(function(bytes) {
      return new OfflineAudioContext(2, 1, 44100).decodeAudioData(bytes);
    }).then(function(buffer) {
      CoilrushWeb.soundData[path] = buffer;
      delete CoilrushLoading.pending[path];
      CoilrushWeb.soundArrived(path, buffer);
    }, function(error) {
      console.warn('Coilrush: could not load ' + path + ': ' + error.message);
      delete CoilrushLoading.pending[path];
    });
  },

  // A picture arrived (or, with bitmap null, will never arrive): textures
  // waiting for it get it, and a frame held for it may now be shown.
  settlePicture: function(path, bitmap) {
    delete CoilrushLoading.pending[path];
    CoilrushLoading.picturesSettled++;
    CoilrushWeb.pictureArrived(path, bitmap);
    var held = CoilrushLoading.held;
    if (held && !CoilrushLoading.needsPictures(held)) {
      CoilrushLoading.held = null;
      CoilrushWeb.showOps(held);
    }
    CoilrushLoading.showProgress();
  },

  // Whether a frame's drawing shows a texture that is still on its way.
  needsPictures: function(ops) {
    var web = CoilrushWeb;
    var i = 0;
    while (i < ops.length) {
      if (ops[i] === web.OP_CLEAR) {
        i += 5;
      } else if (ops[i] === web.OP_RECTS) {
        i += 6 + ops[i + 5];
      } else {
        if (web.isTextureWaiting(ops[i + 1])) return true;
        i += 16;
      }
    }
    return false;
  },

  // Holds the frame back when it needs pictures still on their way.
  holdIfWaiting: function(ops) {
    if (!CoilrushLoading.needsPictures(ops)) return false;
    CoilrushLoading.held = ops;
    CoilrushLoading.showProgress();
    return true;
  },

  isHolding: function() {
    return CoilrushLoading.held !== null;
  },

  // The page's progress bar: shown while the code loads (until the first
  // frame) and while a held frame waits for its pictures.
  showProgress: function() {
    var box = document.getElementById('progress');
    if (!box) return;
    var waiting = CoilrushLoading.held !== null;
    box.hidden = !waiting;
    if (!waiting) return;
    var bar = box.querySelector('progress');
    if (bar) {
      bar.max = CoilrushLoading.pictureCount;
      bar.value = CoilrushLoading.picturesSettled;
    }
    var label = box.querySelector('.label');
    if (label) label.textContent = 'Loading pictures\u2026';
  },
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() { CoilrushLoading.listFiles(COILRUSH_ASSET_FILES); });
