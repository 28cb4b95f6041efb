// A spaCy pipeline's entity recognizer as the core's entity model. Only the
// components that set entities run, with the ones they listen to; the tagger,
// parser and lemmatizer are never called, since tokens, lemmas and keywords
// come from the core's own pipeline.
#include <optional>
#include <string>
#include <vector>

#include "convert.h"
#include "nlp_types.h"

namespace zp::python {
namespace {

class PySpacyEntityModel : public nlp::EntityModel {
 public:
  PySpacyEntityModel(py::object language, py::list components)
      : language_(std::move(language)), components_(std::move(components)) {}

  ~PySpacyEntityModel() override {
    if (!Py_IsInitialized()) {
      // Nothing left to give the objects back to.
      language_.release();
      components_.release();
      return;
    }
    py::gil_scoped_acquire gil;
    language_ = py::object();
    components_ = py::list();
  }

  std::vector<nlp::NamedEntity> FindEntities(std::u32string_view text) const override {
    py::gil_scoped_acquire gil;
    py::object doc = language_.attr("make_doc")(ToPyStr(text));
    for (auto component : components_) doc = component(doc);
    std::vector<nlp::NamedEntity> out;
    for (auto ent : doc.attr("ents")) {
      out.push_back({Utf8(py::str(ent.attr("label_"))), ent.attr("start_char").cast<int64_t>(),
                     ent.attr("end_char").cast<int64_t>()});
    }
    return out;
  }

 private:
  py::object language_;
  py::list components_;
};

}  // namespace

std::shared_ptr<const nlp::EntityModel> SpacyEntityModel(py::object language) {
  if (!py::hasattr(language, "pipeline") || !py::hasattr(language, "make_doc")) return nullptr;
  const py::list pipeline(language.attr("pipeline"));
  std::vector<nlp::PipelineComponent> described;
  for (auto entry : pipeline) {
    nlp::PipelineComponent& c = described.emplace_back();
    c.name = py::str(entry[py::int_(0)]);
    c.factory = py::str(language.attr("get_pipe_meta")(c.name).attr("factory"));
    py::object component = entry[py::int_(1)];
    if (!py::hasattr(component, "listening_components")) continue;
    for (auto listener : component.attr("listening_components"))
      c.listeners.push_back(py::str(listener));
  }
  py::list components;
  for (size_t i : nlp::EntityComponents(described)) components.append(pipeline[i][py::int_(1)]);
  if (components.empty()) return nullptr;
  return std::make_shared<PySpacyEntityModel>(std::move(language), std::move(components));
}

}  // namespace zp::python
