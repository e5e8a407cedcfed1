// The SDL backend's pads, driven through SDL's virtual joystick: plugged in
// while the game runs, its buttons and sticks read as the engine's keys,
// two at once, and unplugged with a button held.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input/pad_map.h"
#include "platform/platform.h"
#include "dummy_window.h"

namespace {

// The dummy driver's window never has the focus, and SDL leaves a pad alone
// while no window of the program has it (the game too). Read when SDL starts
// its joysticks, maybe in another suite of this program: set before any test.
const bool kPadsHeardInTheBackground = setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1) == 0;

bool Held(int vk) { return (PlatformAsyncKeyState(vk) & 0x8000) != 0; }

class SdlPads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window = OpenDummyWindow(&running);
  }
  // A virtual game controller with SDL's buttons and axes in SDL's order.
  static SDL_Joystick* Plug() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    PlatformDrainMessages();  // hears it plugged in
    return j;
  }
  static void Unplug(SDL_Joystick* j) {
    int index = -1;
    SDL_JoystickID id = SDL_JoystickInstanceID(j);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) index = i;
    SDL_JoystickClose(j);
    SDL_JoystickDetachVirtual(index);
    PlatformDrainMessages();
  }
  static int32_t running;
  static PlatformHandle window;
};
int32_t SdlPads::running = 1;
PlatformHandle SdlPads::window = kNoHandle;

TEST_F(SdlPads, APadPluggedInDrivesTheKeysAndLetsGoWhenUnplugged) {
  SDL_Joystick* pad = Plug();
  ASSERT_NE(pad, nullptr);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 20000);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  PlatformDrainMessages();
  EXPECT_TRUE(Held('W'));
  EXPECT_TRUE(Held(0x27));  // Right: turn
  EXPECT_TRUE(Held(0x11));  // Ctrl: fire
  EXPECT_TRUE(Held('E'));
  EXPECT_FALSE(Held('S'));
  EXPECT_FALSE(Held(0x25));

  // Inside the dead zone the stick holds nothing.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -kLeftStickDeadZone);
  PlatformDrainMessages();
  EXPECT_FALSE(Held('W'));

  Unplug(pad);
  for (int vk : {int{'E'}, 0x27, 0x11}) EXPECT_FALSE(Held(vk)) << vk;
}

TEST_F(SdlPads, TwoPadsAtOnce) {
  SDL_Joystick* first = Plug();
  SDL_Joystick* second = Plug();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  PlatformDrainMessages();
  EXPECT_TRUE(Held(0x1B));  // Esc: the pause menu
  EXPECT_TRUE(Held('D'));
  Unplug(first);
  EXPECT_FALSE(Held(0x1B));
  EXPECT_TRUE(Held('D'));
  Unplug(second);
  EXPECT_FALSE(Held('D'));
}

}  // namespace
