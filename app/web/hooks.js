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

// The text the program's `ask` answers about the object at `path`.
function rotorbitAskAbout(ask, path) {
  var top = stackSave();
  var length = lengthBytesUTF8(path) + 1;
  var text = stackAlloc(length);
  stringToUTF8(path, text, length);
  var answer = UTF8ToString(ask(text));
  stackRestore(top);
  return answer;
}

// The text the widget at `path` shows ("Canvas/txt_prove"); '' when there is no active widget there.
Module.rotorbitWidgetText = function (path) {
  return rotorbitAskAbout(Module._rotorbit_widget_text, path);
};

// The local rotation [w, x, y, z] of the active object at `path` ("Ghost/sphere"), exactly; null when
// there is none there.
Module.rotorbitRotation = function (path) {
  return JSON.parse(rotorbitAskAbout(Module._rotorbit_rotation, path));
};

// The level being played, as the headless runner's end line reads it:
// {"event":"end","state":"playing","points":10,"stars":1,"timer":52.1,"angle":93.5,"tilt":4.2}.
Module.rotorbitLevelState = function () {
  return JSON.parse(UTF8ToString(Module._rotorbit_level_state()));
};

// The browser decodes the widgets' pictures, so that the program carries no PNG decoder: each one
// as it is taken in (those of the first package before the program starts), its pixels kept until
// the program takes them (platform/ui/draw/web/PictureFile.cpp). The pixels are read back exactly as
// the file holds them, not premultiplied, through a texture of a WebGL context of their own.
var rotorbitPictures = {};
var rotorbitDecoding = {};
var rotorbitPictureReader = null;

function rotorbitPixelsOf(bitmap) {
  var width = bitmap.width;
  var height = bitmap.height;
  // Past the program's limits it is refused for its size; no need to read it.
  if (width > 4096 || height > 4096 || width * height > (4 << 20)) return { width: width, height: height, rgba: null };
  var gl = rotorbitPictureReader || (rotorbitPictureReader = document.createElement('canvas').getContext('webgl2'));
  var texture = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
  var framebuffer = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
  gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
  var rgba = new Uint8Array(width * height * 4);
  gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.deleteFramebuffer(framebuffer);
  gl.deleteTexture(texture);
  return { width: width, height: height, rgba: rgba };
}

// `file` is a resources path ("pictures/Sprite/logo.png"); resolves once its pixels, or why it has
// none (-1: the browser cannot decode it, -2: an empty file), are kept.
function rotorbitDecodePicture(file) {
  rotorbitDecoding[file] = true;
  var bytes = FS.readFile('/resources/' + file);
  var decoded = bytes.length === 0 ? Promise.resolve({ error: -2 })
    : createImageBitmap(new Blob([bytes], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
      .then(function (bitmap) {
        var pixels = rotorbitPixelsOf(bitmap);
        bitmap.close();
        return pixels;
      }, function () { return { error: -1 }; });
  return decoded.then(function (picture) {
    rotorbitPictures[file] = picture;
    delete rotorbitDecoding[file];
  });
}

function rotorbitIsPicture(file) {
  return /^pictures\/.*\.png$/.test(file);
}

Module.rotorbitPicture = function (file) {
  return rotorbitPictures[file] || null;
};
Module.rotorbitTakePicture = function (file) {
  var rgba = rotorbitPictures[file].rgba;
  delete rotorbitPictures[file];
  return rgba;
};
// True while a picture is being decoded: one taken already and asked for again is decoded anew.
Module.rotorbitPictureDecoding = function (file) {
  if (!rotorbitIsPicture(file) || rotorbitPictures[file]) return false;
  if (rotorbitDecoding[file]) return true;
  if (!FS.analyzePath('/resources/' + file).exists) return false;
  rotorbitDecodePicture(file);
  return true;
};

// A resource that came after the first frame (web/later.list), written where the program reads its
// resources; until the promise this gives resolves, the page's Module.rotorbitStillArriving(path)
// answers true for it.
Module.rotorbitResourceArrived = function (path, bytes) {
  var file = '/resources/' + path;
  FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
  FS.writeFile(file, bytes);
  return rotorbitIsPicture(path) ? rotorbitDecodePicture(path) : Promise.resolve();
};

// The first package's pictures are decoded before the program starts, once its files are in.
if (typeof document === 'object') {
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('rotorbit-pictures');
    Promise.resolve().then(function () {
      var files = [];
      (function walk(folder) {
        if (!FS.analyzePath('/resources/' + folder).exists) return;
        FS.readdir('/resources/' + folder).forEach(function (name) {
          if (name === '.' || name === '..') return;
          var path = folder + '/' + name;
          if (FS.isDir(FS.stat('/resources/' + path).mode)) walk(path);
          else if (rotorbitIsPicture(path) && !rotorbitPictures[path] && !rotorbitDecoding[path]) files.push(path);
        });
      })('pictures');
      return Promise.all(files.map(rotorbitDecodePicture));
    }).then(function () { removeRunDependency('rotorbit-pictures'); });
  });
}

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
