/*
 * Defines a garbage-collected heap type whose instances forward each call by vectorcall to a
 * wrapped pybind11 callable. Each instance also keeps name, qualified name, module and docstring
 * in its own dict, and builds an inspect.Signature from a Declaration on first request.
 * MakeRoutine allocates and fills instances; RoutineImpl recovers the wrapped callable.
 * ExtendInit, DescribedEntry, DescribeEnum and ClassNamespace install routines in classes. A
 * failed call's TypeError passes through DropArgumentReprs, which trims pybind11's argument
 * listing. The type is created on the first RoutineType call and kept in a static.
 */
#include "routines.h"

#include <structmember.h>

#include <string>

#include "shells.h"
#include "signature/parameter_layout.h"
#include "type_scope.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;

struct RoutineObject {
  // The offsets of this field and of `dict` are published through kMembers, so the type machinery
  // finds the call entry and the instance dict there.
  PyObject_HEAD vectorcallfunc vectorcall;
  PyObject* impl;            // what a call runs
  Declaration* declaration;  // what the signature is made of
  PyObject* signature;       // made on first use
  PyObject* dict;            // __name__, __qualname__, __module__, __doc__
  bool binds_self;           // a method: an unnamed first argument is `self`
};

RoutineObject* AsRoutine(PyObject* self) { return reinterpret_cast<RoutineObject*>(self); }

// pybind11 ends an argument-type error with the repr of every argument, the
// analysed text among them: the message keeps the accepted signatures only.
// A constructor of a class made at run time has no pybind11 name (pybind11
// would take it for one of its own): its message gets the routine's.
void DropArgumentReprs(PyObject* routine) {
  if (!PyErr_ExceptionMatches(PyExc_TypeError)) return;
  // Constructing this fetches and clears the pending error; restore at the end puts it back,
  // possibly with new args.
  py::error_already_set error;
  try {
    py::object value = error.value();
    py::tuple args = value.attr("args");
    if (args.size() == 1 && PyUnicode_Check(args[0].ptr())) {
      py::object message = args[0];
      // A message such as "f(): incompatible function arguments ...\n\nInvoked with: 'text'" is
      // cut just before the marker, so the passed arguments never appear.
      const auto at = message.attr("find")("\nInvoked with: ").cast<Py_ssize_t>();
      if (at >= 0) {
        py::object kept = message[py::slice(0, at, 1)];
        // A message that starts with "(): " came from a function given the empty pybind11 name, so
        // "__init__(): ..." is rebuilt from the routine's own name.
        if (py::bool_(kept.attr("startswith")("(): "))) {
          kept = py::object(py::handle(routine).attr("__name__")) + kept;
        }
        value.attr("args") = py::make_tuple(kept);
      }
    }
  } catch (py::error_already_set&) {
    // The full message must not escape: a bare error stands in.
    PyErr_SetString(PyExc_TypeError, "incompatible function arguments");
    return;
  }
  error.restore();
}

PyObject* RoutineVectorcall(PyObject* self, PyObject* const* args, size_t nargsf,
                            PyObject* kwnames) {
  PyObject* impl = AsRoutine(self)->impl;
  if (!impl) {  // cleared by the garbage collector while in a cycle
    PyErr_SetString(PyExc_ReferenceError, "the function is no longer available");
    return nullptr;
  }
  // nargsf goes through unchanged, so the arguments-offset flag the caller set still applies to
  // the wrapped call.
  PyObject* result = PyObject_Vectorcall(impl, args, nargsf, kwnames);
  if (!result) DropArgumentReprs(self);
  return result;
}

// Binds like a Python function: from the class the routine itself, from an
// instance a bound method.
PyObject* RoutineGet(PyObject* self, PyObject* instance, PyObject*) {
  // Together with Py_TPFLAGS_METHOD_DESCRIPTOR, a method call on an instance can skip this bound
  // method and pass the instance as the first argument.
  if (instance == nullptr || instance == Py_None) return Py_NewRef(self);
  return PyMethod_New(self, instance);
}

int RoutineTraverse(PyObject* self, visitproc visit, void* arg) {
  RoutineObject* r = AsRoutine(self);
  // An instance of a heap type holds a reference to its type, released in RoutineDealloc, so the
  // type is visited too.
  Py_VISIT(Py_TYPE(self));
  Py_VISIT(r->impl);
  if (r->declaration) {
    // Defaults held by the declaration are Python objects that may refer back to the routine.
    for (const Declaration::Argument& a : r->declaration->arguments) Py_VISIT(a.value.ptr());
  }
  Py_VISIT(r->signature);
  Py_VISIT(r->dict);
  return 0;
}

