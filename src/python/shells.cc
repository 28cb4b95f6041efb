/*
 * Lets C++ supply the Python pieces that only Python can define: it runs small Python shells,
 * builds classes and method wrappers, and turns chains of C++ steps into an awaitable. Steps
 * returns a StepRunner, registered as `_Steps`, which is its own iterator. Send and Throw pass
 * work to the iterator of the awaitable now awaited (`iter_`). When that iterator returns or
 * raises, Resume hands the Outcome to the waiting step (`then_`), and Drive keeps going until an
 * awaitable yields or the steps finish with StopIteration. If a move raises, Guard marks the
 * runner done, so later sends raise ValueError.
 */
#include "shells.h"

#include <pybind11/eval.h>
#include <pybind11/gil_safe_call_once.h>

#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "type_scope.h"

namespace zp::python {

py::dict CompileShell(const char* source, py::dict globals, const std::string& module_name) {
  globals["__name__"] = module_name;
  // The shell's functions resolve builtins through `__builtins__` in `globals`, and `__name__`
  // becomes their `__module__`.
  globals["__builtins__"] = py::module_::import("builtins");
  py::exec(source, globals);
  return globals;
}

py::object Builtin(const char* name) { return py::module_::import("builtins").attr(name); }

py::object MakeClass(py::module_& m, std::string_view name, py::tuple bases, py::dict ns) {
  py::str class_name(name.data(), name.size());
  ns["__module__"] = m.attr("__name__");
  ns["__qualname__"] = class_name;
  // Calling the type of the first base uses that base's metaclass; an empty `bases` fails here on
  // the index.
  py::object cls = py::type::of(bases[0])(class_name, bases, ns);
  KeepForProcess(cls);
  m.attr(class_name) = cls;
  return cls;
}

py::object Method(py::handle f) {
  // The instancemethod wrapper makes any callable bind `self` on attribute access, as a plain
  // function does; NULL means a Python error is already set.
  PyObject* method = PyInstanceMethod_New(f.ptr());
  if (!method) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(method);
}

py::object StaticMethod(py::handle f) { return Builtin("staticmethod")(f); }

py::object ClassMethod(py::handle f) { return Builtin("classmethod")(f); }

py::object Outcome::Get() const {
  // A copy of the stored error is thrown, so the Outcome keeps its error and can be read again.
  if (error_) throw *error_;
  return value_;
}

namespace {

// Runs `step`. Returns what it gives, or the Python error it raised; a C++
// exception becomes the error it would be at the binding's edge.
std::variant<Next, py::error_already_set> Run(const std::function<Next()>& step) {
  std::optional<Next> next;
  try {
    // Calling through a temporary cpp_function makes pybind11 turn any C++ exception into a Python
    // error, which comes back as error_already_set.
    py::cpp_function([&] { next = step(); })();
  } catch (py::error_already_set& e) {
    return std::move(e);
  }
  return std::move(*next);
}

// The iterator `await awaitable` drives.
py::object AwaitIterator(const py::object& awaitable) {
  // An exact coroutine can be sent to directly; other awaitables supply their iterator through
  // `__await__`.
  if (PyCoro_CheckExact(awaitable.ptr())) return awaitable;
  return awaitable.attr("__await__")();
}

// Ends the iteration of an awaitable with `value` as its result.
[[noreturn]] void StopWith(const py::object& value) {
  // The value is wrapped in a StopIteration instance first, so a tuple or exception value is not
  // taken as constructor arguments.
  PyObject* stop = PyObject_CallOneArg(PyExc_StopIteration, value.ptr());
  if (!stop) throw py::error_already_set();
  PyErr_SetObject(PyExc_StopIteration, stop);
  Py_DECREF(stop);
  throw py::error_already_set();
}

// The error `throw(type, value)` raises: an exception instance, or a class
// and its argument.
py::error_already_set ErrorOf(py::handle type, py::handle value) {
  if (PyExceptionInstance_Check(type.ptr())) {
    // For an instance, its own class is the error type and the instance is raised as it is.
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(type.ptr())), type.ptr());
  } else {
    PyErr_SetObject(type.ptr(), value.ptr());
  }
  return py::error_already_set();
}

// The awaitable Steps returns: its own iterator, which passes what the
// awaited awaitable yields up to the task and its outcome on to the next step.
class StepRunner {
 public:
  explicit StepRunner(std::function<Next()> start) : start_(std::move(start)) {}

  py::object Send(py::handle value) {
    if (done_) throw py::value_error("the steps of this coroutine have ended");
    return Guard([&] {
      if (!started_) {
        started_ = true;
        // The first send runs `start`, and the exchange frees it and its captures.
        return Drive(std::exchange(start_, nullptr)());
      }
      PyObject* result = nullptr;
      // PYGEN_NEXT means the awaited iterator yielded, PYGEN_RETURN that it returned, and
      // otherwise a Python error is set.
      const PySendResult r = PyIter_Send(iter_.ptr(), value.ptr(), &result);
      if (r == PYGEN_NEXT) return py::reinterpret_steal<py::object>(result);
      if (r == PYGEN_RETURN) return Resume(Outcome(py::reinterpret_steal<py::object>(result)));
      return Resume(Outcome(py::error_already_set()));
    });
  }

