// Access tokens from std::random_device, which reads the system's random
// source, and kept in a file of the user's own.
#include "app/serve/AccessToken.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

// Makes, keeps and compares tokens of 64 lowercase hexadecimal digits. KeptAccessToken tries to
// open the file first: one that exists goes through ReadKept, and only a missing one leads to a
// new token, which is handed out once it is written in full. TokenMatches is the comparison for
// tokens that come with requests.
std::string NewAccessToken() {
  static const char kDigits[] = "0123456789abcdef";
  std::random_device source;
  std::string token;
  for (int i = 0; i < 8; ++i) {
    unsigned int word = source();
    // The lowest nibble goes first, so the word 0x1234abcd adds "dcba4321".
    for (int nibble = 0; nibble < 8; ++nibble) token += kDigits[(word >> (nibble * 4)) & 0xF];
  }
  return token;
}

bool TokenMatches(std::string_view given, std::string_view token) {
  if (given.size() != token.size()) return false;
  unsigned char differ = 0;
  // The differences are gathered by OR over the full length; only unequal sizes return early.
  for (std::size_t i = 0; i < token.size(); ++i)
    differ |= static_cast<unsigned char>(given[i] ^ token[i]);
  return differ == 0;
}

namespace {

bool IsToken(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Reads the token from fd, opened on path; the file's owner and mode are
// checked on the open file itself.
bool ReadKept(int fd, const std::string& path, std::string& token, std::string& error) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "the token file " + path + " is not a regular file";
    return false;
  }
  // 077 masks the bits of group and others: mode 0640 leaves 040 and is refused, 0600 leaves 0.
  if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    error = "the token file " + path + " may be read or written by other users; make it yours alone (chmod 600)";
    return false;
  }
  // The buffer is well over 64 characters so that extra text after a token shows up and fails
  // IsToken, instead of being cut off unseen.
  char buffer[130] = {};
  ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (!IsToken(text)) {
    error = "the token file " + path + " holds no token (64 hexadecimal digits); remove it for a new one";
    return false;
  }
  token = text;
  return true;
}

}  // namespace

bool KeptAccessToken(const std::string& path, std::string& token, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    bool ok = ReadKept(fd, path, token, error);
    ::close(fd);
    return ok;
  }
  // A symbolic link, which O_NOFOLLOW will not open, or a denied permission ends here; neither may
  // lead to a new file.
  if (errno != ENOENT) {
    error = "cannot read the token file " + path + ": " + std::strerror(errno);
    return false;
  }
  // O_EXCL makes this fail when the path has come into being since the first open.
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot make the token file " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string made = NewAccessToken(), line = made + "\n";
  bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  bool closed = ::close(fd) == 0;
  // close can report a late write error, so it counts too. A half-written file is removed, as the
  // next run would find no token in it.
  if (!written || !closed) {
    error = "cannot write the token file " + path;
    ::unlink(path.c_str());
    return false;
  }
  token = made;
  return true;
}
