// Access tokens from std::random_device, which reads the system's random source.
#include "app/serve/AccessToken.h"

#include <random>

// Draws eight random words and writes each as eight hex digits, lowest four bits first, and
// compares tokens without stopping at a difference.
std::string NewAccessToken() {
  static const char kDigits[] = "0123456789abcdef";
  std::random_device source;
  std::string token;
  for (int i = 0; i < 8; ++i) {
    unsigned int word = source();
    for (int nibble = 0; nibble < 8; ++nibble) token += kDigits[(word >> (nibble * 4)) & 0xF];
  }
  return token;
}

bool TokenMatches(std::string_view given, std::string_view token) {
  if (given.size() != token.size()) return false;
  // Gathers the XOR of each pair; one differing bit leaves it nonzero.
  unsigned char differ = 0;
  for (std::size_t i = 0; i < token.size(); ++i)
    differ |= static_cast<unsigned char>(given[i] ^ token[i]);
  return differ == 0;
}
