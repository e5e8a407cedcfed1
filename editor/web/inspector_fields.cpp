/*
 * Turns one object of a level into a list of named fields that can be written as JSON or set from
 * text. Small builders make the Field list for each kind of object, pairing a getter on the level
 * with a setter that goes through the document's edit functions. InspectorFieldsJson runs the
 * getters; SetInspectorField finds a field by name, checks the text against its range and runs the
 * setter. Both use the same lists, so a field added to a builder appears in both. Both call Exists
 * first, because the getters use the captured index unchecked.
 */
#include "editor/web/inspector_fields.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "editor/core/authoring_edits.h"
#include "editor/core/edits.h"
#include "editor/core/lighting_model.h"
#include "editor/core/vocabulary.h"
#include "editor/web/json_writer.h"
#include "world/level_loader.h"

namespace editor {
namespace {

// A numeric field: its name, range, how to read it, and the edit that sets it
// (returning "" when done, else why not).
struct Field {
  std::string name;
  // Inclusive at both ends. The setters here do not check it, so the caller must test the value
  // before calling set.
  Range range;
  std::function<int64_t(const LevelData&)> get;
  std::function<std::string(Document&, int64_t)> set;
};

// Drops the edit's bool, so a field set through here reports success whatever the edit returned.
// It lets such edits fit the string result of Field::set.
std::string Done(bool) { return ""; }

template <typename Record>
Record* At(std::vector<Record>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

std::vector<Field> LevelFields() {
  std::vector<Field> f;
  // Only the low 24 bits are shown. SetColours takes both colours, so each setter hands the other
  // one back as the level holds it, unmasked.
  f.push_back({"ceiling colour", ranges::kColour, [](const LevelData& l) { return l.ceilingColour & 0xFFFFFF; },
               [](Document& d, int64_t v) {
                 return Done(SetColours(d, static_cast<uint32_t>(v), d.level().floorColour));
               }});
  f.push_back({"floor colour", ranges::kColour, [](const LevelData& l) { return l.floorColour & 0xFFFFFF; },
               [](Document& d, int64_t v) {
                 return Done(SetColours(d, d.level().ceilingColour, static_cast<uint32_t>(v)));
               }});
  f.push_back({"scene starts by itself", Range{0, 1}, [](const LevelData& l) { return l.sceneFlags & 1; },
               [](Document& d, int64_t v) {
                 // Only bit 0 is replaced: flags of 6 become 7 with v 1 and stay 6 with v 0.
                 return Done(SetSceneFlags(d, (d.level().sceneFlags & ~1u) | static_cast<uint32_t>(v)));
               }});
  for (int i = 0; i < kLightingHeaderFields; ++i) {
    const LightingField& lf = LightingHeaderField(i);
    // The closures keep the number i, not the reference lf. EditLightingField returns its own
    // message, so it is passed on without Done.
    f.push_back({lf.label, Range{lf.min, lf.max}, [i](const LevelData& l) { return LightingHeaderValue(l.lighting, i); },
                 [i](Document& d, int64_t v) { return EditLightingField(d, i, static_cast<uint32_t>(v)); }});
  }
  return f;
}

std::vector<Field> StartFields() {
  auto set = [](int which) {
    return [which](Document& d, int64_t v) {
      const LevelData& l = d.level();
      // SetStart writes all three values, so the current ones are read when the edit runs and one
      // is replaced. With which 2 and v 90, a start of 3, 4, 0 becomes 3, 4, 90.
      int xyz[3] = {static_cast<int>(l.startX), static_cast<int>(l.startY), static_cast<int>(l.startAngle)};
      xyz[which] = static_cast<int>(v);
      return Done(SetStart(d, xyz[0], xyz[1], xyz[2]));
    };
  };
  return {{"x", ranges::kCell, [](const LevelData& l) { return l.startX; }, set(0)},
          {"y", ranges::kCell, [](const LevelData& l) { return l.startY; }, set(1)},
          {"angle", ranges::kAngle, [](const LevelData& l) { return l.startAngle; }, set(2)}};
}

// The index must name an existing entity; the closures look it up without a test.
std::vector<Field> EntityFields(int index) {
  auto get = [index](auto read) {
    return [index, read](const LevelData& l) -> int64_t { return read(l.entities[static_cast<size_t>(index)]); };
  };
  // Wraps a write on one record into a full edit: copy the entity, change the copy, hand it to
  // SetEntity. The level itself is never written directly.
  auto set = [index](auto write) {
    return [index, write](Document& d, int64_t v) {
      EntityRecord e = d.level().entities[static_cast<size_t>(index)];
      write(e, v);
      return Done(SetEntity(d, index, e));
    };
  };
  std::vector<Field> f;
  f.push_back({"kind", Range{0, kEntityKindCount - 1}, get([](const EntityRecord& e) { return EntityKindOf(e); }),
               set([](EntityRecord& e, int64_t v) {
                 // The health, speed and sight bytes stay; the kind byte follows the choice.
                 const EntityKindInfo& k = kEntityKinds[static_cast<size_t>(v)];
                 // Choosing a kind also replaces the texture, so one picked earlier is lost.
                 e.texture = k.texture;
                 // With behaviour 0x00320A01 and v 2 the result is 0x00320A02. When the upper
                 // three bytes are all zero there is nothing to keep, and the table's whole
                 // behaviour value is taken.
                 const uint32_t upper = e.behaviour & 0xFFFFFF00u;
                 e.behaviour = upper ? (upper | static_cast<uint32_t>(v)) : k.behaviour;
               })});
  f.push_back({"x", ranges::kWorld, get([](const EntityRecord& e) { return e.x; }),
               set([](EntityRecord& e, int64_t v) { e.x = static_cast<int32_t>(v); })});
  f.push_back({"y", ranges::kWorld, get([](const EntityRecord& e) { return e.y; }),
               set([](EntityRecord& e, int64_t v) { e.y = static_cast<int32_t>(v); })});
  f.push_back({"texture", ranges::kTexture, get([](const EntityRecord& e) { return e.texture; }),
               set([](EntityRecord& e, int64_t v) { e.texture = static_cast<uint32_t>(v); })});
  f.push_back({"scale", ranges::kScale, get([](const EntityRecord& e) { return e.scale; }),
               set([](EntityRecord& e, int64_t v) { e.scale = static_cast<uint32_t>(v); })});
  const char* const bytes[] = {"behaviour kind", "health", "speed", "sight"};
  for (int b = 0; b < 4; ++b) {
    // Byte b starts at bit 8 * b. Setting speed (shift 16) to 5 turns 0x00320A01 into 0x00050A01.
    // Unlike "kind", "behaviour kind" writes the low byte alone and leaves the texture.
    const int shift = 8 * b;
    f.push_back({bytes[b], ranges::kByte, get([shift](const EntityRecord& e) { return (e.behaviour >> shift) & 0xFF; }),
                 set([shift](EntityRecord& e, int64_t v) {
                   e.behaviour = (e.behaviour & ~(0xFFu << shift)) | (static_cast<uint32_t>(v) << shift);
                 })});
  }
  return f;
}

std::vector<Field> LightFields(int index) {
  std::vector<Field> f;
  for (int i = 0; i < kLightFields; ++i) {
    const LightingField& lf = LightField(i);
    // Label and limits are copied into the Field; the closures find the value again by light index
    // and field number.
    f.push_back({lf.label, Range{lf.min, lf.max},
                 [index, i](const LevelData& l) { return LightValue(l.lights[static_cast<size_t>(index)], i); },
                 [index, i](Document& d, int64_t v) {
                   return EditLightField(d, static_cast<size_t>(index), i, static_cast<uint32_t>(v));
                 }});
  }
  return f;
}

std::vector<Field> PortalFields(int index) {
  auto get = [index](auto read) {
    return [index, read](const LevelData& l) -> int64_t { return read(l.portals[static_cast<size_t>(index)]); };
  };
  auto set = [index](auto write) {
    return [index, write](Document& d, int64_t v) -> std::string {
      PortalRecord p = d.level().portals[static_cast<size_t>(index)];
      write(p, v);
      // This edit can be refused, so its bool becomes a message instead of going through Done.
      // Moving a portal from 2, 3 to 5, 6 takes two edits, so the cell between them, such as 5, 3,
      // must be free too.
      return SetPortal(d, index, p) ? "" : "Another portal has that cell.";
    };
  };
  // The casts to narrower members rely on the range check in SetInspectorField. Any nonzero fade
  // reads as 1, which keeps the shown value within its range.
  return {
      {"cell x", ranges::kCell, get([](const PortalRecord& p) { return p.cellX; }),
       set([](PortalRecord& p, int64_t v) { p.cellX = static_cast<uint8_t>(v); })},
      {"cell y", ranges::kCell, get([](const PortalRecord& p) { return p.cellY; }),
       set([](PortalRecord& p, int64_t v) { p.cellY = static_cast<uint8_t>(v); })},
      {"arrival x", ranges::kCell, get([](const PortalRecord& p) { return p.destX; }),
       set([](PortalRecord& p, int64_t v) { p.destX = static_cast<uint16_t>(v); })},
      {"arrival y", ranges::kCell, get([](const PortalRecord& p) { return p.destY; }),
       set([](PortalRecord& p, int64_t v) { p.destY = static_cast<uint16_t>(v); })},
      {"arrival angle", ranges::kAngle, get([](const PortalRecord& p) { return p.destAngle; }),
       set([](PortalRecord& p, int64_t v) { p.destAngle = static_cast<uint16_t>(v); })},
      {"fade", Range{0, 1}, get([](const PortalRecord& p) { return p.fade != 0; }),
       set([](PortalRecord& p, int64_t v) { p.fade = static_cast<uint8_t>(v); })},
  };
}

// The guard for every indexed access below. The index is ignored for "level" and "start", which
// have one object each; an unknown kind does not exist.
bool Exists(const LevelData& level, const std::string& kind, int index) {
  if (kind == "level" || kind == "start") return true;
  if (index < 0) return false;
  const size_t i = static_cast<size_t>(index);
  if (kind == "entity") return i < level.entities.size();
  if (kind == "light") return i < level.lights.size();
  if (kind == "portal") return i < level.portals.size();
  return false;
}

// Does not check the index, so call Exists first. The list is built anew on each call.
std::vector<Field> FieldsOf(const std::string& kind, int index) {
  if (kind == "level") return LevelFields();
  if (kind == "start") return StartFields();
  if (kind == "entity") return EntityFields(index);
  if (kind == "light") return LightFields(index);
  if (kind == "portal") return PortalFields(index);
  return {};
}

}  // namespace

std::string InspectorFieldsJson(const LevelData& level, const std::string& kind, int index) {
  JsonWriter j;
  j.BeginArray();
  if (Exists(level, kind, index)) {
    for (const Field& f : FieldsOf(kind, index)) {
      j.BeginObject();
      j.String("name", f.name);
      j.Number("min", static_cast<double>(f.range.min));
      j.Number("max", static_cast<double>(f.range.max));
      j.Number("value", static_cast<double>(f.get(level)));
      j.EndObject();
    }
    // The target is text and a Field holds only numbers, so it is added by hand here and handled
    // separately in SetInspectorField.
    if (kind == "portal") {
      j.BeginObject();
      j.String("name", "target");
      j.String("text", PortalTarget(level.portals[static_cast<size_t>(index)]));
      j.EndObject();
    }
  }
  j.EndArray();
  return j.Take();
}

bool SetInspectorField(Document& doc, const std::string& kind, int index, const std::string& field,
                       const std::string& value, std::string& error) {
  if (!Exists(doc.level(), kind, index)) {
    error = "There is no " + kind + " " + std::to_string(index) + ".";
    return false;
  }
  if (kind == "portal" && field == "target") {
    // At most 31 bytes are copied into the zeroed buffer, so the name always ends in a zero byte.
    // A longer value is cut here but refused by the size test below.
    char name[32] = {};
    std::memcpy(name, value.data(), std::min<size_t>(value.size(), 31));
    if (value.size() > 31 || !ValidatePortalName(name)) {
      error = "A target is a plain file name ending in .dat, 5 to 31 characters.";
      return false;
    }
    PortalRecord p = doc.level().portals[static_cast<size_t>(index)];
    SetPortalTarget(p, value);
    SetPortal(doc, index, p);
    return true;
  }
  for (const Field& f : FieldsOf(kind, index)) {
    if (f.name != field) continue;
    char* end = nullptr;
    // Base 0 takes decimal, hex and octal: "16", "0x10" and "020" all give 16.
    const long long v = std::strtoll(value.c_str(), &end, 0);
    // Text left after the number is refused, as in "12a". Empty text needs its own test, because
    // there end already points at the closing zero.
    if (value.empty() || *end != 0) {
      error = field + ": \"" + value + "\" is not a number.";
      return false;
    }
    if (v < f.range.min || v > f.range.max) {
      error = field + " " + value + " is outside " + std::to_string(f.range.min) + " to " + std::to_string(f.range.max) + ".";
      return false;
    }
    // An empty message means the edit was done, so error is also cleared on success.
    error = f.set(doc, v);
    return error.empty();
  }
  error = kind + " has no field \"" + field + "\".";
  return false;
}

}  // namespace editor
