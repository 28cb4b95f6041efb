/*
 * Lays out the parameters in one pass over the C++ positions. **kwargs takes the last position and
 * *args takes args_at. Every other position uses the next declared name in order, and its index is
 * kept so defaults can be found.
 */
#include "signature/parameter_layout.h"

namespace zp::signature {

std::vector<Parameter> Layout(const Declared& d) {
  std::vector<Parameter> out;
  if (d.arity == 0) return out;
  size_t named = 0;
  for (size_t position = 0; position < d.arity; ++position) {
    // **kwargs is tested first, so if args_at also points at the last position, that position
    // becomes kwargs.
    if (d.has_kwargs && position + 1 == d.arity) {
      out.push_back({"kwargs", Kind::kVarKeyword, std::nullopt});
      continue;
    }
    if (d.args_at && position == *d.args_at) {
      out.push_back({"args", Kind::kVarPositional, std::nullopt});
      continue;
    }
    // Only non-variadic positions advance `named`, so names[] has no entries for *args or
    // **kwargs.
    const size_t index = named++;
    const bool given = index < d.names.size();
    std::string name = given ? d.names[index] : "";
    Kind kind = Kind::kPositionalOrKeyword;
    if (name.empty() && index == 0 && (d.is_method || d.binds_self)) {
      name = "self";
    } else if (name.empty()) {
      kind = Kind::kPositionalOnly;
      // A method's index 0 is self, so its unnamed index 1 becomes arg0. Otherwise index 0 becomes
      // arg0, and with binds_self index 1 becomes arg1.
      name = "arg" + std::to_string(index - (d.is_method ? 1 : 0));
    } else if (d.args_at && position > *d.args_at) {
      kind = Kind::kKeywordOnly;
    }
    out.push_back({std::move(name), kind, given ? std::optional<size_t>(index) : std::nullopt});
  }
  return out;
}

}  // namespace zp::signature
