// Touch: every finger on the canvas is handed to the game's one input state
// (web_input.cpp), where the game reads swipes from it; a touch that hardly
// moved is a tap, handed over as a left click where it ended. The
// page itself never scrolls, zooms or pulls to refresh under a finger.
Object.assign(CoilrushWeb, {
  TAP_MOVE_LIMIT_CSS: 10,  // a finger that moved further is not tapping
  touches: {},  // Touch.identifier -> where it went down (CSS pixels)

  keepPageStill: function(canvas) {
    [document.documentElement, document.body, canvas].forEach(function(element) {
      element.style.touchAction = 'none';
      element.style.overscrollBehavior = 'none';
    });
    canvas.style.webkitUserSelect = 'none';
    canvas.style.userSelect = 'none';
    canvas.style.webkitTouchCallout = 'none';
    // Outside the canvas (the bands beside a square board) too.
    ['touchstart', 'touchmove'].forEach(function(type) {
      document.addEventListener(type, function(event) {
        if (event.cancelable) event.preventDefault();
      }, {passive: false});
    });
  },

  feedTouch: function(kind, touch) {
    var point = CoilrushWeb.canvasPoint(touch.clientX, touch.clientY);
    if (!point) return;
    Module['_CoilrushWebTouch' + kind](touch.identifier, point.x, point.y);
  },

  // The compatibility mouse events a browser makes from a tap are held back
  // (preventDefault), so the tap is handed over once, here.
  tapAt: function(touch) {
    var point = CoilrushWeb.canvasPoint(touch.clientX, touch.clientY);
    if (!point) return;
    Module['_CoilrushWebMouseMove'](point.x, point.y);
    Module['_CoilrushWebMouseDown'](0);
    Module['_CoilrushWebMouseUp'](0);
  },

  isTap: function(touch, start) {
    var dx = touch.clientX - start.x;
    var dy = touch.clientY - start.y;
    return Math.max(Math.abs(dx), Math.abs(dy)) <= CoilrushWeb.TAP_MOVE_LIMIT_CSS && !start.moved;
  },

  listenForTouch: function(canvas) {
    CoilrushWeb.keepPageStill(canvas);
    canvas.addEventListener('touchstart', function(event) {
      if (event.cancelable) event.preventDefault();
      Array.prototype.forEach.call(event.changedTouches, function(touch) {
        CoilrushWeb.touches[touch.identifier] = {x: touch.clientX, y: touch.clientY, moved: false};
        CoilrushWeb.feedTouch('Start', touch);
      });
    }, {passive: false});
    canvas.addEventListener('touchmove', function(event) {
      if (event.cancelable) event.preventDefault();
      Array.prototype.forEach.call(event.changedTouches, function(touch) {
        var start = CoilrushWeb.touches[touch.identifier];
        if (start && !CoilrushWeb.isTap(touch, start)) start.moved = true;
        CoilrushWeb.feedTouch('Move', touch);
      });
    }, {passive: false});
    function ended(event, tapping) {
      if (event.cancelable) event.preventDefault();
      Array.prototype.forEach.call(event.changedTouches, function(touch) {
        var start = CoilrushWeb.touches[touch.identifier];
        delete CoilrushWeb.touches[touch.identifier];
        Module['_CoilrushWebTouchEnd'](touch.identifier);
        if (tapping && start && CoilrushWeb.isTap(touch, start)) CoilrushWeb.tapAt(touch);
      });
      // Browsers let audio start from the end of a touch, not its start.
      if (tapping) CoilrushWeb.startAudio();
    }
    canvas.addEventListener('touchend', function(event) { ended(event, true); }, {passive: false});
    canvas.addEventListener('touchcancel', function(event) { ended(event, false); },
                            {passive: false});
  },
});
