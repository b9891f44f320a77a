// The frame driver: the browser calls the frames.
//
// The game's frames run from timers kept in step with the display, not from
// a display callback in every frame: a page that asks for a display callback
// makes the browser run a frame of its own machinery each time, even when
// nothing on the page changed, and that costs more than the game's frame.
// With timers, a frame in which the picture stays as it is costs the game's
// frame alone. Now and then one display callback tells where the display's
// frames begin, and each timer fires shortly after such a beginning, so what
// a frame draws is on the canvas well before the display shows it; each
// frame is timed at the beginning of its display frame, as a display
// callback would be, and the frame clock (frame_clock.cpp) runs the frames
// due by then.
//
// While the game is played, most frames draw what the frame before drew:
// the snake moves every second to fourth frame. The game says after each
// frame how many of the coming ones will look the same unless the player
// does something, and the timer sleeps through them; the frame clock then
// runs them together with the one after them, when that one is due. Any
// input, or a change of the window, ends the sleep at the next display
// frame. With a gamepad, which is polled rather than heard, every frame runs.
//
// A hidden or frozen page runs nothing: a timer that finds the page hidden
// stops, and the display callback that comes when the page is seen again
// starts the frames again.
Object.assign(CoilrushWeb, {
  stats: {ticks: 0, frames: 0, dropped: 0, framesPerTick: {}, firstFrameAt: 0},
  stopped: false,
  quietFramesAhead: 0,       // promised by the last frame run

  SYNC_EVERY_MS: 1000,       // how often the display's rhythm is looked at again
  TIMER_LATE_SHARE: 0.25,    // a timer fires this share of a frame after its beginning
  framePeriodMs: 1000 / 60,  // the game's frame period (startFrames sets it)
  nextFrameAt: 0,            // when the next display frame begins (performance.now() time)
  lastSyncAt: -Infinity,
  frameTimer: 0,
  syncing: false,

  // With ?frames=manual nothing runs until runFrames is called.
  startFrames: function(fps) {
    CoilrushWeb.framePeriodMs = 1000 / (fps > 0 ? fps : 60);
    if (new URLSearchParams(window.location.search).get('frames') === 'manual') return;
    CoilrushWeb.listenForWaking();
    CoilrushWeb.syncWithDisplay();
  },

  // One display callback: it marks the beginning of a display frame, runs
  // the frames due then and sets the timers on from there.
  syncWithDisplay: function() {
    if (CoilrushWeb.syncing) return;
    CoilrushWeb.syncing = true;
    window.requestAnimationFrame(function(now) {
      var self = CoilrushWeb;
      self.syncing = false;
      if (self.stopped) return;
      self.lastSyncAt = now;
      if (self.frameTimer) {
        // The timers run: they only follow the display's rhythm.
        self.nextFrameAt = now + self.framePeriodMs *
                                     Math.round((self.nextFrameAt - now) / self.framePeriodMs);
        self.setFrameTimer();
        return;
      }
      self.tick(now);
    });
  },

  // Runs the frames due at the beginning of the display frame frameAt, then
  // sets the timer for the next display frame.
  tick: function(frameAt) {
    var self = CoilrushWeb;
    self.frameTimer = 0;
    if (self.stopped) return;
    if (document.visibilityState !== 'visible') {
      self.syncWithDisplay();  // comes when the page is seen again
      return;
    }
    self.stats.ticks++;
    if (CoilrushLoading.isHolding()) {
      self.quietFramesAhead = 0;
    } else {
      Module['_CoilrushWebTick'](frameAt);  // sets quietFramesAhead
    }
    var sleep = self.padShown ? 0 : self.quietFramesAhead;
    self.nextFrameAt = frameAt + (1 + sleep) * self.framePeriodMs;
    if (frameAt - self.lastSyncAt >= self.SYNC_EVERY_MS) self.syncWithDisplay();
    self.setFrameTimer();
  },

  setFrameTimer: function() {
    var self = CoilrushWeb;
    if (self.frameTimer) clearTimeout(self.frameTimer);
    var fireAt = self.nextFrameAt + self.TIMER_LATE_SHARE * self.framePeriodMs;
    self.frameTimer = setTimeout(self.onFrameTimer, Math.max(0, fireAt - performance.now()));
  },

  // Input ends a sleep through quiet frames: the next display frame runs.
  wake: function() {
    var self = CoilrushWeb;
    if (!self.frameTimer) return;
    var soonest = self.nextFrameAt -
                  self.framePeriodMs * Math.floor((self.nextFrameAt - performance.now()) / self.framePeriodMs);
    if (soonest < self.nextFrameAt) {
      self.nextFrameAt = soonest;
      self.setFrameTimer();
    }
  },

  listenForWaking: function() {
    ['keydown', 'keyup', 'pointerdown', 'pointermove', 'pointerup', 'mousedown', 'mouseup',
     'mousemove', 'wheel', 'touchstart', 'touchmove', 'touchend', 'touchcancel', 'resize', 'focus',
     'blur', 'storage', 'gamepadconnected', 'gamepaddisconnected'].forEach(function(type) {
      window.addEventListener(type, CoilrushWeb.wake, {capture: true, passive: true});
    });
  },

  // A timer that fired late (a busy page, a frozen one) times its frames at
  // the latest display frame that has begun.
  onFrameTimer: function() {
    var self = CoilrushWeb;
    var late = Math.floor((performance.now() - self.nextFrameAt) / self.framePeriodMs);
    self.tick(self.nextFrameAt + Math.max(0, late) * self.framePeriodMs);
  },

  // Runs count frames now (pages opened with ?frames=manual).
  runFrames: function(count) {
    if (!CoilrushWeb.stopped && !CoilrushLoading.isHolding()) {
      Module['_CoilrushWebRunFrames'](count);
    }
  },

  noteFrames: function(count, total, dropped, quietFrames) {
    CoilrushWeb.quietFramesAhead = quietFrames || 0;
    var stats = CoilrushWeb.stats;
    stats.frames = total;
    stats.dropped = dropped;
    stats.framesPerTick[count] = (stats.framesPerTick[count] || 0) + 1;
    if (stats.firstFrameAt === 0 && total > 0) stats.firstFrameAt = performance.now();
  },
});
