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
  // The standard mapping's buttons (A B X Y, shoulders, triggers, Back,
  // Start, stick presses, D-pad, guide) and axes (-1..1) in SDL's order
  // and ranges: sticks -32768..32767, triggers 0..32767.
  murok_web_read_pad: function (slot, buttons, axes) {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var pad = pads && pads[slot];
    if (!pad || !pad.connected) return 0;
    var fromStandard = [0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15];
    for (var b = 0; b < 15; ++b) {
      var button = pad.buttons[fromStandard[b]];
      HEAPU8[buttons + b] = button && button.pressed ? 1 : 0;
    }
    var stick = function (v) { return Math.max(-32768, Math.min(32767, Math.round((v || 0) * 32767))); };
    var trigger = function (i) { var t = pad.buttons[i]; return t ? Math.round(Math.max(0, Math.min(1, t.value)) * 32767) : 0; };
    var values = [stick(pad.axes[0]), stick(pad.axes[1]), stick(pad.axes[2]), stick(pad.axes[3]), trigger(6), trigger(7)];
    for (var a = 0; a < 6; ++a) HEAP16[(axes >> 1) + a] = values[a];
    return 1;
  },
  murok_web_exit: function (code) {
    var page = Module.murokPage;
    if (page) page.ended(code);
  },
});
