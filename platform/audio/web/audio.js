// The Web Audio side of the browser's audio device (OpenAudioDevice.cpp): blocks rendered by the mixer
// are queued back to back on one AudioContext. Browsers start a page's sound only after a gesture, so
// the context is made at the first touch, click or key (or, paused then, when play goes on), not when
// the device opens: making one takes tens of milliseconds, which the first frame does not wait for.
mergeInto(LibraryManager.library, {
  rotorbit_audio_open: function (sampleRate) {
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return 0;
    // gaps: how often the queue ran dry while sound was heard, and for how many seconds in all.
    var audio = { context: null, gestured: false, nextTime: 0, paused: false, gaps: 0, gapSeconds: 0 };
    audio.start = function () {
      if (!audio.context) {
        try {
          audio.context = new AudioContextType({ sampleRate: sampleRate });
        } catch (error) {
          try {
            audio.context = new AudioContextType();
          } catch (refused) {
            return;
          }
        }
      }
      if (audio.context.state !== 'running') audio.context.resume().catch(function () {});
    };
    Module.rotorbitAudio = audio;
    Module.rotorbitSoundGaps = function () {
      var running = audio.context && audio.context.state === 'running';
      return { gaps: audio.gaps, seconds: audio.gapSeconds, heard: running ? audio.context.currentTime : 0 };
    };
    var unlock = function () {
      if (Module.rotorbitAudio !== audio) return;
      audio.gestured = true;
      if (!audio.paused) audio.start();
    };
    ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
      document.addEventListener(type, unlock, { capture: true, passive: true });
    });
    return 1;
  },

  // Seconds of sound queued ahead of the speaker, or -1 while nothing is heard.
  rotorbit_audio_lead: function () {
    var audio = Module.rotorbitAudio;
    if (!audio || audio.paused || !audio.context || audio.context.state !== 'running') return -1;
    return Math.max(audio.nextTime - audio.context.currentTime, 0);
  },

  rotorbit_audio_queue: function (samples, frames, sampleRate) {
    var audio = Module.rotorbitAudio;
    var context = audio.context;
    var block = context.createBuffer(2, frames, sampleRate);
    var left = block.getChannelData(0);
    var right = block.getChannelData(1);
    var first = samples >> 2;
    for (var i = 0; i < frames; ++i) {
      left[i] = HEAPF32[first + 2 * i];
      right[i] = HEAPF32[first + 2 * i + 1];
    }
    var source = context.createBufferSource();
    source.buffer = block;
    source.connect(context.destination);
    // After a gap (a slow frame, the page back from the background) the sound goes on just ahead.
    var now = context.currentTime;
    if (audio.nextTime < now + 0.005) {
      if (audio.nextTime > 0) {
        audio.gaps += 1;
        audio.gapSeconds += now + 0.03 - audio.nextTime;
      }
      audio.nextTime = now + 0.03;
    }
    source.start(audio.nextTime);
    audio.nextTime += frames / sampleRate;
  },

  rotorbit_audio_set_paused: function (paused) {
    var audio = Module.rotorbitAudio;
    if (!audio) return;
    audio.paused = !!paused;
    if (paused) {
      if (audio.context) audio.context.suspend().catch(function () {});
    } else if (audio.context || audio.gestured) {
      audio.start();
    }
  },

  rotorbit_audio_close: function () {
    var audio = Module.rotorbitAudio;
    Module.rotorbitAudio = null;
    if (audio && audio.context) audio.context.close().catch(function () {});
  },
});
