// What the page and its tests may ask of the running game, besides the game itself.

// Where the widget at `path` (from the scene's roots, "Canvas/pnl_Menu/btn_play") is drawn, in the
// canvas' CSS pixels from its top-left corner; null when there is no active widget there.
Module.rotorbitWidgetCentre = function (path) {
  var top = stackSave();
  var length = lengthBytesUTF8(path) + 1;
  var text = stackAlloc(length);
  stringToUTF8(path, text, length);
  var out = stackAlloc(16);
  var found = Module._rotorbit_widget_centre(text, out);
  var centre = found ? { x: HEAPF64[out >> 3], y: HEAPF64[(out >> 3) + 1] } : null;
  stackRestore(top);
  return centre;
};

// The text the widget at `path` shows ("Canvas/txt_prove"); '' when there is no active widget there.
Module.rotorbitWidgetText = function (path) {
  var top = stackSave();
  var length = lengthBytesUTF8(path) + 1;
  var text = stackAlloc(length);
  stringToUTF8(path, text, length);
  var shown = UTF8ToString(Module._rotorbit_widget_text(text));
  stackRestore(top);
  return shown;
};

// The level being played, as the headless runner's end line reads it:
// {"event":"end","state":"playing","points":10,"stars":1,"timer":52.1,"angle":93.5,"tilt":4.2}.
Module.rotorbitLevelState = function () {
  return JSON.parse(UTF8ToString(Module._rotorbit_level_state()));
};

// A resource that came after the first frame (web/later.list), written where the program reads its
// resources; until then the page's Module.rotorbitStillArriving(path) answers true for it.
Module.rotorbitResourceArrived = function (path, bytes) {
  var file = '/resources/' + path;
  FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
  FS.writeFile(file, bytes);
};

// In a Web Worker (web/worker.js) this program runs as another, with no page to listen to.
if (typeof window === 'object') {
  window.addEventListener('pagehide', function () {
    if (Module._rotorbit_page_hidden) Module._rotorbit_page_hidden();
  });

  // The browser's back (Android's back key) is the game's Escape: one history entry of the game's own
  // stands before the page, taken back by a back and put again while the game keeps the page; from the
  // main menu the back goes on to the page before.
  var guardHistory = function () {
    history.pushState({ rotorbit: true }, '');
  };
  window.addEventListener('popstate', function () {
    if (!Module._rotorbit_back || Module._rotorbit_back()) guardHistory();
    else history.back();
  });
  Module.rotorbitGuardHistory = guardHistory;

  // The program returns from main at once when it cannot start (a malformed option from the query
  // string, with the usage on the console); it never returns once its frames run. Either way postRun
  // follows.
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    if (!Module.rotorbitRunning && Module.onAbort) {
      Module.onAbort('the game did not start; the console says why');
    }
  });
}
