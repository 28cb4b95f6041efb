// Python bindings of the analysis engine around the recognizers:
//   NlpArtifacts, Token, NlpEngine, NlpEngineProvider, RecognizerRegistry,
//   ContextAwareEnhancer (subclassable), CustomLemmaContextAwareEnhancer,
//   AnalyzerEngine.
#include "analysis_types.h"

#include <pybind11/gil_safe_call_once.h>
#include <pybind11/stl.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/analyzer_engine.h"
#include "analysis/context_aware_enhancer.h"
#include "analysis/entity_recognizer.h"
#include "analysis/lemma_context_enhancer.h"
#include "analysis/log_sink.h"
#include "analysis/nlp_configuration.h"
#include "analysis/pipeline_nlp_engine.h"
#include "analysis/recognizer_registry.h"
#include "convert.h"
#include "engine_types.h"
#include "nlp/pipeline.h"
#include "nlp_types.h"
#include "predefined_recognizers/predefined_recognizers.h"
#include "regex/python_flags.h"
#include "routines.h"
#include "text/code_points.h"
#include "type_scope.h"

namespace zp::python {
namespace {

using analysis::AnalyzerEngine;
using analysis::ContextAwareEnhancer;
using analysis::EnhancerSettings;
using analysis::EntityRecognizer;
using analysis::LemmaContextEnhancer;
using analysis::NlpEngine;
using analysis::PipelineNlpEngine;
using analysis::RecognizerRegistry;
using analysis::RecognizerResult;
using analysis::Subject;
using nlp::NlpArtifacts;
using namespace pybind11::literals;

// Raised as ValueError by `_extract_surrounding_words` and `_find_index_of_match_token` when the
// core finds no token at the given start offset.
constexpr const char* kTokenNotFound =
    "Did not find the finding's word in the list of tokens although it is expected to be found";

// The Python face of a text's artifacts: the core record and the text the
// token texts come from.
struct PyNlpArtifacts {
  // The record is held through a shared pointer, so FromPyArtifacts can hand the engine a
  // reference to it without copying, and the record stays alive as long as this Python object
  // does.
  std::shared_ptr<const NlpArtifacts> core;
  // Token and entity texts are sliced from this string by ArtifactText; when it is None, each of
  // those texts reads back as None.
  py::object text;  // str, or None for artifacts made by hand
};

// A snapshot of one token, built anew on every read of `NlpArtifacts.tokens`; `idx` and `length`
// count code points, and the lemma stays as code points until `lemma_` converts it to str on each
// read.
struct PyToken {
  py::object text;
  int64_t idx;
  int64_t length;
  std::u32string lemma;
  bool is_stop, is_punct, is_space;
};

// None gives an empty list; otherwise each item is converted with ToCodePoints, in order.
std::vector<std::u32string> ToCodePointList(py::handle list) {
  std::vector<std::u32string> out;
  if (list.is_none()) return out;
  for (auto item : list) out.push_back(ToCodePoints(item));
  return out;
}

// Writes to a Python logger. Which levels are on is read with the GIL held
// before an analysis starts (Refresh), so the hot path asks nothing of Python.
class PyLogSink : public analysis::LogSink {
 public:
  // The level flags are not touched here, so they keep their old values until the next Refresh.
  void SetLogger(py::object logger) { logger_ = std::move(logger); }
  // Without a logger both flags keep their values, which start as false. 10 and 20 are the DEBUG
  // and INFO levels of Python's logging module. This calls into Python, so it must run with the
  // GIL held; the callers here call it before they release the GIL.
  void Refresh() {
    if (!logger_) return;
    debug_ = logger_.attr("isEnabledFor")(10).cast<bool>();
    info_ = logger_.attr("isEnabledFor")(20).cast<bool>();
  }
  // Reads only the atomics, so the core may ask it with the GIL released; every level other than
  // kDebug is judged by the INFO flag.
  bool Enabled(Level level) const override { return level == Level::kDebug ? debug_ : info_; }
  // Takes the GIL itself because the core writes while the analysis runs with the GIL released.
  void Write(Level level, const std::string& message) const override {
    py::gil_scoped_acquire gil;
    logger_.attr(level == Level::kDebug ? "debug" : "info")(message);
  }

 private:
  py::object logger_;
  // Atomic because Refresh may store these on one thread while an analysis reads them on another
  // with the GIL released.
  std::atomic<bool> debug_{false};
  std::atomic<bool> info_{false};
};

// One sink is shared by every lemma enhancer and by the static enhancer steps, so a logger set
// once through SetEnhancerLogger reaches all of them. The sink is never deleted, so its py::object
// is never released by a destructor at process exit.
PyLogSink& EnhancerSink() {
  static auto* sink = new PyLogSink();  // lives as long as the interpreter's modules
  return *sink;
}

// Calls a Python `enhance_using_context` with the engine's values.
std::vector<RecognizerResult> CallPythonEnhancer(
    py::handle method, const Subject& subject, std::vector<RecognizerResult> raw_results,
    const NlpArtifacts& artifacts, const std::vector<const EntityRecognizer*>& recognizers,
    const std::vector<std::string>& context) {
  // Each recognizer is cast to its Python object and gathered in a fresh list. The context words
  // go over as a list of str.
  py::list py_recognizers;
  for (const auto* r : recognizers) py_recognizers.append(py::cast(r));
  // The raw results are converted with ResultsToPython, and the artifacts are rewrapped by
  // ToPyArtifacts so that Python sees the subject's own text. Whatever the Python method returns
  // is read back with ToResults.
  return ToResults(method(SubjectText(subject), ResultsToPython(raw_results),
                          ToPyArtifacts(&artifacts, subject), py_recognizers, py::cast(context)));
}

// Used both by the Python-level `ContextAwareEnhancer.enhance_using_context` and by the trampoline
// when the base class has no Python override.
constexpr const char* kEnhancerNotImplemented =
    "context enhancers must implement enhance_using_context";

// The trampoline of both enhancer types. The abstract base asks Python at
// every call; the lemma enhancer only when its Python class overrides the
// enhancement, looked up once at construction.
template <typename Base>
class PyEnhancerOf : public Base, public py::trampoline_self_life_support {
 public:
  using Base::Base;
  // Set once per instance by WatchForPythonEnhancement. While it is false, the lemma enhancer runs
  // entirely in C++ without taking the GIL.
  bool overrides_enhance = false;

