// The conversions the remote recognizers share between Python values and the
// JSON documents the core reads.
#ifndef ZP_PYTHON_REMOTE_TYPES_H_
#define ZP_PYTHON_REMOTE_TYPES_H_

#include <pybind11/pybind11.h>

#include "remote/answer.h"

namespace zp::python {

namespace py = pybind11;

// Returns the answer of a decoded Python one (dicts, lists, str, int, float,
// bool, None). Integers beyond 64 bits are kept exactly. Throws TypeError for
// any other kind of value, and for one nested deeper than an answer may be (a
// value that holds itself included).
remote::Answer ToAnswer(py::handle value);

// Returns the Python value of an answer, as json.loads would give it.
py::object FromAnswer(const remote::Answer& answer);

}  // namespace zp::python

#endif  // ZP_PYTHON_REMOTE_TYPES_H_
