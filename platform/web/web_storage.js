// The game's files kept between visits (web_file_store.cpp calls in here):
// each one is an entry of the page's local storage, named "coilrush:" and
// its path, holding its bytes one character each.
Object.assign(CoilrushWeb, {
  // Bytes read into buffer (at most capacity); -1: no such entry; -2: the
  // browser keeps no storage for this page (blocked, or not offered).
  readStorageEntry: function(key, buffer, capacity) {
    var text;
    try {
      text = window.localStorage.getItem(key);
    } catch (e) {
      return -2;
    }
    if (text === null) return -1;
    var length = Math.min(text.length, capacity);
    for (var i = 0; i < length; i++) HEAPU8[buffer + i] = text.charCodeAt(i) & 0xFF;
    return length;
  },

  // 0: stored; 1: the browser's storage is full; 2: it refused otherwise.
  writeStorageEntry: function(key, bytes, length) {
    var text = '';
    for (var i = 0; i < length; i += 0x8000) {
      var end = Math.min(length, i + 0x8000);
      text += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + end));
    }
    try {
      window.localStorage.setItem(key, text);
      return 0;
    } catch (e) {
      return e && e.name === 'QuotaExceededError' ? 1 : 2;
    }
  },
});
