// The light model: one tint per surface from the lightmap, the point lights,
// the flashlight and the distance fog; and the two short-lived gameplay lights.
#include "lighting/light_model.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "world/level_records.h"
#include "world/map_grid.h"

// Estimates the length of (dx, dy) without a square root, as the larger magnitude plus three
// eighths of the smaller. For (30, 40) it gives 40 + 90 / 8 = 51, where the exact length is 50.
uint32_t ApproxDistance(int32_t dx, int32_t dy) {
  // Magnitudes in unsigned arithmetic so that the most negative value is safe.
  const uint32_t a = dx < 0 ? 0u - static_cast<uint32_t>(dx) : static_cast<uint32_t>(dx);
  const uint32_t b = dy < 0 ? 0u - static_cast<uint32_t>(dy) : static_cast<uint32_t>(dy);
  const uint32_t hi = a > b ? a : b;
  const uint32_t lo = a > b ? b : a;
  return hi + (3u * lo) / 8u;
}

namespace {

// Differences of positions wrap instead of overflowing; real positions are small.
inline int32_t Diff(int32_t a, uint32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - b);
}

// Full brightness up to depth 280, then a straight fall to 32 at 720, so distant surfaces never go
// fully black. Depth 500 gives 256 - 220 * 224 / 440 = 144.
int32_t FogFactor(int32_t depth) {
  if (depth <= 280) return 256;
  if (depth >= 720) return 32;
  return 256 - (depth - 280) * 224 / 440;
}

}  // namespace

// Leaves its result in the shared light state: tint holds one factor per channel, with 256 meaning
// unchanged. Each call overwrites the previous sample's tint, so use it before shading the next.
void ShadeSample(int32_t x, int32_t y, int32_t depth, int32_t face) {
  LightState& l = gEngine.light;
  l.tint[0] = l.tint[1] = l.tint[2] = 256;
  if (l.LightingMode == 0) return;

  // The mask keeps the index inside the 32 by 32 grid; a point beyond one edge reads the cell at
  // the opposite edge.
  const uint32_t cell = static_cast<uint32_t>(CellIndex(CellOf(x) & 31, CellOf(y) & 31));
  const uint32_t baked = l.Lightmap[cell];
  int32_t acc[3] = {static_cast<int32_t>((baked >> 16) & 255), static_cast<int32_t>((baked >> 8) & 255),
                    static_cast<int32_t>(baked & 255)};

  if (l.LightingMode == 2) {
    for (int s = 1; s < kLightSlots; ++s) {
      const LightRecord& light = l.lightSlots[s];
      if (!(light.flags & kLightActive) || light.type == kLightStatic || light.radius == 0) continue;
      const uint32_t d = ApproxDistance(Diff(x, light.x), Diff(y, light.y));
      // Out-of-reach lights are rejected before any sight walk.
      if (d >= light.radius) continue;
      if ((light.flags & kLightNeedsSight) &&
          !HasLineOfSight(static_cast<int32_t>(light.x), static_cast<int32_t>(light.y), x, y))
        continue;
      // Linear falloff; d < radius holds here, so the unsigned subtraction cannot wrap. Radius
      // 350, intensity 240 and d 175 give 120.
      const uint32_t amount = (light.radius - d) * light.currentIntensity / light.radius;
      acc[0] += static_cast<int32_t>(((light.colour >> 16) & 255) * amount / 255);
      acc[1] += static_cast<int32_t>(((light.colour >> 8) & 255) * amount / 255);
      acc[2] += static_cast<int32_t>((light.colour & 255) * amount / 255);
    }

    if (l.flashlightOn) {
      const PlayerState& p = gEngine.player;
      const int32_t ox = Diff(x, static_cast<uint32_t>(p.x));
      const int32_t oy = Diff(y, static_cast<uint32_t>(p.y));
      const uint32_t d = ApproxDistance(ox, oy);
      const uint32_t range = static_cast<uint32_t>(l.flashlightRange);
      if (d < range) {
        int32_t intensity =
            static_cast<int32_t>((range - d) * static_cast<uint32_t>(l.flashlightIntensity) / range);
        const int32_t a = ReduceAngle(p.angle);
        const int32_t cosA = gEngine.tables.CosTable[a];
        const int32_t sinA = gEngine.tables.SinTable[a];
        // Turns the offset into the player's view axes: forward along the heading, lateral across
        // it. Points behind the player get no flashlight.
        const int32_t forward = WideMul16(ox, cosA) + WideMul16(oy, sinA);
        if (forward > 0) {
          int32_t lateral = WideMul16(oy, cosA) - WideMul16(ox, sinA);
          if (lateral < 0) lateral = -lateral;
          const int32_t cone = ReduceAngle(l.flashlightCone);
          // The beam's half-width at this distance, forward times the tangent of the cone angle,
          // with a 64-bit product to avoid overflow.
          const int32_t w = static_cast<int32_t>(static_cast<int64_t>(forward) * gEngine.tables.SinTable[cone] /
                                                 gEngine.tables.CosTable[cone]);
          if (w > 0 && lateral < w) {
            // Dims towards the beam's edge: w 40, lateral 10 and intensity 120 leave 90. The sight
            // walk comes last, only for points inside the beam.
            intensity = (w - lateral) * intensity / w;
            if (HasLineOfSight(p.x, p.y, x, y)) {
              acc[0] += intensity;
              acc[1] += intensity;
              acc[2] += intensity;
            }
          }
        }
      }
    }
  }
  // Stored before the cap and the fog, so these sums can exceed 256.
  l.accumulators[0] = acc[0];
  l.accumulators[1] = acc[1];
  l.accumulators[2] = acc[2];

  int32_t f = FogFactor(depth);
  // Face 1 keeps three quarters of its light, which sets the two wall directions apart.
  if (face == 1) f = (f * 192) >> 8;
  for (int c = 0; c < 3; ++c) l.tint[c] = ((acc[c] < 256 ? acc[c] : 256) * f) >> 8;
}

