/*
 * Builds one frame's trace line as JSON text straight from the global engine state, in a buffer
 * the caller owns. FormatTraceLine moves a write cursor through the keys in a fixed order and
 * stops inside the opening quote of the hash value. AppendTraceHash completes that value and the
 * line later, so the hash can be worked out in between. The grid's digits come from a GridHex that
 * the caller keeps from one frame to the next. The text has no terminating zero, so the returned
 * lengths are what delimit it.
 */
#include "tools/headless/trace_line.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/engine_state.h"
#include "app/text1251.h"
#include "platform/platform.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The line being written: a cursor into the caller's buffer.
struct Out {
  // The next byte to write. No method checks for the end of the buffer, so it must have room for
  // the whole line beforehand.
  char* p;

  void Char(char c) { *p++ = c; }
  template <size_t N>
  void Literal(const char (&text)[N]) {
    // N counts the literal's terminating zero, which must not land in the line, hence N - 1.
    std::memcpy(p, text, N - 1);
    p += N - 1;
  }
  void Int(int64_t v) {
    uint64_t magnitude = static_cast<uint64_t>(v);
    if (v < 0) {
      Char('-');
      // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude of 2^63
      // has no signed form.
      magnitude = 0 - magnitude;
    }
    // Digits come out lowest first and are then written backwards: 305 is stored as 5, 0, 3. The
    // longest magnitude, 2^63, has 19 digits. The do loop runs once even for zero, which gives
    // "0".
    char digits[20];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0) Char(digits[--n]);
  }
  // A JSON string of Windows-1251 bytes, at most max bytes or up to a zero.
  void String(const char* bytes, size_t max) {
    Char('"');
    for (size_t i = 0; i < max && bytes[i] != 0; ++i) {
      const uint8_t b = static_cast<uint8_t>(bytes[i]);
      if (b == '"' || b == '\\') {
        Char('\\');
        Char(static_cast<char>(b));
      } else if (b < 0x20) {
        Literal("\\u00");
        Char(kHex[b >> 4]);
        Char(kHex[b & 15]);
      } else {
        const uint32_t cp = text1251::ToCodePoint(b);
        p += text1251::EncodeUtf8(cp != 0 ? cp : 0xFFFD, p);  // 0x98 has no character
      }
    }
    Char('"');
  }
};

}  // namespace

// Zero cells and '0' digits agree with each other, so the first Update can already compare and
// rewrite only what differs.
GridHex::GridHex() {
  std::memset(cells_, 0, sizeof cells_);
  std::memset(digits_, '0', sizeof digits_);
}

// Keeps digits_[2i] and digits_[2i + 1] as the hex form of cells_[i]: if cell 3 becomes 0x1f,
// digits 6 and 7 become '1' and 'f'. The result points into this object, has no terminating zero
// and changes with the next Update.
const char* GridHex::Update(const uint8_t* cells) {
  if (std::memcmp(cells, cells_, sizeof cells_) != 0) {
    for (size_t i = 0; i < sizeof cells_; ++i) {
      if (cells[i] == cells_[i]) continue;
      cells_[i] = cells[i];
      digits_[2 * i] = kHex[cells[i] >> 4];
      digits_[2 * i + 1] = kHex[cells[i] & 15];
    }
  }
  return digits_;
}

