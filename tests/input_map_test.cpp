// The pad layout and the key map as the engine's virtual keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input.h"
#include "hud/help_keys.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/input/key_map.h"
#include "platform/input/pad_map.h"

namespace {

// Tests two translations into the engine's virtual keys. Pad states go through PadUpdate into a
// PadMapper, which is then asked key by key with PadHoldsKey; because it remembers earlier
// updates, the order of updates is part of what is tested. Key map text goes through Parsed into a
// KeyMap, which EngineKeysFor scans against a pretend keyboard held in gKeyboard. The last tests
// install maps and pads in the headless platform and read back the help texts and the pause menu's
// choice, resetting it before and after.
constexpr PadContext kPlaying {false, 1};
constexpr PadContext kInMenu {true, 1};

PadState Axis(int axis, int value) {
  PadState s {};
  // The value must lie within -32768 to 32767, or the cast to 16 bits changes it.
  s.axes[axis] = static_cast<int16_t>(value);
  return s;
}

// The dead zone is exclusive: a stick exactly at its edge holds nothing, and one unit further
// holds the key.
TEST(PadMap, SticksPastTheirDeadZonesHoldTheMovementKeys) {
  struct Case {
    int axis, value;
    int held;  // the one key held, 0 for none
  };
  const Case cases[] = {
      {kPadLeftY, -32768, kVkW},   {kPadLeftY, 32767, kVkS},     {kPadLeftX, -32768, kVkA},
      {kPadLeftX, 32767, kVkD},    {kPadRightX, -32768, kVkLeft}, {kPadRightX, 32767, kVkRight},
      {kPadLeftY, -kLeftStickDeadZone, 0},        {kPadLeftY, -kLeftStickDeadZone - 1, kVkW},
      {kPadRightX, kRightStickDeadZone, 0},       {kPadRightX, kRightStickDeadZone + 1, kVkRight},
      {kPadRightY, 32767, 0},  // looking up and down is not a thing here
      {kPadLeftX, 0, 0},
  };
  const int keys[] = {kVkW, kVkS, kVkA, kVkD, kVkLeft, kVkRight};
  for (const Case& c : cases) {
    // A new mapper for each case, so no key held by the case before can leak in.
    PadMapper m {};
    PadUpdate(m, 0, Axis(c.axis, c.value), kPlaying);
    // All six keys are checked, so a stick that also held a second direction would fail. A held
    // value of 0 equals none of them.
    for (int k : keys)
      EXPECT_EQ(PadHoldsKey(m, k), k == c.held) << PadAxisName(c.axis) << " " << c.value << " key " << k;
  }
}

// A key is held if either pad holds it, so two pads pushed opposite ways hold both directions,
// which one stick cannot do.
TEST(PadMap, OppositeDirectionsOfTwoPadsBothHold) {
  PadMapper m {};
  PadUpdate(m, 0, Axis(kPadRightX, -20000), kPlaying);
  PadUpdate(m, 1, Axis(kPadRightX, 20000), kPlaying);
  EXPECT_TRUE(PadHoldsKey(m, kVkLeft));
  EXPECT_TRUE(PadHoldsKey(m, kVkRight));
  // One stick swung through the middle lets go of one side before the other holds.
  PadUpdate(m, 1, Axis(kPadRightX, 0), kPlaying);
  // Pad 0 is still at -20000 here, so only pad 1's key may drop.
  EXPECT_FALSE(PadHoldsKey(m, kVkRight));
  // One update carries pad 0 from full left to full right, so the left key must be released by the
  // same call that holds the right one.
  PadUpdate(m, 0, Axis(kPadRightX, 32767), kPlaying);
  EXPECT_FALSE(PadHoldsKey(m, kVkLeft));
  EXPECT_TRUE(PadHoldsKey(m, kVkRight));
}

TEST(PadMap, TriggersFireAndRunWithAPressAndAReleasePoint) {
  struct Step {
    int value;
    bool held;
  };
  // The order matters, as the same value can give different answers: between the two points a
  // trigger stays held on the way down but is not yet held on the way up.
  const Step steps[] = {{0, false},
                        {kTriggerPress - 1, false},
                        {kTriggerPress, true},
                        {kTriggerRelease, true},  // between the points: still held
                        {kTriggerRelease - 1, false},
                        {kTriggerPress - 1, false},  // coming back up: not yet
                        {32767, true},
                        {-32768, false}};
  for (int axis : {kPadRightTrigger, kPadLeftTrigger}) {
    const int key = axis == kPadRightTrigger ? kVkControl : kVkShift;
    // One mapper serves all the steps of an axis, since it must remember whether the trigger was
    // already held.
    PadMapper m {};
    for (const Step& s : steps) {
      PadUpdate(m, 0, Axis(axis, s.value), kPlaying);
      EXPECT_EQ(PadHoldsKey(m, key), s.held) << PadAxisName(axis) << " at " << s.value;
    }
  }
}

// The second number of the context is what the shoulder buttons step from, wrapping over three:
// from 1, left gives key 1 and right gives key 3; from 0, left wraps to key 3; from 2, right wraps
// to key 1; from -1, right gives key 1.
TEST(PadMap, ButtonsStandForTheKeysOfTheGameOrOfThePauseMenu) {
  struct Case {
    int button;
    PadContext context;
    int key;  // 0: none
  };
  const Case cases[] = {
      {kPadA, kPlaying, kVkE},           {kPadB, kPlaying, kVkEscape},     {kPadBack, kPlaying, kVkEscape},
      {kPadStart, kPlaying, kVkEscape},  {kPadB, kInMenu, kVkEscape},      {kPadLeftStick, kPlaying, kVkShift},
      {kPadX, kPlaying, kVk2},           {kPadY, kPlaying, kVk3},          {kPadX, kInMenu, 0},
      {kPadLeftShoulder, {false, 1}, kVk1},  {kPadLeftShoulder, {false, 0}, kVk3},
      {kPadRightShoulder, {false, 1}, kVk3}, {kPadRightShoulder, {false, 2}, kVk1},
      {kPadRightShoulder, {false, -1}, kVk1}, {kPadRightShoulder, kInMenu, 0},
      {kPadA, kInMenu, kVk1},  // the first item until the D-pad moves
      {kPadGuide, kPlaying, 0},
  };
  // Keys 4, 5 and Control are expected by no case; they are listed to catch a button that holds a
  // stray key.
  const int keys[] = {kVkE, kVkEscape, kVkShift, kVk1, kVk2, kVk3, kVk4, kVk5, kVkControl};
  for (const Case& c : cases) {
    PadMapper m {};
    PadState s {};
    // An update with nothing pressed settles the context first, so that the button goes down with
    // the menu already open or closed. A button already down when the menu opens behaves
    // differently.
    PadUpdate(m, 0, s, c.context);
    s.buttons[c.button] = true;
    PadUpdate(m, 0, s, c.context);
    for (int k : keys)
      EXPECT_EQ(PadHoldsKey(m, k), k == c.key) << PadButtonName(c.button) << " menu " << c.context.menuOpen;
  }
}

// Presses and releases a button on pad 0 in two updates, starting from the state the mapper last
// saw, so other buttons and axes stay as they were.
void Press(PadMapper& m, int button, const PadContext& context) {
  PadState s = m.pads[0].state;
  s.buttons[button] = true;
  PadUpdate(m, 0, s, context);
  s.buttons[button] = false;
  PadUpdate(m, 0, s, context);
}

// Five items, wrapping both ways: Down, Down, Up goes 1, 2, 3, 2; Up from item 1 lands on 5; five
// Downs come back to 1. Left and right leave the choice alone.
TEST(PadMap, TheDpadMovesThePauseMenusChoiceAndAChoosesIt) {
  struct Case {
    std::vector<int> moves;
    int item;
  };
  const Case cases[] = {{{}, 1},
                        {{kPadDpadDown}, 2},
                        {{kPadDpadDown, kPadDpadDown, kPadDpadUp}, 2},
                        {{kPadDpadUp}, 5},  // wraps round
                        {{kPadDpadDown, kPadDpadDown, kPadDpadDown, kPadDpadDown, kPadDpadDown}, 1},
                        {{kPadDpadLeft, kPadDpadRight}, 1}};
  for (const Case& c : cases) {
    PadMapper m {};
    for (int b : c.moves) Press(m, b, kInMenu);
    PadState s = m.pads[0].state;
    s.buttons[kPadA] = true;
    PadUpdate(m, 0, s, kInMenu);
    // Counts on the codes of keys 1 to 5 being consecutive, so item 5 is kVk1 + 4. Exactly one of
    // them may be held.
    for (int item = 1; item <= 5; ++item) EXPECT_EQ(PadHoldsKey(m, kVk1 + item - 1), item == c.item);
    EXPECT_FALSE(PadHoldsKey(m, kVkE));
  }
  // The choice starts again at the top each time the menu opens.
  PadMapper m {};
  Press(m, kPadDpadDown, kInMenu);
  // The pad state is unchanged and only the context differs, so the reset from 1 to 0 comes from
  // leaving the menu. The choice counts from 0, while the items above count from 1.
  PadUpdate(m, 0, m.pads[0].state, kPlaying);
  EXPECT_EQ(m.menuChoice, 0);
  // While playing the D-pad does nothing.
  Press(m, kPadDpadDown, kPlaying);
  EXPECT_EQ(m.menuChoice, 0);
}

TEST(PadMap, AHeldAsTheMenuOpensKeepsUsingAndAPadUnpluggedLetsGo) {
  PadMapper m {};
  PadState s {};
  s.buttons[kPadA] = true;
  s.axes[kPadLeftY] = -32768;
  s.axes[kPadRightTrigger] = 32767;
  PadUpdate(m, 0, s, kPlaying);
  // Same buttons, new context: A keeps the meaning it had when it went down, otherwise opening the
  // menu with A held would choose item 1 at once.
  PadUpdate(m, 0, s, kInMenu);
  EXPECT_TRUE(PadHoldsKey(m, kVkE));
  EXPECT_FALSE(PadHoldsKey(m, kVk1));
  EXPECT_TRUE(AnyPadConnected(m));
  PadDisconnect(m, 0);
  // One key each from a button, a stick and a trigger, so all three kinds of input must let go.
  for (int k : {kVkE, kVkW, kVkControl}) EXPECT_FALSE(PadHoldsKey(m, k)) << k;
  EXPECT_FALSE(AnyPadConnected(m));
  // Plugged in again with A down: that counts as a press.
  PadUpdate(m, 0, s, kPlaying);
  EXPECT_TRUE(PadHoldsKey(m, kVkE));
}

// Names match in lower case only, and buttons and axes are looked up apart: "a" is a button but no
// axis. An unknown name gives -1.
TEST(PadMap, NamesAreSdlsGameControllerNames) {
  EXPECT_EQ(PadButtonByName("a"), kPadA);
  EXPECT_EQ(PadButtonByName("rightshoulder"), kPadRightShoulder);
  EXPECT_EQ(PadButtonByName("dpdown"), kPadDpadDown);
  EXPECT_EQ(PadAxisByName("righttrigger"), kPadRightTrigger);
  EXPECT_EQ(PadButtonByName("A"), -1);
  EXPECT_EQ(PadAxisByName("a"), -1);
}

// ---- The key map ------------------------------------------------------------------

bool gKeyboard[256];
// Handed to EngineKeyHeld as its view of the keyboard. A code outside the array reads as not held.
bool KeyboardHeld(int key) { return key >= 0 && key < 256 && gKeyboard[key]; }

// The engine keys held while exactly the given keyboard keys are.
std::vector<int> EngineKeysFor(const KeyMap& map, std::vector<int> pressed) {
  // Clears what the previous call pressed, since the array is shared by all calls.
  for (bool& k : gKeyboard) k = false;
  for (int k : pressed) gKeyboard[k] = true;
  std::vector<int> held;
  // Scans upwards, so the result is in ascending key code order and expected lists must be written
  // in that order too.
  for (int k = 0; k < 256; ++k)
    if (EngineKeyHeld(map, k, KeyboardHeld)) held.push_back(k);
  return held;
}

TEST(KeyMap, TheDefaultMapIsTheKeyboardItself) {
  const KeyMap map = DefaultKeyMap();
  for (int k = 0; k < 256; ++k) EXPECT_EQ(EngineKeysFor(map, {k}), (std::vector<int>{k})) << "key " << k;
}

// Parses over the default map, so actions the text does not name keep their default keys. Without
// errorsOut the text must be free of errors, and any error fails the calling test.
KeyMap Parsed(const std::string& text, std::vector<KeyMapError>* errorsOut = nullptr) {
  KeyMap map = DefaultKeyMap();
  std::vector<KeyMapError> errors;
  ParseKeyMap(text, map, errors);
  if (errorsOut) {
    *errorsOut = errors;
  } else {
    EXPECT_TRUE(errors.empty()) << text;
  }
  return map;
}

// Binding an action replaces its old keys, so with fire on K, Control holds nothing. A bound key
// that already belongs to the action keeps its own code (Up for forward stays Up), while another
// key gives the action's main one (W for back gives S).
TEST(KeyMap, ABoundKeyHoldsItsActionsOwnEngineKey) {
  struct Case {
    const char* file;
    std::vector<int> pressed;
    std::vector<int> engine;
  };
  const Case cases[] = {
      // W and Up change places with S and Down: W walks back.
      {"forward = Up\nback = W Down\n", {kVkW}, {kVkS}},
      {"forward = Up\nback = W Down\n", {kVkUp}, {kVkUp}},
      {"forward = Up\nback = W Down\n", {kVkS}, {}},
      // Space no longer uses, only fires; E still uses.
      {"use = E\n", {kVkSpace}, {kVkControl}},
      {"use = E\n", {kVkE}, {kVkE}},
      // One key for two actions does both (and, being no engine key, reads as itself).
      {"fire = Space J\nuse = j\n", {'J'}, {kVkControl, kVkE, 'J'}},
      // Keys no action has pass through (the left mouse button fires whatever the map says).
      {"fire = K\n", {kVkLButton}, {kVkLButton}},
      {"fire = K\n", {kVkControl}, {}},
      {"hud = F2\n", {kVkH}, {}},
      {"hud = F2\n", {0x71}, {kVkF1, 0x71}},
      {"# comment only\n\n   \n", {kVkUp}, {kVkUp}},
      {"forward = Num8 Up\n", {0x68}, {kVkW, 0x68}},
      {"pause = P  # the other pause\nknife = Num1 1\n", {0x61}, {kVk1, 0x61}},
  };
  for (const Case& c : cases) EXPECT_EQ(EngineKeysFor(Parsed(c.file), c.pressed), c.engine) << c.file;
}

// Lines and columns count from 1, and a missing item is reported where the line ends: "  forward
// =" is 11 characters long, so the column is 12. A carriage return is not taken as part of a key
// name.
TEST(KeyMap, BadLinesAreNamedByLineAndColumnAndChangeNothing) {
  struct Case {
    const char* file;
    int line, column;
    const char* message;
  };
  const Case cases[] = {
      {"jump = Space\n", 1, 1, "unknown action 'jump'"},
      {"\nforward = W Hyper\n", 2, 13, "unknown key 'Hyper'"},
      {"forward W\n", 1, 9, "expected '=' after forward"},
      {"forward\n", 1, 8, "expected '=' after forward"},
      {"  forward =\n", 1, 12, "expected one or two keys after '='"},
      {"forward = W Up S\n", 1, 16, "at most two keys for an action"},
      {"= W\n", 1, 1, "expected an action before '='"},
      {"fire = Ctrl\r\nuse = E Spice\r\n", 2, 9, "unknown key 'Spice'"},
  };
  for (const Case& c : cases) {
    std::vector<KeyMapError> errors;
    KeyMap map = Parsed(c.file, &errors);
    // Stops the test here if the count is wrong, because the lines below read errors[0].
    ASSERT_EQ(errors.size(), 1u) << c.file;
    EXPECT_EQ(errors[0].line, c.line) << c.file;
    EXPECT_EQ(errors[0].column, c.column) << c.file;
    EXPECT_EQ(errors[0].message, c.message) << c.file;
    const KeyMap defaults = DefaultKeyMap();
    const int changed = FindKeyAction("fire");
    for (int a = 0; a < kKeyActionCount; ++a) {
      // The last case has a good fire line before its bad one, and good lines still take effect,
      // so fire is left out of the comparison in every case.
      if (a == changed) continue;
      EXPECT_EQ(ActionKeysLabel(map, a), ActionKeysLabel(defaults, a)) << c.file;
    }
  }
}

TEST(KeyMap, PrintedMapReadsBackTheSame) {
  KeyMap map = Parsed("forward = Up\nback = w down\nfire = F5\n");
  // Key names are read in any case and printed in one form: "w down" becomes "W/Down".
  EXPECT_EQ(ActionKeysLabel(map, FindKeyAction("back")), "W/Down");
  std::string text = FormatKeyMap(map);
  // The space after Up makes sure the key name ends there.
  EXPECT_NE(text.find("forward = Up "), std::string::npos) << text;
  // Parsed also fails on any error, so everything FormatKeyMap writes must be readable by
  // ParseKeyMap.
  KeyMap again = Parsed(text);
  for (int a = 0; a < kKeyActionCount; ++a) EXPECT_EQ(ActionKeysLabel(again, a), ActionKeysLabel(map, a));
}

// ---- What the game shows of them ------------------------------------------------------

TEST(KeyMap, HelpTextsNameTheKeysInForce) {
  HeadlessReset();
  EXPECT_STREQ(HelpMoveLine(), "WASD: Move / Strafe | Shift: Run");
  EXPECT_STREQ(HelpActionLine(), "E:Use C:Scene M:Map F12:Shot Esc:Exit");
  EXPECT_STREQ(UsePromptText(1), "[E] - Door");
  EXPECT_STREQ(UsePromptText(2), "[E] - Enter Portal");
  EXPECT_STREQ(PauseMenuItemText(1, "continue"), "[1] continue");

  HeadlessSetKeyMap(Parsed("forward = Up\nback = W Down\nuse = F Space\npause = P\nminimap = PageDown\n"));
  // The first key of each action in the order forward, left, back, right; back is W Down and shows
  // as W.
  EXPECT_STREQ(HelpMoveLine(), "Up/A/W/D: Move / Strafe | Shift: Run");
  EXPECT_STREQ(HelpActionLine(), "F:Use C:Scene PageDown:Map F12:Shot P:E");  // cut at 39
  EXPECT_STREQ(UsePromptText(1), "[F] - Door");
  // This map starts from the defaults again, so nothing of the map before it remains; item 4
  // therefore shows its default key.
  HeadlessSetKeyMap(Parsed("knife = Q 1\nmenuExit = Num5\n"));
  EXPECT_STREQ(PauseMenuItemText(1, "continue"), "[Q] continue");
  EXPECT_STREQ(PauseMenuItemText(5, "exit"), "[Num5] exit");
  EXPECT_STREQ(PauseMenuItemText(4, "restart"), "[4] restart");
  HeadlessReset();
}

TEST(PadMap, ThePauseMenuMarksThePadsChoiceOnlyWithAPad) {
  HeadlessReset();
  // Here 0 means no pad and the items count from 1, unlike menuChoice, where 0 is the first item.
  EXPECT_EQ(PlatformPadMenuChoice(), 0);
  HeadlessSetPadAxis(0, kPadLeftX, 0);  // plugged in
  EXPECT_EQ(PlatformPadMenuChoice(), 1);
  HeadlessUnplugPad(0);
  EXPECT_EQ(PlatformPadMenuChoice(), 0);
  HeadlessReset();
}

}  // namespace