void ShadeWallSample(int32_t cx, int32_t cy, int32_t face, int32_t stepX, int32_t stepY,
                     int32_t dist, int32_t depth, int32_t dx, int32_t dy) {
  // One unit out of the face, in the open cell the ray came from.
  int32_t sx = WideMulShift(dist, dx, 24) + gEngine.player.x;
  int32_t sy = WideMulShift(dist, dy, 24) + gEngine.player.y;
  // With cx 5, a ray stepping right samples x 319 in cell 4, otherwise x 385 in cell 6. Inside the
  // wall, the sample would read the wall's own lightmap cell.
  if (face == 0)
    sx = stepX == 1 ? cx * 64 - 1 : cx * 64 + 65;
  else
    sy = stepY == 1 ? cy * 64 - 1 : cy * 64 + 65;
  ShadeSample(sx, sy, depth, face);
}

namespace {

// Overwrites whatever the slot held, so a repeated effect restarts at full intensity.
void PlaceFadingLight(int slot, int32_t x, int32_t y, uint32_t radius, uint32_t intensity,
                      uint32_t fadeStep, uint32_t colour) {
  LightRecord& l = gEngine.light.lightSlots[slot];
  l.x = static_cast<uint32_t>(x);
  l.y = static_cast<uint32_t>(y);
  l.radius = radius;
  l.baseIntensity = intensity;
  l.currentIntensity = intensity;
  l.type = kLightFadeOut;
  l.flags = kLightActive | kLightNeedsSight;
  l.colour = colour;
  l.fadeStep = fadeStep;
}

}  // namespace

// Has its own slot, so a shot that blows up a barrel shows both lights.
void SetMuzzleFlashLight(int32_t x, int32_t y) { PlaceFadingLight(14, x, y, 350, 240, 60, 0xFFFFEE); }

void SetExplosionLight(int32_t x, int32_t y) { PlaceFadingLight(15, x, y, 450, 255, 12, 0xFFAA33); }
