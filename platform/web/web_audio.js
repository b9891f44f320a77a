// Sounds and music over Web Audio.
Object.assign(CoilrushWeb, {
  audio: {context: null, master: null, masterVolume: 1, deviceOpen: false, sounds: [null]},

  // Browsers start audio only from a click or a key: the context is made at
  // the first one, and whatever music was asked for starts then.
  startAudio: function() {
    var audio = CoilrushWeb.audio;
    if (!audio.deviceOpen) return;
    // Not every key counts as the player's go-ahead (Escape does not): a
    // context made without one would stay silent and draw a warning.
    var activation = navigator.userActivation;
    if (!audio.context && activation && !activation.isActive) return;
    if (!audio.context) {
      audio.context = new AudioContext();
      // Every voice goes through one gain: the game's sound switch.
      audio.master = audio.context.createGain();
      audio.master.gain.value = audio.masterVolume;
      audio.master.connect(audio.context.destination);
      var notice = document.getElementById('sound-hint');
      if (notice) notice.hidden = true;
      audio.sounds.forEach(function(sound) {
        if (sound && sound.isMusic && sound.wanted) CoilrushWeb.startVoice(sound);
      });
    }
    // A resume still pending when the game closes the device is of no matter.
    if (audio.context.state === 'suspended') audio.context.resume().catch(function() {});
  },

  // A sound still on its way is silent until it arrives; music asked for
  // before then starts when it does.
  loadSound: function(path, isMusic) {
    var buffer = CoilrushWeb.soundData[path] || null;
    if (!buffer && !CoilrushLoading.pending[path]) return 0;
    var sounds = CoilrushWeb.audio.sounds;
    sounds.push({path: path, buffer: buffer, isMusic: isMusic, volume: 1, wanted: false,
                 voice: null});
    return sounds.length - 1;
  },

  soundArrived: function(path, buffer) {
    CoilrushWeb.audio.sounds.forEach(function(sound) {
      if (!sound || sound.path !== path || sound.buffer) return;
      sound.buffer = buffer;
      if (sound.isMusic && sound.wanted && CoilrushWeb.audio.context) {
        CoilrushWeb.startVoice(sound);
      }
    });
  },

  soundInfo: function(id) {
    return CoilrushWeb.audio.sounds[id] || null;
  },

  startVoice: function(sound) {
    var context = CoilrushWeb.audio.context;
    CoilrushWeb.stopVoice(sound);
    if (!sound.buffer) return;
    var source = context.createBufferSource();
    source.buffer = sound.buffer;
    source.loop = sound.isMusic;
    var gain = context.createGain();
    gain.gain.value = sound.volume;
    source.connect(gain).connect(CoilrushWeb.audio.master);
    source.onended = function() {
      if (sound.voice && sound.voice.source === source) sound.voice = null;
    };
    source.start();
    sound.voice = {source: source, gain: gain};
  },

  stopVoice: function(sound) {
    if (!sound.voice) return;
    sound.voice.source.onended = null;
    sound.voice.source.stop();
    sound.voice.source.disconnect();
    sound.voice = null;
  },

  // A sound started again restarts, as raylib's one-voice sounds do. Sounds
  // asked for before the first click or key are not played at all.
  playSound: function(id) {
    var sound = CoilrushWeb.soundInfo(id);
    if (!sound) return;
    sound.wanted = true;
    if (CoilrushWeb.audio.context) CoilrushWeb.startVoice(sound);
  },

  setVolume: function(id, volume) {
    var sound = CoilrushWeb.soundInfo(id);
    if (!sound) return;
    sound.volume = volume;
    if (sound.voice) sound.voice.gain.gain.value = volume;
  },

  setMasterVolume: function(volume) {
    var audio = CoilrushWeb.audio;
    audio.masterVolume = volume;
    if (audio.master) audio.master.gain.value = volume;
  },

  isPlaying: function(id) {
    var sound = CoilrushWeb.soundInfo(id);
    return !!sound && (sound.voice !== null || (sound.isMusic && sound.wanted));
  },

  unloadSound: function(id) {
    var sound = CoilrushWeb.soundInfo(id);
    if (!sound) return;
    CoilrushWeb.stopVoice(sound);
    CoilrushWeb.audio.sounds[id] = null;
  },

  closeAudio: function() {
    var audio = CoilrushWeb.audio;
    audio.sounds.forEach(function(sound) { if (sound) CoilrushWeb.stopVoice(sound); });
    if (audio.context) audio.context.close().catch(function() {});
    audio.context = null;
    audio.master = null;
    audio.deviceOpen = false;
  },
});
