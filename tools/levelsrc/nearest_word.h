// "Did you mean ...": the nearest of a list of valid words to a word that is
// not one of them, for the hints of every "unknown ..." message.
#pragma once
#include <string>
#include <vector>

// Edit distance with adjacent swaps counted as one edit, case-insensitive.
int WordDistance(const std::string& a, const std::string& b);

// The valid word nearest to word, or "" when none is close enough to be a
// likely slip (about a third of the word's letters wrong).
std::string NearestWord(const std::string& word, const std::vector<std::string>& valid);

// The tail of an "unknown ..." message: "; did you mean \"health\"? (one of:
// health, speed, sight)" or just the list when nothing is close. Each valid
// word is written with suffix (e.g. "=" for options).
std::string UnknownWordHint(const std::string& word, const std::vector<std::string>& valid,
                            const std::string& suffix = "");
