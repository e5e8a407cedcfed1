// The help texts with the keys in force: the player's key map may give an
// action other keys, and the texts name those (without a key map they read
// "WASD: Move / Strafe | Shift: Run" and "E:Use C:Scene M:Map F12:Shot Esc:Exit").
#pragma once

const char* HelpMoveLine();       // the information HUD's first help line
const char* HelpActionLine();     // its second
const char* UsePromptText(int facing);  // "[E] - Door" (1) or "[E] - Enter Portal" (2)
// A pause menu item, 1 to 5, with its key: "[1] " and the text (Windows-1251).
const char* PauseMenuItemText(int item, const char* text);
