// Keeps the whole site in one cache per version, so the game starts without
// a network after one visit. A version is a hash of every file of the site,
// written here when the site is built; the worker of a new version fetches
// all of the new files before it takes over, then deletes the old cache, so
// a page is always served from one version's files.
var VERSION = '@SITE_VERSION@';
var CACHE = 'coilrush-' + VERSION;
var FILES = [
  '@SITE_FILES@'
];

self.addEventListener('install', function(event) {
  // Revalidated against the server, so no older copy from the HTTP cache
  // slips into this version.
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES.map(function(path) {
      return new Request(path, {cache: 'no-cache'});
    }));
  }).then(function() {
    // The first version takes over at once; a later one waits until a page
    // of the old one has all it needs and says so (see web_app.js).
    return self.registration.active ? null : self.skipWaiting();
  }));
});

self.addEventListener('message', function(event) {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('coilrush-') === 0 && name !== CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

// The page's address may carry options (?seed=N): the cached page serves
// them all.
self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request, {ignoreSearch: true});
  }).then(function(cached) {
    return cached || fetch(request);
  }));
});
