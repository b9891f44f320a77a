// The frame driver: the browser calls the frames.
Object.assign(CoilrushWeb, {
  stats: {ticks: 0, frames: 0, dropped: 0, framesPerTick: {}, firstFrameAt: 0},
  stopped: false,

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
});
