// A scope that holds a Python lock (a `threading.Lock` or `RLock`), in the
// shape of a mutex guard: acquired on construction, released on destruction,
// so an exception leaving the scope never leaves the lock held.
#ifndef ZP_PYTHON_PYTHON_LOCK_H_
#define ZP_PYTHON_PYTHON_LOCK_H_

#include <pybind11/pybind11.h>

#include <utility>

namespace zp::python {

namespace py = pybind11;

class PythonLock {
 public:
  // Acquires `lock`, waiting for it (Python lets other threads run meanwhile).
  // Needs the GIL, and must be destroyed with the GIL held.
  explicit PythonLock(py::object lock) : lock_(std::move(lock)) { lock_.attr("acquire")(); }

  PythonLock(const PythonLock&) = delete;
  PythonLock& operator=(const PythonLock&) = delete;

  // Releases the lock. A failure to release cannot be raised from here: it is
  // reported as unraisable, and any error already pending is kept.
  ~PythonLock() {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyObject* done = PyObject_CallMethod(lock_.ptr(), "release", nullptr);
    if (done == nullptr) PyErr_WriteUnraisable(lock_.ptr());
    Py_XDECREF(done);
    PyErr_Restore(type, value, traceback);
  }

 private:
  py::object lock_;
};

}  // namespace zp::python

#endif  // ZP_PYTHON_PYTHON_LOCK_H_