int RoutineClear(PyObject* self) {
  RoutineObject* r = AsRoutine(self);
  Py_CLEAR(r->impl);
  // Dropping the defaults may run a destructor that looks at the routine.
  delete std::exchange(r->declaration, nullptr);
  Py_CLEAR(r->signature);
  Py_CLEAR(r->dict);
  return 0;
}

void RoutineDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  // Untracked first so the collector never traverses an object whose fields are being cleared.
  PyObject_GC_UnTrack(self);
  RoutineClear(self);
  type->tp_free(self);
  // The type is released last because tp_free is read from it and the instance held a reference to
  // it.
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

// The signature from the declared arguments, laid out by the core.
py::object SignatureOf(const Declaration& d, bool binds_self) {
  // The braced fields follow the order of signature::Declared; the trailing empty list is the
  // names filled just below.
  signature::Declared declared{d.arity, d.args_at, d.has_kwargs, d.is_method, binds_self, {}};
  for (const Declaration::Argument& a : d.arguments) declared.names.push_back(a.name);
  py::module_ inspect = py::module_::import("inspect");
  py::object parameter = inspect.attr("Parameter");
  static const char* const kKinds[] = {"POSITIONAL_ONLY", "POSITIONAL_OR_KEYWORD", "VAR_POSITIONAL",
                                       "KEYWORD_ONLY", "VAR_KEYWORD"};
  py::list parameters;
  for (const signature::Parameter& p : signature::Layout(declared)) {
    // p.kind indexes kKinds, so the enum's order must match this list, which follows
    // inspect.Parameter's kinds.
    py::object kind = parameter.attr(kKinds[static_cast<int>(p.kind)]);
    // A null object means the argument has no default, and the parameter is built without one.
    const py::object& value = p.given ? d.arguments[*p.given].value : py::object();
    parameters.append(value ? parameter(p.name, kind, "default"_a = value)
                            : parameter(p.name, kind));
  }
  return inspect.attr("Signature")(parameters);
}

PyObject* RoutineSignature(PyObject* self, void*) {
  RoutineObject* r = AsRoutine(self);
  if (!r->signature) {
    // Overloads have no one signature.
    if (!r->declaration || r->declaration->overloaded) Py_RETURN_NONE;
    try {
      // release hands the reference to the field, which RoutineClear drops; later calls return the
      // cached object.
      r->signature = SignatureOf(*r->declaration, r->binds_self).release().ptr();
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
  // A C++ static local is initialised once; if the lambda throws, the next call tries again.
  static PyTypeObject* type = [] {
    PyObject* t = PyType_FromSpec(&kSpec);
    if (!t) throw py::error_already_set();
    KeepForProcess(t);
    return reinterpret_cast<PyTypeObject*>(t);
  }();
  return type;
}

bool IsRoutine(py::handle f) { return Py_TYPE(f.ptr()) == RoutineType(); }

}  // namespace

bool IsPublicName(std::string_view name) {
  // For example "__init__" and "name" get routines, while "__repr__", "_x" and "" do not.
  return name == "__init__" || name == "__call__" || (!name.empty() && name[0] != '_');
}

py::object MakeRoutine(py::handle impl, std::string_view module, std::string_view qualname,
                       std::string_view name, Declaration declaration, bool binds_self) {
  // An empty docstring or an overload chain gives None as the docstring.
  py::object doc = declaration.doc && *declaration.doc && !declaration.overloaded
                       ? py::object(py::str(declaration.doc))
                       : py::object(py::none());
  // PyObject_GC_New leaves the fields unset, so each is set before anything can read them.
  auto* r = PyObject_GC_New(RoutineObject, RoutineType());
  if (!r) throw py::error_already_set();
  r->vectorcall = &RoutineVectorcall;
  r->impl = Py_NewRef(impl.ptr());
  r->declaration = nullptr;
  r->signature = nullptr;
  r->dict = nullptr;
  r->binds_self = binds_self;
  // Owned from here, so an exception below frees the object through RoutineDealloc, which needs
  // valid fields.
  auto routine = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(r));
  r->declaration = new Declaration(std::move(declaration));
  // Tracked only after every field holds a valid value.
  PyObject_GC_Track(r);
  // These attributes land in the instance dict found through the dict offset.
  routine.attr("__name__") = py::str(name.data(), name.size());
  routine.attr("__qualname__") = py::str(qualname.data(), qualname.size());
  routine.attr("__module__") = py::str(module.data(), module.size());
  routine.attr("__doc__") = doc;
  return routine;
}

py::object MakeRoutine(py::handle impl, py::handle owner, std::string_view name,
                       Declaration declaration, bool binds_self) {
  // For class Foo in module m and name "bar", this gives module "m" and qualified name "Foo.bar";
  // with the module m as owner, it gives "bar".
  const bool in_class = PyType_Check(owner.ptr());
  const std::string own_name(name);
  const std::string module = py::str(owner.attr(in_class ? "__module__" : "__name__"));
  const std::string qualname =
      in_class ? py::str(owner.attr("__qualname__")).cast<std::string>() + "." + own_name
               : own_name;
  return MakeRoutine(impl, module, qualname, name, std::move(declaration), binds_self);
}

