// The page hidden or frozen: the game is told its window lost focus (it
// pauses), and the sound stops at once. On return the sound stays off until
// the player clicks, taps or presses a key, which resumes the audio context
// (see startAudio); the game stays paused until the player resumes it.
var CoilrushVisibility = {
  shown: true,

  setShown: function(shown) {
    if (shown === CoilrushVisibility.shown) return;
    CoilrushVisibility.shown = shown;
    if (typeof Module['_CoilrushWebSetPageShown'] === 'function') {
      Module['_CoilrushWebSetPageShown'](shown ? 1 : 0);
    }
    var context = CoilrushWeb.audio.context;
    if (!shown && context && context.state === 'running') context.suspend().catch(function() {});
  },

  follow: function() {
    function update() { CoilrushVisibility.setShown(document.visibilityState === 'visible'); }
    document.addEventListener('visibilitychange', update);
    document.addEventListener('freeze', function() { CoilrushVisibility.setShown(false); });
    document.addEventListener('resume', update);
    window.addEventListener('pagehide', function() { CoilrushVisibility.setShown(false); });
    window.addEventListener('pageshow', update);
    update();
  },
};

Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(CoilrushVisibility.follow);