  // Called by the core with the GIL released. It takes the GIL only when Python might hold the
  // enhancement: always for the abstract base, and only when the flag is set for the lemma
  // enhancer.
  std::vector<RecognizerResult> EnhanceUsingContext(
      const Subject& subject, std::vector<RecognizerResult> raw_results,
      const NlpArtifacts& artifacts, const std::vector<const EntityRecognizer*>& recognizers,
      const std::vector<std::string>& context) const override {
    // For the abstract base this test is always true at compile time. For the lemma enhancer, a
    // false flag skips both the GIL and the override lookup.
    if (std::is_abstract_v<Base> || overrides_enhance) {
      py::gil_scoped_acquire gil;
      // get_override yields an empty function when the Python class does not define its own
      // `enhance_using_context`. In that case control falls through to the code below.
      if (py::function override =
              py::get_override(static_cast<const Base*>(this), "enhance_using_context")) {
        return CallPythonEnhancer(override, subject, raw_results, artifacts, recognizers, context);
      }
    }
    // With no Python override, the abstract base raises TypeError, and the lemma enhancer runs the
    // core enhancement.
    if constexpr (std::is_abstract_v<Base>) {
      throw py::type_error(kEnhancerNotImplemented);
    } else {
      // The call is qualified so that it runs the core code directly instead of dispatching
      // virtually back into this override.
      return Base::EnhanceUsingContext(subject, std::move(raw_results), artifacts, recognizers,
                                       context);
    }
  }
};

using PyContextAwareEnhancer = PyEnhancerOf<ContextAwareEnhancer>;
using PyLemmaContextEnhancer = PyEnhancerOf<LemmaContextEnhancer>;

// Holds the engine and the Python objects it was built from.
struct PyAnalyzerEngine {
  // Built from the casts of the three objects below. The objects themselves are kept so that the
  // engine's attributes return the very registry, engine and enhancer it was given or made by
  // default.
  std::shared_ptr<AnalyzerEngine> core;
  py::object registry;
  py::object nlp_engine;
  py::object context_aware_enhancer;
};

struct PyNlpEngineProvider {
  // Kept exactly as given and only read when `create_engine` runs. Changes made to a mutable
  // mapping after construction therefore affect engines built later.
  py::object nlp_configuration;
};

// Makes one dict with `lang_code` and `model_name` per model, in the models' order. This is the
// same shape that EngineFromConfiguration reads back.
py::list ModelEntries(const std::vector<PipelineNlpEngine::Model>& models) {
  py::list out;
  for (const auto& m : models) {
    out.append(py::dict("lang_code"_a = m.language, "model_name"_a = m.model_name));
  }
  return out;
}

// Reads the engine name and the model entries of a caller's mapping; the core
// checks them.
std::shared_ptr<PipelineNlpEngine> EngineFromConfiguration(py::handle config) {
  // The mapping's own `get` is used for lookups below, so any object that passes the mapping check
  // and has `get` is accepted.
  if (!PyMapping_Check(config.ptr())) throw py::type_error("nlp_configuration must be a mapping");
  // A missing name takes kNlpEngineName. A name that is not a str goes to CheckNlpEngineName as
  // nullopt, which leaves the ruling to the core.
  py::object name = config.attr("get")("nlp_engine_name", analysis::kNlpEngineName);
  analysis::CheckNlpEngineName(py::isinstance<py::str>(name)
                                   ? std::optional<std::string>(name.cast<std::string>())
                                   : std::nullopt);
  std::vector<PipelineNlpEngine::Model> models;
  // A missing `models` key gives no entries; the resulting empty model list is passed on to the
  // core unchanged.
  for (auto entry : config.attr("get")("models", py::list())) {
    if (!PyMapping_Check(entry.ptr())) throw py::type_error("each model entry must be a mapping");
    // Wraps the borrowed item as an owning object so that attribute calls can be made on it.
    auto e = py::reinterpret_borrow<py::object>(entry);
    // Each missing key takes its default: kDefaultModelLanguage for the language and
    // nlp::kDefaultModelName for the model.
    models.push_back(
        {e.attr("get")("lang_code", analysis::kDefaultModelLanguage).cast<std::string>(),
         e.attr("get")("model_name", nlp::kDefaultModelName).cast<std::string>()});
  }
  // Every name is checked before any model loads.
  analysis::CheckModelNames(models);
  // Models load one by one in entry order, and only after every name has passed the check. If a
  // load throws, no engine is built.
  for (auto& m : models) m.entity_model = SpacyEntityModel(LoadedSpacyModel(m.model_name));
  return analysis::EngineForModels(std::move(models));
}

// Artifacts made by hand from lists; the entities and the engine are not kept.
PyNlpArtifacts NewArtifacts(py::handle, py::handle tokens, py::handle tokens_indices,
                            py::handle lemmas, py::handle, py::object language,
                            py::handle keywords) {
  // The `entities` and `nlp_engine` arguments are accepted but dropped. With no indices, every
  // token starts at 0.
  std::vector<int64_t> indices;
  if (!tokens_indices.is_none()) indices = tokens_indices.cast<std::vector<int64_t>>();
  const std::vector<std::u32string> lemma_list = ToCodePointList(lemmas);
  std::vector<nlp::Token> token_list;
  if (!tokens.is_none()) {
    for (auto tok : tokens) {
      nlp::Token t;
      const size_t i = token_list.size();
      // Token i takes indices[i] when there is one, otherwise 0. Its length is `len(tok)`, so any
      // sized objects serve as tokens. For example, tokens ["Hi", "there"] with indices [0, 3]
      // give (idx 0, length 2) and (idx 3, length 5).
      t.idx = i < indices.size() ? indices[i] : 0;
      t.length = static_cast<int64_t>(py::len(tok));
      token_list.push_back(t);
    }
  }
  // Only None makes the keywords come from the lemmas through KeywordsOfLemmas; an explicit list,
  // even an empty one, is used as given.
  const std::vector<std::u32string> keyword_list =
      keywords.is_none() ? NlpArtifacts::KeywordsOfLemmas(lemma_list) : ToCodePointList(keywords);
  auto core = std::make_shared<NlpArtifacts>(
      NlpArtifacts::FromLists(std::move(token_list), std::move(indices), lemma_list, keyword_list));
  // When the language is None, the record keeps its own default.
  if (!language.is_none()) core->language = language.cast<std::string>();
  // No text is known for hand-made artifacts, so the token and entity texts read back as None.
  return PyNlpArtifacts{std::move(core), py::none()};
}

// Gives the parts of an artifacts' text, converted once, or None for
// artifacts made by hand.
class ArtifactText {
 public:
  // The whole text is converted once per property read, so slicing each token or entity afterwards
  // needs no further conversion.
  explicit ArtifactText(const PyNlpArtifacts& a) : known_(!a.text.is_none()) {
    if (known_) code_points_ = ToCodePoints(a.text);
  }
  py::object Part(int64_t start, int64_t length) const {
    if (!known_) return py::none();
    // Offsets count code points. A start past the end throws std::out_of_range, while a length
    // that runs past the end is cut off there.
    return ToPyStr(std::u32string_view(code_points_).substr(start, length));
  }

