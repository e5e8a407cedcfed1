// The SDL backend's keyboard under SDL's dummy video driver: F11 and
// Alt+Enter switch fullscreen and leave the key state the game reads exactly
// as it would be without them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "dummy_window.h"

namespace {

struct KeyEvent {
  SDL_Scancode scancode;
  bool down;
  Uint16 mod = KMOD_NONE;
};

void Push(const KeyEvent& k) {
  SDL_Event ev {};
  ev.type = k.down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = k.down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = k.scancode;
  ev.key.keysym.mod = k.mod;
  SDL_PushEvent(&ev);
}

std::array<int16_t, 256> KeyState() {
  std::array<int16_t, 256> state {};
  for (int vk = 0; vk < 256; ++vk) state[static_cast<size_t>(vk)] = PlatformAsyncKeyState(vk);
  return state;
}

class SdlKeyboard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window = OpenDummyWindow(&running);
    ASSERT_NE(PlatformGetDC(window), kNoHandle);
  }
  // Plays the events one frame at a time; the state after each frame.
  static std::vector<std::array<int16_t, 256>> Play(const std::vector<std::vector<KeyEvent>>& frames) {
    std::vector<std::array<int16_t, 256>> states;
    for (const auto& frame : frames) {
      for (const KeyEvent& k : frame) Push(k);
      PlatformDrainMessages();
      states.push_back(KeyState());
    }
    return states;
  }
  static int32_t running;
  static PlatformHandle window;
};
int32_t SdlKeyboard::running = 1;
PlatformHandle SdlKeyboard::window = kNoHandle;

TEST_F(SdlKeyboard, FullscreenKeysLeaveTheGameKeyStateUnchanged) {
  const KeyEvent wDown {SDL_SCANCODE_W, true}, wUp {SDL_SCANCODE_W, false};
  const KeyEvent shiftDown {SDL_SCANCODE_LSHIFT, true}, shiftUp {SDL_SCANCODE_LSHIFT, false};
  const KeyEvent altDown {SDL_SCANCODE_LALT, true, KMOD_LALT}, altUp {SDL_SCANCODE_LALT, false};
  const KeyEvent f11Down {SDL_SCANCODE_F11, true}, f11Up {SDL_SCANCODE_F11, false};
  const KeyEvent enterDownWithAlt {SDL_SCANCODE_RETURN, true, KMOD_LALT};
  const KeyEvent enterUpWithAlt {SDL_SCANCODE_RETURN, false, KMOD_LALT};
  // The same script twice: once with the fullscreen keys between its frames.
  std::vector<std::vector<KeyEvent>> plain = {{wDown}, {shiftDown}, {altDown}, {}, {altUp}, {wUp}, {shiftUp}, {}};
  std::vector<std::vector<KeyEvent>> withKeys = {{wDown, f11Down},
                                                 {shiftDown, f11Up},
                                                 {altDown, enterDownWithAlt},
                                                 {enterUpWithAlt},
                                                 {altUp, f11Down, f11Up},
                                                 {wUp, f11Down},
                                                 {shiftUp, f11Up},
                                                 {}};
  std::vector<std::array<int16_t, 256>> a = Play(plain);
  std::vector<std::array<int16_t, 256>> b = Play(withKeys);
  ASSERT_EQ(a.size(), b.size());
  for (size_t f = 0; f < a.size(); ++f) EXPECT_EQ(a[f], b[f]) << "frame " << f;
  EXPECT_NE(a[0][0x57], 0);      // W held in the first frame
  EXPECT_EQ(b[0][0x7A], 0);      // F11 is never a held key
  EXPECT_EQ(b[2][0x0D], 0);      // nor Enter pressed with Alt
}

TEST_F(SdlKeyboard, PlainEnterStillReachesTheGame) {
  auto states = Play({{{SDL_SCANCODE_RETURN, true}}, {{SDL_SCANCODE_RETURN, false}}});
  EXPECT_NE(states[0][0x0D], 0);
  EXPECT_EQ(states[1][0x0D], 0);
}

}  // namespace
