// The callables the binding hands to Python as functions and methods. A
// pybind11 function is a built-in: it has no settable qualified name and no
// signature that `inspect` can read. A routine wraps it and carries its name,
// qualified name, module, docstring and a signature made from the arguments
// declared where it is defined (names, defaults, *args and **kwargs), binds
// `self` like a Python function when placed in a class, and calls the wrapped
// function directly.
//
// Every public function is defined through one of the helpers below, which
// make the pybind11 function and its routine in one step:
//   Def(module, "name", f, "a"_a, "b"_a = x, "doc")   a module function
//   Class<T>                                           a py::class_ whose
//       def, def_static and def_init make routines
//   ClassNamespace ns(module, "Name"); Def(ns, ...)    a class made at run time
#ifndef ZP_PYTHON_ROUTINES_H_
#define ZP_PYTHON_ROUTINES_H_

#include <pybind11/pybind11.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace zp::python {

namespace py = pybind11;

// What a routine's signature is made of: the C++ parameters of the function
// and the names and defaults given where it is defined.
struct Declaration {
  struct Argument {
    std::string name;
    py::object value;  // the default; null when there is none
  };
  size_t arity = 0;                 // C++ parameters, self included
  std::optional<size_t> args_at;    // where py::args stands
  bool has_kwargs = false;          // the last parameter is py::kwargs
  bool is_method = false;           // a pybind11 method: the first parameter is self
  std::vector<Argument> arguments;  // as given, self first for a method
  const char* doc = nullptr;        // the user's docstring
  bool overloaded = false;          // an overload chain has no one signature
};

// Returns whether `name` is one that gets a routine: public names, __init__
// and __call__.
bool IsPublicName(std::string_view name);

// Returns a routine that calls `impl` (a pybind11 function) and is known as
// `name` of `owner` (a class or a module): qualified name `Owner.name` for a
// class, `name` for a module, signature and docstring from `declaration`.
// `binds_self` says whether a call from an instance passes it first. Needs
// the GIL.
py::object MakeRoutine(py::handle impl, py::handle owner, std::string_view name,
                       Declaration declaration, bool binds_self);

// The same for a class not made yet, known by its module and qualified name.
py::object MakeRoutine(py::handle impl, std::string_view module, std::string_view qualname,
                       std::string_view name, Declaration declaration, bool binds_self);

// Returns the pybind11 function a routine calls, the routine held by a static
// method included; null for anything else. Needs the GIL.
py::object RoutineImpl(py::handle entry);

// Replaces `cls.__init__` by one that runs the current one with the caller's
// arguments and then `after(self)`; name, qualified name and signature stay
// those of the current one. Needs the GIL.
void ExtendInit(py::handle cls, std::function<void(py::object self)> after);

namespace internal {

// The C++ parameters of a callable as pybind11 sees them: a member function
// takes the object first.
template <typename F, typename = void>
struct Parameters;
template <typename R, typename... A, bool N>
struct Parameters<R (*)(A...) noexcept(N)> {
  using type = std::tuple<A...>;
};
template <typename R, typename C, typename... A, bool N>
struct Parameters<R (C::*)(A...) noexcept(N)> {
  using type = std::tuple<C*, A...>;
};
template <typename R, typename C, typename... A, bool N>
struct Parameters<R (C::*)(A...) const noexcept(N)> {
  using type = std::tuple<const C*, A...>;
};
template <typename M>
struct CallParameters;
template <typename R, typename C, typename... A, bool N>
struct CallParameters<R (C::*)(A...) noexcept(N)> {
  using type = std::tuple<A...>;
};
template <typename R, typename C, typename... A, bool N>
struct CallParameters<R (C::*)(A...) const noexcept(N)> {
  using type = std::tuple<A...>;
};
template <typename F>
struct Parameters<F, std::void_t<decltype(&F::operator())>>
    : CallParameters<decltype(&F::operator())> {};

template <typename T, typename Tuple, size_t... I>
constexpr std::optional<size_t> IndexOf(std::index_sequence<I...>) {
  constexpr bool hits[] = {std::is_same_v<std::decay_t<std::tuple_element_t<I, Tuple>>, T>...,
                           false};
  for (size_t i = 0; i < sizeof...(I); ++i) {
    if (hits[i]) return i;
  }
  return std::nullopt;
}

template <typename Tuple>
Declaration DeclarationOf(bool is_method, size_t leading) {
  constexpr size_t arity = std::tuple_size_v<Tuple>;
  Declaration d;
  d.arity = arity + leading;
  constexpr auto at = IndexOf<py::args, Tuple>(std::make_index_sequence<arity>());
  if (at) d.args_at = *at + leading;
  if constexpr (arity > 0) {
    d.has_kwargs = std::is_same_v<std::decay_t<std::tuple_element_t<arity - 1, Tuple>>, py::kwargs>;
  }
  d.is_method = is_method;
  return d;
}

// The name pybind11 gets for a function defined outside a pybind11 class:
// none for a constructor, which pybind11 would check as one of its own.
inline const char* PybindName(const char* name) {
  const std::string_view n(name);
  return n == "__init__" || n == "__setstate__" ? "" : name;
}

// Adds what one extra of a definition says: an argument or the docstring.
// pybind11 puts self before the first name given to a method.
inline void Note(Declaration& d, const char* name, py::object value) {
  if (d.is_method && d.arguments.empty()) d.arguments.push_back({"self", py::object()});
  d.arguments.push_back({name ? name : "", std::move(value)});
}
inline void Note(Declaration& d, const py::arg& a) { Note(d, a.name, py::object()); }
inline void Note(Declaration& d, const py::arg_v& a) { Note(d, a.name, a.value); }
inline void Note(Declaration& d, const char* doc) { d.doc = doc; }
template <typename T>
void Note(Declaration&, const T&) {}

template <typename F, typename... Extra>
Declaration Declare(bool is_method, const Extra&... extra) {
  // pybind11 passes self as the first C++ parameter: nothing comes before it.
  Declaration d = DeclarationOf<typename Parameters<std::decay_t<F>>::type>(is_method, 0);
  (Note(d, extra), ...);
  return d;
}

}  // namespace internal