 private:
  bool known_;
  std::u32string code_points_;
};

// The tokens of `a`, each with its text when the text is known.
py::list ArtifactTokens(const PyNlpArtifacts& a) {
  py::list out;
  const ArtifactText text(a);
  for (size_t i = 0; i < a.core->tokens.size(); ++i) {
    const auto& t = a.core->tokens[i];
    // A token past the end of the lemma list gets an empty lemma. For example, three tokens with
    // two lemmas give the third token "".
    std::u32string lemma(i < a.core->lemma_count() ? a.core->Lemma(i) : U"");
    // A new token object is made on each read, so changes to one never reach the stored record.
    out.append(PyToken{text.Part(t.idx, t.length), t.idx, t.length, std::move(lemma), t.is_stop,
                       t.is_punct, t.is_space});
  }
  return out;
}

// One named entity of a text, read the way a spaCy span is.
struct PyEntitySpan {
  py::object text;
  std::string label;
  int64_t start_char, end_char;
};

py::list ArtifactEntities(const PyNlpArtifacts& a) {
  py::list out;
  const ArtifactText text(a);
  for (const auto& e : a.core->entities) {
    // Entities are half-open [start, end) in code points. For example, start 4 and end 9 give a
    // five-code-point text.
    out.append(PyEntitySpan{text.Part(e.start, e.end - e.start), e.label, e.start, e.end});
  }
  return out;
}

void BindEntitySpan(py::module_& scope) {
  Class<PyEntitySpan>(scope, "EntitySpan", "One named entity of a text.")
      .def_readonly("text", &PyEntitySpan::text)
      .def_readonly("label_", &PyEntitySpan::label)
      .def_readonly("start_char", &PyEntitySpan::start_char)
      .def_readonly("end_char", &PyEntitySpan::end_char)
      .def("__repr__", [](const PyEntitySpan& e) {
        // For example, an entity labelled PERSON spanning 0 to 5 is shown as "<EntitySpan PERSON
        // 0:5>".
        return "<EntitySpan " + e.label + " " + std::to_string(e.start_char) + ":" +
               std::to_string(e.end_char) + ">";
      });
}

void BindToken(py::module_& scope) {
  // `len()` gives the token's length in code points, `idx` its start, and `str()` and `repr()` go
  // through its text.
  Class<PyToken>(scope, "Token", "One token of a text.")
      .def_readonly("text", &PyToken::text)
      .def_readonly("idx", &PyToken::idx)
      .def_property_readonly("lemma_", [](const PyToken& t) { return ToPyStr(t.lemma); })
      .def_readonly("is_stop", &PyToken::is_stop)
      .def_readonly("is_punct", &PyToken::is_punct)
      .def_readonly("is_space", &PyToken::is_space)
      .def("__len__", [](const PyToken& t) { return t.length; })
      .def("__str__", [](const PyToken& t) { return t.text; })
      .def("__repr__", [](const PyToken& t) { return py::repr(t.text); });
}

void BindArtifacts(py::module_& scope, AnalysisTypes& t) {
  BindToken(scope);
  BindEntitySpan(scope);
  Class<PyNlpArtifacts> artifacts(scope, "NlpArtifacts",
                                  "What the language pipeline learnt about a text.");
  // The keyword names follow the order of NewArtifacts. `entities` and `nlp_engine` are accepted
  // here, and on read the `nlp_engine` property is always None.
  artifacts
      .def_init(&NewArtifacts, "entities"_a = py::none(), "tokens"_a = py::none(),
                "tokens_indices"_a = py::none(), "lemmas"_a = py::none(),
                "nlp_engine"_a = py::none(), "language"_a = py::none(), "keywords"_a = py::none())
      .def_property_readonly("tokens", &ArtifactTokens)
      .def_property_readonly("tokens_indices",
                             [](const PyNlpArtifacts& a) { return a.core->TokensIndices(); })
      .def_property_readonly(
          "lemmas", [](const PyNlpArtifacts& a) { return StrList(a.core->LemmaStrings()); })
      .def_property_readonly(
          "keywords", [](const PyNlpArtifacts& a) { return StrList(a.core->KeywordStrings()); })
      .def_property_readonly("entities", &ArtifactEntities)
      .def_property_readonly("language", [](const PyNlpArtifacts& a) { return a.core->language; })
      .def_property_readonly("nlp_engine", [](const PyNlpArtifacts&) { return py::none(); });
  // The class object is kept in AnalysisTypes so that other code can build and recognise instances
  // through Analysis().
  t.nlp_artifacts = artifacts;
}

void BindNlpEngine(py::module_& scope, AnalysisTypes& t) {
  Classh<NlpEngine> base(scope, "NlpEngine", "A language pipeline per language.");
  base.def(
          "process_text",
          [](const NlpEngine& e, py::object text, const std::string& language) {
            // The Subject keeps the code points plus a pointer to the Python str as its origin, so
            // SubjectText can later return the very same str object.
            auto subject = std::make_shared<Subject>(ToCodePoints(text), text.ptr());
            auto core = std::make_shared<NlpArtifacts>();
            {
              // The pipeline runs without the GIL, so other Python threads can run meanwhile. The
              // local `text` keeps the origin string alive throughout.
              py::gil_scoped_release release;
              *core = e.Process(subject->text(), language, true);
            }
            // The text is kept with the artifacts so that token and entity texts can be sliced
            // from it later.
            return PyNlpArtifacts{std::move(core), text};
          },
          "text"_a, "language"_a)
      .def("is_loaded", [](const NlpEngine&) { return true; });
  Classh<PipelineNlpEngine, NlpEngine> engine(scope, "SpacyNlpEngine",
                                              "The built-in pipelines, one per language.");
  // Returns a list in the same dict shape that the provider reads.
  engine.def_property_readonly("models",
                               [](const PipelineNlpEngine& e) { return ModelEntries(e.models()); });
  t.nlp_engine = engine;

  Class<PyNlpEngineProvider> provider(scope, "NlpEngineProvider",
                                      "Builds the NLP engine a configuration names.");
  provider
      .def_init(
          [](py::object nlp_configuration) {
            // A None configuration becomes a dict of the default models built by
            // NlpConfigurationDict. Any other object is kept unchecked until `create_engine`.
            return PyNlpEngineProvider{nlp_configuration.is_none()
                                           ? NlpConfigurationDict(analysis::DefaultNlpModels())
                                           : nlp_configuration};
          },
          "nlp_configuration"_a = py::none())
      .def_readonly("nlp_configuration", &PyNlpEngineProvider::nlp_configuration)
      .def("create_engine", [](const PyNlpEngineProvider& p) {
        // Each call reads the configuration and builds a new engine. The result is cast to the
        // NlpEngine base.
        return std::static_pointer_cast<NlpEngine>(EngineFromConfiguration(p.nlp_configuration));
      });
  t.nlp_engine_provider = provider;
}

void BindRegistry(py::module_& scope, AnalysisTypes& t) {
  Classh<RecognizerRegistry> registry(scope, "RecognizerRegistry",
                                      "The recognizers an analyzer engine may call.");
  registry.def_init()
      .def(
          "load_predefined_recognizers",
          [](RecognizerRegistry& r, py::handle, py::handle) {
            // The `languages` and `nlp_engine` arguments are ignored, and the predefined
            // recognizers load the same way every time.
            analysis::predefined::LoadPredefinedRecognizers(r);
          },
          "languages"_a = py::none(), "nlp_engine"_a = py::none())
      .def("add_recognizer", &RecognizerRegistry::AddRecognizer, "recognizer"_a)
      .def("remove_recognizer", &RecognizerRegistry::RemoveRecognizer, "recognizer_name"_a)
      .def_property_readonly("recognizers", &RecognizerRegistry::recognizers)
      .def_property("supported_languages", &RecognizerRegistry::supported_languages,
                    &RecognizerRegistry::set_supported_languages)
      .def(
          "get_recognizers",
          [](const RecognizerRegistry& r, const std::string& language, py::handle entities,
             bool all_fields) {
            // With `all_fields` true the entity filter is dropped by passing nullopt, so every
            // recognizer for the language qualifies.
            return r.GetRecognizers(language,
                                    all_fields ? std::nullopt : ToOptionalStrings(entities));
          },
          "language"_a, "entities"_a = py::none(), "all_fields"_a = false)
      .def(
          "get_supported_entities",
          [](const RecognizerRegistry& r, py::handle languages) {
            // With no language list given, the registry's own supported languages are used.
            return r.GetSupportedEntities(
                ToOptionalStrings(languages).value_or(r.supported_languages()));
          },
          "languages"_a = py::none());
  t.recognizer_registry = registry;
}

// One setting of an enhancer as a read-write property.
template <typename Class, typename Value>
void DefSetting(Class& cls, const char* name, Value EnhancerSettings::*field) {
  using T = typename Class::type;
  // The getter reads the field from `settings()`, and the setter writes it through
  // `mutable_settings()`. Value is deduced from the member pointer, so Python values convert to
  // the field's own type.
  cls.def_property(
      name, [field](const T& e) { return e.settings().*field; },
      [field](T& e, Value v) { e.mutable_settings().*field = v; });
}

template <typename Class>
void BindEnhancerSettings(Class& cls) {
  // Both enhancer classes get the same four read-write settings from here.
  DefSetting(cls, "context_similarity_factor", &EnhancerSettings::context_similarity_factor);
  DefSetting(cls, "min_score_with_context_similarity",
             &EnhancerSettings::min_score_with_context_similarity);
  DefSetting(cls, "context_prefix_count", &EnhancerSettings::context_prefix_count);
  DefSetting(cls, "context_suffix_count", &EnhancerSettings::context_suffix_count);
}

// The lemma enhancer's steps, each a shim over the core.

py::list EnhanceWithLemmas(const LemmaContextEnhancer& e, py::object text, py::handle raw_results,
                           py::handle nlp_artifacts, py::handle recognizers, py::handle context) {
  // The Subject's origin is the caller's str, so a Python enhancement reached from here sees that
  // same object.
  Subject subject(ToCodePoints(text), text.ptr());
  std::vector<RecognizerResult> raw = ToResults(raw_results);
  // `owned` holds the recognizers alive for the whole call, because `rs` keeps only raw pointers
  // to them.
  std::vector<std::shared_ptr<EntityRecognizer>> owned;
  std::vector<const EntityRecognizer*> rs;
  if (!recognizers.is_none()) {
    for (auto r : recognizers) {
      owned.push_back(r.cast<std::shared_ptr<EntityRecognizer>>());
      rs.push_back(owned.back().get());
    }
  }
  // A None context means no context words.
  const std::vector<std::string> words =
      ToOptionalStrings(context).value_or(std::vector<std::string>{});
  const NlpArtifacts empty;
  // With no artifacts given, the core sees an empty record with no tokens.
  const NlpArtifacts& artifacts = nlp_artifacts.is_none() ? empty : FromPyArtifacts(nlp_artifacts);
  // Refreshed while the GIL is still held, because Refresh calls into Python and the enhancement
  // below runs without the GIL.
  EnhancerSink().Refresh();
  std::vector<RecognizerResult> out;
  {
    py::gil_scoped_release release;
    // The qualified call skips the trampoline. A Python subclass that calls
    // `super().enhance_using_context` therefore reaches the core instead of coming back into
    // itself.
    out =
        e.LemmaContextEnhancer::EnhanceUsingContext(subject, std::move(raw), artifacts, rs, words);
  }
  return ResultsToPython(std::move(out));
}

py::object FindSupportiveWord(py::handle context_list, py::handle recognizer_context_list) {
  // If either list is None, the result is an empty str and the core is not called.
  if (context_list.is_none() || recognizer_context_list.is_none()) return py::str("");
  EnhancerSink().Refresh();
  return ToPyStr(LemmaContextEnhancer::FindSupportiveWord(
      ToCodePointList(context_list), ToCodePointList(recognizer_context_list), &EnhancerSink()));
}

py::list ExtractSurroundingWords(const LemmaContextEnhancer& e, py::handle nlp_artifacts,
                                 py::handle, int64_t start) {
  EnhancerSink().Refresh();
  // The `word` argument is ignored. An empty result means no token was found at `start`, which
  // raises ValueError.
  auto words = e.ExtractSurroundingWords(FromPyArtifacts(nlp_artifacts), start);
  if (!words) throw py::value_error(kTokenNotFound);
  return StrList(*words);
}

// The `word` argument is ignored, and lengths come from `len()` of each token.
int64_t FindIndexOfMatchToken(py::handle, int64_t start, py::handle tokens,
                              py::handle tokens_indices) {
  std::vector<int64_t> indices = tokens_indices.cast<std::vector<int64_t>>();
  std::vector<int64_t> lengths;
  for (auto tok : tokens) lengths.push_back(static_cast<int64_t>(py::len(tok)));
  // The lengths are matched to the number of indices: surplus tokens are dropped and missing ones
  // count as length 0. For example, three tokens with two indices keep only the first two lengths.
  lengths.resize(indices.size(), 0);
  auto index = LemmaContextEnhancer::FindIndexOfMatchToken(start, indices, lengths);
  if (!index) throw py::value_error(kTokenNotFound);
  return *index;
}

LemmaContextEnhancer::KeywordSet ToKeywordSet(py::handle keywords) {
  const std::vector<std::u32string> list = ToCodePointList(keywords);
  return LemmaContextEnhancer::KeywordSet(list.begin(), list.end());
}

// Static, so it uses no enhancer state; the direction is given by `is_backward`.
py::list AddNWords(int64_t index, int64_t n_words, py::handle lemmas, py::handle keywords,
                   bool is_backward) {
  return StrList(LemmaContextEnhancer::AddNWords(index, n_words, ToCodePointList(lemmas),
                                                 ToKeywordSet(keywords), is_backward));
}

py::list ExtractPhrases(const LemmaContextEnhancer& e, int64_t index, int64_t n_words,
                        py::handle lemmas, py::handle keywords, bool is_backward) {
  return StrList(e.ExtractPhrases(index, n_words, ToCodePointList(lemmas), ToKeywordSet(keywords),
                                  is_backward));
}

// `_add_n_words_backward` and the like: the two-way steps with the direction
// fixed, calling through `self` so that a subclass's step is used.
template <typename Class>
void BindDirectionalSteps(Class& lemma) {
  // Defines four methods: `_add_n_words_backward`, `_add_n_words_forward`,
  // `_extract_phrases_backward` and `_extract_phrases_forward`.
  for (const char* direction : {"backward", "forward"}) {
    const bool backward = std::string(direction) == "backward";
    lemma.attr((std::string("_add_n_words_") + direction).c_str()) = py::cpp_function(
        [backward](py::object self, int64_t index, int64_t n_words, py::handle lemmas,
                   py::handle keywords) {
          // The call goes through `self` by attribute, so a Python subclass's `_add_n_words` is
          // the one used.
          return self.attr("_add_n_words")(index, n_words, lemmas, keywords, backward);
        },
        py::is_method(lemma), "index"_a, "n_words"_a, "lemmas"_a, "lemmatized_filtered_keywords"_a);
    lemma.attr((std::string("_extract_phrases_") + direction).c_str()) = py::cpp_function(
        [backward](py::object self, int64_t index, int64_t n_words, py::handle lemmas,
                   py::handle keywords) {
          // Arguments pass by keyword, so a subclass's `_extract_phrases` must accept these
          // parameter names.
          return self.attr("_extract_phrases")(
              "index"_a = index, "n_words"_a = n_words, "lemmas"_a = lemmas,
              "lemmatized_filtered_keywords"_a = keywords, "is_backward"_a = backward);
        },
        py::is_method(lemma), "index"_a, "n_words"_a, "lemmas"_a, "lemmatized_filtered_keywords"_a);
  }
}

// A Python subclass that overrides the enhancement is called through Python;
// whether it does is looked up once, at construction.
template <typename Class>
void WatchForPythonEnhancement(Class& lemma) {
  // The bound class itself is captured, so that each instance's type can be compared against it.
  py::object lemma_type = lemma;
  ExtendInit(lemma, [lemma_type](py::object self) {
    // Every new instance logs through the shared sink.
    self.cast<LemmaContextEnhancer&>().set_log_sink(&EnhancerSink());
    // Only when the instance is the trampoline type can the override flag be stored on it.
    if (auto* alias = dynamic_cast<PyLemmaContextEnhancer*>(&self.cast<LemmaContextEnhancer&>())) {
      // Compares the function objects: a type that inherits `enhance_using_context` yields the
      // same object as this class, so the flag stays false, while a subclass defining its own sets
      // it.
      alias->overrides_enhance = py::type::of(self).attr("enhance_using_context").ptr() !=
                                 lemma_type.attr("enhance_using_context").ptr();
    }
  });
}

void BindEnhancers(py::module_& scope, AnalysisTypes& t) {
  Classh<ContextAwareEnhancer, PyContextAwareEnhancer> base(
      scope, "ContextAwareEnhancer", "Raises the scores of findings with context near them.");
  // Takes no defaults, so all four settings must be given.
  base.def_init(
          [](double factor, double floor, int prefix, int suffix) {
            return std::make_unique<PyContextAwareEnhancer>(
                EnhancerSettings{factor, floor, prefix, suffix});
          },
          "context_similarity_factor"_a, "min_score_with_context_similarity"_a,
          "context_prefix_count"_a, "context_suffix_count"_a)
      .def(
          "enhance_using_context",
          [](ContextAwareEnhancer&, py::handle, py::handle, py::handle, py::handle,
             py::handle) -> py::object { throw py::type_error(kEnhancerNotImplemented); },
          "text"_a, "raw_results"_a, "nlp_artifacts"_a, "recognizers"_a, "context"_a = py::none());
  // Exposed as class attributes on ContextAwareEnhancer and, by inheritance, on its subclasses.
  base.attr("MAX_SCORE") = ContextAwareEnhancer::kMaxScore;
  base.attr("MIN_SCORE") = ContextAwareEnhancer::kMinScore;
  BindEnhancerSettings(base);
  t.context_aware_enhancer = base;

  Classh<LemmaContextEnhancer, ContextAwareEnhancer, PyLemmaContextEnhancer> lemma(
      scope, "CustomLemmaContextAwareEnhancer",
      "Raises a finding's score when a context word of its recognizer is among the keyword "
      "lemmas and lemma phrases around it, or among the caller's context words.");
  lemma
      .def_init(
          [](double factor, double floor, int prefix, int suffix, int max_phrase_words) {
            // The defaults are a factor of 0.35, a floor of 0.4, five prefix words, no suffix
            // words and phrases of up to three words.
            return std::make_unique<PyLemmaContextEnhancer>(
                EnhancerSettings{factor, floor, prefix, suffix}, max_phrase_words);
          },
          "context_similarity_factor"_a = 0.35, "min_score_with_context_similarity"_a = 0.4,
          "context_prefix_count"_a = 5, "context_suffix_count"_a = 0, "max_phrase_words"_a = 3)
      .def_property("max_phrase_words", &LemmaContextEnhancer::max_phrase_words,
                    &LemmaContextEnhancer::set_max_phrase_words)
      .def("enhance_using_context", &EnhanceWithLemmas, "text"_a, "raw_results"_a,
           "nlp_artifacts"_a, "recognizers"_a, "context"_a = py::none())
      .def_static("_find_supportive_word_in_context", &FindSupportiveWord, "context_list"_a,
                  "recognizer_context_list"_a)
      .def("_extract_surrounding_words", &ExtractSurroundingWords, "nlp_artifacts"_a, "word"_a,
           "start"_a)
      .def_static("_find_index_of_match_token", &FindIndexOfMatchToken, "word"_a, "start"_a,
                  "tokens"_a, "tokens_indices"_a)
      .def_static("_add_n_words", &AddNWords, "index"_a, "n_words"_a, "lemmas"_a,
                  "lemmatized_filtered_keywords"_a, "is_backward"_a)
      .def("_extract_phrases", &ExtractPhrases, "index"_a, "n_words"_a, "lemmas"_a,
           "lemmatized_filtered_keywords"_a, "is_backward"_a);
  // The directional steps are bound after the two-way steps they call, and the override watch is
  // added last, once the class is complete.
  BindDirectionalSteps(lemma);
  BindEnhancerSettings(lemma);
  WatchForPythonEnhancement(lemma);
  t.lemma_context_enhancer = lemma;
}

// An engine over the given parts; each part left out is the default one.
PyAnalyzerEngine NewAnalyzerEngine(py::object registry, py::object nlp_engine, py::handle, bool,
                                   double default_score_threshold, py::object supported_languages,
                                   py::object context_aware_enhancer) {
  const AnalysisTypes& types = Analysis();
  // The default registry is made through Python, so the `registry` attribute returns a real
  // RecognizerRegistry object loaded with the predefined recognizers.
  if (registry.is_none()) {
    registry = types.recognizer_registry();
    registry.attr("load_predefined_recognizers")();
  }
  // The default engine comes from a provider with the default configuration, so its models load
  // here.
  if (nlp_engine.is_none()) nlp_engine = types.nlp_engine_provider().attr("create_engine")();
  // The default enhancer is the lemma enhancer with its constructor defaults.
  if (context_aware_enhancer.is_none()) context_aware_enhancer = types.lemma_context_enhancer();
  // When no languages are given, only "en" is supported.
  std::vector<std::string> languages = supported_languages.is_none()
                                           ? std::vector<std::string>{"en"}
                                           : supported_languages.cast<std::vector<std::string>>();
  // Each cast throws py::cast_error if its object is not of the bound type. `app_tracer` and
  // `log_decision_process` are accepted but not used.
  auto core = std::make_shared<AnalyzerEngine>(
      registry.cast<std::shared_ptr<RecognizerRegistry>>(),
      nlp_engine.cast<std::shared_ptr<NlpEngine>>(), std::move(languages),
      context_aware_enhancer.cast<std::shared_ptr<ContextAwareEnhancer>>(),
      default_score_threshold);
  return PyAnalyzerEngine{std::move(core), registry, nlp_engine, context_aware_enhancer};
}

py::list AnalyzeShim(const PyAnalyzerEngine& e, py::object text, const std::string& language,
                     py::handle entities, py::handle, std::optional<double> score_threshold, bool,
                     py::handle, py::handle context, py::handle allow_list,
                     std::optional<std::string> allow_list_match,
                     std::optional<uint32_t> regex_flags, py::handle nlp_artifacts, py::kwargs) {
  // `correlation_id`, `return_decision_process`, `ad_hoc_recognizers` and any extra keyword
  // arguments are accepted and ignored.
  analysis::AnalyzeRequest request = ToAnalyzeRequest(language, entities, score_threshold,
                                                      allow_list, allow_list_match, regex_flags);
  // A None context means no context words.
  request.context = ToOptionalStrings(context).value_or(std::vector<std::string>{});
  Subject subject(ToCodePoints(text), text.ptr());
  // Null when no artifacts are given; otherwise the engine reads the caller's record without
  // copying it.
  const NlpArtifacts* given = nlp_artifacts.is_none() ? nullptr : &FromPyArtifacts(nlp_artifacts);
  return ResultsToPython(AnalyzeInCore(*e.core, subject, request, given));
}

void BindAnalyzerEngine(py::module_& scope, AnalysisTypes& t) {
  Class<PyAnalyzerEngine> engine(scope, "AnalyzerEngine",
                                 "Runs the pipeline, the recognizers, the context enhancer, "
                                 "the score threshold and the allow list over a text.");
  // Unless the caller says otherwise, `allow_list_match` is "exact" and `regex_flags` is
  // regex::kDefaultRecognizerFlags.
  engine
      .def_init(&NewAnalyzerEngine, "registry"_a = py::none(), "nlp_engine"_a = py::none(),
                "app_tracer"_a = py::none(), "log_decision_process"_a = false,
                "default_score_threshold"_a = 0.0, "supported_languages"_a = py::none(),
                "context_aware_enhancer"_a = py::none())
      .def_readonly("registry", &PyAnalyzerEngine::registry)
      .def_readonly("nlp_engine", &PyAnalyzerEngine::nlp_engine)
      .def_readonly("context_aware_enhancer", &PyAnalyzerEngine::context_aware_enhancer)
      .def_property_readonly(
          "supported_languages",
          [](const PyAnalyzerEngine& e) { return e.core->supported_languages(); })
      .def_property_readonly(
          "default_score_threshold",
          [](const PyAnalyzerEngine& e) { return e.core->default_score_threshold(); })
      .def("analyze", &AnalyzeShim, "text"_a, "language"_a, "entities"_a = py::none(),
           "correlation_id"_a = py::none(), "score_threshold"_a = py::none(),
           "return_decision_process"_a = false, "ad_hoc_recognizers"_a = py::none(),
           "context"_a = py::none(), "allow_list"_a = py::none(), "allow_list_match"_a = "exact",
           "regex_flags"_a = regex::kDefaultRecognizerFlags, "nlp_artifacts"_a = py::none());
  t.analyzer_engine = engine;
  // Records the bound `analyze` entry so that OwnAnalyzerEngine can tell whether a subclass has
  // replaced it.
  t.analyzer_engine_analyze = OwnEntry(engine, "analyze");
}

AnalysisTypes Create() {
  Engine();  // the recognizer and result types come first
  // All the types here are created in the scope named "zuvo_privacy._engine".
  py::module_ scope = TypeScope("zuvo_privacy._engine");
  AnalysisTypes t;
  BindArtifacts(scope, t);
  BindNlpEngine(scope, t);
  BindRegistry(scope, t);
  BindEnhancers(scope, t);
  BindAnalyzerEngine(scope, t);
  return t;
}

}  // namespace

const AnalysisTypes& Analysis() {
  // The first caller builds the types once, safely under the GIL, and every later call returns the
  // stored result.
  PYBIND11_CONSTINIT static py::gil_safe_call_once_and_store<AnalysisTypes> storage;
  return storage.call_once_and_store_result(Create).get_stored();
}

py::dict NlpConfigurationDict(const std::vector<PipelineNlpEngine::Model>& models) {
  // Produces the same shape that EngineFromConfiguration reads: the engine name plus one entry per
  // model.
  return py::dict("nlp_engine_name"_a = analysis::kNlpEngineName,
                  "models"_a = ModelEntries(models));
}

// The new logger's levels take effect at the next Refresh.
void SetEnhancerLogger(py::object logger) { EnhancerSink().SetLogger(std::move(logger)); }

py::object SubjectText(const Subject& subject) {
  // A non-null origin is the caller's own str, returned as a new reference. Otherwise a new str is
  // made from the code points.
  if (subject.origin()) {
    return py::reinterpret_borrow<py::object>(
        static_cast<PyObject*>(const_cast<void*>(subject.origin())));
  }
  return ToPyStr(subject.text());
}

py::object ToPyArtifacts(const NlpArtifacts* artifacts, const Subject& subject) {
  if (!artifacts) return py::none();
  // Makes sure NlpArtifacts is registered before the cast below.
  Analysis();
  // The record is copied so that the Python object can outlive the call that lent `artifacts`.
  return py::cast(PyNlpArtifacts{std::make_shared<NlpArtifacts>(*artifacts), SubjectText(subject)});
}

const NlpArtifacts& FromPyArtifacts(py::handle artifacts) {
  // Throws py::cast_error for anything that is not NlpArtifacts. The returned reference stays
  // valid while the Python object is alive.
  return *artifacts.cast<const PyNlpArtifacts&>().core;
}

analysis::AnalyzeRequest ToAnalyzeRequest(const std::string& language, py::handle entities,
                                          std::optional<double> score_threshold,
                                          py::handle allow_list,
                                          std::optional<std::string> allow_list_match,
                                          std::optional<uint32_t> regex_flags) {
  analysis::AnalyzeRequest request;
  request.language = language;
  request.entities = ToOptionalStrings(entities);
  request.score_threshold = score_threshold;
  request.allow_list = ToOptionalStrings(allow_list);
  // What is not given keeps the request's own default.
  if (allow_list_match) request.allow_list_match = std::move(*allow_list_match);
  if (regex_flags) request.regex_flags = *regex_flags;
  return request;
}

std::vector<RecognizerResult> AnalyzeInCore(const AnalyzerEngine& engine, const Subject& subject,
                                            const analysis::AnalyzeRequest& request,
                                            const NlpArtifacts* given) {
  // Refreshed before the GIL is released, because Refresh calls into Python.
  EnhancerSink().Refresh();
  // The GIL stays released for the whole analysis; the Python enhancer trampoline and the log sink
  // take it back only when they need Python.
  py::gil_scoped_release release;
  return engine.Analyze(subject, request, given);
}

std::shared_ptr<const AnalyzerEngine> OwnAnalyzerEngine(py::handle engine) {
  const AnalysisTypes& types = Analysis();
  // An instance of the class or of a subclass qualifies, but only when its `analyze` still
  // resolves to the bound one; otherwise null is returned.
  if (!py::isinstance(engine, types.analyzer_engine) ||
      !ResolvesToOwn(engine, "analyze", types.analyzer_engine_analyze)) {
    return nullptr;
  }
  // The engine is returned as a shared pointer, so it stays alive even after the Python object is
  // dropped.
  return engine.cast<const PyAnalyzerEngine&>().core;
}

py::list ResultsToPython(std::vector<RecognizerResult> results) {
  analysis::UnshareExplanations(results);
  py::list out;
  // Each result is moved into its Python object, after UnshareExplanations has run over the whole
  // list.
  for (auto& r : results) out.append(py::cast(std::move(r)));
  return out;
}

}  // namespace zp::python
