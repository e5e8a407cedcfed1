/*
 * Finds the valid word that a mistyped one was probably meant to be and words the hint for it. The
 * hint builder asks for the nearest word, which in turn measures the distance to each candidate;
 * no state is kept between calls.
 */
#include "tools/levelsrc/nearest_word.h"

#include <algorithm>

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int WordDistance(const std::string& a, const std::string& b) {
  const size_t n = a.size(), m = b.size();
  // d[i][j] is the distance between the first i letters of a and the first j of b, so the first
  // row and column are plain insertions or deletions.
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      const int cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two adjacent letters swapped cost one edit: "haelth" is 1 away from "health", not 2.
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

std::string NearestWord(const std::string& word, const std::vector<std::string>& valid) {
  std::string best;
  int bestDistance = 0;
  for (const std::string& v : valid) {
    const int dist = WordDistance(word, v);
    // The strict comparison lets the earlier word in the list win a tie.
    if (best.empty() || dist < bestDistance) {
      best = v;
      bestDistance = dist;
    }
  }
  // A third of the longer word, rounded down but at least 1: six letters allow 2 edits.
  const int allowed = std::max<int>(1, static_cast<int>(std::max(word.size(), best.size())) / 3);
  // The distance must also be below the word's own length, so a one-letter or empty word gets no
  // suggestion unless it matches apart from case.
  return !best.empty() && bestDistance <= allowed && bestDistance < static_cast<int>(word.size()) ? best : std::string();
}

std::string UnknownWordHint(const std::string& word, const std::vector<std::string>& valid,
                            const std::string& suffix) {
  std::string hint;
  const std::string nearest = NearestWord(word, valid);
  if (!nearest.empty()) hint = "; did you mean \"" + nearest + suffix + "\"?";
  hint += " (one of:";
  for (size_t i = 0; i < valid.size(); ++i) hint += (i ? ", " : " ") + valid[i] + suffix;
  return hint + ")";
}
