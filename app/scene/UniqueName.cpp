// Unique node names (UniqueName.h).
#include "app/scene/UniqueName.h"


std::string UniqueName(const std::string& wanted, const std::function<bool(const std::string&)>& taken) {
  if (!taken(wanted)) return wanted;
  std::size_t digits = wanted.size();
  while (digits > 0 && wanted[digits - 1] >= '0' && wanted[digits - 1] <= '9') --digits;
  const std::string stem = wanted.substr(0, digits);
  const std::size_t width = digits == wanted.size() ? 2 : wanted.size() - digits;
  // The number carries on from the name's own; a run of digits too long to be a
  // count starts again at 1.
  unsigned long long number = 0;
  if (wanted.size() - digits <= 9) number = std::stoull("0" + wanted.substr(digits));
  for (unsigned long long n = number + 1;; ++n) {
    std::string count = std::to_string(n);
    if (count.size() < width) count.insert(0, width - count.size(), '0');
    if (!taken(stem + count)) return stem + count;
  }
}