// Defines the module function `name` as a routine of `m`.
template <typename F, typename... Extra>
void Def(py::module_& m, const char* name, F&& f, const Extra&... extra) {
  Declaration d = internal::Declare<F>(false, extra...);
  py::cpp_function impl(std::forward<F>(f), py::name(name), py::scope(m), extra...);
  m.add_object(name, MakeRoutine(impl, m, name, std::move(d), false), true);
}

// Returns the routine of the class entry `entry` (a pybind11 function, or a
// static method of one, which stays static), known as `name` of `cls`.
py::object DescribedEntry(py::handle cls, py::handle entry, const char* name,
                          Declaration declaration, bool binds_self);

// Defines the method `name` of `cls`, a class made already: `f` takes self
// first.
template <typename F, typename... Extra>
void DefMethod(py::handle cls, const char* name, F&& f, const Extra&... extra) {
  Declaration d = internal::Declare<F>(true, extra...);
  py::cpp_function impl(std::forward<F>(f), py::name(internal::PybindName(name)),
                        py::is_method(cls), extra...);
  py::setattr(cls, name, DescribedEntry(cls, impl, name, std::move(d), true));
}

// A pybind11 class whose public methods are routines from their definition.
template <typename T, typename... Options>
class Class : public py::class_<T, Options...> {
  using Base = py::class_<T, Options...>;

 public:
  using Base::Base;

  template <typename F, typename... Extra>
  Class& def(const char* name, F&& f, const Extra&... extra) {
    Declaration d = Declare<F>(name, true, extra...);
    Base::def(name, std::forward<F>(f), extra...);
    Describe(name, std::move(d), true);
    return *this;
  }

  template <typename F, typename... Extra>
  Class& def_static(const char* name, F&& f, const Extra&... extra) {
    Declaration d = Declare<F>(name, false, extra...);
    Base::def_static(name, std::forward<F>(f), extra...);
    Describe(name, std::move(d), false);
    return *this;
  }

  // `__init__` from a factory, as `def(py::init(factory), ...)`.
  template <typename F, typename... Extra>
  Class& def_init(F&& factory, const Extra&... extra) {
    Declaration d =
        internal::DeclarationOf<typename internal::Parameters<std::decay_t<F>>::type>(true, 1);
    (internal::Note(d, extra), ...);
    Base::def(py::init(std::forward<F>(factory)), extra...);
    Describe("__init__", std::move(d), true);
    return *this;
  }

  // `__init__` of the default constructor, as `def(py::init<>(), ...)`.
  template <typename... Extra>
  Class& def_init(const Extra&... extra) {
    Declaration d = internal::DeclarationOf<std::tuple<>>(true, 1);
    (internal::Note(d, extra), ...);
    Base::def(py::init<>(), extra...);
    Describe("__init__", std::move(d), true);
    return *this;
  }

