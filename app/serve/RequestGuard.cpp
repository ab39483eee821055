// Host and Origin checks on the text of the headers.
#include "app/serve/RequestGuard.h"

#include <arpa/inet.h>

#include <charconv>

namespace {

// inet_pton needs a terminated string, hence the copy. IPv6 counts in brackets, as in "[::1]"; a
// bare "::1" fails the IPv4 parse.
bool IsAddressLiteral(std::string_view name) {
  std::string text(name);
  unsigned char bytes[16];
  if (text.size() > 2 && text.front() == '[' && text.back() == ']')
    return inet_pton(AF_INET6, text.substr(1, text.size() - 2).c_str(), bytes) == 1;
  return inet_pton(AF_INET, text.c_str(), bytes) == 1;
}

}  // namespace

bool HostAllowed(std::string_view host, unsigned short port) {
  // The last colon is taken because an IPv6 address has its own: "[::1]:8080" splits into "[::1]"
  // and "8080".
  std::size_t colon = host.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view name = host.substr(0, colon), digits = host.substr(colon + 1);
  unsigned int given = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), given);
  // The digits must be used up, so "80x" is refused.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || given != port) return false;
  return name == "localhost" || IsAddressLiteral(name);
}

bool OriginAllowed(std::string_view origin, bool present, std::string_view host, unsigned short port) {
  // Without an Origin header the answer is yes and host is not looked at.
  if (!present) return true;
  constexpr std::string_view kScheme = "http://";
  return origin.substr(0, kScheme.size()) == kScheme && origin.substr(kScheme.size()) == host &&
         HostAllowed(host, port);
}
