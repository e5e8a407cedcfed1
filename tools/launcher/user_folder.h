// The per-user game folder of an installed game: where the installed murok
// command runs the game, so that project.murokproj, screenshot.bmp and the
// player's own levels live in the player's home, beside links to the demo
// episode the package ships.
#pragma once
#include <string>

// $XDG_DATA_HOME/murok, or $HOME/.local/share/murok when XDG_DATA_HOME is
// unset, empty or not an absolute path (such a value is to be ignored).
// Empty when neither gives an absolute folder.
std::string UserGameFolder(const char* xdgDataHome, const char* home);

// Makes folder (and its parents) if needed and gives it every file under
// shipped, at the same relative path, as a symbolic link to the shipped file.
// Names that are already there - the player's own files, links made by an
// earlier start - are left as they are, so the shipped files are never
// written and the player's never replaced. False, with a message, when the
// folder or a link cannot be made.
bool LinkShippedFiles(const std::string& shipped, const std::string& folder, std::string* error);
