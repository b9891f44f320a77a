// The best score kept in localStorage between visits.
Object.assign(CoilrushWeb, {
  BEST_SCORE_KEY: 'coilrush:highscore.txt',

  // The stored text, byte for byte what the game wrote to its file.
  readBestScore: function(path) {
    var text = null;
    try { text = window.localStorage.getItem(CoilrushWeb.BEST_SCORE_KEY); } catch (e) {}
    if (text === null) return;
    FS.writeFile(path, new TextEncoder().encode(text));
  },

  writeBestScore: function(path) {
    try {
      var bytes = FS.readFile(path);
      window.localStorage.setItem(CoilrushWeb.BEST_SCORE_KEY, new TextDecoder().decode(bytes));
    } catch (e) {
      console.warn('Coilrush: could not keep the best score: ' + e.message);
    }
  },

  // The file's text as last copied either way; a change is copied to
  // localStorage after the frames that made it.
  keptText: null,

  keepBestScore: function(path) {
    CoilrushWeb.readBestScore(path);
    CoilrushWeb.followOtherTabs(path);
    CoilrushWeb.keptText = CoilrushWeb.fileText(path);
  },

  copyChangedBestScore: function(path) {
    var text = CoilrushWeb.fileText(path);
    if (text === null || text === CoilrushWeb.keptText) return;
    CoilrushWeb.keptText = text;
    CoilrushWeb.writeBestScore(path);
  },

  fileText: function(path) {
    try { return new TextDecoder().decode(FS.readFile(path)); } catch (e) { return null; }
  },

  // Another tab of the game saved a record: the next save here compares
  // against it, so the stored best score still only goes up.
  followOtherTabs: function(path) {
    window.addEventListener('storage', function(event) {
      if (event.key === CoilrushWeb.BEST_SCORE_KEY && event.newValue !== null) {
        FS.writeFile(path, new TextEncoder().encode(event.newValue));
        CoilrushWeb.keptText = event.newValue;
      }
    });
  },
});