  // The rest keeps the chain on this class.
  template <typename... A>
  Class& def_property(A&&... a) {
    Base::def_property(std::forward<A>(a)...);
    return *this;
  }
  template <typename... A>
  Class& def_property_readonly(A&&... a) {
    Base::def_property_readonly(std::forward<A>(a)...);
    return *this;
  }
  template <typename... A>
  Class& def_readonly(A&&... a) {
    Base::def_readonly(std::forward<A>(a)...);
    return *this;
  }
  template <typename... A>
  Class& def_readwrite(A&&... a) {
    Base::def_readwrite(std::forward<A>(a)...);
    return *this;
  }

 private:
  template <typename F, typename... Extra>
  Declaration Declare(const char* name, bool is_method, const Extra&... extra) {
    Declaration d = internal::Declare<F>(is_method, extra...);
    // pybind11 overloads what it finds under the name: a second definition in
    // this class chains onto the pybind11 function of the first, and a routine
    // inherited from a base is hidden so that the definition replaces it.
    py::object own = this->attr("__dict__");
    if (py::object impl = RoutineImpl(own.attr("get")(name))) {
      py::setattr(*this, name, impl);
      d.overloaded = true;
    } else if (RoutineImpl(py::getattr(*this, name, py::none()))) {
      py::setattr(*this, name, py::none());
    }
    return d;
  }

  void Describe(const char* name, Declaration d, bool binds_self);
};

// The same with pybind11's smart holder, as py::classh.
template <typename T, typename... Options>
using Classh = Class<T, py::smart_holder, Options...>;

// Gives the enumeration `cls` (a py::enum_) the routine of its constructor
// and its name property the empty docstring. Needs the GIL.
void DescribeEnum(py::handle cls);

// The namespace of a class to be made at run time by MakeClass: its routines
// know the class they will belong to.
class ClassNamespace {
 public:
  ClassNamespace(py::module_& m, std::string_view name);

  template <typename Key>
  auto operator[](Key&& key) {
    return dict_[std::forward<Key>(key)];
  }
  py::dict& dict() { return dict_; }
  const std::string& name() const { return name_; }

  // Puts a routine made elsewhere or a Python function of a shell under
  // `name`; a shell's function gets this class's qualified name.
  void Add(const char* name, py::object value);

  // Puts the routine `impl` with `declaration` under `name`, as a method, a
  // static method or a class method.
  enum class Kind { kMethod, kStatic, kClass };
  void Put(const char* name, py::cpp_function impl, Declaration declaration, Kind kind);

 private:
  py::dict dict_;
  std::string module_;
  std::string name_;
};

// Defines `name` in `ns` as `kind` says: a method (`f` takes self first), a
// static method or a class method (`f` takes the class first).
template <typename F, typename... Extra>
void DefIn(ClassNamespace& ns, ClassNamespace::Kind kind, const char* name, F&& f,
           const Extra&... extra) {
  Declaration d = internal::Declare<F>(false, extra...);
  ns.Put(name, py::cpp_function(std::forward<F>(f), py::name(internal::PybindName(name)), extra...),
         std::move(d), kind);
}
template <typename F, typename... Extra>
void Def(ClassNamespace& ns, const char* name, F&& f, const Extra&... extra) {
  DefIn(ns, ClassNamespace::Kind::kMethod, name, std::forward<F>(f), extra...);
}
template <typename F, typename... Extra>
void DefStatic(ClassNamespace& ns, const char* name, F&& f, const Extra&... extra) {
  DefIn(ns, ClassNamespace::Kind::kStatic, name, std::forward<F>(f), extra...);
}
template <typename F, typename... Extra>
void DefClassMethod(ClassNamespace& ns, const char* name, F&& f, const Extra&... extra) {
  DefIn(ns, ClassNamespace::Kind::kClass, name, std::forward<F>(f), extra...);
}

// Makes the class of `ns` from `bases`, as MakeClass does.
py::object MakeClass(py::module_& m, py::tuple bases, ClassNamespace& ns);

// --- Class ------------------------------------------------------------------

// Not inline in the class: the routine's owner is the class itself.
template <typename T, typename... Options>
void Class<T, Options...>::Describe(const char* name, Declaration d, bool binds_self) {
  if (!IsPublicName(name)) return;
  py::object entry = this->attr("__dict__")[name];
  py::setattr(*this, name, DescribedEntry(*this, entry, name, std::move(d), binds_self));
}

}  // namespace zp::python

#endif  // ZP_PYTHON_ROUTINES_H_