py::object RoutineImpl(py::handle entry) {
  // A static method is unwrapped so that a routine placed inside one is still found.
  if (entry && Py_TYPE(entry.ptr()) == &PyStaticMethod_Type) entry = entry.attr("__func__");
  if (!entry || !IsRoutine(entry)) return py::object();
  return py::reinterpret_borrow<py::object>(AsRoutine(entry.ptr())->impl);
}

void ExtendInit(py::handle cls, std::function<void(py::object self)> after) {
  py::object current = cls.attr("__init__");
  // Only a routine carries the declaration that is copied below.
  if (!IsRoutine(current)) throw std::logic_error("ExtendInit: __init__ is no routine");
  py::cpp_function init(
      [current, after = std::move(after)](py::object self, py::args args, py::kwargs kwargs) {
        // The captured routine runs first, so `after` sees an object its original constructor has
        // already set up.
        current(self, *args, **kwargs);
        after(self);
      },
      py::name("__init__"), py::is_method(cls));
  const RoutineObject* own = AsRoutine(current.ptr());
  // The declaration is copied, so the old routine captured in `init` keeps its own.
  py::setattr(cls, "__init__",
              MakeRoutine(init, cls, "__init__", *own->declaration, own->binds_self));
}

py::object DescribedEntry(py::handle cls, py::handle entry, const char* name,
                          Declaration declaration, bool binds_self) {
  const bool is_static = Py_TYPE(entry.ptr()) == &PyStaticMethod_Type;
  py::handle function = is_static ? entry.attr("__func__") : entry;
  // The plain function inside an instance-method wrapper becomes the routine's target.
  if (PyInstanceMethod_Check(function.ptr())) {
    function = PyInstanceMethod_GET_FUNCTION(function.ptr());
  }
  py::object routine = MakeRoutine(function, cls, name, std::move(declaration), binds_self);
  // The static wrapper removed above is put back around the new routine.
  return is_static ? StaticMethod(routine) : routine;
}

void DescribeEnum(py::handle cls) {
  // pybind11 makes an enumeration from its value, a single argument.
  Declaration init;
  // self and the value.
  init.arity = 2;
  init.is_method = true;
  init.arguments = {{"self", py::object()}, {"value", py::object()}};
  py::object made = cls.attr("__dict__")["__init__"];
  py::setattr(cls, "__init__", DescribedEntry(cls, made, "__init__", std::move(init), true));
  // pybind11 documents the name getter by its C++ types; the property shows none.
  py::object name = cls.attr("__dict__")["name"];
  // property(fget, None, None, "") keeps the getter, sets no setter or deleter, and makes the
  // docstring empty.
  py::setattr(cls, "name", Builtin("property")(name.attr("fget"), py::none(), py::none(), ""));
}

ClassNamespace::ClassNamespace(py::module_& m, std::string_view name)
    : module_(py::str(m.attr("__name__"))), name_(name) {}

void ClassNamespace::Add(const char* name, py::object value) {
  // A shell compiled at module level: it belongs to this class.
  if (PyFunction_Check(value.ptr()) && IsPublicName(name) &&
      py::object(value.attr("__qualname__")).equal(value.attr("__name__")) &&
      py::object(value.attr("__module__")).equal(py::str(module_))) {
    // For a public function defined at module level in this module, "run" becomes "Foo.run" when
    // the class is "Foo".
    value.attr("__qualname__") = py::str(name_ + "." + name);
  }
  dict_[name] = value;
}

void ClassNamespace::Put(const char* name, py::cpp_function impl, Declaration declaration,
                         Kind kind) {
  py::object entry = impl;
  // A non-public name such as "_helper" stays a plain pybind11 function.
  if (IsPublicName(name)) {
    entry = MakeRoutine(impl, module_, name_ + "." + name, name, std::move(declaration),
                        kind == Kind::kMethod);
  } else if (kind == Kind::kMethod) {
    // A function placed in a class made at run time binds self only so.
    entry = Method(impl);
  }
  // The static or class wrapper goes around the routine, so the routine stays reachable through
  // __func__.
  if (kind == Kind::kStatic) entry = StaticMethod(entry);
  if (kind == Kind::kClass) entry = ClassMethod(entry);
  dict_[name] = entry;
}

py::object MakeClass(py::module_& m, py::tuple bases, ClassNamespace& ns) {
  return MakeClass(m, ns.name(), bases, ns.dict());
}

}  // namespace zp::python
