/*
 * Tests that Layout turns a Declared description of a callable into its parameter list. Named
 * parameters become positional-or-keyword with their index, unnamed ones become positional-only
 * argN, methods get a self parameter, *args and **kwargs take their places, and named parameters
 * after *args become keyword-only. Show renders the list compactly so each case compares against
 * one string.
 */
#include "signature/parameter_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zp::signature {
namespace {

// One line per parameter: "name kind [=index]", kinds as inspect abbreviates
// them: P positional only, PK positional or keyword, *, K keyword only, **.
std::string Show(const std::vector<Parameter>& parameters) {
  std::string out;
  for (const Parameter& p : parameters) {
    // The kind's integer value indexes this table, so the table must follow the order of the
    // kind's enumerators.
    static const char* const kKinds[] = {"P", "PK", "*", "K", "**"};
    if (!out.empty()) out += ", ";
    out += p.name + " " + kKinds[static_cast<int>(p.kind)];
    if (p.given) out += "=" + std::to_string(*p.given);
  }
  return out;
}

TEST(ParameterLayoutTest, LaysOutDeclaredParameters) {
  struct Case {
    const char* name;
    Declared declared;
    const char* expected;
  };
  // In the unnamed cases self carries no index. A bound method of arity 3 gives self, arg0 and
  // arg1, while an unbound function that binds self, with arity 2, gives self and arg1. The names
  // index counts only named parameters, so in the keyword-only row b is given index 1 while args
  // has none.
  constexpr auto kNone = std::nullopt;
  // Declared: arity, *args at, **kwargs, bound method, binds self, names.
  const Case cases[] = {
      {"nothing", {0, kNone, false, false, false, {}}, ""},
      {"named function", {2, kNone, false, false, false, {"a", "b"}}, "a PK=0, b PK=1"},
      {"unnamed function", {2, kNone, false, false, false, {}}, "arg0 P, arg1 P"},
      {"method with names: self comes first among them",
       {2, kNone, false, true, true, {"self", "text"}},
       "self PK=0, text PK=1"},
      {"unnamed method counts its arguments without self",
       {3, kNone, false, true, true, {}},
       "self PK, arg0 P, arg1 P"},
      {"function placed in a class counts self among its arguments",
       {2, kNone, false, false, true, {}},
       "self PK, arg1 P"},
      {"static function has no self", {1, kNone, false, false, false, {}}, "arg0 P"},
      {"kwargs last",
       {3, kNone, true, false, false, {"self", "a"}},
       "self PK=0, a PK=1, kwargs **"},
      {"args alone", {1, 0, false, false, false, {}}, "args *"},
      {"args then kwargs", {3, 1, true, false, false, {"self"}}, "self PK=0, args *, kwargs **"},
      {"after args, keyword only",
       {4, 1, true, false, false, {"a", "b"}},
       "a PK=0, args *, b K=1, kwargs **"},
      {"fewer names than parameters",
       {3, kNone, false, true, true, {"self", "a"}},
       "self PK=0, a PK=1, arg1 P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Show(Layout(c.declared)), c.expected);
  }
}

}  // namespace
}  // namespace zp::signature
