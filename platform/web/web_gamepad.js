// Gamepads through the browser's Gamepad API, polled once per game frame:
// what changed since the last poll is handed to the game's one input state
// (web_input.cpp). Pads follow the API's standard mapping.
Object.assign(CoilrushWeb, {
  GAMEPAD_LIMIT: 4,  // the input state numbers pads 0 to 3
  // Standard-mapping button index -> raylib's GamepadButton: A, B, X, Y,
  // the bumpers and triggers, Back, Start, the stick presses, the d-pad
  // (up, down, left, right) and the guide button.
  GAMEPAD_BUTTONS: [7, 6, 8, 5, 9, 11, 10, 12, 13, 15, 16, 17, 1, 3, 4, 2, 14],
  GAMEPAD_AXES: 4,  // left x, left y, right x, right y: raylib's axes 0 to 3
  BUTTON_PRESSED_VALUE: 0.5,  // an analogue button counts as down from half way
  pads: [],  // per index: null, or the buttons and axes last handed over

  readGamepads: function() {
    if (typeof navigator.getGamepads !== 'function') return [];
    try {
      return navigator.getGamepads() || [];
    } catch (error) {
      return [];  // a page without the permission to see pads
    }
  },

  isButtonDown: function(button) {
    if (typeof button === 'number') return button >= CoilrushWeb.BUTTON_PRESSED_VALUE;
    return !!button && (button.pressed || button.value >= CoilrushWeb.BUTTON_PRESSED_VALUE);
  },

  forgetGamepad: function(index) {
    if (!CoilrushWeb.pads[index]) return;
    CoilrushWeb.pads[index] = null;
    Module['_CoilrushWebGamepadDisconnected'](index);
  },

  // Asking the browser for its pads costs as much as a quiet frame of the
  // game: until a pad has shown itself (its connected event, or a poll that
  // found it), they are looked for only now and then.
  padShown: false,
  UNSEEN_PAD_POLL_EVERY: 30,  // polls, while no pad has shown itself
  pollsSkipped: 0,

  // A pad plugged in while the game runs is seen at the next poll.
  pollGamepads: function() {
    if (!CoilrushWeb.padShown && ++CoilrushWeb.pollsSkipped < CoilrushWeb.UNSEEN_PAD_POLL_EVERY) {
      return;
    }
    CoilrushWeb.pollsSkipped = 0;
    var seen = CoilrushWeb.readGamepads();
    for (var index = 0; index < CoilrushWeb.GAMEPAD_LIMIT; index++) {
      var pad = seen[index];
      if (!pad || pad.connected === false) {
        CoilrushWeb.forgetGamepad(index);
        continue;
      }
      CoilrushWeb.padShown = true;
      var known = CoilrushWeb.pads[index];
      if (!known) {
        known = CoilrushWeb.pads[index] = {buttons: [], axes: []};
        Module['_CoilrushWebGamepadConnected'](index);
      }
      CoilrushWeb.handOverButtons(index, pad, known);
      CoilrushWeb.handOverAxes(index, pad, known);
    }
  },

  handOverButtons: function(index, pad, known) {
    var buttons = pad.buttons || [];
    CoilrushWeb.GAMEPAD_BUTTONS.forEach(function(raylibButton, i) {
      var down = CoilrushWeb.isButtonDown(buttons[i]);
      if (down !== !!known.buttons[i]) {
        known.buttons[i] = down;
        Module['_CoilrushWebGamepadButton'](index, raylibButton, down);
      }
    });
  },

  handOverAxes: function(index, pad, known) {
    var axes = pad.axes || [];
    for (var axis = 0; axis < CoilrushWeb.GAMEPAD_AXES; axis++) {
      var value = typeof axes[axis] === 'number' && isFinite(axes[axis]) ? axes[axis] : 0;
      if (value !== known.axes[axis]) {
        known.axes[axis] = value;
        Module['_CoilrushWebGamepadAxis'](index, axis, value);
      }
    }
  },

  listenForGamepads: function() {
    window.addEventListener('gamepadconnected', function() {
      CoilrushWeb.padShown = true;
      CoilrushWeb.pollGamepads();
    });
    window.addEventListener('gamepaddisconnected', function(event) {
      if (event.gamepad) CoilrushWeb.forgetGamepad(event.gamepad.index);
    });
  },
});
