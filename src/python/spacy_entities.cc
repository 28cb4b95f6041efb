// A spaCy pipeline's entity recognizer as the core's entity model. Only the
// components that set entities run, with the ones they listen to; the tagger,
// parser and lemmatizer are never called, since tokens, lemmas and keywords
// come from the core's own pipeline.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "convert.h"
#include "nlp_types.h"

namespace zp::python {
namespace {

// The factories of components that set a document's entities.
bool SetsEntities(const std::string& factory) {
  return factory == "ner" || factory == "entity_ruler";
}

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
  std::vector<std::string> wanted;
  for (auto entry : language.attr("pipeline")) {
    const std::string name = py::str(entry[py::int_(0)]);
    py::object meta = language.attr("get_pipe_meta")(name);
    if (SetsEntities(py::str(meta.attr("factory")))) wanted.push_back(name);
  }
  if (wanted.empty()) return nullptr;
  py::list components;
  for (auto entry : language.attr("pipeline")) {
    const std::string name = py::str(entry[py::int_(0)]);
    py::object component = entry[py::int_(1)];
    bool needed = std::find(wanted.begin(), wanted.end(), name) != wanted.end();
    // A shared embedding layer runs when an entity component listens to it.
    if (!needed && py::hasattr(component, "listening_components")) {
      for (auto listener : component.attr("listening_components")) {
        needed = needed || std::find(wanted.begin(), wanted.end(),
                                     std::string(py::str(listener))) != wanted.end();
      }
    }
    if (needed) components.append(component);
  }
  return std::make_shared<PySpacyEntityModel>(std::move(language), std::move(components));
}

}  // namespace zp::python
