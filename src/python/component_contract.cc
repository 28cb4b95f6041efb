/*
 * Builds the Python contract classes from a small source shell compiled at run time, and offers
 * two argument helpers. LoadComponentParts imports the base class, the entry marker and abc.ABC.
 * MakeContractClass compiles the shell together with the contract's abstract source, puts the
 * abstract operations, the marked `execute` and `_run` into a class namespace, and makes the class
 * on Component and ABC. Both coroutines pass their keyword arguments as one dict to the C++ entry
 * bound as `_execute`.
 */
#include "component_contract.h"

#include <charconv>
#include <stdexcept>

#include "routines.h"
#include "shells.h"

namespace zp::python {
namespace {

constexpr const char* kEntryShell = R"(
async def execute(self, **kwargs):
    return _execute(self, kwargs)

async def _run(self, **kwargs):
    """Backwards-compatible entrypoint for zuvo-core < 0.4."""
    return await self.execute(**kwargs)
)";

}  // namespace

ComponentParts LoadComponentParts() {
  return {py::module_::import("zuvo_core.schema").attr("Component"),
          py::module_::import("zuvo_core.schema.component").attr("main"),
          py::module_::import("abc").attr("ABC")};
}

py::object MakeContractClass(py::module_& m, const ComponentParts& parts, const Contract& contract,
                             py::cpp_function entry) {
  py::dict globals;
  globals["_execute"] = entry;
  // The abstract source is appended after the shell, so both compile into one namespace that
  // shares the `_execute` global.
  const std::string source = kEntryShell + contract.abstract_source;
  py::dict shell = CompileShell(source.c_str(), globals, m.attr("__name__").cast<std::string>());
  ClassNamespace ns(m, contract.class_name);
  ns["__doc__"] = contract.doc;
  for (const char* name : contract.abstract_names) ns.Add(name, shell[name]);
  ns.Add("execute", parts.main(shell["execute"]));
  ns["_run"] = shell["_run"];
  // The metaclass comes from the abstract base.
  return MakeClass(m, py::make_tuple(parts.component, parts.abc_base), ns);
}

void RequireNonBlankString(const py::dict& kwargs, const char* key, const char* message) {
  if (kwargs.contains(key)) {
    py::object value = kwargs[key];
    if (py::isinstance<py::str>(value) && py::len(value.attr("strip")()) > 0) return;
  }
  throw std::invalid_argument(message);
}

std::string PythonFloatLiteral(double value) {
  char buffer[32];
  std::string out(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  // Python writes a float without a fraction with ".0".
  if (out.find_first_of(".en") == std::string::npos) out += ".0";
  return out;
}

}  // namespace zp::python
