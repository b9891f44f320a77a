// The canvas: drawing recorded per frame and painted when it changed, the
// pictures as textures, reading pixels back, the page's icon.
Object.assign(CoilrushWeb, {
  canvas: null,
  context: null,
  fillStyleKey: -1,
  textures: [null],    // texture id -> ImageBitmap; id 0 is never used
  drawing: true,       // false while frames nobody will see are run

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
});
