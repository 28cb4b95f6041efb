#include "routines.h"

#include <structmember.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>

#include "modules.h"
#include "type_scope.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;
using py::detail::function_record;

struct RoutineObject {
  PyObject_HEAD
  vectorcallfunc vectorcall;
  PyObject* impl;       // what a call runs
  PyObject* declared;   // the pybind11 function whose arguments make the signature
  PyObject* signature;  // made on first use
  PyObject* dict;       // __name__, __qualname__, __module__, __doc__
  bool binds_self;      // a method: an unnamed first argument is `self`
};

RoutineObject* AsRoutine(PyObject* self) { return reinterpret_cast<RoutineObject*>(self); }

// pybind11 ends an argument-type error with the repr of every argument, the
// analysed text among them: the message keeps the accepted signatures only.
void DropArgumentReprs() {
  if (!PyErr_ExceptionMatches(PyExc_TypeError)) return;
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  if (traceback) PyException_SetTraceback(value, traceback);
  PyObject* args = PyObject_GetAttrString(value, "args");
  if (args && PyTuple_Check(args) && PyTuple_GET_SIZE(args) == 1 &&
      PyUnicode_Check(PyTuple_GET_ITEM(args, 0))) {
    PyObject* message = PyTuple_GET_ITEM(args, 0);
    static PyObject* marker = PyUnicode_InternFromString("\nInvoked with: ");
    const Py_ssize_t at =
        marker ? PyUnicode_Find(message, marker, 0, PyUnicode_GET_LENGTH(message), 1) : -1;
    if (at >= 0) {
      PyObject* kept = PyUnicode_Substring(message, 0, at);
      PyObject* kept_args = kept ? PyTuple_Pack(1, kept) : nullptr;
      if (!kept_args || PyObject_SetAttrString(value, "args", kept_args) < 0) {
        // The full message must not escape: a bare error stands in.
        PyErr_Clear();
        Py_XDECREF(kept);
        Py_XDECREF(kept_args);
        Py_XDECREF(args);
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        PyErr_SetString(PyExc_TypeError, "incompatible function arguments");
        return;
      }
      Py_DECREF(kept);
      Py_DECREF(kept_args);
    }
  }
  if (!args) PyErr_Clear();
  Py_XDECREF(args);
  PyErr_Restore(type, value, traceback);
}

PyObject* RoutineVectorcall(PyObject* self, PyObject* const* args, size_t nargsf,
                            PyObject* kwnames) {
  PyObject* impl = AsRoutine(self)->impl;
  if (!impl) {  // cleared by the garbage collector while in a cycle
    PyErr_SetString(PyExc_ReferenceError, "the function is no longer available");
    return nullptr;
  }
  PyObject* result = PyObject_Vectorcall(impl, args, nargsf, kwnames);
  if (!result) DropArgumentReprs();
  return result;
}

// Binds like a Python function: from the class the routine itself, from an
// instance a bound method.
PyObject* RoutineGet(PyObject* self, PyObject* instance, PyObject*) {
  if (instance == nullptr || instance == Py_None) return Py_NewRef(self);
  return PyMethod_New(self, instance);
}

int RoutineTraverse(PyObject* self, visitproc visit, void* arg) {
  RoutineObject* r = AsRoutine(self);
  Py_VISIT(Py_TYPE(self));
  Py_VISIT(r->impl);
  Py_VISIT(r->declared);
  Py_VISIT(r->signature);
  Py_VISIT(r->dict);
  return 0;
}

int RoutineClear(PyObject* self) {
  RoutineObject* r = AsRoutine(self);
  Py_CLEAR(r->impl);
  Py_CLEAR(r->declared);
  Py_CLEAR(r->signature);
  Py_CLEAR(r->dict);
  return 0;
}

void RoutineDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  PyObject_GC_UnTrack(self);
  RoutineClear(self);
  type->tp_free(self);
  Py_DECREF(type);
}

PyObject* RoutineRepr(PyObject* self) {
  PyObject* qualname = PyObject_GetAttrString(self, "__qualname__");
  if (!qualname) return nullptr;
  PyObject* out = PyUnicode_FromFormat("<function %S>", qualname);
  Py_DECREF(qualname);
  return out;
}

