// The browser's background programs (BackgroundProgram.cpp): each one is this same program in a Web
// Worker (web/worker.js, whose versioned address the page gives as Module.rotorbitWorker), told the other
// program's name, its arguments and the bytes of the files it reads. The lines it writes come back as
// messages and wait here for the next Poll; a stop terminates the worker.
mergeInto(LibraryManager.library, {
  $RotorbitWorkers: { next: 1, running: {} },

  rotorbit_background_start__deps: ['$RotorbitWorkers', '$FS'],
  rotorbit_background_start: function (program, argumentList, argumentCount, fileList, fileCount, error, errorSize) {
    var strings = function (list, count) {
      var values = [];
      for (var i = 0; i < count; ++i) values.push(UTF8ToString(HEAP32[(list >> 2) + i]));
      return values;
    };
    var files = [];
    var worker;
    try {
      if (typeof Worker !== 'function') throw new Error('this browser runs no Web Workers');
      strings(fileList, fileCount).forEach(function (path) {
        var bytes;
        try {
          bytes = FS.readFile(path);
        } catch (e) {
          throw new Error(path + ' cannot be read');
        }
        files.push({ path: path, bytes: bytes });
      });
      worker = new Worker(Module.rotorbitWorker || 'worker.js');
    } catch (e) {
      stringToUTF8(String(e && e.message || e), error, errorSize);
      return 0;
    }
    var run = { worker: worker, output: '', ended: false, status: 0, reason: '' };
    var end = function (status, reason) {
      if (run.ended) return;
      run.ended = true;
      run.status = status;
      run.reason = reason;
      worker.terminate();
    };
    // What comes from the worker is checked: only its output lines and one exit are taken.
    worker.onmessage = function (event) {
      var message = event.data;
      if (message && typeof message.output === 'string') {
        if (run.output.length < 1048576) run.output += message.output;
      } else if (message && typeof message.exit === 'number' && isFinite(message.exit)) {
        end(message.exit | 0, typeof message.reason === 'string' ? message.reason : '');
      } else {
        end(127, 'the worker sent a message that is not one of its own');
      }
    };
    worker.onerror = function (event) {
      event.preventDefault();
      end(127, event.message || 'the worker could not be started');
    };
    worker.onmessageerror = function () {
      end(127, 'a message of the worker could not be read');
    };
    worker.postMessage({ program: UTF8ToString(program), arguments: strings(argumentList, argumentCount), files: files });
    var id = RotorbitWorkers.next++;
    RotorbitWorkers.running[id] = run;
    return id;
  },

  rotorbit_background_ended__deps: ['$RotorbitWorkers'],
  rotorbit_background_ended: function (id, status) {
    var run = RotorbitWorkers.running[id];
    if (!run || !run.ended) return 0;
    HEAP32[status >> 2] = run.status;
    return 1;
  },

  rotorbit_background_pending__deps: ['$RotorbitWorkers'],
  rotorbit_background_pending: function (id) {
    var run = RotorbitWorkers.running[id];
    return run ? lengthBytesUTF8(run.output) : 0;
  },

  rotorbit_background_take__deps: ['$RotorbitWorkers'],
  rotorbit_background_take: function (id, text, size) {
    var run = RotorbitWorkers.running[id];
    if (!run) return;
    stringToUTF8(run.output, text, size);
    run.output = '';
  },

  rotorbit_background_reason__deps: ['$RotorbitWorkers'],
  rotorbit_background_reason: function (id, text, size) {
    var run = RotorbitWorkers.running[id];
    stringToUTF8(run ? run.reason : '', text, size);
  },

  rotorbit_background_stop__deps: ['$RotorbitWorkers'],
  rotorbit_background_stop: function (id) {
    var run = RotorbitWorkers.running[id];
    if (!run) return;
    delete RotorbitWorkers.running[id];
    run.worker.terminate();
  },
});
