// The parameters a function shows to Python's `inspect`, laid out from what
// its definition declares: the count of its C++ parameters, where *args and
// **kwargs stand, and the argument names given. The binding makes the
// signatures of its routines from this layout.
#ifndef ZP_SIGNATURE_PARAMETER_LAYOUT_H_
#define ZP_SIGNATURE_PARAMETER_LAYOUT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zp::signature {

// The kinds of `inspect.Parameter`.
enum class Kind {
  kPositionalOnly,
  kPositionalOrKeyword,
  kVarPositional,
  kKeywordOnly,
  kVarKeyword
};

// What a definition declares.
struct Declared {
  size_t arity = 0;                // C++ parameters, self included
  std::optional<size_t> args_at;   // the position of *args
  bool has_kwargs = false;         // the last parameter is **kwargs
  bool is_method = false;          // a method of a bound class: self is implicit in the names
  bool binds_self = false;         // placed in a class: an unnamed first parameter is self
  std::vector<std::string> names;  // the names given, in order; "" for an unnamed one
};

struct Parameter {
  std::string name;
  Kind kind;
  std::optional<size_t> given;  // the index into Declared::names, where a default may be
};

// Returns the parameters in order. *args and **kwargs take no given name; a
// parameter without a name is positional only and called argN (counted
// without self), except a first one that is self; parameters after *args
// are keyword only.
std::vector<Parameter> Layout(const Declared& declared);

}  // namespace zp::signature

#endif  // ZP_SIGNATURE_PARAMETER_LAYOUT_H_