size_t FormatTraceLine(char* buffer, uint32_t frame, GridHex& grid) {
  const EngineState& e = gEngine;
  Out o{buffer};
  // Each key is written with the comma before it (none before the first).
  auto field = [&o](const auto& key, int64_t v) {
    o.Literal(key);
    o.Int(v);
  };
  o.Literal("{\"frame\":");
  o.Int(frame);
  field(",\"x\":", e.player.x);
  field(",\"y\":", e.player.y);
  field(",\"angle\":", e.player.angle);
  field(",\"weapon\":", e.stats.weapon);
  field(",\"health\":", e.stats.health);
  field(",\"ammo\":", e.stats.ammo);
  field(",\"score\":", e.stats.score);
  field(",\"keys\":", e.stats.keys);
  field(",\"fireCooldown\":", e.stats.fireCooldown);
  field(",\"muzzleTimer\":", e.stats.muzzleTimer);
  field(",\"damageFlash\":", e.stats.damageFlash);
  field(",\"dead\":", e.stats.dead);
  field(",\"paused\":", e.input.paused);
  field(",\"running\":", e.shell.running);
  field(",\"weaponsEnabled\":", e.settings.weaponsEnabled);
  field(",\"weaponsShown\":", e.settings.weaponsShown);
  field(",\"crosshairShown\":", e.settings.crosshairShown);
  field(",\"infoHud\":", e.settings.infoHud);
  field(",\"minimapShown\":", e.settings.minimapShown);
  field(",\"lightingMode\":", e.light.LightingMode);
  field(",\"flashlightOn\":", e.light.flashlightOn);
  field(",\"lightTick\":", e.light.lightTick);
  field(",\"phase\":", e.transition.phase);
  field(",\"fadeStep\":", e.transition.fadeStep);
  field(",\"lastCell\":", e.transition.lastCell);
  field(",\"cannotLoadTimer\":", e.transition.cannotLoadTimer);
  field(",\"playing\":", e.scene.playing);
  field(",\"sceneTick\":", e.scene.tick);
  field(",\"nextEvent\":", e.scene.nextEvent);
  field(",\"subtitle\":", e.scene.subtitle);
  field(",\"fadeLevel\":", e.scene.fadeLevel);
  o.Literal(",\"message\":");
  o.String(e.message.messageText, sizeof e.message.messageText);
  field(",\"messageTimer\":", e.message.messageTimer);
  field(",\"messageColour\":", e.message.messageColour);
  o.Literal(",\"level\":");
  o.String(e.world.levelPath, sizeof e.world.levelPath);

  o.Literal(",\"sounds\":[");
  const HeadlessSoundCall* calls = HeadlessSoundCalls();
  for (int i = 0; i < HeadlessSoundCallCount(); ++i) {
    if (i > 0) o.Char(',');
    if (calls[i].path[0] == 0) {
      o.Literal("{\"stop\":1}");
    } else {
      o.Literal("{\"play\":");
      o.String(calls[i].path, sizeof calls[i].path);
      o.Literal(",\"loop\":");
      o.Char((calls[i].flags & kSndLoop) ? '1' : '0');
      o.Char('}');
    }
  }

  o.Literal("],\"entities\":[");
  // Keeps the index inside the record arrays whatever the count says: a negative count gives an
  // empty list.
  const int32_t count = std::clamp(e.entities.count, 0, static_cast<int32_t>(kMaxEntities));
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) o.Char(',');
    const EntityRecord& r = e.entities.records[i];
    // Entities are written as bare arrays without keys, so the order here is the meaning of each
    // number to a reader.
    const int64_t numbers[] = {r.x, r.y, r.texture, e.entityState.kind[i], e.entityState.health[i],
                               e.entityState.state[i], e.entityState.timer[i]};
    o.Char('[');
    for (size_t n = 0; n < std::size(numbers); ++n) {
      if (n > 0) o.Char(',');
      o.Int(numbers[n]);
    }
    o.Char(']');
  }

  o.Literal("],\"grid\":\"");
  std::memcpy(o.p, grid.Update(e.world.grid.cells), trace_line::kGridDigits);
  o.p += trace_line::kGridDigits;
  o.Literal("\",\"hash\":\"");
  return static_cast<size_t>(o.p - buffer);
}

size_t AppendTraceHash(char* buffer, size_t length, uint64_t hash) {
  char* p = buffer + length;
  // Highest four bits first, from shift 60 down to 0, always 16 digits: a hash of 0x2a gives
  // fourteen zeros and then "2a".
  for (int shift = 60; shift >= 0; shift -= 4) *p++ = kHex[(hash >> shift) & 15];
  std::memcpy(p, "\"}\n", 3);
  return length + 16 + 3;
}
