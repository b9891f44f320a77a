// The canvas: each frame's drawing painted where it changed, the pictures as
// textures (also while they are still on their way), reading pixels back,
// the page's icon.
Object.assign(CoilrushWeb, {
  canvas: null,
  context: null,
  fillStyleKey: -1,
  textures: [null],    // texture id -> ImageBitmap, canvas or WAITING; id 0 is never used
  textureSizes: [null],  // texture id -> [width, height] as the game was told
  waitingTextures: [],   // {id, path, placeholder} of textures whose picture is on its way
  WAITING: {},           // stands in for a picture still on its way

  openCanvas: function(width, height, title) {
    var canvas = document.getElementById('canvas');
    canvas.width = width;
    canvas.height = height;
    document.title = title;
    CoilrushWeb.canvas = canvas;
    // Desynchronized: a changed canvas goes to the screen without waiting
    // for the page's next frame (see web_frames.js), which costs the
    // browser less per change.
    CoilrushWeb.context = canvas.getContext('2d', {alpha: false, desynchronized: true});
    CoilrushWeb.context.imageSmoothingEnabled = false;
    CoilrushWeb.fillStyleKey = -1;
    CoilrushWeb.listenForInput(canvas);
    CoilrushWeb.listenForTouch(canvas);
    CoilrushWeb.listenForGamepads();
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
  shownOnce: false,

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

  // Paints ops; with `within` (boxes [left, top, right, bottom]), only the
  // operations and rectangles that reach into one of them, which the caller
  // has clipped the canvas to.
  paint: function(ops, within) {
    var ctx = CoilrushWeb.context;
    if (!ctx) return;
    var floats = new Float32Array(ops.buffer, ops.byteOffset, ops.length);
    var reaches = within ? CoilrushRepaint.reachesAny : null;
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
          if (reaches && !reaches(within, ops[j], ops[j + 1], ops[j] + ops[j + 2],
                                  ops[j + 1] + ops[j + 3])) {
            continue;
          }
          ctx.fillRect(ops[j], ops[j + 1], ops[j + 2], ops[j + 3]);
        }
        i = end;
      } else {
        if (!reaches || CoilrushRepaint.textureReaches(within, ops, i)) {
          CoilrushWeb.paintTexture(ctx, ops, floats, i + 1);
        }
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
});
