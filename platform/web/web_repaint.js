// Repaints only what changed between two frames. Each frame is a list of
// drawing operations (see CoilrushWeb.paint); the operations of the new frame
// are matched, in order, with equal ones of the frame on the canvas. Where no
// operation changed, the canvas already shows the new frame; elsewhere the
// boxes of the unmatched operations (those gone and those new) are repainted
// with the operations of the new frame that reach into them, clipped to them.
// A snake step thus repaints a few cells instead of the whole 1000 x 1000
// background.
var CoilrushRepaint = {
  MAX_BOXES: 24,             // beyond this many, one box around them all
  FULL_REPAINT_SHARE: 0.6,   // a change covering more of the canvas repaints all of it

  // [start, length] of each operation in ops.
  split: function(ops) {
    var web = CoilrushWeb;
    var spans = [];
    var i = 0;
    while (i < ops.length) {
      var length = ops[i] === web.OP_CLEAR ? 5 : ops[i] === web.OP_RECTS ? 6 + ops[i + 5] : 16;
      spans.push(i, length);
      i += length;
    }
    return spans;
  },

  // The operations' spans and a hash of each, kept with the frame: the
  // frame on the canvas was described when it came.
  describe: function(ops) {
    if (ops.coilrushParts) return ops.coilrushParts;
    var spans = CoilrushRepaint.split(ops);
    var hashes = new Int32Array(spans.length / 2);
    for (var k = 0; k < spans.length; k += 2) {
      var hash = 0x811c9dc5 | 0;
      for (var i = spans[k], end = spans[k] + spans[k + 1]; i < end; i++) {
        hash = Math.imul(hash ^ ops[i], 16777619);
      }
      hashes[k / 2] = hash;
    }
    ops.coilrushParts = {spans: spans, hashes: hashes};
    return ops.coilrushParts;
  },

  sameOperation: function(a, aStart, b, bStart, length) {
    for (var i = 0; i < length; i++) {
      if (a[aStart + i] !== b[bStart + i]) return false;
    }
    return true;
  },

  reachesAny: function(boxes, left, top, right, bottom) {
    for (var b = 0; b < boxes.length; b++) {
      var box = boxes[b];
      if (left < box[2] && right > box[0] && top < box[3] && bottom > box[1]) return true;
    }
    return false;
  },

  textureReaches: function(boxes, ops, at) {
    var box = CoilrushRepaint.box(ops, at, Infinity, Infinity);
    return CoilrushRepaint.reachesAny(boxes, box[0], box[1], box[2], box[3]);
  },

  // Whole-pixel box [left, top, right, bottom] an operation may touch.
  box: function(ops, at, width, height) {
    var web = CoilrushWeb;
    var op = ops[at];
    if (op === web.OP_CLEAR) return [0, 0, width, height];
    if (op === web.OP_RECTS) {
      var end = at + 6 + ops[at + 5];
      var left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
      for (var j = at + 6; j < end; j += 4) {
        left = Math.min(left, ops[j]);
        top = Math.min(top, ops[j + 1]);
        right = Math.max(right, ops[j] + ops[j + 2]);
        bottom = Math.max(bottom, ops[j + 1] + ops[j + 3]);
      }
      return left < right ? [left, top, right, bottom] : null;
    }
    // A picture: its destination, or, turned, the circle it turns in.
    var dx = ops[at + 6], dy = ops[at + 7], dw = ops[at + 8], dh = ops[at + 9];
    if (ops[at + 14] === 0) return [dx, dy, dx + dw, dy + dh];
    var cx = dx + ops[at + 12], cy = dy + ops[at + 13];
    var radius = 0;
    [[dx, dy], [dx + dw, dy], [dx, dy + dh], [dx + dw, dy + dh]].forEach(function(corner) {
      radius = Math.max(radius, Math.hypot(corner[0] - cx, corner[1] - cy));
    });
    return [Math.floor(cx - radius) - 1, Math.floor(cy - radius) - 1,
            Math.ceil(cx + radius) + 1, Math.ceil(cy + radius) + 1];
  },

  // Boxes of the operations of `ops` that `other` has no equal of, matched
  // in order so that what stays keeps its order.
  unmatchedBoxes: function(newOps, oldOps, width, height) {
    var self = CoilrushRepaint;
    var oldParts = self.describe(oldOps);
    var newParts = self.describe(newOps);
    var oldByHash = new Map();
    for (var i = 0; i < oldParts.hashes.length; i++) {
      var list = oldByHash.get(oldParts.hashes[i]);
      if (list) list.push(i);
      else oldByHash.set(oldParts.hashes[i], [i]);
    }
    var oldMatched = new Uint8Array(oldParts.hashes.length);
    var boxes = [];
    var lastMatched = -1;
    for (var n = 0; n < newParts.hashes.length; n++) {
      var start = newParts.spans[n * 2], length = newParts.spans[n * 2 + 1];
      var candidates = oldByHash.get(newParts.hashes[n]) || [];
      var match = -1;
      for (var c = 0; c < candidates.length; c++) {
        var index = candidates[c];
        if (index > lastMatched && !oldMatched[index] &&
            oldParts.spans[index * 2 + 1] === length &&
            self.sameOperation(newOps, start, oldOps, oldParts.spans[index * 2], length)) {
          match = index;
          break;
        }
      }
      if (match >= 0) {
        oldMatched[match] = 1;
        lastMatched = match;
      } else {
        boxes.push(self.box(newOps, start, width, height));
      }
    }
    for (var o = 0; o < oldMatched.length; o++) {
      if (!oldMatched[o]) boxes.push(self.box(oldOps, oldParts.spans[o * 2], width, height));
    }
    return boxes.filter(function(box) { return box !== null; });
  },

  // Boxes to repaint to turn a canvas showing oldOps into newOps; null for
  // the whole canvas.
  changedBoxes: function(oldOps, newOps, width, height) {
    var self = CoilrushRepaint;
    if (oldOps === null) return null;
    var boxes = self.unmatchedBoxes(newOps, oldOps, width, height).map(function(box) {
      return [Math.max(0, box[0]), Math.max(0, box[1]), Math.min(width, box[2]),
              Math.min(height, box[3])];
    }).filter(function(box) { return box[0] < box[2] && box[1] < box[3]; });
    if (boxes.length > self.MAX_BOXES) {
      boxes = [boxes.reduce(function(all, box) {
        return [Math.min(all[0], box[0]), Math.min(all[1], box[1]), Math.max(all[2], box[2]),
                Math.max(all[3], box[3])];
      })];
    }
    var area = 0;
    boxes.forEach(function(box) { area += (box[2] - box[0]) * (box[3] - box[1]); });
    return area > self.FULL_REPAINT_SHARE * width * height ? null : boxes;
  },

  // Puts newOps on the canvas, which shows oldOps (null: unknown).
  paintChanges: function(oldOps, newOps) {
    var ctx = CoilrushWeb.context;
    if (!ctx) return;
    var boxes = CoilrushRepaint.changedBoxes(oldOps, newOps, ctx.canvas.width, ctx.canvas.height);
    CoilrushRepaint.stats.frames++;
    if (boxes === null) {
      CoilrushRepaint.stats.fullRepaints++;
      CoilrushWeb.paint(newOps);
      return;
    }
    if (boxes.length === 0) return;
    ctx.save();
    ctx.beginPath();
    boxes.forEach(function(box) {
      ctx.rect(box[0], box[1], box[2] - box[0], box[3] - box[1]);
      CoilrushRepaint.stats.pixels += (box[2] - box[0]) * (box[3] - box[1]);
    });
    ctx.clip();
    CoilrushWeb.paint(newOps, boxes);
    ctx.restore();
    CoilrushWeb.fillStyleKey = -1;  // restore() brought back an older fill
  },

  stats: {frames: 0, fullRepaints: 0, pixels: 0},
};
