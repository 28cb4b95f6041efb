// zuvo_privacy.pii_detector.constants: the entity vocabulary and the Prosa
// service constants, built once from the core's tables.
#include <pybind11/stl.h>

#include "convert.h"
#include "engine_types.h"
#include "modules.h"
#include "shells.h"
#include "vocabulary/entities.h"

namespace zp::python {

using namespace pybind11::literals;

namespace {

// The entity vocabulary as a StrEnum, from the core's table.
py::object EntitiesEnum(const std::string& module_name, py::object str_enum) {
  py::list members;
  for (const auto& e : vocabulary::Entities()) {
    members.append(py::make_tuple(ToPyStr(e.member), ToPyStr(e.value)));
  }
  py::object entities =
      str_enum("Entities", members, "module"_a = module_name, "qualname"_a = "Entities");
  entities.attr("__doc__") = "Supported entities for PII detection.";
  return entities;
}

// A plain class of the Prosa service constants, each annotated with its type.
void BindProsaConstantClass(py::module_& m) {
  py::dict ns;
  py::dict annotations;
  ns["__doc__"] = "Defines constants used in the Prosa NER integration.";
  for (const auto& c : vocabulary::ProsaConstants()) {
    py::str name = ToPyStr(c.name);
    // The variant becomes a str, an int or a float, which is also its type.
    py::object value = py::cast(c.value);
    ns[name] = value;
    annotations[name] = py::type::of(value);
  }
  ns["__annotations__"] = annotations;
  MakeClass(m, "ProsaNERConstant", py::make_tuple(Builtin("object")), ns);
}

// The Prosa label map and the entities the Prosa recognizer asks for.
void BindProsaEntities(py::module_& m, py::object entities) {
  py::dict prosa_map;
  for (const auto& c : vocabulary::ProsaEntityMap()) {
    prosa_map[ToPyStr(c.code)] = entities[ToPyStr(c.member)];
  }
  m.attr("PROSA_ENTITY_MAP") = prosa_map;

  py::list prosa_defaults;
  for (auto member : vocabulary::DefaultProsaSupportedEntities()) {
    prosa_defaults.append(entities[ToPyStr(member)]);
  }
  m.attr("DEFAULT_PROSA_SUPPORTED_PII_ENTITIES") = prosa_defaults;
}

}  // namespace

void ConstantsBody(py::module_& m) {
  m.doc() = "Constants used in the pii_detector module.";
  const std::string module_name = m.attr("__name__").cast<std::string>();
  py::object str_enum = py::module_::import("enum").attr("StrEnum");

  m.attr("PresidioRecognizerResult") = Engine().recognizer_result;
  m.attr("RecognizerResult") = Engine().recognizer_result;
  m.attr("StrEnum") = str_enum;

  py::object entities = EntitiesEnum(module_name, str_enum);
  m.attr("Entities") = entities;
  py::list values;
  for (const auto& e : vocabulary::Entities()) values.append(ToPyStr(e.value));
  m.attr("ZUVO_PRIVACY_ENTITIES") = py::tuple(values);

  BindProsaConstantClass(m);
  BindProsaEntities(m, entities);
}

}  // namespace zp::python
