/*
 * Edits a scene's events and texts in place while keeping the rules the script depends on. The
 * engine's opcode table is turned into kOpcodes at compile time, and SceneFieldRange resolves its
 * index markers against the current text and portal counts. SetSceneField and SetSceneOpcode
 * change a copy of an event and store it only at the end, while inserting and moving choose ticks
 * that fit the neighbours. Events name texts by index, so RemoveUnusedSceneTexts has to rewrite
 * events and texts together.
 */
#include "editor/core/scene_script.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cstdio>
#include <cstring>

#include "app/text1251.h"
#include "hud/draw.h"
#include "scene/scene_presentation.h"
#include "scene/scene_player.h"
#include "world/level_fields.h"
#include "world/scene_opcodes.h"

namespace editor {

namespace {

// An event's tick is stored in 16 bits, and this is the largest value they hold.
constexpr uint32_t kLastTick = 65535;

// Index ranges are filled in from the context; their max here is a marker.
constexpr uint32_t kTextIndex = 0xFFFFFFF0u, kPortalIndex = 0xFFFFFFF1u;

constexpr SceneField FieldOfSlot(SceneSlot slot) {
  return slot == SceneSlot::kA1 ? SceneField::kA1 : slot == SceneSlot::kA2 ? SceneField::kA2
         : slot == SceneSlot::kA3 ? SceneField::kA3 : SceneField::kFlag;
}

// The engine's table of opcodes with each argument's range.
constexpr SceneOpcodeInfo EditorInfo(const SceneOpcodeRow& row) {
  SceneOpcodeInfo info = {row.label, row.argumentCount, {}, row.durationArgument};
  for (int i = 0; i < row.argumentCount; ++i) {
    const SceneArgumentRow& a = row.arguments[i];
    // An argument that is neither a field value nor an index keeps this range of 0 to 1.
    uint32_t min = 0, max = 1;
    if (a.value == SceneValue::kField) {
      min = FieldRange(a.field).min;
      max = FieldRange(a.field).max;
    } else if (a.value == SceneValue::kTextIndex) {
      max = kTextIndex;
    } else if (a.value == SceneValue::kPortalIndex) {
      max = kPortalIndex;
    }
    // For an index argument max still holds the marker here, so read ranges through
    // SceneFieldRange and not straight from the table.
    info.fields[i] = {FieldOfSlot(a.slot), a.label, min, max};
  }
  return info;
}

// Expands to one EditorInfo call for each row, in the order of kSceneOpcodeTable, so an opcode can
// index the result directly.
template <size_t... I>
constexpr std::array<SceneOpcodeInfo, kSceneOpcodes> EditorTable(std::index_sequence<I...>) {
  return {EditorInfo(kSceneOpcodeTable[I])...};
}
constexpr std::array<SceneOpcodeInfo, kSceneOpcodes> kOpcodes = EditorTable(std::make_index_sequence<kSceneOpcodes>());

// Meant for the three arguments only: kTick and kFlag would land on a3, which is why SetSceneField
// deals with them before calling this.
uint32_t& FieldRef(SceneEvent& e, SceneField field) {
  switch (field) {
    case SceneField::kA1: return e.a1;
    case SceneField::kA2: return e.a2;
    default: return e.a3;
  }
}

// Zero for an unknown opcode and for one without a lasting argument, so callers can add it to a
// tick without asking first.
uint32_t Duration(const SceneEvent& e) {
  if (e.opcode >= kSceneOpcodes) return 0;
  const SceneOpcodeInfo& info = kOpcodes[e.opcode];
  return info.durationField < 0 ? 0 : SceneFieldValue(e, info.fields[info.durationField].field);
}

// A format with a single %u simply ignores b. The result is cut at 159 characters.
std::string Text(const char* format, uint32_t a, uint32_t b = 0) {
  char s[160];
  std::snprintf(s, sizeof s, format, a, b);
  return s;
}

// The tick range that keeps the list ordered.
void TickBounds(const std::vector<SceneEvent>& events, size_t index, uint32_t* low, uint32_t* high) {
  *low = index > 0 ? events[index - 1].tick : 0;
  *high = index + 1 < events.size() ? events[index + 1].tick : kLastTick;
}

}  // namespace

// An opcode outside the table gets the row of opcode 0, so the reference is valid for every input.
const SceneOpcodeInfo& OpcodeInfo(uint8_t opcode) { return kOpcodes[opcode < kSceneOpcodes ? opcode : 0]; }

uint32_t SceneFieldValue(const SceneEvent& e, SceneField field) {
  switch (field) {
    case SceneField::kTick: return e.tick;
    case SceneField::kA1: return e.a1;
    case SceneField::kA2: return e.a2;
    case SceneField::kA3: return e.a3;
    case SceneField::kFlag: return e.flag;
  }
  return 0;
}

// Every opcode has a tick, so that case is answered before the opcode is looked at. On false, min
// and max are left as they were.
bool SceneFieldRange(uint8_t opcode, SceneField field, const SceneContext& context, uint32_t* min, uint32_t* max) {
  if (field == SceneField::kTick) {
    *min = 0;
    *max = kLastTick;
    return true;
  }
  if (opcode >= kSceneOpcodes) return false;
  const SceneOpcodeInfo& info = kOpcodes[opcode];
  for (int i = 0; i < info.fieldCount; ++i) {
    if (info.fields[i].field != field) continue;
    *min = info.fields[i].min;
    *max = info.fields[i].max;
    // The marker becomes a real range here: three texts give 0 to 2, and no texts give 1 to 0,
    // which no value can satisfy.
    if (*max == kTextIndex || *max == kPortalIndex) {
      const uint32_t count = *max == kTextIndex ? context.textCount : context.portalCount;
      // An empty table leaves no index to refer to: max below min.
      *min = count ? 0 : 1;
      *max = count ? count - 1 : 0;
    }
    return true;
  }
  return false;
}

// All checks work on the copy e, and events[index] is written only after the last one, so a
// refusal leaves the event unchanged. An empty string means success.
std::string SetSceneField(std::vector<SceneEvent>& events, size_t index, SceneField field, uint32_t value,
                          const SceneContext& context) {
  if (index >= events.size()) return "no such event";
  SceneEvent e = events[index];
  uint32_t min = 0, max = 0;
  if (!SceneFieldRange(e.opcode, field, context, &min, &max)) return "this event has no such field";
  // The stop value is no text index and would fail the range test, so it is let through by hand,
  // even when there are no texts at all.
  const bool stopSound = e.opcode == kScenePlaySound && field == SceneField::kA1 && value == kSceneStopSound;
  if (!stopSound && (value < min || value > max)) {
    // Only an empty text or portal table gives min above max, so the message names the missing
    // table instead of an impossible range.
    if (min > max) return std::string("there is no ") + (e.opcode == kSceneUsePortal ? "portal" : "text") + " to refer to";
    return Text("%u is outside %u to ", value, min) + std::to_string(max);
  }
  if (field == SceneField::kTick) {
    // Equal ticks are allowed: between events at 100 and 200, both 100 and 200 are accepted.
    uint32_t low, high;
    TickBounds(events, index, &low, &high);
    if (value < low) return Text("tick %u is before the previous event's tick %u", value, low);
    if (value > high) return Text("tick %u is after the next event's tick %u", value, high);
    e.tick = static_cast<uint16_t>(value);
  } else if (field == SceneField::kFlag) {
    e.flag = static_cast<uint8_t>(value);
  } else {
    FieldRef(e, field) = value;
  }
  // Checked after either kind of change, since a later tick can push an unchanged duration over
  // the end. Tick 65000 with 535 frames just fits, with 536 it is refused.
  if (e.tick + Duration(e) > kLastTick)
    return Text("tick %u plus %u frames ends after tick 65535", e.tick, Duration(e));
  events[index] = e;
  return "";
}

std::string SetSceneOpcode(std::vector<SceneEvent>& events, size_t index, uint8_t opcode,
                           const SceneContext& context) {
  if (index >= events.size()) return "no such event";
  if (opcode >= kSceneOpcodes) return "opcode above 8";
  SceneEvent e = events[index];
  e.opcode = opcode;
  // The loop below covers only the three arguments, so the flag is reset separately.
  e.flag = 0;
  const SceneOpcodeInfo& info = kOpcodes[opcode];
  // An argument the new opcode does not have is skipped and keeps its old value.
  for (SceneField f : {SceneField::kA1, SceneField::kA2, SceneField::kA3}) {
    uint32_t min = 0, max = 0;
    if (SceneFieldRange(opcode, f, context, &min, &max) && (FieldRef(e, f) < min || FieldRef(e, f) > max))
      FieldRef(e, f) = min <= max ? min : 0;
  }
  // Without texts the loop has set a1 to 0, an index that names nothing, so the sound event
  // becomes a stop instead.
  if (opcode == kScenePlaySound && context.textCount == 0) e.a1 = kSceneStopSound;
  // An overlong event loses its duration instead of being refused. The tick alone never passes
  // 65535, so getting here means the duration is above 0 and durationField is a valid index.
  if (e.tick + Duration(e) > kLastTick) FieldRef(e, info.fields[info.durationField].field) = 0;
  events[index] = e;
  return "";
}

int InsertSceneEvent(std::vector<SceneEvent>& events, size_t index, uint8_t opcode) {
  const bool closed = !events.empty() && events.back().opcode == kSceneEnd;
  // The first event of an empty script brings an end event with it, so one more place must be
  // free.
  const size_t room = kMaxSceneEvents - (events.empty() ? 1 : 0);
  if (events.size() >= room || opcode >= kSceneOpcodes) return -1;
  // With five events and the end at index 4, an index of 5 becomes 4, and the new event goes in
  // front of the end.
  if (closed && index >= events.size() && opcode != kSceneEnd) index = events.size() - 1;
  index = std::min(index, events.size());
  SceneEvent e = {};
  e.opcode = opcode;
  // No context is passed in, so whether any text exists is unknown here; the stop value needs
  // none.
  if (opcode == kScenePlaySound) e.a1 = kSceneStopSound;
  // Sharing the tick of the event before keeps the list ordered, because the event after it is no
  // earlier than that.
  e.tick = index > 0 ? events[index - 1].tick : 0;
  // Events that last get a time to be seen: a subtitle three seconds, the rest one.
  if (const int d = OpcodeInfo(opcode).durationField; d >= 0) {
    const uint32_t frames = opcode == kSceneShowText ? 188 : 63;
    switch (OpcodeInfo(opcode).fields[d].field) {
      case SceneField::kA1: e.a1 = frames; break;
      case SceneField::kA2: e.a2 = frames; break;
      default: e.a3 = frames; break;
    }
  }
  // Taken before the insert, after which the list is never empty.
  const bool wasEmpty = events.empty();
  events.insert(events.begin() + static_cast<std::ptrdiff_t>(index), e);
  // A subtitle put in after tick 100 ends at 288, so an end event at 150 is moved to 288. The cap
  // keeps the sum within the 16-bit tick.
  const uint32_t endsAt = std::min<uint32_t>(65535, e.tick + Duration(e));
  if (wasEmpty && opcode != kSceneEnd) {
    // A zeroed event is already the end event, opcode 0, and only needs its tick.
    SceneEvent end = {};
    end.tick = static_cast<uint16_t>(endsAt);
    events.push_back(end);
  } else if (opcode != kSceneEnd && events.back().opcode == kSceneEnd && events.back().tick < endsAt) {
    events.back().tick = static_cast<uint16_t>(endsAt);  // the scene ends after the new event
  }
  return static_cast<int>(index);
}

void RemoveSceneEvent(std::vector<SceneEvent>& events, size_t index) {
  if (index < events.size()) events.erase(events.begin() + static_cast<std::ptrdiff_t>(index));
}

// The index to is the place in the finished list: the event is taken out first and then put in at
// to, so moving 1 to 3 leaves it at 3.
void MoveSceneEvent(std::vector<SceneEvent>& events, size_t from, size_t to) {
  if (from >= events.size() || to >= events.size() || from == to) return;
  SceneEvent e = events[from];
  events.erase(events.begin() + static_cast<std::ptrdiff_t>(from));
  events.insert(events.begin() + static_cast<std::ptrdiff_t>(to), e);
  uint32_t low, high;
  TickBounds(events, to, &low, &high);
  // An event at tick 50 moved between 100 and 200 gets 100. std::clamp is undefined when its upper
  // bound is below the lower, which the max prevents if the ticks were out of order already.
  uint32_t tick = std::clamp<uint32_t>(events[to].tick, low, std::max(low, high));
  events[to].tick = static_cast<uint16_t>(tick);
}

// ---- Texts ------------------------------------------------------------------

EncodedText EncodeSubtitle(const std::string& utf8) {
  EncodedText out;
  size_t i = 0;
  int character = 0;
  // Goes on past the first refused character, so that byteCount covers the whole text, while
  // problem and badCharacter keep describing the first one.
  while (i < utf8.size()) {
    const size_t at = i;
    const uint32_t cp = text1251::DecodeUtf8(utf8.data(), utf8.size(), i);
    if (cp == 0xFFFFFFFFu) {
      if (out.problem.empty()) {
        out.problem = "the text is not valid UTF-8";
        out.badCharacter = character;
      }
      // Steps over a single byte, whatever the decoder did with i, so the loop always advances and
      // decoding can resume behind the bad byte.
      i = at + 1;
      ++out.byteCount;
      ++character;
      continue;
    }
    const int byte = (cp < 0x20 && cp != '\n') ? -1 : text1251::FromCodePoint(cp);
    // Windows-1251 holds it, but the game's font would draw it as "?".
    const bool undrawn = byte >= 0 && byte != '\n' && !FontDrawsCode(static_cast<uint8_t>(byte));
    // 0x98 is the one position Windows-1251 leaves unassigned.
    if (byte < 0 || byte == 0x98 || undrawn) {
      if (out.problem.empty()) {
        char name[64];
        if (cp < 0x20 || cp == 0x7F)
          std::snprintf(name, sizeof name, "control character U+%04X", cp);
        else
          std::snprintf(name, sizeof name, "\"%s\" (U+%04X)", utf8.substr(at, i - at).c_str(), cp);
        out.problem = std::string(name) + (cp < 0x20 ? " is not allowed in a subtitle"
                                           : byte < 0 || byte == 0x98 ? " cannot be written in Windows-1251"
                                                                      : " is not drawn by the game's font");
        out.badCharacter = character;
      }
    } else if (out.problem.empty()) {
      // Stops growing at the first problem, so bytes is the part before the refused character.
      out.bytes.push_back(static_cast<char>(byte));
    }
    ++out.byteCount;
    ++character;
  }
  // The length is reported only when no character was refused; badCharacter then stays -1 and
  // bytes holds the whole overlong text.
  if (out.problem.empty() && out.byteCount > kSceneTextBytes)
    out.problem = std::to_string(out.byteCount) + " bytes, a text holds at most 95";
  out.shownWhole = SubtitleShownWhole(out.bytes.c_str()) != 0;
  return out;
}

std::string SceneTextToUtf8(const SceneText& text) {
  std::string out;
  for (size_t i = 0; i < sizeof text.bytes && text.bytes[i]; ++i) {
    char utf8[4];
    const uint32_t cp = text1251::ToCodePoint(static_cast<uint8_t>(text.bytes[i]));
    // A byte without a code point shows as U+FFFD, the replacement character.
    out.append(utf8, static_cast<size_t>(text1251::EncodeUtf8(cp ? cp : 0xFFFD, utf8)));
  }
  return out;
}

// The record starts zeroed and takes at most 95 bytes; a longer string is cut without notice.
SceneText MakeSceneText(const std::string& bytes) {
  SceneText t = {};
  std::memcpy(t.bytes, bytes.data(), std::min(bytes.size(), kSceneTextBytes));
  return t;
}

// Compares the cut form, so strings that agree in their first 95 bytes share one entry. The search
// comes before the size check, so a full table still finds a text it holds.
int FindOrAddSceneText(std::vector<SceneText>& texts, const std::string& bytes) {
  const SceneText wanted = MakeSceneText(bytes);
  for (size_t i = 0; i < texts.size(); ++i)
    if (std::strncmp(texts[i].bytes, wanted.bytes, sizeof wanted.bytes) == 0) return static_cast<int>(i);
  if (texts.size() >= kMaxSceneTexts) return -1;
  texts.push_back(wanted);
  return static_cast<int>(texts.size() - 1);
}

// Works in three passes: mark the texts in use with 0, give the marked ones their new index,
// rewrite the events. With texts 0 and 2 of three in use, newIndex ends as 0, -1, 1, and an event
// naming text 2 then names 1. A reference past the table is left alone.
void RemoveUnusedSceneTexts(std::vector<SceneEvent>& events, std::vector<SceneText>& texts) {
  auto refersToText = [](const SceneEvent& e) {
    return e.opcode == kSceneShowText || (e.opcode == kScenePlaySound && e.a1 != kSceneStopSound);
  };
  std::vector<int> newIndex(texts.size(), -1);
  for (const SceneEvent& e : events)
    if (refersToText(e) && e.a1 < texts.size()) newIndex[e.a1] = 0;
  std::vector<SceneText> kept;
  for (size_t i = 0; i < texts.size(); ++i)
    if (newIndex[i] == 0) {
      newIndex[i] = static_cast<int>(kept.size());
      kept.push_back(texts[i]);
    }
  for (SceneEvent& e : events)
    if (refersToText(e) && e.a1 < texts.size()) e.a1 = static_cast<uint32_t>(newIndex[e.a1]);
  texts = std::move(kept);
}

}  // namespace editor
