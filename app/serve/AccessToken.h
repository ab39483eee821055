// The browser host's access token: random, unguessable, and required on every
// request and on the page's socket.
#pragma once
#include <string>
#include <string_view>

// 32 random bytes from the system's random source, as 64 hexadecimal digits.
std::string NewAccessToken();
// Whether given equals token, in a time that does not depend on where they differ.
bool TokenMatches(std::string_view given, std::string_view token);
