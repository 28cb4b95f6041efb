// The few operations that must be Python coroutine functions or abstract
// methods, which C++ cannot define: each shell is a line or two of Python that
// calls C++ at once. Nothing else of the system is Python source.
#ifndef ZP_PYTHON_SHELLS_H_
#define ZP_PYTHON_SHELLS_H_

#include <pybind11/pybind11.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zp::python {

namespace py = pybind11;

// Runs `source` with `globals` (the C++ callables it refers to) and returns
// the namespace it defined. `module_name` becomes the functions' __module__.
py::dict CompileShell(const char* source, py::dict globals, const std::string& module_name);

// Returns the built-in `name` (a type or function of the builtins module).
py::object Builtin(const char* name);

// Makes the class `name` from `bases` and the namespace `ns` with the
// metaclass of the first base, sets its module and binds it in `m`.
py::object MakeClass(py::module_& m, std::string_view name, py::tuple bases, py::dict ns);

// Returns `f` as a method for a class namespace: Python binds `self` to it.
py::object Method(py::handle f);
// Returns `f` as a static method, and as a class method.
py::object StaticMethod(py::handle f);
py::object ClassMethod(py::handle f);

// --- coroutines written as C++ steps ----------------------------------------
// A shell's body is one `await` of an object made by Steps: each step is C++
// that awaits one Python awaitable and says what comes next, so loops,
// branches and clean-up are C++ too.

// What an awaited awaitable gave: its value, or the error it raised.
class Outcome {
 public:
  explicit Outcome(py::object value) : value_(std::move(value)) {}
  explicit Outcome(py::error_already_set error) : error_(std::move(error)) {}

  bool failed() const { return error_.has_value(); }
  // Returns whether the error is an instance of `type`.
  bool Raised(py::handle type) const { return error_ && error_->matches(type); }
  // Returns the value, or raises the error again.
  py::object Get() const;
  // The error; only when failed().
  const py::error_already_set& error() const { return *error_; }

 private:
  py::object value_;
  std::optional<py::error_already_set> error_;
};

struct Next;
using Then = std::function<Next(Outcome)>;

// The next move of a coroutine made of steps: await `awaitable` and hand what
// it gives to `then`, or, without an awaitable, finish with `value`.
struct Next {
  py::object awaitable;
  Then then;
  py::object value;
};

inline Next Await(py::object awaitable, Then then) {
  return {std::move(awaitable), std::move(then), py::object()};
}
inline Next Return(py::object value = py::none()) {
  return {py::object(), Then(), std::move(value)};
}

// Runs `body` and the steps it leads to, and hands their outcome, value or
// error, to `after`:
// the `finally` and `except` of a coroutine made of steps. A C++ exception of
// a step reaches `after` as the Python error it becomes.
Next After(const std::function<Next()>& body, const Then& after);

// Returns an awaitable that runs the steps `start` begins when it is first
// awaited. Errors thrown into it (a cancellation) reach the step awaiting.
py::object Steps(std::function<Next()> start);

}  // namespace zp::python

#endif  // ZP_PYTHON_SHELLS_H_
