// The browser side of Coilrush's web layer, one object that the C++ side
// (web_*.cpp) calls through EM_JS functions and that tests and the measuring
// script look at. It is built from several files, one per topic, each adding
// its part to this object: web_video.js (the canvas and pictures),
// web_input.js (keyboard and mouse), web_audio.js (Web Audio),
// web_storage.js (the best score in localStorage) and web_frames.js (the
// frame driver); web_loading.js fetches the pictures and sounds after the
// game has started, web_visibility.js follows whether the page is seen,
// web_app.js keeps the site for offline use, web_repaint.js repaints what
// changed.
var CoilrushWeb = {
  pictures: {},        // asset path -> ImageBitmap, once it has arrived (web_loading.js)
  soundData: {},       // asset path -> AudioBuffer, once it has arrived
};

Module['preRun'] = Module['preRun'] || [];
Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(function() { CoilrushLoading.start(COILRUSH_ASSET_FILES); });
// A page address with ?seed=N hands N to the game as COILRUSH_SEED, which the
// game reads at start-up by its own rules, as on the desktop.
Module['preRun'].push(function() {
  var seed = new URLSearchParams(window.location.search).get('seed');
  if (seed !== null) ENV['COILRUSH_SEED'] = seed;
});
