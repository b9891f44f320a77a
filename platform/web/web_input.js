// Keyboard, mouse and focus, handed to the game's one input state
// (platform/common/input_state.h) through the CoilrushWeb* functions of
// web_input.cpp. Touch and gamepads have their feed functions there too.
Object.assign(CoilrushWeb, {
  // The game's keys, handed over by the C++ side (from the one key list)
  // before the canvas opens: KeyboardEvent.code -> raylib's code for keys
  // found where they sit, the lower-case letter typed for the others.
  keysByCode: {},
  keysByLetter: {},

  addGameKey: function(code, letter, key) {
    if (code) CoilrushWeb.keysByCode[code] = key;
    if (letter) CoilrushWeb.keysByLetter[letter] = key;
  },

  // The game keys one key event stands for: where it sits, what it types.
  gameKeysOf: function(event) {
    var keys = [];
    var atPosition = CoilrushWeb.keysByCode[event.code];
    if (atPosition !== undefined) keys.push(atPosition);
    var typed = typeof event.key === 'string' && event.key.length === 1 ?
        CoilrushWeb.keysByLetter[event.key.toLowerCase()] : undefined;
    if (typed !== undefined && typed !== atPosition) keys.push(typed);
    return keys;
  },

  isModifierKey: function(event) {
    return event.key === 'Shift' || event.key === 'Alt';
  },

  // The game keeps Tab for its menu, so a keyboard alone could never leave
  // the canvas: right after Escape, Tab and Shift+Tab are the browser's and
  // move the focus on, as in other pages that keep Tab for themselves.
  tabLeaves: false,

  letTabLeave: function(event) {
    if (event.key === 'Tab' && CoilrushWeb.tabLeaves) {
      CoilrushWeb.tabLeaves = false;
      return true;
    }
    var modifier = event.key === 'Shift' || event.key === 'Control' || event.key === 'Alt' ||
                   event.key === 'Meta';
    if (!modifier) CoilrushWeb.tabLeaves = event.key === 'Escape';
    return false;
  },

  listenForInput: function(canvas) {
    window.addEventListener('keydown', function(event) {
      if (CoilrushWeb.letTabLeave(event)) return;
      var keys = CoilrushWeb.gameKeysOf(event);
      // The page's full screen is the browser's own, on its own key.
      if (keys.length === 0 || event.code === 'F11') return;
      // Combinations with Ctrl, Alt or the system key are the browser's.
      var combined = event.ctrlKey || event.altKey || event.metaKey;
      if (combined && !CoilrushWeb.isModifierKey(event)) return;
      event.preventDefault();  // the arrow keys must not scroll the page
      CoilrushWeb.startAudio();
      if (event.repeat) return;
      keys.forEach(function(key) { Module['_CoilrushWebKeyDown'](key); });
    });
    window.addEventListener('keyup', function(event) {
      CoilrushWeb.gameKeysOf(event).forEach(function(key) { Module['_CoilrushWebKeyUp'](key); });
    });
    // Key-ups and button-ups now go elsewhere.
    window.addEventListener('blur', function() { Module['_CoilrushWebReleaseAll'](); });
    window.addEventListener('mousemove', function(event) {
      CoilrushWeb.moveMouse(event);
    });
    // raylib numbers the buttons left, right, middle; the browser left, middle, right.
    var RAYLIB_BUTTONS = [0, 2, 1];
    canvas.addEventListener('mousedown', function(event) {
      CoilrushWeb.tabLeaves = false;
      CoilrushWeb.startAudio();
      CoilrushWeb.moveMouse(event);
      var button = RAYLIB_BUTTONS[event.button];
      if (button !== undefined) Module['_CoilrushWebMouseDown'](button);
      event.preventDefault();
    });
    window.addEventListener('mouseup', function(event) {
      var button = RAYLIB_BUTTONS[event.button];
      if (button !== undefined) Module['_CoilrushWebMouseUp'](button);
    });
    canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
  },

  // The canvas is scaled to fit the page: the game sees its own 1000 x 1000.
  canvasPoint: function(clientX, clientY) {
    var canvas = CoilrushWeb.canvas;
    var box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return null;
    return {x: (clientX - box.left) * canvas.width / box.width,
            y: (clientY - box.top) * canvas.height / box.height};
  },

  moveMouse: function(event) {
    var point = CoilrushWeb.canvasPoint(event.clientX, event.clientY);
    if (point) Module['_CoilrushWebMouseMove'](point.x, point.y);
  },
});