  py::object Throw(py::object type, py::object value, py::object traceback) {
    // Before the first send or after the end, the error is raised straight back and the steps end,
    // as with a generator.
    if (!started_ || done_) {
      done_ = true;
      throw ErrorOf(type, value);
    }
    return Guard([&] {
      py::object thrower = py::getattr(iter_, "throw", py::none());
      // If the awaited iterator has no `throw`, the error goes to the waiting step as its outcome.
      if (thrower.is_none()) return Resume(Outcome(ErrorOf(type, value)));
      py::tuple args;
      if (!traceback.is_none()) {
        args = py::make_tuple(type, value, traceback);
      } else if (!value.is_none()) {
        args = py::make_tuple(type, value);
      } else {
        args = py::make_tuple(type);
      }
      PyObject* result = PyObject_CallObject(thrower.ptr(), args.ptr());
      if (result) return py::reinterpret_steal<py::object>(result);
      py::error_already_set error;
      // StopIteration from `throw` means the awaited iterator finished, and its value is the
      // outcome.
      if (error.matches(PyExc_StopIteration)) {
        return Resume(Outcome(py::object(error.value().attr("value"))));
      }
      return Resume(Outcome(std::move(error)));
    });
  }

  void Close() {
    done_ = true;
    start_ = nullptr;
    then_ = nullptr;
    py::object iter = std::exchange(iter_, py::object());
    if (!iter) return;
    py::object closer = py::getattr(iter, "close", py::none());
    if (!closer.is_none()) closer();
  }

 private:
  // Ends the steps when `move` ends them or raises.
  template <typename F>
  py::object Guard(F move) {
    try {
      return move();
    } catch (...) {
      done_ = true;
      iter_ = py::object();
      then_ = nullptr;
      throw;
    }
  }

  // Hands `outcome` to the step awaiting it and moves on.
  py::object Resume(Outcome outcome) {
    Then then = std::exchange(then_, nullptr);
    return Drive(then(std::move(outcome)));
  }

  // Moves on from `next` until an awaitable yields, and returns what it
  // yields; at the end raises StopIteration with the result.
  py::object Drive(Next next) {
    // Awaitables that finish without yielding are handled inside this loop. For example, three
    // that complete at once run three steps in one send.
    while (next.awaitable) {
      iter_ = AwaitIterator(next.awaitable);
      then_ = std::move(next.then);
      PyObject* result = nullptr;
      const PySendResult r = PyIter_Send(iter_.ptr(), Py_None, &result);
      if (r == PYGEN_NEXT) return py::reinterpret_steal<py::object>(result);
      Outcome outcome = r == PYGEN_RETURN ? Outcome(py::reinterpret_steal<py::object>(result))
                                          : Outcome(py::error_already_set());
      // `then_` is emptied before the call, so no step is ever called twice.
      next = std::exchange(then_, nullptr)(std::move(outcome));
    }
    done_ = true;
    iter_ = py::object();
    StopWith(next.value ? next.value : py::none());
  }

  std::function<Next()> start_;
  py::object iter_;  // what the step awaiting drives
  Then then_;        // the step awaiting
  bool started_ = false;
  bool done_ = false;
};

py::object MakeStepsClass() {
  py::class_<StepRunner> cls(TypeScope("zuvo_privacy._engine"), "_Steps",
                             "A coroutine's steps, written in C++.");
  cls.def("__await__", [](py::object self) { return self; });
  cls.def("__iter__", [](py::object self) { return self; });
  cls.def("__next__", [](StepRunner& r) { return r.Send(py::none()); });
  cls.def("send", &StepRunner::Send, py::arg("value"));
  cls.def("throw", &StepRunner::Throw, py::arg("type"), py::arg("value") = py::none(),
          py::arg("traceback") = py::none());
  cls.def("close", &StepRunner::Close);
  return cls;
}

}  // namespace

Next After(const std::function<Next()>& body, const Then& after) {
  auto ran = Run(body);
  if (auto* error = std::get_if<py::error_already_set>(&ran)) {
    return after(Outcome(std::move(*error)));
  }
  Next next = std::get<Next>(std::move(ran));
  // A body that finishes at once goes straight to `after`. Otherwise its continuation is wrapped
  // in After again, so an error in any later step also reaches `after`.
  if (!next.awaitable) return after(Outcome(next.value ? next.value : py::none()));
  return Await(std::move(next.awaitable), [then = std::move(next.then), after](Outcome outcome) {
    return After([&] { return then(std::move(outcome)); }, after);
  });
}

py::object Steps(std::function<Next()> start) {
  // The class is registered once per process under the GIL before the first cast, which needs the
  // type registered.
  PYBIND11_CONSTINIT static py::gil_safe_call_once_and_store<py::object> steps_class;
  steps_class.call_once_and_store_result(MakeStepsClass);
  // take_ownership lets the Python object own the runner and delete it.
  return py::cast(new StepRunner(std::move(start)), py::return_value_policy::take_ownership);
}

}  // namespace zp::python
