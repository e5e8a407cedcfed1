// The page's side of the web backend (an Emscripten JavaScript library).
mergeInto(LibraryManager.library, {
  murok_web_present: function (pixels) {
    var page = Module.murokPage;
    if (page) page.present(HEAPU8, pixels);
  },
  murok_web_now: function () { return performance.now(); },
  // Sleeps without blocking the page; timers of less than 4 ms are stretched
  // by browsers, so a short sleep is a message to ourselves instead.
  murok_web_sleep__deps: ['$Asyncify'],
  murok_web_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      if (ms >= 4) { setTimeout(wakeUp, ms); return; }
      var until = performance.now() + ms;
      var channel = Module.murokChannel || (Module.murokChannel = new MessageChannel());
      var tick = function () {
        if (performance.now() >= until) { channel.port1.onmessage = null; wakeUp(); }
        else channel.port2.postMessage(0);
      };
      channel.port1.onmessage = tick;
      channel.port2.postMessage(0);
    });
  },
  murok_web_play_sound: function (path, loop) {
    var page = Module.murokPage;
    if (!page) return 0;
    var bytes;
    try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
    page.playSound(bytes, loop != 0);
    return 1;
  },
  murok_web_stop_sound: function () {
    var page = Module.murokPage;
    if (page) page.stopSound();
  },
  murok_web_offer_download: function (path, name) {
    var page = Module.murokPage;
    if (!page) return;
    var bytes;
    try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return; }
    page.download(bytes, UTF8ToString(name));
  },
  murok_web_exit: function (code) {
    var page = Module.murokPage;
    if (page) page.ended(code);
  },
});
