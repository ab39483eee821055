// The kinds of library exception the host program can meet, told apart.
#include "app/jobs/LibraryError.h"

#include <filesystem>
#include <new>
#include <nlohmann/json.hpp>
#include <stdexcept>

// Tests the exception's dynamic type, memory failures first, and returns a fixed text for each
// kind; only a file system error adds details, its first path when there is one and the system's
// message.
std::string LibraryErrorText(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e)) return "out of memory";
  if (const auto* f = dynamic_cast<const std::filesystem::filesystem_error*>(&e))
    return (f->path1().empty() ? std::string() : f->path1().string() + ": ") + f->code().message();
  if (dynamic_cast<const nlohmann::json::exception*>(&e)) return "a value is of the wrong kind or out of range";
  return "an unexpected failure";
}
