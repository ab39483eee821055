// Edit distance over two rows, and the nearest of a list of names.
#include "app/jobs/NearestName.h"

#include <algorithm>

// Finds the nearest name by computing the edit distance to each in turn, keeping two rows of the
// table.
int EditDistance(const std::string& a, const std::string& b) {
  std::vector<int> previous(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= b.size(); ++j)
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    // The finished row becomes previous, which is why the result is read from there, also when a
    // is empty.
    std::swap(previous, row);
  }
  return previous[b.size()];
}

std::string NearestName(const std::string& word, const std::vector<std::string>& names) {
  std::string best;
  int bestDistance = 0;
  for (const std::string& name : names) {
    int d = EditDistance(word, name);
    // Strictly less, so the first of equals stays.
    if (best.empty() || d < bestDistance) {
      best = name;
      bestDistance = d;
    }
  }
  return best;
}
