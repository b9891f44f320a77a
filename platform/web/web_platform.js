// The browser side of Coilrush's web layer, one object that the C++ side
// (web_*.cpp) calls through EM_JS functions and that tests and the measuring
// script look at. It is built from several files, one per topic, each adding
// its part to this object: web_video.js (the canvas and pictures),
// web_input.js (keyboard and mouse), web_audio.js (Web Audio),
// web_storage.js (the best score in localStorage) and web_frames.js (the
// frame driver). This one holds what the page fetches before main runs.
var CoilrushWeb = {
  pictures: {},        // asset path -> ImageBitmap, decoded before main runs
  soundData: {},       // asset path -> AudioBuffer, decoded before main runs

  // ---- Pictures and sounds, fetched and decoded before main runs ----------

  preloadAssets: function(files) {
    addRunDependency('coilrush-assets');
    var decoder = new OfflineAudioContext(2, 1, 44100);
    var loads = files.map(function(path) {
      return fetch(path).then(function(response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function(bytes) {
        var slash = path.lastIndexOf('/');
        if (slash > 0) FS.mkdirTree('/' + path.substring(0, slash));
        FS.writeFile('/' + path, new Uint8Array(bytes));
        if (path.endsWith('.png')) {
          // The file's own bytes, untouched by colour management, as on the desktop.
          return createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                   {premultiplyAlpha: 'none', colorSpaceConversion: 'none'})
              .then(function(bitmap) { CoilrushWeb.pictures[path] = bitmap; });
        }
        if (path.endsWith('.mp3')) {
          return decoder.decodeAudioData(bytes.slice(0))
              .then(function(buffer) { CoilrushWeb.soundData[path] = buffer; });
        }
      }).catch(function(error) {
        console.warn('Coilrush: could not load ' + path + ': ' + error.message);
      });
    });
    Promise.all(loads).then(function() { removeRunDependency('coilrush-assets'); });
  },
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() { CoilrushWeb.preloadAssets(COILRUSH_ASSET_FILES); });
// A page address with ?seed=N hands N to the game as COILRUSH_SEED, which the
// game reads at start-up by its own rules, as on the desktop.
Module['preRun'].push(function() {
  var seed = new URLSearchParams(window.location.search).get('seed');
  if (seed !== null) ENV['COILRUSH_SEED'] = seed;
});
