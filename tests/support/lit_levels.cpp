/*
 * Fills one of two fixed TestLevel values. The lighting header, lightmap, wall row, lights and
 * entities are the same in both; the flag picks the caption, the event at tick 5, the scene flags,
 * the start cell and the portal. The two portals name each other's files, so a run can go through
 * one and come back by the other.
 */
#include "support/lit_levels.h"

#include "app/text1251.h"
#include "scene/scene_player.h"
#include "world/map_grid.h"
#include "world/tile_codes.h"

TestLevel LitLevel(bool first) {
  TestLevel spec;
  spec.lighting = {2, 24, 0, 384, 240, 45, 1, 0};
  for (int c = 0; c < kMapCells; ++c) {
    const int cx = c % 32, cy = c / 32;
    // Red follows the column and green the row, each masked to 7 bits, so with the base of 0x10 a
    // channel peaks at 0x8F and cannot carry into its neighbour. Cell 37 (cx 5, cy 1) gives
    // 0x101010 + 0x230530 = 0x331540.
    spec.lightmap[c] = 0x101010u + static_cast<uint32_t>(((cx * 7) & 0x7F) << 16 | ((cy * 5) & 0x7F) << 8 | 0x30);
  }
  // The door and glass cells are set after this loop, since SetCell overwrites and the loop would
  // wall them up again.
  for (int x = 1; x < 31; ++x) spec.SetCell(x, 12, 2);  // a wall across with a door and glass
  spec.SetCell(6, 12, kTileClosedDoor);
  spec.SetCell(9, 12, kTileGlass);
  spec.SetCell(10, 12, kTileGlass);
  spec.SetCell(14, 6, 3);
  spec.SetCell(15, 6, 4);
  spec.lights = {
      MakeLight(300, 300, 256, 220, kLightStatic, kLightActive, 0xFF8040),
      MakeLight(700, 200, 320, 200, kLightSteady, kLightActive | kLightFlicker, 0x40A0FF),
      MakeLight(500, 600, 200, 255, kLightPulse, kLightActive, 0x80FF80),
      MakeLight(900, 500, 300, 240, kLightPulse, kLightActive | kLightFlicker, 0xFFFFFF, 3),
      MakeLight(400, 900, 256, 180, kLightSteady, kLightActive | kLightNeedsSight, 0xFF40FF),
  };
  spec.entities = {
      MakeEntity(600, 180, 13),                   // enemy
      MakeEntity(420, 420, 14),                   // medkit
      MakeEntity(460, 220, 15),                   // ammunition
      MakeEntity(700, 420, 12, 0x00000004),       // key
      MakeEntity(900, 300, 11, 0x00000006),       // barrel
      MakeEntity(352, 96, 10, 0x00000005, 0x18000),  // switch, scaled
      MakeEntity(800, 900, 9),                    // inert, beyond the glass
  };
  spec.texts = {MakeText(first ? "ОСВЕЩЁННЫЙ ЗАЛ"_w1251 : "ВТОРОЙ ЗАЛ\nЗА ПОРТАЛОМ"_w1251),
                MakeText("hum.wav")};
  spec.events = {MakeEvent(0, kSceneShowText, 0, 40), MakeEvent(2, kScenePlaySound, 1, 0, 0, 1),
                 MakeEvent(5, first ? kSceneTurnCamera : kSceneMoveCamera, first ? 64 : 288, first ? 20 : 224, 20),
                 MakeEvent(30, kSceneFade, 8, 6), MakeEvent(40, kSceneFade, 0, 6), MakeEvent(50, kSceneEnd)};
  if (first) {
    spec.sceneFlags = 1;
    spec.SetCell(8, 2, kTilePortal);
    // Arrival is at (3, 3), which is also the second level's own start cell.
    spec.portals.push_back(MakePortal(8, 2, "second.dat", 3, 3, 0, 1));
  } else {
    spec.startX = 3;
    spec.startY = 3;
    spec.SetCell(7, 3, kTilePortal);
    spec.portals.push_back(MakePortal(7, 3, "map.dat", 2, 4, 0, 1));
  }
  return spec;
}

