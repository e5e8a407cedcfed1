// The headless runner's input script: the parser either fails with a line
// number or gives events in frame order with valid keys; printing the events
// back and parsing again gives the same events.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/input/pad_map.h"
#include "tools/headless/input_script.h"

// Parses the input, prints the events as a script of its own while checking each one, then parses
// that script and compares event by event.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptEvent> events;
  std::string error;
  if (!ParseInputScript(text, events, error)) {
    // A failed parse must hand over no events at all, not even those from the lines before the
    // mistake.
    FUZZ_CHECK(events.empty());
    // The message has to open with the line number; lines count from 1, so its first digit is
    // never 0.
    FUZZ_CHECK(!error.empty() && error[0] >= '1' && error[0] <= '9');
    return 0;
  }
  std::string printed;
  for (size_t i = 0; i < events.size(); ++i) {
    const ScriptEvent& e = events[i];
    FUZZ_CHECK(e.frame >= 1 && e.frame <= 999999999u);
    // Equal frames are allowed, since several events may fall on the same frame; only a step
    // backwards fails.
    if (i > 0) FUZZ_CHECK(events[i - 1].frame <= e.frame);
    printed += std::to_string(e.frame);
    switch (e.kind) {
      case EventKind::Close: printed += " close\n"; break;
      case EventKind::FocusOff: printed += " focus off\n"; break;
      case EventKind::FocusOn: printed += " focus on\n"; break;
      case EventKind::KeyDown:
      case EventKind::KeyUp: {
        FUZZ_CHECK(e.key >= 0 && e.key <= 255);
        static const char kHex[] = "0123456789abcdef";
        // The range check above keeps both indexes inside kHex: key 87 gives 87 >> 4 = 5 and 87 &
        // 15 = 7, printed as 0x57.
        printed += std::string(" 0x") + kHex[e.key >> 4] + kHex[e.key & 15];
        printed += e.kind == EventKind::KeyDown ? " down\n" : " up\n";
        break;
      }
      case EventKind::PadDown:
      case EventKind::PadUp:
        // This check has to come before the name is used, because appending a null pointer to a
        // std::string is undefined.
        FUZZ_CHECK(PadButtonName(e.key) != nullptr);
        printed += std::string(" pad ") + PadButtonName(e.key) + (e.kind == EventKind::PadDown ? " down\n" : " up\n");
        break;
      case EventKind::PadAxis:
        FUZZ_CHECK(PadAxisName(e.key) != nullptr && e.value >= -32768 && e.value <= 32767);
        printed += std::string(" pad ") + PadAxisName(e.key) + " " + std::to_string(e.value) + "\n";
        break;
    }
  }
  std::vector<ScriptEvent> again;
  FUZZ_CHECK(ParseInputScript(printed, again, error));
  FUZZ_CHECK(again.size() == events.size());
  // The size check above keeps again[i] in range. Close and focus events are printed without a
  // key, and only an axis event prints a value, so those fields are compared just for the kinds
  // that carry them.
  for (size_t i = 0; i < events.size(); ++i)
    FUZZ_CHECK(again[i].frame == events[i].frame && again[i].kind == events[i].kind &&
               (again[i].kind == EventKind::Close || again[i].kind == EventKind::FocusOff ||
                again[i].kind == EventKind::FocusOn || again[i].key == events[i].key) &&
               (again[i].kind != EventKind::PadAxis || again[i].value == events[i].value));
  return 0;
}
