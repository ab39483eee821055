// The browser host's access token: random, unguessable, and required on every
// request and on the page's socket.
#pragma once
#include <string>
#include <string_view>

// 32 random bytes from the system's random source, as 64 hexadecimal digits.
std::string NewAccessToken();
// The token kept in the file at path, so that the page's address stays the same
// from one run of the server to the next: read when the file exists (it must be
// a regular file of this user that no one else may read or write, holding one
// token), else made and written there with mode 0600. False with error saying
// why when the file cannot be read, is open to others or holds no token.
bool KeptAccessToken(const std::string& path, std::string& token, std::string& error);
// Whether given equals token, in a time that does not depend on where they differ.
bool TokenMatches(std::string_view given, std::string_view token);
