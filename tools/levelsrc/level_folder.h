#pragma once

#include <string>

// The letters A to Z of s made small; other bytes (Windows-1251 letters
// among them) stay as they are, the same in every locale.
std::string LowerAscii(std::string s);

// The file in folder whose name equals name, letter case aside (the game
// finds level files whatever their case), or "". The exact name is tried
// first, so that a folder holding both "A.DAT" and "a.dat" gives the one asked for.
std::string FindInFolder(const std::string& folder, const std::string& name);
