// blendcraft.Error and the translation of the bindings' errors.
#include "python/Errors.h"

namespace py = pybind11;

namespace {

// Kept for the life of the interpreter; never released, so no Python object is
// touched after the interpreter ends.
PyObject* errorType = nullptr;

}  // namespace

void RegisterErrors(py::module_& m) {
  py::object type = py::reinterpret_steal<py::object>(
      PyErr_NewExceptionWithDoc("blendcraft.Error",
                                "The host or the Blendcraft module refused the call or reported a problem. "
                                "The message is the one the host's jobs and command line give; when a "
                                "message box of the module said it, caption is the box's caption, else None.",
                                PyExc_Exception, nullptr));
  errorType = type.ptr();
  // The local object gives up its reference when this function returns. The extra one keeps
  // errorType valid for the translator even if Python code deletes the module's Error attribute.
  Py_INCREF(errorType);
  m.attr("Error") = type;
  // The handler takes BindingError alone. Another exception leaves the translator again through
  // the rethrow, and pybind11 hands it to the next translator registered.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const BindingError& e) {
      switch (e.kind) {
        case ErrorKind::kValue: PyErr_SetString(PyExc_ValueError, e.what()); return;
        case ErrorKind::kIndex: PyErr_SetString(PyExc_IndexError, e.what()); return;
        // Python shows a KeyError's argument in its repr form, so this message appears in quotes,
        // unlike the others.
        case ErrorKind::kKey: PyErr_SetObject(PyExc_KeyError, py::str(e.what()).ptr()); return;
        case ErrorKind::kFileNotFound: PyErr_SetString(PyExc_FileNotFoundError, e.what()); return;
        // Leaves the switch because this exception needs a caption attribute, so an instance has
        // to be made before it is set.
        case ErrorKind::kRefused: break;
      }
      py::object error = py::reinterpret_borrow<py::object>(errorType)(e.what());
      error.attr("caption") = e.caption.empty() ? py::none() : py::object(py::str(e.caption));
      PyErr_SetObject(errorType, error.ptr());
    }
  });
}
