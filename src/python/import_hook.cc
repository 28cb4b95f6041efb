// The finder and loader that serve the 36 submodules from this one file.
// The interpreter's import machinery does the rest: parents are imported
// first, a module is registered before its body runs, and a body that raises
// leaves no module behind.
#include <pybind11/gil_safe_call_once.h>

#include <algorithm>
#include <string>

#include "modules.h"
#include "routines.h"
#include "type_scope.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;

// Each instance is both finder and loader: find_spec names the instance as the spec's loader, and
// create_module returns None, so the interpreter makes a plain module that exec_module then fills.
class ModuleTreeImporter {
 public:
  explicit ModuleTreeImporter(std::string base_dir) : base_dir_(std::move(base_dir)) {}

  py::object FindSpec(const std::string& fullname, py::handle, py::handle, py::handle self) const {
    const ModuleEntry* entry = FindModule(fullname);
    // Unknown names give None, so the interpreter moves on to the next finder; path and target are
    // ignored.
    if (!entry) return py::none();
    py::object machinery = py::module_::import("importlib.machinery");
    py::object spec =
        machinery.attr("ModuleSpec")(fullname, self, "is_package"_a = entry->is_package);
    if (entry->is_package) {
      // A package needs a search location before the interpreter will look up its submodules, and
      // only the string is ever read.
      spec.attr("submodule_search_locations") = py::list(py::make_tuple(SearchLocation(fullname)));
    }
    return spec;
  }

  void ExecModule(py::module_ module) const {
    const auto name = module.attr("__name__").cast<std::string>();
    const ModuleEntry* entry = FindModule(name);
    // exec_module receives only the module, so the entry is looked up again by the module's
    // __name__.
    if (!entry) throw py::import_error("no such module in zuvo_privacy: " + name);
    entry->body(module);
  }

  // A virtual folder per package: nothing needs to exist there.
  std::string SearchLocation(std::string dotted) const {
    std::replace(dotted.begin(), dotted.end(), '.', '/');
    // With base_dir "/x", the name "a.b" gives "/x/a/b".
    return base_dir_ + "/" + dotted;
  }

 private:
  std::string base_dir_;
};

py::object ImporterType() {
  // The type is made once per process under the GIL and stored, so every later call returns the
  // same class object.
  PYBIND11_CONSTINIT static py::gil_safe_call_once_and_store<py::object> storage;
  return storage
      .call_once_and_store_result([] {
        py::module_ scope = TypeScope("zuvo_privacy._import");
        Class<ModuleTreeImporter> cls(scope, "ModuleTreeImporter",
                                      "Finds and loads the modules of zuvo_privacy.");
        cls.def(
               "find_spec",
               [](py::object self, const std::string& fullname, py::handle path,
                  py::handle target) {
                 return self.cast<const ModuleTreeImporter&>().FindSpec(fullname, path, target,
                                                                        self);
               },
               "fullname"_a, "path"_a = py::none(), "target"_a = py::none())
            .def("create_module", [](const ModuleTreeImporter&, py::handle) { return py::none(); })
            .def("exec_module", &ModuleTreeImporter::ExecModule);
        return py::object(cls);
      })
      .get_stored();
}

}  // namespace

void InstallImportHook(py::module_& top) {
  static bool installed = false;
  py::object os_path = py::module_::import("os.path");
  const std::string file = top.attr("__file__").cast<std::string>();
  const std::string base_dir = os_path.attr("dirname")(file).cast<std::string>();
  const std::string top_name = top.attr("__name__").cast<std::string>();
  // __path__ is reset on every call: a file "/x/top.so" named "top" gets ["/x/top"].
  top.attr("__path__") = py::list(py::make_tuple(base_dir + "/" + top_name));
  // The flag is set only after the insert, so a call that raises earlier leaves it unset and the
  // next call tries again.
  if (installed) return;
  ImporterType();  // registers the class
  py::object importer = py::cast(ModuleTreeImporter(base_dir));
  // Position 0 puts this importer ahead of the standard path finders, so its names are served from
  // here even where files of the same names exist.
  py::module_::import("sys").attr("meta_path").attr("insert")(0, importer);
  installed = true;
}

}  // namespace zp::python
