// The site as an installable app that works offline: a service worker keeps
// every file (service-worker.js). It is registered once the game has all its
// files, so it does not compete with them on a slow link.
//
// A new version found on a visit is fetched in the background; it takes over
// once this page has everything it will ever load, so no page mixes files of
// two versions. If the player has not touched the game yet, the page reloads
// at once into the new version; otherwise the next visit gets it.
var CoilrushApp = {
  playerActed: false,
  registration: null,

  start: function() {
    if (!('serviceWorker' in navigator)) return;
    ['keydown', 'mousedown', 'touchstart'].forEach(function(type) {
      window.addEventListener(type, function() { CoilrushApp.playerActed = true; }, true);
    });
    var updating = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function() {
      if (updating && !CoilrushApp.playerActed) window.location.reload();
    });
    CoilrushLoading.whenDone(CoilrushApp.register);
  },

  register: function() {
    navigator.serviceWorker.register('service-worker.js').then(function(registration) {
      CoilrushApp.registration = registration;
      registration.addEventListener('updatefound', function() {
        var worker = registration.installing;
        worker.addEventListener('statechange', function() {
          if (worker.state === 'installed') CoilrushApp.letNewVersionIn(registration);
        });
      });
      CoilrushApp.letNewVersionIn(registration);
    }, function(error) {
      console.info('Coilrush: no offline copy: ' + error.message);
    });
  },

  letNewVersionIn: function(registration) {
    if (registration.waiting && registration.active) registration.waiting.postMessage('take-over');
  },
};

Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(CoilrushApp.start);