// Pickles and copies by reference, as Python functions do: pickle looks the
// qualified name up in the module, copy keeps the object itself.
PyObject* RoutineReduce(PyObject* self, PyObject*) {
  return PyObject_GetAttrString(self, "__qualname__");
}

PyMethodDef kMethods[] = {
    {"__reduce__", &RoutineReduce, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

function_record* RecordOf(py::handle f) {
  py::handle function = py::detail::get_function(f);
  if (!function || !PyCFunction_Check(function.ptr())) return nullptr;
  PyObject* self = PyCFunction_GET_SELF(function.ptr());
  if (!self) return nullptr;
  return py::detail::function_record_ptr_from_PyObject(self);
}

// The signature of a pybind11 function from its declared arguments. *args and
// **kwargs have no argument record; unnamed arguments are positional only.
py::object SignatureOf(const function_record& rec, bool binds_self) {
  py::object parameter = py::module_::import("inspect").attr("Parameter");
  py::list parameters;
  size_t named = 0;
  for (size_t position = 0; position < rec.nargs; ++position) {
    if (rec.has_kwargs && position + 1 == rec.nargs) {
      parameters.append(parameter("kwargs", parameter.attr("VAR_KEYWORD")));
      continue;
    }
    if (rec.has_args && position == rec.nargs_pos) {
      parameters.append(parameter("args", parameter.attr("VAR_POSITIONAL")));
      continue;
    }
    const size_t index = named++;
    const py::detail::argument_record* arg = index < rec.args.size() ? &rec.args[index] : nullptr;
    std::string name = arg && arg->name ? arg->name : "";
    const char* kind = "POSITIONAL_OR_KEYWORD";
    if (name.empty() && index == 0 && (rec.is_method || binds_self)) {
      name = "self";
    } else if (name.empty()) {
      kind = "POSITIONAL_ONLY";
      name = "arg" + std::to_string(index - (rec.is_method ? 1 : 0));
    } else if (index < rec.nargs_pos_only) {
      kind = "POSITIONAL_ONLY";
    } else if (rec.has_args ? position > rec.nargs_pos : position >= rec.nargs_pos) {
      kind = "KEYWORD_ONLY";
    }
    if (arg && arg->value) {
      parameters.append(parameter(name, parameter.attr(kind), "default"_a = arg->value));
    } else {
      parameters.append(parameter(name, parameter.attr(kind)));
    }
  }
  return py::module_::import("inspect").attr("Signature")(parameters);
}

PyObject* RoutineSignature(PyObject* self, void*) {
  RoutineObject* r = AsRoutine(self);
  if (!r->signature) {
    try {
      const function_record* rec = r->declared ? RecordOf(r->declared) : nullptr;
      // Overloads have no one signature.
      if (!rec || rec->next) Py_RETURN_NONE;
      r->signature = SignatureOf(*rec, r->binds_self).release().ptr();
    } catch (py::error_already_set& e) {
      e.restore();
      return nullptr;
    }
  }
  return Py_NewRef(r->signature);
}

PyMemberDef kMembers[] = {
    {"__vectorcalloffset__", T_PYSSIZET, offsetof(RoutineObject, vectorcall), READONLY, nullptr},
    {"__dictoffset__", T_PYSSIZET, offsetof(RoutineObject, dict), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyGetSetDef kGetSet[] = {
    {"__signature__", &RoutineSignature, nullptr, nullptr, nullptr},
    {"__dict__", PyObject_GenericGetDict, PyObject_GenericSetDict, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(&RoutineDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(&RoutineTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(&RoutineClear)},
    {Py_tp_call, reinterpret_cast<void*>(&PyVectorcall_Call)},
    {Py_tp_descr_get, reinterpret_cast<void*>(&RoutineGet)},
    {Py_tp_repr, reinterpret_cast<void*>(&RoutineRepr)},
    {Py_tp_members, kMembers},
    {Py_tp_methods, kMethods},
    {Py_tp_getset, kGetSet},
    {0, nullptr},
};

PyType_Spec kSpec = {
    "zuvo_privacy._binding.routine",
    sizeof(RoutineObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_HAVE_VECTORCALL |
        Py_TPFLAGS_METHOD_DESCRIPTOR,
    kSlots,
};

PyTypeObject* RoutineType() {
  static PyTypeObject* type = [] {
    PyObject* t = PyType_FromSpec(&kSpec);
    if (!t) throw py::error_already_set();
    KeepForProcess(t);
    return reinterpret_cast<PyTypeObject*>(t);
  }();
  return type;
}

bool IsRoutine(py::handle f) { return Py_TYPE(f.ptr()) == RoutineType(); }

bool IsPublic(std::string_view name) {
  return name == "__init__" || name == "__call__" || (!name.empty() && name[0] != '_');
}

// Returns the user's docstring of a pybind11 function, without the
// signature lines pybind11 puts before it.
py::object UserDoc(py::handle declared) {
  const function_record* rec = RecordOf(declared);
  if (!rec || rec->next || !rec->doc || !*rec->doc) return py::none();
  return py::str(rec->doc);
}

// Returns the routine for a namespace entry, keeping a staticmethod or
// classmethod around it; None when the entry is no pybind11 function.
py::object DescribeEntry(py::handle value, py::handle owner, std::string_view name) {
  py::handle builtins_static = reinterpret_cast<PyObject*>(&PyStaticMethod_Type);
  py::handle builtins_class = reinterpret_cast<PyObject*>(&PyClassMethod_Type);
  const bool is_static = Py_TYPE(value.ptr()) == &PyStaticMethod_Type;
  const bool is_class = Py_TYPE(value.ptr()) == &PyClassMethod_Type;
  py::handle function = value;
  if (is_static || is_class) function = value.attr("__func__");
  if (PyInstanceMethod_Check(function.ptr())) {
    function = PyInstanceMethod_GET_FUNCTION(function.ptr());
  }
  if (IsRoutine(function) || !RecordOf(function)) return py::none();
  py::object routine = MakeRoutine(function, owner, name);
  AsRoutine(routine.ptr())->binds_self = !is_static && !is_class;
  if (is_static) return builtins_static(routine);
  if (is_class) return builtins_class(routine);
  return routine;
}

// Classes of the private type scopes described so far; they live for the process.
std::unordered_set<PyObject*>& SeenInScopes() {
  static auto* seen = new std::unordered_set<PyObject*>();
  return *seen;
}

bool IsOurs(py::handle cls, const std::string& top) {
  py::object module = py::getattr(cls, "__module__", py::none());
  if (!py::isinstance<py::str>(module)) return false;
  const std::string name = module.cast<std::string>();
  return name == top || name.rfind(top + ".", 0) == 0;
}

}  // namespace

py::object MakeRoutine(py::handle impl, py::handle owner, std::string_view name,
                       py::handle declared) {
  if (!declared) declared = impl;
  if (IsRoutine(declared)) declared = AsRoutine(declared.ptr())->declared;
  auto* r = PyObject_GC_New(RoutineObject, RoutineType());
  if (!r) throw py::error_already_set();
  r->vectorcall = &RoutineVectorcall;
  r->impl = Py_NewRef(impl.ptr());
  r->declared = Py_NewRef(declared.ptr());
  r->signature = nullptr;
  r->dict = nullptr;
  r->binds_self = PyType_Check(owner.ptr());
  PyObject_GC_Track(r);
  auto routine = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(r));
  const std::string own_name(name);
  // A function made without a name would report errors as "(): ...".
  if (function_record* rec = RecordOf(impl); rec && rec->name && !*rec->name && rec->def) {
    char* given = strdup(own_name.c_str());
    if (!given) throw std::bad_alloc();
    std::free(rec->name);
    rec->name = given;
    rec->def->ml_name = given;
  }
  py::str py_name(name.data(), name.size());
  const bool in_class = PyType_Check(owner.ptr());
  routine.attr("__name__") = py_name;
  routine.attr("__qualname__") =
      in_class ? py::str(owner.attr("__qualname__")) + py::str(".") + py_name : py_name;
  routine.attr("__module__") = in_class ? owner.attr("__module__") : owner.attr("__name__");
  routine.attr("__doc__") = UserDoc(declared);
  return routine;
}

bool IsEntryOf(py::handle entry, py::handle recorded) {
  const auto function = [](py::handle f) {
    if (PyInstanceMethod_Check(f.ptr())) f = PyInstanceMethod_GET_FUNCTION(f.ptr());
    if (IsRoutine(f)) f = AsRoutine(f.ptr())->impl;
    return f.ptr();
  };
  return function(entry) == function(recorded);
}

void ExtendInit(py::handle cls, std::function<void(py::object self)> after) {
  py::object current = cls.attr("__init__");
  py::cpp_function init(
      [current, after = std::move(after)](py::object self, py::args args, py::kwargs kwargs) {
        current(self, *args, **kwargs);
        after(self);
      },
      py::name("__init__"), py::is_method(cls));
  py::setattr(cls, "__init__", MakeRoutine(init, cls, "__init__", current));
}

void DescribeClass(py::handle cls) {
  py::str qualname = cls.attr("__qualname__");
  py::object module = cls.attr("__module__");
  // Copy the items first: setting an attribute changes the namespace.
  py::list items(cls.attr("__dict__").attr("items")());
  for (auto item : items) {
    py::tuple pair = py::reinterpret_borrow<py::tuple>(item);
    if (!py::isinstance<py::str>(pair[0])) continue;
    const std::string name = pair[0].cast<std::string>();
    if (!IsPublic(name)) continue;
    py::object value = pair[1];
    if (PyFunction_Check(value.ptr())) {
      // A Python shell compiled at module level: it belongs to this class.
      py::object own_qualname = value.attr("__qualname__");
      py::object own_module = value.attr("__module__");
      if (own_qualname.equal(value.attr("__name__")) && own_module.equal(module)) {
        value.attr("__qualname__") = qualname + py::str(".") + pair[0];
      }
      continue;
    }
    if (Py_TYPE(value.ptr()) == &PyProperty_Type) {
      // pybind11 documents a getter by its C++ types; a property shows the user's text only.
      py::object getter = value.attr("fget");
      if (!RecordOf(getter)) continue;
      py::object text = UserDoc(getter);
      if (text.is_none()) text = py::str("");  // None would show the getter's own doc
      py::object doc = value.attr("__doc__");
      if (!doc.equal(text)) {
        py::handle property_type = reinterpret_cast<PyObject*>(&PyProperty_Type);
        py::setattr(cls, pair[0],
                    property_type(getter, value.attr("fset"), value.attr("fdel"), text));
      }
      continue;
    }
    py::object routine = DescribeEntry(value, cls, name);
    if (!routine.is_none()) py::setattr(cls, pair[0], routine);
  }
}

void DescribeModule(py::module_& module) {
  const std::string top(kTopPackage);
  py::object module_name = module.attr("__name__");
  py::list items(module.attr("__dict__").attr("items")());
  for (auto item : items) {
    py::tuple pair = py::reinterpret_borrow<py::tuple>(item);
    if (!py::isinstance<py::str>(pair[0])) continue;
    const std::string name = pair[0].cast<std::string>();
    py::handle value = pair[1];
    if (PyType_Check(value.ptr())) {
      if (IsOurs(value, top)) DescribeClass(value);
      continue;
    }
    if (name.empty() || name[0] == '_' || IsRoutine(value) || !RecordOf(value)) continue;
    // Only functions defined here: one bound from another module stays as it is.
    if (!py::getattr(value, "__module__", py::none()).equal(module_name)) continue;
    py::setattr(module, pair[0], MakeRoutine(value, module, name));
  }
  ForEachTypeScope([&](py::handle scope) {
    py::list classes(scope.attr("__dict__").attr("values")());
    for (auto value : classes) {
      if (PyType_Check(value.ptr()) && SeenInScopes().insert(value.ptr()).second) {
        DescribeClass(value);
      }
    }
  });
}

}  // namespace zp::python
