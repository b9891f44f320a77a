// The frame driver: the browser calls the frames.
Object.assign(CoilrushWeb, {
  stats: {ticks: 0, frames: 0, dropped: 0, framesPerTick: {}, firstFrameAt: 0},
  stopped: false,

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
});
