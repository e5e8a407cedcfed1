// The input script parser of murok-headless (see input_script.h).
#include "tools/headless/input_script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/input.h"
#include "platform/input/pad_map.h"

// Turns input script text into the event list that a runner replays frame by frame.
// ParseInputScript cuts the text into lines and SplitWords cuts a line into words; the word count
// and the keywords then choose the event kind, and ParseFrame, KeyCode and ParseAxisValue convert
// the fields. The first bad line ends the parse with no events kept. The parsers hold no state
// between calls, and ParseFrame and KeyCode can also be called on their own.
bool ParseFrame(const std::string& text, uint32_t* out) {
  if (text.empty() || text.size() > 9) return false;
  uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  if (v == 0) return false;
  *out = v;
  return true;
}

// Names match exactly, so "w" is unknown. The table is searched before the hex form, which takes a
// small x and exactly two digits: "0x41" gives 65, "0x4" gives -1.
int KeyCode(const std::string& name) {
  static const struct {
    const char* name;
    int code;
  } kKeys[] = {
      {"W", kVkW},       {"A", kVkA},         {"S", kVkS},         {"D", kVkD},       {"E", kVkE},
      {"M", kVkM},       {"C", kVkC},         {"R", kVkR},         {"F", kVkF},       {"H", kVkH},
      {"L", kVkL},       {"1", kVk1},         {"2", kVk2},         {"3", kVk3},       {"4", kVk4},
      {"5", kVk5},       {"UP", kVkUp},       {"DOWN", kVkDown},   {"LEFT", kVkLeft}, {"RIGHT", kVkRight},
      {"SPACE", kVkSpace}, {"SHIFT", kVkShift}, {"CTRL", kVkControl}, {"LBUTTON", kVkLButton},
      {"TAB", kVkTab},   {"ESC", kVkEscape},  {"F1", kVkF1},       {"F5", kVkF5},
      {"F9", kVkF9},     {"F12", kVkF12},
  };
  for (const auto& k : kKeys)
    if (name == k.name) return k.code;
  if (name.size() == 4 && name[0] == '0' && name[1] == 'x' && std::isxdigit(static_cast<unsigned char>(name[2])) &&
      std::isxdigit(static_cast<unsigned char>(name[3])))
    return static_cast<int>(std::strtol(name.c_str() + 2, nullptr, 16));
  return -1;
}

namespace {
// A decimal -32768..32767 with an optional minus sign.
bool ParseAxisValue(const std::string& text, int* out) {
  size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  // A lone "-" has no digits and fails here. Five digits reach at most 99999, so v cannot overflow
  // before the range check.
  if (text.size() == start || text.size() - start > 5) return false;
  int v = 0;
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  // The sign goes on before the range check because the range is lopsided: "-32768" passes,
  // "32768" does not.
  v = start == 1 ? -v : v;
  if (v < -32768 || v > 32767) return false;
  *out = v;
  return true;
}

std::vector<std::string> SplitWords(const std::string& s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    // Words are never empty, so the caller may read w[0][0] once it knows the list is not empty.
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}
}  // namespace

bool ParseInputScript(const std::string& script, std::vector<ScriptEvent>& events, std::string& error) {
  events.clear();
  int number = 0;
  size_t at = 0;
  // Lines end at '\n'; a last line without one still counts.
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    if (end == std::string::npos) end = script.size();
    std::string text = script.substr(at, end - at);
    // For a last line without '\n' this steps past the size, which ends the loop.
    at = end + 1;
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::vector<std::string> w = SplitWords(text);
    if (w.empty() || w[0][0] == '#') continue;
    auto bad = [&](const std::string& why) {
      error = std::to_string(number) + ": " + why + ": " + text;
      events.clear();
      return false;
    };
    // Zeroed, so kinds that use no key or value carry 0 there.
    ScriptEvent e {};
    if (!ParseFrame(w[0], &e.frame)) return bad("expected a frame number from 1");
    if (w.size() == 2 && w[1] == "close") {
      e.kind = EventKind::Close;
    } else if (w.size() == 3 && w[1] == "focus" && (w[2] == "off" || w[2] == "on")) {
      e.kind = w[2] == "off" ? EventKind::FocusOff : EventKind::FocusOn;
    } else if (w.size() == 4 && w[1] == "pad") {
      // Button and axis lines both have four words, so the last word decides: "down" or "up" means
      // a button, anything else must be an axis value.
      if (w[3] == "down" || w[3] == "up") {
        e.key = PadButtonByName(w[2].c_str());
        if (e.key < 0) return bad("unknown pad button " + w[2]);
        e.kind = w[3] == "down" ? EventKind::PadDown : EventKind::PadUp;
      } else {
        e.key = PadAxisByName(w[2].c_str());
        if (e.key < 0) return bad("unknown pad button or axis " + w[2]);
        if (!ParseAxisValue(w[3], &e.value)) return bad("expected an axis value from -32768 to 32767");
        e.kind = EventKind::PadAxis;
      }
    } else if (w.size() == 3 && (w[2] == "down" || w[2] == "up")) {
      e.key = KeyCode(w[1]);
      if (e.key < 0) return bad("unknown key " + w[1]);
      e.kind = w[2] == "down" ? EventKind::KeyDown : EventKind::KeyUp;
    } else {
      return bad("expected 'F KEY down', 'F KEY up', 'F focus off', 'F focus on', 'F close', "
                 "'F pad BUTTON down', 'F pad BUTTON up' or 'F pad AXIS VALUE'");
    }
    events.push_back(e);
  }
  // murok-headless walks the list once with a forward index, so an earlier frame left behind a
  // later one would be applied late. Stability keeps a key's down before its up when both name the
  // same frame.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}
