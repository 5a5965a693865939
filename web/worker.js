// Another program of this build's run in a Web Worker (platform/device/web/background.js starts it): the
// same rotorbit.js, .wasm and .data as the page's, from the same versioned addresses, so that the service
// worker's cache or the browser's answers them, run under the other program's name, with no canvas and no
// sound. The page posts {program, arguments, files: [{path, bytes}]} once; the worker posts back every
// line the program writes on its standard output, {output}, and then how it ended, {exit, reason}.
'use strict';

var version = new URL(self.location.href).searchParams.get('v');
var suffix = version ? '?v=' + encodeURIComponent(version) : '';
var ended = false;

function end(status, reason) {
  if (ended) return;
  ended = true;
  postMessage({ exit: status, reason: reason || '' });
}

function download(name) {
  return fetch(name + suffix).catch(function () {
    throw new Error('could not download ' + name);
  }).then(function (response) {
    if (!response.ok) throw new Error('could not download ' + name + ' (HTTP ' + response.status + ')');
    return response.arrayBuffer();
  });
}

function valid(run) {
  var isText = function (value) { return typeof value === 'string'; };
  return run && isText(run.program) && Array.isArray(run.arguments) && run.arguments.every(isText) &&
    Array.isArray(run.files) && run.files.every(function (file) {
      return file && isText(file.path) && file.path.charAt(0) === '/' && file.bytes instanceof Uint8Array;
    });
}

self.onmessage = function (event) {
  self.onmessage = null;
  var run = event.data;
  if (!valid(run)) {
    end(127, 'the worker was not told what to run');
    return;
  }
  Promise.all([download('rotorbit.wasm'), download('rotorbit.data')]).then(function (buffers) {
    var data = buffers[1];
    self.Module = {
      thisProgram: run.program,
      arguments: run.arguments,
      wasmBinary: buffers[0],
      getPreloadedPackage: function () {
        var package_ = data;
        data = null;
        return package_;
      },
      print: function (line) { postMessage({ output: line + '\n' }); },
      // Its diagnostics, as a child process' on the desktop, go nowhere.
      printErr: function () {},
      preRun: [function () {
        run.files.forEach(function (file) {
          FS.mkdirTree(file.path.slice(0, file.path.lastIndexOf('/')) || '/');
          FS.writeFile(file.path, file.bytes);
        });
      }],
      onAbort: function (what) { end(134, String(what)); },
      quit: function (status, toThrow) {
        end(status, '');
        throw toThrow;
      },
    };
    importScripts('rotorbit.js' + suffix);
  }).catch(function (error) {
    end(127, error.message);
  });
};

self.addEventListener('error', function (event) {
  end(134, event.message || 'the program stopped');
});
