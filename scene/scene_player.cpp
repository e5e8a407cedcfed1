// The timed event player of a level's scene.
#include "scene/scene_player.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/launch_options.h"
#include "game/player.h"
#include "game/transitions.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kSceneSoundFlags = kSndFilename | kSndAsync | kSndNoDefault;
constexpr uint32_t kSceneLoopSoundFlags = kSceneSoundFlags | kSndLoop;

// Position along a timed change; the product is wide so long moves cannot overflow.
int32_t Interpolate(int32_t from, int32_t to, int32_t elapsed, int32_t frames) {
  // The division truncates after the multiplication: 0 to 100 over 3 frames gives 33, 66, then
  // exactly 100. frames must not be 0, so TickScene calls this only while the matching frame count
  // is set.
  return from + static_cast<int32_t>(static_cast<int64_t>(to - from) * elapsed / frames);
}

// Rebuilds soundPath from the prefix and the text, stopping one byte short so the NUL fits. The
// path stays in the scene state, where ResumeSceneSound finds it again.
void BuildSoundPath(uint32_t textIndex) {
  SceneState& s = gEngine.scene;
  int n = 0;
  for (int i = 0; s.soundPrefix[i] != '\0' && n < static_cast<int>(sizeof(s.soundPath)) - 1; ++i) {
    s.soundPath[n++] = s.soundPrefix[i];
  }
  if (textIndex < static_cast<uint32_t>(kMaxSceneTexts)) {
    const SceneText& text = gEngine.sceneTables.texts[textIndex];
    // A text may fill its whole array without a NUL, so the size is tested before the byte is
    // read.
    for (int i = 0; i < static_cast<int>(sizeof(text.bytes)) && text.bytes[i] != '\0' &&
                    n < static_cast<int>(sizeof(s.soundPath)) - 1;
         ++i) {
      s.soundPath[n++] = text.bytes[i];
    }
  }
  s.soundPath[n] = '\0';
}

void UsePortal(uint32_t index) {
  EngineState& e = gEngine;
  // Read first, because StopScene sets the level to 0.
  int32_t f = e.scene.fadeLevel;
  StopScene();
  if (index >= static_cast<uint32_t>(kMaxPortals)) return;
  const PortalRecord& p = e.portals.records[index];
  RequestTransition(p.targetName, p.destX, p.destY, p.destAngle, p.fade);
  // Continue from the scene's darkness instead of brightening first.
  ContinueFadeFrom(f);
}

}  // namespace

void StartScene() {
  SceneState& s = gEngine.scene;
  s.autostart = 0;
  if (s.eventCount == 0) return;
  // Must come before the pose is saved below: stopping a scene that still plays may move the
  // player back to its old return pose.
  StopScene();
  s.tick = 0;
  s.nextEvent = 0;
  s.playing = 1;
  s.returnX = gEngine.player.x;
  s.returnY = gEngine.player.y;
  s.returnAngle = gEngine.player.angle;
}

void CancelSceneAutostart() { gEngine.scene.autostart = 0; }

void StopScene() {
  EngineState& e = gEngine;
  SceneState& s = e.scene;
  // Only a playing scene has a valid return pose; without this test, a stop with nothing running
  // would throw the player to a stale one.
  if (s.playing != 0 && ModernRules()) {
    SetPlayerPosition(s.returnX, s.returnY);
    SetPlayerAngle(s.returnAngle);
  }
  s.playing = 0;
  s.autostart = 0;
  s.subtitle = -1;
  s.subtitleEnd = 0;
  s.fadeLevel = 0;
  s.moveFrames = 0;
  s.turnFrames = 0;
  s.fadeFrames = 0;
  s.waitFrames = 0;
  // The cell where the scene leaves the player must not fire its portal.
  HoldPortalUnder(CellIndex(CellOf(e.player.x), CellOf(e.player.y)));
  PlatformPlaySound(nullptr, 0);
}

void ResumeSceneSound() {
  const SceneState& s = gEngine.scene;
  PlatformPlaySound(nullptr, 0);
  if (s.playing == 0) return;
  // The last sound event already run decides what plays now.
  const int32_t count = s.nextEvent < kMaxSceneEvents ? s.nextEvent : kMaxSceneEvents;
  // nextEvent is the first event not yet run, so the search goes backwards from the one before it.
  // The first sound event found settles the matter: a stop or a sound played once leaves silence.
  for (int32_t i = count - 1; i >= 0; --i) {
    const SceneEvent& ev = gEngine.sceneTables.events[i];
    if (ev.opcode != kScenePlaySound) continue;
    if (ev.a1 != kSceneStopSound && ev.flag == 1 && s.soundPath[0] != 0)
      PlatformPlaySound(s.soundPath, kSceneLoopSoundFlags);
    return;
  }
}

