// The player's saved progress in the browser: emscripten's IDBFS keeps the folder /persistent in
// IndexedDB. It is read back before the program starts, and written back after every save and when
// the page goes to the background, so that closing the tab just after a save keeps it. This program run in
// a Web Worker (web/worker.js) keeps nothing: it mounts no storage, writes nothing back and has no page to
// listen to.
var rotorbitOnPage = typeof window === 'object';
Module.preRun = Module.preRun || [];
if (rotorbitOnPage) {
  Module.preRun.push(function () {
    FS.mkdir('/persistent');
    FS.mount(IDBFS, {}, '/persistent');
    addRunDependency('rotorbit-storage');
    FS.syncfs(true, function (error) {
      if (error) {
        err('rotorbit: the saved progress cannot be read from this browser\'s storage (' + error +
            '); this visit\'s progress may not be kept');
        rotorbitSayNoStorage();
      }
      removeRunDependency('rotorbit-storage');
    });
  });
}

// Without storage (IndexedDB refused, as in some private modes) the page says so once, for a few
// seconds, over the game, which plays on. The program words the notice in the player's language as it
// starts; a refusal found before then is told once it has.
var rotorbitSaidNoStorage = false;
var rotorbitNoStorageFound = false;
var rotorbitNoStorageWorded = false;
function rotorbitSayNoStorage() {
  rotorbitNoStorageFound = true;
  var notice = rotorbitOnPage && document.getElementById('no-storage');
  if (rotorbitSaidNoStorage || !rotorbitNoStorageWorded || !notice) return;
  rotorbitSaidNoStorage = true;
  notice.hidden = false;
  setTimeout(function () { notice.classList.add('gone'); }, 8000);
  setTimeout(function () { notice.hidden = true; }, 8700);
}
Module.rotorbitWordNoStorage = function (text) {
  var notice = rotorbitOnPage && document.getElementById('no-storage');
  if (notice) notice.textContent = text;
  rotorbitNoStorageWorded = true;
  if (rotorbitNoStorageFound) rotorbitSayNoStorage();
};

// Tabs of the game tell each other of every file saved or removed. The one told copies it from
// IndexedDB into its own /persistent, file times and all (so that its whole write-backs leave it), and
// counts it for the program, which reloads its preferences (Module.rotorbitSavedElsewhere).
var rotorbitSaves = rotorbitOnPage && typeof BroadcastChannel === 'function' ? new BroadcastChannel('rotorbit-saves') : null;
if (rotorbitSaves) {
  rotorbitSaves.onmessage = function (message) {
    var path = message.data && message.data.path;
    if (typeof path !== 'string' || path.indexOf('/persistent/') !== 0) return;
    var report = function (error) {
      if (error) err('rotorbit: another tab\'s save of ' + path + ' cannot be read (' + error + ')');
    };
    IDBFS.getDB('/persistent', function (error, db) {
      if (error) return report(error);
      try {
        var store = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME);
        IDBFS.loadRemoteEntry(store, path, function (error, entry) {
          if (error) return report(error);
          var done = function (error) {
            if (error) return report(error);
            Module.rotorbitSavedElsewhere = (Module.rotorbitSavedElsewhere || 0) + 1;
          };
          if (entry) IDBFS.storeLocalEntry(path, entry, done);
          else if (FS.analyzePath(path).exists) IDBFS.removeLocalEntry(path, done);
        });
      } catch (e) {
        report(e);
      }
    });
  };
}

// One write-back at a time; a save that comes during one is written by another right after it.
Module.rotorbitPersist = (function () {
  var writing = false;
  var again = false;
  function write() {
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) err('rotorbit: the progress cannot be written to this browser\'s storage (' + error + ')');
      if (again) {
        again = false;
        write();
      }
    });
  }
  return function () {
    if (writing) {
      again = true;
      return;
    }
    write();
  };
})();

// A saved or removed file goes to IndexedDB in a transaction issued at once (the database is open since
// the start), so that leaving the page just after a save keeps it; a whole write-back follows, which
// also carries what was moved aside.
Module.rotorbitPersistFile = function (path) {
  if (!rotorbitOnPage) return;
  var report = function (error) {
    if (error) {
      err('rotorbit: ' + path + ' cannot be written to this browser\'s storage (' + error + ')');
      rotorbitSayNoStorage();
    } else if (rotorbitSaves) {
      rotorbitSaves.postMessage({ path: path });
    }
  };
  var removed = !FS.analyzePath(path).exists;
  IDBFS.getDB('/persistent', function (error, db) {
    if (error) return report(error);
    if (removed) {
      try {
        var removal = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        IDBFS.removeRemoteEntry(removal.objectStore(IDBFS.DB_STORE_NAME), path, report);
      } catch (e) {
        report(e);
      }
      return;
    }
    IDBFS.loadLocalEntry(path, function (error, entry) {
      if (error) return report(error);
      try {
        var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        IDBFS.storeRemoteEntry(transaction.objectStore(IDBFS.DB_STORE_NAME), path, entry, report);
      } catch (e) {
        report(e);
      }
    });
  });
  Module.rotorbitPersist();
};

if (rotorbitOnPage) {
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.rotorbitPersist();
  });
  window.addEventListener('pagehide', function () {
    Module.rotorbitPersist();
  });
}
