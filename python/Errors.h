// The errors the bindings raise, each as the Python exception it becomes:
// ValueError, IndexError, KeyError, FileNotFoundError, or blendcraft.Error for what the
// host or the module refuses.
#pragma once
#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

enum class ErrorKind {
  kValue,         // ValueError: an argument the call cannot take
  kIndex,         // IndexError: a channel or vertex that is not there
  kKey,           // KeyError: no channel of that name
  kFileNotFound,  // FileNotFoundError: an input file that does not exist
  kRefused,       // blendcraft.Error: the host or the module refused or reported
};

struct BindingError : std::runtime_error {
  BindingError(ErrorKind k, const std::string& message, std::string box = {})
      : std::runtime_error(message), kind(k), caption(std::move(box)) {}
  ErrorKind kind;
  std::string caption;  // the message box's caption, when a message box said it
};

[[noreturn]] inline void Raise(ErrorKind kind, const std::string& message) { throw BindingError(kind, message); }

// Adds blendcraft.Error to the module and turns BindingError into the Python
// exceptions above.
void RegisterErrors(pybind11::module_& m);