// Runs one frame: changes under way advance first, then the events now due run, then the tick
// moves on. A change begun by an event therefore takes its first step on the next frame.
void TickScene() {
  EngineState& e = gEngine;
  SceneState& s = e.scene;
  PlayerState& p = e.player;
  if (s.playing == 0) return;

  if (s.moveFrames != 0) {
    s.moveElapsed += 1;
    SetPlayerPosition(Interpolate(s.moveFromX, s.moveToX, s.moveElapsed, s.moveFrames),
                      Interpolate(s.moveFromY, s.moveToY, s.moveElapsed, s.moveFrames));
    if (s.moveElapsed >= s.moveFrames) s.moveFrames = 0;
  }
  if (s.turnFrames != 0) {
    s.turnElapsed += 1;
    // turnFrom + turnDelta can lie outside 0..511, so each step is reduced before it becomes the
    // player's angle.
    SetPlayerAngle(ReduceAngle(Interpolate(s.turnFrom, s.turnFrom + s.turnDelta, s.turnElapsed, s.turnFrames)));
    if (s.turnElapsed >= s.turnFrames) s.turnFrames = 0;
  }
  if (s.fadeFrames != 0) {
    s.fadeElapsed += 1;
    s.fadeLevel = Interpolate(s.fadeFrom, s.fadeTo, s.fadeElapsed, s.fadeFrames);
    if (s.fadeElapsed >= s.fadeFrames) s.fadeFrames = 0;
  }
  // An end of 0 means the text stays until another text event or the scene's end.
  if (s.subtitleEnd != 0 && s.tick >= s.subtitleEnd) {
    s.subtitle = -1;
    s.subtitleEnd = 0;
  }

  bool holding = false;
  // A wait of 3 read at tick 10 holds through ticks 11 and 12 and lets events run again at 13. The
  // tick keeps counting meanwhile, so events that fell due during the wait then run together.
  if (s.waitFrames != 0) {
    s.waitFrames -= 1;
    holding = s.waitFrames != 0;
  }
  int32_t count = s.eventCount > kMaxSceneEvents ? kMaxSceneEvents : s.eventCount;
  // Events run strictly in table order: one with a later tick holds back those behind it, even if
  // they are due.
  while (!holding && s.nextEvent < count && e.sceneTables.events[s.nextEvent].tick <= s.tick) {
    const SceneEvent& ev = e.sceneTables.events[s.nextEvent];
    // Stepped past before it runs, so that a wait is not read again once it is over.
    s.nextEvent += 1;
    int32_t a1 = static_cast<int32_t>(ev.a1);
    int32_t a2 = static_cast<int32_t>(ev.a2);
    int32_t a3 = static_cast<int32_t>(ev.a3);
    switch (ev.opcode) {
      case kSceneEnd:
        StopScene();
        return;
      case kSceneWait:
        s.waitFrames = a1;
        holding = a1 != 0;
        break;
      case kSceneMoveCamera:
        s.moveFromX = p.x;
        s.moveFromY = p.y;
        s.moveToX = a1;
        s.moveToY = a2;
        s.moveFrames = a3;
        s.moveElapsed = 0;
        if (a3 == 0) SetPlayerPosition(a1, a2);
        break;
      case kSceneTurnCamera:
        s.turnFrom = p.angle;
        // Takes the shorter way round, as -256..255. From 500 to 10: 10 - 500 + 256 = -234,
        // reduced to 278, less 256 gives 22, and 522 reduces to 10.
        s.turnDelta = ReduceAngle(a1 - p.angle + 256) - 256;  // half a turn goes backwards
        s.turnElapsed = 0;
        s.turnFrames = a2;
        if (a2 == 0) p.angle = a1;
        break;
      case kSceneShowText:
        s.subtitle = a1;
        s.subtitleEnd = a2 != 0 ? s.tick + a2 : 0;
        break;
      case kSceneHideText:
        s.subtitle = -1;
        s.subtitleEnd = 0;
        break;
      case kScenePlaySound:
        if (a1 == -1) {
          PlatformPlaySound(nullptr, 0);
        } else {
          BuildSoundPath(ev.a1);
          PlatformPlaySound(s.soundPath, ev.flag == 1 ? kSceneLoopSoundFlags : kSceneSoundFlags);
        }
        break;
      case kSceneFade:
        // Starts from the level shown now, so a fade that replaces an unfinished one does not
        // jump.
        s.fadeFrom = s.fadeLevel;
        s.fadeTo = a1;
        s.fadeFrames = a2;
        s.fadeElapsed = 0;
        if (a2 == 0) s.fadeLevel = a1;
        break;
      case kSceneUsePortal:
        UsePortal(ev.a1);
        return;
      default:
        StopScene();
        return;
    }
  }
  s.tick += 1;
}

void CommitLevelScene(const SceneEvent* events, uint32_t eventCount, const SceneText* texts, uint32_t textCount,
                      uint32_t flags) {
  // Must come first: StopScene clears autostart, which the last line sets from the new flags.
  StopScene();
  // Neither copy checks its count, so the caller must keep them within kMaxSceneEvents and
  // kMaxSceneTexts.
  for (uint32_t i = 0; i < eventCount; ++i) gEngine.sceneTables.events[i] = events[i];
  for (uint32_t i = 0; i < textCount; ++i) gEngine.sceneTables.texts[i] = texts[i];
  gEngine.scene.eventCount = static_cast<int32_t>(eventCount);
  gEngine.scene.textCount = static_cast<int32_t>(textCount);
  gEngine.scene.sceneFlags = static_cast<int32_t>(flags);
  gEngine.scene.autostart = static_cast<int32_t>(flags & 1);
}
