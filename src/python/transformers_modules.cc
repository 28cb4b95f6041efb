// The token-classification recognizer and what it is made of:
//   recognizer.config: VANDU_BERT_CONFIGURATION (the default settings)
//   utils.text_chunker: TokenAwareTextChunker (token-bounded chunks of a text)
//   recognizer.transformers_recognizer: TransformersRecognizer (an
//     EntityRecognizer over a transformers pipeline, with its process-wide
//     model cache and its tokenizer and pipeline locks)
// Chunking, clean-up, label rules and setting decisions are the core's
// (src/core/models); tokenizer, model and pipeline are transformers', reached
// through the interpreter.
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis_types.h"
#include "convert.h"
#include "core_library.h"
#include "engine_types.h"
#include "model_support.h"
#include "models/chunker.h"
#include "models/labels.h"
#include "models/loader_settings.h"
#include "models/pipeline_rules.h"
#include "models/predictions.h"
#include "modules.h"
#include "python_lock.h"
#include "routines.h"
#include "shells.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;
namespace models = zp::models;

// Each module path is resolved by py::module_::import at the moment it is used, not when this
// module is built, so the Python package layout must match these strings whenever a call runs.
constexpr const char* kConfigModule = "zuvo_privacy.pii_detector.recognizer.config";
constexpr const char* kBackendsModule = "zuvo_privacy.pii_detector.recognizer.pipeline_backends";
constexpr const char* kChunkerModule = "zuvo_privacy.pii_detector.utils.text_chunker";
// NerResultsForText raises this text as a ValueError when text_chunker is still None.
constexpr const char* kNotLoaded = "the recognizer is not loaded: call load_transformer first";
// The explanation findings carry when the settings give no template.
constexpr const char* kPlainExplanation = "Identified as {} by TransformersRecognizer";

// WrapMethodWithLock puts this attribute on every wrapper it installs and skips any method that
// already carries it, so repeated _ensure_tokenizer_thread_safe calls (at first load and at each
// reuse of a cached tokenizer) never stack one lock wrapper on another.
constexpr const char* kLockedMarker = "_zuvo_privacy_locked";

// Imports the config module on every call and returns its settings dict itself, not a copy, so
// changes made to it from Python are seen by later load_transformer calls.
py::object Config() { return py::module_::import(kConfigModule).attr("VANDU_BERT_CONFIGURATION"); }

}  // namespace

// The dict is filled in two passes: the recognizer's own entries first, then one entry per
// back-end setting. A back-end key equal to an earlier key replaces that earlier value, because
// the later assignment wins.
void RecognizerConfigBody(py::module_& m) {
  m.doc() = "Default settings of the token-classification recognizer.";
  py::dict c;
  for (const auto& e : models::RecognizerConfiguration())
    c[ToPyStr(e.key)] = ToPyValue(models::ValueOf(e));
  // The back-end settings' defaults are their fall-backs.
  for (const auto& s : models::kBackendSettings)
    c[ToPyStr(s.key)] = ToPyValue(models::FallbackOf(s));
  // Stored once when the module body runs; Config() later hands back this same dict object.
  m.attr("VANDU_BERT_CONFIGURATION") = c;
}

namespace {

// --- chunker ------------------------------------------------------------

std::optional<int64_t> OptionalInt(py::handle value) {
  // A None value becomes "no value", so a tokenizer whose model_max_length is None gives the core
  // no declared limit.
  if (value.is_none()) return std::nullopt;
  // Goes through Python's int(), so anything int() accepts gets through: 3.9 becomes 3 and "512"
  // becomes 512. Other values raise the TypeError or ValueError that int() raises.
  py::object as_int = py::int_(py::reinterpret_borrow<py::object>(value));
  int overflow = 0;
  // Overflow is reported through `overflow` and does not raise. A value outside 64 bits, such as
  // 10**30, is clamped to INT64_MAX or INT64_MIN.
  const long long v = PyLong_AsLongLongAndOverflow(as_int.ptr(), &overflow);
  if (overflow > 0) return INT64_MAX;
  if (overflow < 0) return INT64_MIN;
  // -1 is also a valid result, so it means failure only when a Python error is pending.
  if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
  return v;
}

// Same conversion as OptionalInt, but None is refused with a TypeError rather than treated as
// absent.
int64_t Int(py::handle value) {
  auto v = OptionalInt(value);
  if (!v) throw py::type_error("an integer is required");
  return *v;
}

// Counts tokens with the tokenizer's own `encode`, special tokens included.
models::TokenCounter Counter(py::handle tokenizer) {
  // The bound `encode` is looked up once and captured. Every count is then one Python call, so the
  // core must call the counter with the GIL held. An empty string counts only the special tokens
  // the tokenizer adds.
  py::object encode = tokenizer.attr("encode");
  return [encode](std::u32string_view s) {
    return static_cast<int64_t>(py::len(encode(ToPyStr(s), "add_special_tokens"_a = true)));
  };
}

// The tokenizer's own token offsets, from a tokenizer that keeps them (a fast
// one); otherwise runs are cut by counts alone.
models::TokenSpans Spans(py::handle tokenizer) {
  // Objects without an is_fast attribute count as slow and get an empty TokenSpans. A slow
  // tokenizer cannot report offsets.
  if (!py::bool_(py::getattr(tokenizer, "is_fast", py::bool_(false)))) return {};
  py::object tok = py::reinterpret_borrow<py::object>(tokenizer);
  return [tok](std::u32string_view s) {
    // The text goes to Python as a str built from the same code points. Python str offsets count
    // code points, so each returned offset indexes the u32string directly.
    py::object encoded =
        tok(ToPyStr(s), "add_special_tokens"_a = false, "return_offsets_mapping"_a = true);
    std::vector<text::Span> spans;
    // Each entry of offset_mapping is a (start, end) pair. Int rejects a None in either place.
    for (auto offsets : encoded[py::str("offset_mapping")]) {
      spans.push_back({Int(offsets[py::int_(0)]), Int(offsets[py::int_(1)])});
    }
    // Always returns a value once called; the only empty case is the one handled at the top.
    return std::optional(std::move(spans));
  };
}

// Produces the list of (start, end) tuples that Python callers and ToSpans read back.
py::list SpanList(const std::vector<text::Span>& spans) {
  py::list out;
  for (const auto& s : spans) out.append(py::make_tuple(s.start, s.end));
  return out;
}

// The limit of get_max_chunk_tokens as a Python value: an explicit limit is
// returned as it was given.
py::object MaxChunkTokens(py::handle self) {
  // This is a truthiness test, so both None and 0 fall through to the tokenizer's own length. For
  // example, max_tokens=0 is ignored and has no effect as a limit.
  py::object override_tokens = self.attr("_max_tokens_override");
  if (py::bool_(override_tokens)) return override_tokens;
  // A tokenizer with no model_max_length attribute gives None here, which OptionalInt turns into
  // "no declared limit" for the core.
  py::object declared = py::getattr(self.attr("tokenizer"), "model_max_length", py::none());
  return py::int_(models::MaxChunkTokens(std::nullopt, OptionalInt(declared)));
}

// --- TokenAwareTextChunker: shims -------------------------------------------

void InitChunker(py::object self, py::object tokenizer, py::object max_tokens) {
  // Nothing is checked here. A bad tokenizer or max_tokens shows up only at the first call that
  // uses it.
  self.attr("tokenizer") = tokenizer;
  self.attr("_max_tokens_override") = max_tokens;
}

// Blank text is never chunked and never reaches the tokenizer. For other text, the limit is read
// through get_max_chunk_tokens as an attribute, so an override of that method in Python is
// honoured.
bool ShouldChunk(py::object self, py::object text) {
  const std::u32string t = ToCodePoints(text);
  if (models::IsBlank(t)) return false;
  const int64_t limit = Int(self.attr("get_max_chunk_tokens")());
  return models::ShouldChunk(t, limit, Counter(self.attr("tokenizer")));
}

// Blank text gives an empty list, not one chunk covering it. When spans are available, the core
// can cut words at the tokenizer's own offsets.
py::list SplitText(py::object self, py::object text) {
  const std::u32string t = ToCodePoints(text);
  if (models::IsBlank(t)) return py::list();
  const int64_t limit = Int(self.attr("get_max_chunk_tokens")());
  py::object tokenizer = self.attr("tokenizer");
  return SpanList(models::SplitText(t, limit, Counter(tokenizer), Spans(tokenizer)));
}

// The caller's max_tokens is used directly, bypassing get_max_chunk_tokens. Only token counts are
// used here, not offsets.
py::list SplitBySentences(py::object self, py::object text, py::object max_tokens) {
  return SpanList(models::SplitBySentences(ToCodePoints(text), Int(max_tokens),
                                           Counter(self.attr("tokenizer"))));
}

// Unlike split_by_sentences, this also passes the fast tokenizer's offsets to the core, so word
// runs can be cut at token boundaries.
py::list SplitByWords(py::object self, py::object text, py::object max_tokens) {
  py::object tokenizer = self.attr("tokenizer");
  return SpanList(models::SplitByWords(ToCodePoints(text), Int(max_tokens), Counter(tokenizer),
                                       Spans(tokenizer)));
}

}  // namespace

void TextChunkerBody(py::module_& m) {
  m.doc() = "Splits texts that are too long for the model into token-bounded chunks.";
  m.attr("DEFAULT_SAFE_MAX_LENGTH") = models::kDefaultSafeMaxLength;
  m.attr("MAX_REASONABLE_LENGTH") = models::kMaxReasonableLength;
  m.attr("CHUNK_SIZE_RATIO") = models::kChunkSizeRatio;
  // Matches the whitespace that follows ., ! or ?. The lookbehind leaves the punctuation attached
  // to the sentence before it.
  m.attr("SENTENCE_SPLIT_PATTERN") = py::module_::import("re").attr("compile")(R"((?<=[.!?])\s+)");

  // Entries are collected in ns and turned into a Python class by MakeClass at the end of the
  // function, with object as its only base.
  ClassNamespace ns(m, "TokenAwareTextChunker");
  ns["__doc__"] =
      "Decides whether a text exceeds the model's token limit and splits it into (start, end) "
      "character spans of whole sentences, or of whole words as fall-back.";
  // max_tokens defaults to None, which makes get_max_chunk_tokens fall back to the tokenizer's
  // declared length.
  Def(ns, "__init__", &InitChunker, "self"_a, "tokenizer"_a, "max_tokens"_a = py::none());
  Def(ns, "get_max_chunk_tokens", &MaxChunkTokens, "self"_a,
      "Returns the token limit of one chunk.");
  Def(ns, "should_chunk", &ShouldChunk, "self"_a, "text"_a,
      "Returns whether text has more tokens than one chunk may hold.");
  Def(ns, "split_text", &SplitText, "self"_a, "text"_a, "Returns the (start, end) chunks of text.");
  Def(ns, "split_by_sentences", &SplitBySentences, "self"_a, "text"_a, "max_tokens"_a);
  Def(ns, "split_by_words", &SplitByWords, "self"_a, "text"_a, "max_tokens"_a);
  MakeClass(m, py::make_tuple(Builtin("object")), ns);
}

namespace {

// --- records ------------------------------------------------------------

// A record missing one of its fields raises the mapping's KeyError.
models::Prediction ToPrediction(py::handle record) {
  // Every field is converted strictly. start and end go through Int, so a None position raises
  // TypeError. score goes through float(), so any numeric value is accepted.
  models::Prediction p;
  p.entity_group = py::str(record["entity_group"]).cast<std::string>();
  p.word = ToCodePoints(record["word"]);
  p.start = Int(record["start"]);
  p.end = Int(record["end"]);
  p.score = py::float_(py::object(record["score"]));
  return p;
}

// Conversion is all or nothing: one malformed record raises, and no list is returned.
std::vector<models::Prediction> ToPredictions(py::handle records) {
  std::vector<models::Prediction> out;
  for (auto r : records) out.push_back(ToPrediction(r));
  return out;
}

// The inverse of ToPrediction. It builds exactly the five keys that PredictionEntity declares.
py::dict FromPrediction(const models::Prediction& p) {
  return py::dict("entity_group"_a = p.entity_group, "word"_a = ToPyStr(p.word),
                  "start"_a = p.start, "end"_a = p.end, "score"_a = p.score);
}

py::list FromPredictions(const std::vector<models::Prediction>& predictions) {
  py::list out;
  for (const auto& p : predictions) out.append(FromPrediction(p));
  return out;
}

// All Python objects are converted while the GIL is held. Only the plain C++ copies `t` and `in`
// reach the core, which lets the clean-up run with the GIL released while other Python threads
// proceed.
py::list PostProcessed(py::handle text, py::handle predictions) {
  const std::u32string t = ToCodePoints(text);
  std::vector<models::Prediction> in = ToPredictions(predictions);
  std::vector<models::Prediction> out;
  {
    py::gil_scoped_release release;
    out = models::PostProcess(t, in);
  }
  return FromPredictions(out);
}

// The score goes through float() first, so an int or numpy score is accepted before the core
// rounds it.
py::object RoundedScore(py::handle score) {
  return py::float_(models::RoundScore(py::float_(py::reinterpret_borrow<py::object>(score))));
}

// --- recognizer ---------------------------------------------------------

py::object NewRLock() { return py::module_::import("threading").attr("RLock")(); }

// An attribute that is missing or not callable is left alone, and so is one already carrying the
// marker. The wrapper captures the bound method read from `obj`, so it still calls the original
// after the attribute is replaced.
void WrapMethodWithLock(py::object obj, py::object method_name, py::object lock) {
  py::object method = py::getattr(obj, method_name, py::none());
  if (method.is_none() || !PyCallable_Check(method.ptr())) return;
  if (py::bool_(py::getattr(method, kLockedMarker, py::bool_(false)))) return;
  py::object wrapper = py::cpp_function([method, lock](py::args args, py::kwargs kwargs) {
    // The lock stays held for the whole call to the original method, including while its result is
    // returned.
    PythonLock held(lock);
    return method(*args, **kwargs);
  });
  // A cpp_function takes no attributes of its own; a functools.partial does.
  py::object locked = py::module_::import("functools").attr("partial")(wrapper);
  locked.attr(kLockedMarker) = true;
  // Set on the instance, so it shadows the class's method on this object only. A tokenizer shared
  // through the cache is wrapped once, and later attempts stop at the marker.
  py::setattr(obj, method_name, locked);
}

// The back-end of the recognizer's manager, when it has one that names it.
std::optional<std::string> BackendOf(py::handle self) {
  // No manager means no back-end name. Otherwise the manager's `backend` attribute is read as
  // text.
  py::object manager = self.attr("optimum_manager");
  if (manager.is_none()) return std::nullopt;
  return TextOf(manager.attr("backend"));
}

// Whether a pipeline lock is needed is decided by the core's rule on the back-end name alone.
bool IsOpenVino(py::handle self) { return models::NeedsPipelineLock(BackendOf(self)); }

// Calls the pipeline on a text or a list of texts, as the core plans the call.
py::object CallPipeline(py::handle self, py::object text, py::object batch_size) {
  // The lock is None until LoadPipeline or a cache entry supplies one. Only a real list counts as
  // a batch here, so a tuple of texts is passed as one input.
  py::object lock = self.attr("_pipeline_lock");
  const models::PipelineCall call = models::PlanPipelineCall(
      BackendOf(self), !lock.is_none(), PyList_Check(text.ptr()), !batch_size.is_none());
  std::optional<PythonLock> held;
  // The optional keeps the lock held until the function returns, so the pipeline call below runs
  // entirely under it.
  if (call.hold_lock) held.emplace(lock);
  py::object pipeline = self.attr("pipeline");
  if (call.pass_batch_size) return pipeline(text, "batch_size"_a = batch_size);
  return pipeline(text);
}

// The most tokens the loaded model takes in one call, when it says.
std::optional<int64_t> ModelLimit(py::handle tokenizer, py::handle model) {
  std::optional<int64_t> positions;
  // Values that are not Python ints, or attributes that are absent, are ignored rather than
  // raised.
  py::object config = py::getattr(model, "config", py::none());
  if (!config.is_none()) {
    py::object n = py::getattr(config, "max_position_embeddings", py::none());
    if (PyLong_Check(n.ptr())) positions = OptionalInt(n);
  }
  std::optional<int64_t> declared;
  py::object init_kwargs = py::getattr(tokenizer, "init_kwargs", py::none());
  if (PyDict_Check(init_kwargs.ptr())) {
    // The value is read from init_kwargs because LoadTokenizer has already overwritten the
    // model_max_length attribute with chunk_length, so that attribute no longer shows the
    // tokenizer's own limit.
    py::object n = py::reinterpret_borrow<py::dict>(init_kwargs).attr("get")("model_max_length");
    if (PyLong_Check(n.ptr())) declared = OptionalInt(n);
  }
  return models::ModelInputLimit(positions, declared);
}

// Sets the chunk limit in force on the tokenizer and builds the chunker with
// it: never above what the model takes in one call.
void MakeChunker(py::module_ m, py::object self) {
  // max_tokens starts as the configured chunk_length and is replaced only when the core's plan
  // gives a size.
  py::object tokenizer = self.attr("tokenizer");
  py::object chunk_length = self.attr("chunk_length");
  py::object max_tokens = chunk_length;
  py::object model = self.attr("model");
  // When the recognizer has no model of its own, the pipeline's model is used. If neither exists,
  // the core gets no position limit.
  if (model.is_none()) model = py::getattr(self.attr("pipeline"), "model", py::none());
  std::optional<int64_t> configured;
  // bool is a subclass of int in Python, so without this check chunk_length=True would be read as
  // a limit of 1.
  if (PyLong_Check(chunk_length.ptr()) && !PyBool_Check(chunk_length.ptr())) {
    configured = OptionalInt(chunk_length);
  }
  // Counting the empty string gives just the special tokens the tokenizer adds, for example 2 for
  // a start and an end marker. The plan receives that overhead.
  const int64_t special_tokens = Counter(tokenizer)(std::u32string_view());
  const models::ChunkLimitPlan plan = models::PlanChunkLimit(
      configured, py::bool_(chunk_length), ModelLimit(tokenizer, model), special_tokens);
  // The log call passes chunk_length and the planned size as %-style arguments for the message the
  // core builds.
  if (plan.size) {
    m.attr("logger").attr("info")(ToPyStr(models::ChunkLimitMessage(plan)), chunk_length,
                                  *plan.size);
    max_tokens = py::int_(*plan.size);
    // Written on the tokenizer object itself, so the chunker and anything else using this
    // tokenizer see the lowered length.
    tokenizer.attr("model_max_length") = max_tokens;
  }
  if (plan.tokenizer_length) tokenizer.attr("model_max_length") = *plan.tokenizer_length;
  // A fresh chunker is built on every load, including cached reuse, from the limit just worked
  // out.
  self.attr("text_chunker") =
      py::module_::import(kChunkerModule)
          .attr("TokenAwareTextChunker")(tokenizer, "max_tokens"_a = max_tokens);
}

// The settings a pipeline is built with: recognizers that differ in them do
// not share one.
py::str PipelineShape(py::handle self) {
  // Each listed attribute is appended in the order the core gives. The key part is the repr of the
  // whole tuple, so two recognizers share a pipeline only when these reprs are equal.
  py::list shape;
  for (auto attribute : models::kPipelineShapeAttributes)
    shape.append(self.attr(ToPyStr(attribute)));
  py::object manager = self.attr("optimum_manager");
  // Values whose repr includes an object address, such as a config object without its own repr,
  // make keys differ between instances.
  shape.append(manager.is_none() ? py::object(py::none()) : py::object(manager.attr("config")));
  return py::repr(py::tuple(shape));
}

// Takes the components of a cached pipeline.
void UseCachedPipeline(py::module_ m, py::object self, py::dict entry, const py::str& path_text) {
  py::object logger = m.attr("logger");
  logger.attr("info")(py::str("Loading cached model components for ") + path_text);
  for (const auto& c : models::kCachedComponents) {
    py::str key = ToPyStr(c.entry_key);
    // A lock-type component that is missing or None is created here and written back into the
    // entry, so every later user of this entry shares that same lock.
    if (c.missing == models::WhenUncached::kNewLock && entry.attr("get")(key).is_none()) {
      entry[key] = NewRLock();
    }
    // Components marked kNone are read with get and become None when absent. Every other component
    // is read by subscript and raises KeyError if absent.
    self.attr(ToPyStr(c.attribute)) =
        c.missing == models::WhenUncached::kNone ? entry.attr("get")(key) : entry[key];
  }
  // Wrapping a shared tokenizer again does nothing, because of the marker, but it also creates the
  // tokenizer lock when the entry left none.
  self.attr("_ensure_tokenizer_thread_safe")();
  // The chunker is rebuilt from this recognizer's own chunk_length, not taken from the entry.
  MakeChunker(m, self);
  self.attr("is_loaded") = true;
  logger.attr("info")(py::str("Successfully loaded cached model components for ") + path_text);
}

// Loads the tokenizer of `path` into `self`.
void LoadTokenizer(py::module_ m, py::object self, py::object path, const py::str& path_text) {
  py::object auto_tokenizer = m.attr("AutoTokenizer");
  // AutoTokenizer is None when transformers could not be imported. Loading then fails with the
  // fixed message rather than an AttributeError.
  if (auto_tokenizer.is_none()) {
    throw py::import_error(std::string(models::kTransformersNotInstalled));
  }
  // A falsy path, such as None or "", is refused before any download or disk access.
  if (!py::bool_(path)) throw py::value_error("model_path must be set before loading the pipeline");
  m.attr("logger").attr("info")(py::str("Loading model components for the first time: ") +
                                path_text);
  py::object tokenizer = auto_tokenizer.attr("from_pretrained")(path);
  self.attr("tokenizer") = tokenizer;
  // The tokenizer starts out at chunk_length. MakeChunker may lower this later, after the pipeline
  // and the model's own limit are known.
  tokenizer.attr("model_max_length") = self.attr("chunk_length");
  // When input is truncated, the beginning of the text is kept.
  tokenizer.attr("truncation_side") = "right";
  // A newly loaded tokenizer gets its own lock, replacing any lock left from an earlier tokenizer,
  // before its methods are wrapped.
  self.attr("_tokenizer_lock") = NewRLock();
  self.attr("_ensure_tokenizer_thread_safe")();
}

// Builds the pipeline of `path` through the back-end manager.
void CreatePipeline(py::module_ m, py::object self, py::object path) {
  py::object logger = m.attr("logger");
  // Used only when load_transformer has not already set a manager. In that case the manager is
  // built with empty settings.
  if (self.attr("optimum_manager").is_none()) {
    self.attr("optimum_manager") =
        py::module_::import(kBackendsModule).attr("OptimumPipelineManager")(py::dict());
  }
  py::object manager = self.attr("optimum_manager");
  manager.attr("create_pipeline")("model_path"_a = path, "tokenizer"_a = self.attr("tokenizer"),
                                  "aggregation_strategy"_a = self.attr("aggregation_mechanism"),
                                  "ignore_labels"_a = self.attr("ignore_labels"));
  self.attr("pipeline") = manager.attr("get_pipeline")();
  // The manager's model is preferred, then the pipeline's. MakeChunker reads self.model for the
  // model's position limit.
  py::object model = py::getattr(manager, "model", py::none());
  if (model.is_none()) model = py::getattr(self.attr("pipeline"), "model", py::none());
  self.attr("model") = model;
  // The back-end info is expected to be a mapping with backend, device and optimizations keys.
  // Each one is logged with lazy %-formatting.
  py::dict info = manager.attr("get_backend_info")();
  logger.attr("info")("Pipeline created with backend: %s", info["backend"]);
  logger.attr("info")("Device: %s", info["device"]);
  logger.attr("info")("Optimizations: %s", info["optimizations"]);
}

// Returns what the cache keeps of a loaded pipeline.
py::dict CacheEntry(py::object self) {
  // Called only after a full load, so a pipeline lock set for OpenVINO is stored too and shared by
  // later users.
  py::dict entry;
  for (const auto& c : models::kCachedComponents)
    entry[ToPyStr(c.entry_key)] = self.attr(ToPyStr(c.attribute));
  return entry;
}

// The cache key of `self`'s model path and pipeline settings.
py::object CacheKey(py::handle self) {
  // The prefix part is looked up through the instance's type, so a subclass's _generate_cache_key
  // is used.
  return py::type::of(self).attr("_generate_cache_key")(self.attr("model_path")) +
         ToPyStr(models::kCacheKeySeparator) + PipelineShape(self);
}

void LoadPipeline(py::module_ m, py::object self) {
  py::object logger = m.attr("logger");
  py::object path = self.attr("model_path");
  py::str path_text = py::str(path);
  // This debug line goes to the root logging module, not the module's logger.
  py::module_::import("logging").attr("debug")(
      py::str("Initializing NER pipeline using {} path").format(path_text));
  py::object cls = py::type::of(self);
  py::object key = CacheKey(self);
  // Held from the look-up to the store, so that a second thread waits and
  // then takes the first one's entry.
  const PythonLock loading(ModelLoadLock());
  // _MODEL_CACHE is looked up through the class, so subclasses share the base class's dict unless
  // they define their own.
  py::dict cache = cls.attr("_MODEL_CACHE");
  // A hit copies the entry into a new dict and returns without loading anything; the tokenizer,
  // pipeline and other components are the cached objects.
  if (cache.contains(key)) return UseCachedPipeline(m, self, py::dict(cache[key]), path_text);
  LoadTokenizer(m, self, path, path_text);
  CreatePipeline(m, self, path);
  MakeChunker(m, self);
  // The lock is set before CacheEntry runs, so it is cached and shared with every recognizer that
  // reuses this pipeline.
  if (IsOpenVino(self)) {
    self.attr("_pipeline_lock") = NewRLock();
    logger.attr("info")(
        "OpenVINO backend detected, pipeline lock enabled for thread-safe inference");
  }
  // Stored only after tokenizer, pipeline and chunker have all loaded. A failure earlier leaves
  // the cache without this key.
  cache[key] = CacheEntry(self);
  logger.attr("info")(py::str("Cached model components for ") + path_text);
  // Set last, so any exception during loading leaves is_loaded unchanged.
  self.attr("is_loaded") = true;
}

void LoadTransformer(py::module_ m, py::object self, py::dict kwargs) {
  py::object config = Config();
  // Each recognizer setting is taken from the keyword arguments, falling back to the config dict.
  for (const auto& s : models::kRecognizerSettings) {
    self.attr(ToPyStr(s.attribute)) = SettingValue(s, kwargs, config);
  }
  // A comparison that raises, such as None <= 0, gives -1 and re-raises that Python error. A
  // result of 1 means the value is zero or negative: for example, chunk_batch_size=0 is refused.
  const int not_positive =
      PyObject_RichCompareBool(self.attr("chunk_batch_size").ptr(), py::int_(0).ptr(), Py_LE);
  if (not_positive < 0) throw py::error_already_set();
  if (not_positive == 1) throw py::value_error(std::string(models::kBatchSizeNotPositive));
  // The ID score factor: an explicit reduction, else the configuration's
  // multiplier, else the default.
  const std::optional<std::string_view> id_score_key =
      models::IdScoreKey(kwargs.contains(models::kIdScoreReductionKey),
                         kwargs.contains(models::kIdScoreMultiplierKey));
  // An explicit value from kwargs is stored exactly as given, without conversion.
  self.attr("id_score_reduction") =
      id_score_key ? kwargs[ToPyStr(*id_score_key)] : py::float_(models::kDefaultIdScoreReduction);
  py::dict settings;
  for (const auto& s : models::kBackendSettings)
    settings[ToPyStr(s.key)] = SettingValue(s, kwargs, config);
  // Only when both the pipeline and model_path are falsy does the default model path from the
  // config apply, with a warning.
  if (!py::bool_(self.attr("pipeline")) && !py::bool_(self.attr("model_path"))) {
    self.attr("model_path") = config["DEFAULT_MODEL_PATH"];
    m.attr("logger").attr("warning")(
        py::str("Both 'model' and 'model_path' arguments are None. Using default model_path=") +
        py::str(self.attr("model_path")));
  }
  // A new manager is built on every call from the back-end settings, replacing any earlier one.
  py::object manager =
      py::module_::import(kBackendsModule).attr("OptimumPipelineManager")(settings);
  self.attr("optimum_manager") = manager;
  m.attr("logger").attr("info")("Initialized pipeline manager with backend: %s",
                                manager.attr("backend"));
  // Goes through the attribute, so an override of _load_pipeline in a subclass is the one that
  // runs.
  self.attr("_load_pipeline")();
}

py::list BatchPredictions(py::object self, py::list texts, py::object batch_size) {
  // An empty list returns at once and never reaches the pipeline.
  if (texts.empty()) return py::list();
  py::object result = self.attr("_call_pipeline")(texts, "batch_size"_a = batch_size);
  const size_t n = py::len(result);
  py::object mapping = py::module_::import("collections.abc").attr("Mapping");
  // A first item that is a Mapping means the pipeline gave back one flat list of records, not one
  // list per text.
  const bool first_is_record = n > 0 && py::isinstance(py::object(result[py::int_(0)]), mapping);
  py::list lists;
  // From the count, the first-item test and the number of texts, the core picks one case: wrap the
  // flat result as the only list, supply one empty list, or take the result as one list per text.
  switch (models::ReadBatchAnswer(n, first_is_record, texts.size())) {
    case models::BatchAnswer::kOneFlat:
      lists.append(result);
      break;
    case models::BatchAnswer::kOneEmpty:
      lists.append(py::list());
      break;
    case models::BatchAnswer::kPerText:
      lists = py::list(result);
      break;
  }
  // The number of lists is checked by the core against the number of texts before they are indexed
  // together.
  models::CheckBatchCount(lists.size(), texts.size());
  py::list out;
  // Each text is cleaned up against its own list, so offsets stay relative to that text.
  for (size_t i = 0; i < texts.size(); ++i) out.append(PostProcessed(texts[i], lists[i]));
  return out;
}

std::vector<text::Span> ToSpans(py::handle chunks) {
  std::vector<text::Span> out;
  // Only the first two items of each chunk are read, as code-point start and end.
  for (auto chunk : chunks) out.push_back({Int(chunk[py::int_(0)]), Int(chunk[py::int_(1)])});
  return out;
}

py::list NerResultsForText(py::object self, py::object text) {
  py::object chunker = self.attr("text_chunker");
  // The chunker is made by load_transformer; without it nothing is loaded.
  if (chunker.is_none()) throw py::value_error(kNotLoaded);
  // Text within the limit takes a single pipeline call, with no splitting or merging.
  if (!py::bool_(chunker.attr("should_chunk")(text))) {
    return self.attr("_predicts_with_pipeline")(text);
  }
  const std::vector<text::Span> chunks = ToSpans(chunker.attr("split_text")(text));
  py::module_::import("logging").attr("debug")("Text requires chunking based on token count");
  // Reads the text as code points once; chunks are cut from it.
  const std::u32string t = ToCodePoints(text);
  // Chunk spans are code-point offsets, so slicing the u32string gives exactly the chunk's
  // characters.
  auto cut = [&](size_t i) {
    return ToPyStr(std::u32string_view(t).substr(chunks[i].start, chunks[i].end - chunks[i].start));
  };
  // With batching off, chunk_batch_size is never converted, so a None value there does no harm.
  const bool batching = py::bool_(self.attr("enable_chunk_batching"));
  py::object batch_size = self.attr("chunk_batch_size");
  std::vector<std::vector<models::Prediction>> per_chunk;
  for (const auto& call :
       models::PlanChunkCalls(chunks.size(), batching, batching ? Int(batch_size) : 1)) {
    if (!call.batched) {
      per_chunk.push_back(ToPredictions(self.attr("_predicts_with_pipeline")(cut(call.first))));
      continue;
    }
    py::list texts;
    for (size_t i = call.first; i < call.last; ++i) texts.append(cut(i));
    // Results come back indexed from zero. For example, a batch with first=4 and last=8 maps
    // lists[0..3] to chunks 4..7.
    py::list lists = self.attr("_predicts_with_pipeline_batch")(texts, "batch_size"_a = batch_size);
    for (size_t i = call.first; i < call.last; ++i) {
      per_chunk.push_back(ToPredictions(lists[i - call.first]));
    }
  }
  // per_chunk holds one list per chunk in chunk order. The core merges it with the chunk spans.
  return FromPredictions(models::MergeChunkPredictions(chunks, per_chunk));
}

models::LabelRules RulesOf(py::handle self) {
  models::LabelRules rules;
  // The mapping is copied through dict(). Pairs where either the key or the value is not a str are
  // skipped without any error.
  py::object mapping = self.attr("model_to_presidio_mapping");
  if (!mapping.is_none()) {
    for (auto [k, v] : py::reinterpret_borrow<py::dict>(py::dict(mapping))) {
      if (PyUnicode_Check(k.ptr()) && PyUnicode_Check(v.ptr())) {
        rules.model_to_entity.emplace(k.cast<std::string>(), v.cast<std::string>());
      }
    }
  }
  py::object ignore = self.attr("ignore_labels");
  if (!ignore.is_none()) {
    // A None entry is kept as "no label". Entries that are neither None nor str are dropped.
    for (auto label : ignore) {
      if (label.is_none()) {
        rules.ignore.emplace_back(std::nullopt);
      } else if (PyUnicode_Check(label.ptr())) {
        rules.ignore.emplace_back(label.cast<std::string>());
      }
    }
  }
  py::object supported = self.attr("supported_entities");
  if (!supported.is_none()) rules.supported_entities = ToStrings(supported);
  return rules;
}

// Logs what the label decision `d` on `label` notes, and returns its entity
// type, None when the record is dropped.
py::object EntityOf(py::module_ m, const models::LabelDecision& d, py::handle label) {
  py::object logger = m.attr("logger");
  // An unsupported note reads entity_type, so the core's decision must carry a type in that case.
  switch (d.note) {
    case models::LabelNote::kUnrecognized:
      logger.attr("info")("Found unrecognized label %s, returning entity as is", label);
      break;
    case models::LabelNote::kUnsupported:
      logger.attr("info")(py::str("Found entity ") + ToPyStr(*d.entity_type) +
                          py::str(" which is not supported by Presidio"));
      break;
    case models::LabelNote::kNone:
      break;
  }
  if (!d.entity_type) return py::none();
  return ToPyStr(*d.entity_type);
}

// Uses str(), so a None label becomes the text "None" before the core judges it.
std::string LabelText(py::handle label) { return py::str(label).cast<std::string>(); }

py::object ToRecognizerResult(py::handle record, py::object explanation) {
  // The score is rounded here. The entity comes from the record, so Analyze must replace the raw
  // label first.
  return ModelResult(record["entity_group"], record["start"], record["end"],
                     RoundedScore(record["score"]), explanation);
}

// The model's records for `text`. A cached pipeline whose first prediction
// fails leaves the cache, so that a recognizer loaded later (on a repaired
// folder, say) builds its own instead of inheriting the failure.
py::list NerRecords(py::object self, py::object text) {
  py::list records;
  // The error is captured rather than propagated, so the cache bookkeeping below runs even when
  // prediction fails.
  const auto failed =
      PythonErrorOf([&] { records = self.attr("_get_ner_results_for_text")(text); });
  py::dict cache = py::type::of(self).attr("_MODEL_CACHE");
  py::object key = CacheKey(self);
  py::object entry = cache.attr("get")(key);
  // The entry counts as this recognizer's only when it holds this very pipeline object, compared
  // by identity.
  const bool ours =
      PyDict_Check(entry.ptr()) && entry.attr("get")("pipeline").is(self.attr("pipeline"));
  const bool proven = ours && py::bool_(entry.attr("get")("proven", false));
  const models::CacheUpdate update =
      models::UpdateAfterPrediction(ours, proven, failed.has_value());
  if (update.mark_proven) entry["proven"] = true;
  if (update.evict) cache.attr("pop")(key);
  // The original exception is re-raised only after the cache has been updated.
  if (failed) throw *failed;
  return records;
}

py::list Analyze(py::module_ m, py::object self, py::object text, py::object entities) {
  text = ModelText(text);
  py::list records = NerRecords(self, text);
  const models::LabelRules rules = RulesOf(self);
  const std::optional<std::string> id_entity = TextOf(self.attr("id_entity_name"));
  py::object reduction = self.attr("id_score_reduction");
  py::object template_text = self.attr("default_explanation");
  if (template_text.is_none()) template_text = ToPyStr(kPlainExplanation);
  py::list results;
  for (auto record : records) {
    py::object label = record["entity_group"];
    const models::RecordDecision d = models::JudgeRecord(LabelText(label), rules, id_entity);
    py::object entity = EntityOf(m, d.label, label);
    // The record's label is replaced even for records that are then skipped. A dropped label
    // becomes None, which `entities` normally does not contain.
    record["entity_group"] = entity;
    if (!d.may_be_found || !entities.contains(entity)) continue;
    if (d.reduce_score) {
      m.attr("logger").attr("debug")("ID entity found, multiplying score by %s", reduction);
      // The score is reduced before the explanation and the result are built, so both carry the
      // reduced value. For example, a reduction of 0.5 turns 0.9 into 0.45.
      record["score"] = py::object(record["score"]) * reduction;
    }
    // Filled with the entity type, giving for example "Identified as PERSON by
    // TransformersRecognizer" with the plain template.
    py::object explanation_text = template_text.attr("format")(entity);
    py::object explanation = self.attr("build_transformers_explanation")(
        RoundedScore(record["score"]), explanation_text, record["word"]);
    results.append(ToRecognizerResult(record, explanation));
  }
  return results;
}

// --- TransformersRecognizer: shims -------------------------------------------

void InitRecognizer(py::object self, py::object model_path, py::object pipeline,
                    py::object supported_entities, py::object supported_language) {
  // Both None and an empty collection fall back to the config's supported entities.
  if (supported_entities.is_none() || !py::bool_(supported_entities)) {
    supported_entities = Config()["PRESIDIO_SUPPORTED_ENTITIES"];
  }
  // The base class is initialised explicitly. Its name includes str(model_path), so it reads
  // "Transformers model None" when no path is given.
  Engine().entity_recognizer.attr("__init__")(
      self, "supported_entities"_a = supported_entities,
      "supported_language"_a = supported_language,
      "name"_a = py::str("Transformers model ") + py::str(model_path));
  self.attr("model_path") = model_path;
  self.attr("pipeline") = pipeline;
  for (const auto& [attribute, value] : models::RecognizerStartValues()) {
    self.attr(ToPyStr(attribute)) = ToPyValue(value);
  }
  // Each instance starts with its own tokenizer lock. The pipeline lock stays None until
  // LoadPipeline or a cache entry supplies one.
  self.attr("_tokenizer_lock") = NewRLock();
  self.attr("_pipeline_lock") = py::none();
}

void EnsureTokenizerThreadSafe(py::object self) {
  py::object tokenizer = self.attr("tokenizer");
  // Without a tokenizer there is nothing to wrap.
  if (tokenizer.is_none()) return;
  if (py::getattr(self, "_tokenizer_lock", py::none()).is_none()) {
    self.attr("_tokenizer_lock") = NewRLock();
  }
  // Wrapping goes through the attribute, so an override of _wrap_method_with_lock applies.
  // Operations that are already wrapped are skipped by the marker.
  py::object wrap = self.attr("_wrap_method_with_lock");
  for (auto name : models::kLockedTokenizerOperations) {
    wrap(tokenizer, ToPyStr(name), self.attr("_tokenizer_lock"));
  }
}

py::object PipelineInfo(py::object self) {
  py::object manager = self.attr("optimum_manager");
  // Without a manager, the back-end is reported as plain transformers. The device is CUDA or CPU
  // according to torch.cuda.is_available(), with default optimization flags.
  if (!manager.is_none()) return manager.attr("get_backend_info")();
  py::module_ backends = py::module_::import(kBackendsModule);
  const bool cuda = py::bool_(backends.attr("torch").attr("cuda").attr("is_available")());
  return py::dict("backend"_a = backends.attr("BACKEND_TRANSFORMERS"),
                  "device"_a = backends.attr(cuda ? "DEVICE_CUDA" : "DEVICE_CPU"),
                  "optimizations"_a = OptimizationDict(models::OptimizationFlags{}));
}

py::list AlignChunkPredictions(py::object chunk_predictions, py::object chunk_start) {
  return FromPredictions(models::AlignChunk(ToPredictions(chunk_predictions), Int(chunk_start)));
}

py::list SplitLongText(py::object text, py::object start_pos, py::object max_length) {
  const std::u32string t = ToCodePoints(text);
  return SpanList(models::SplitAtBlanks(t, Int(start_pos), Int(max_length)));
}

bool IsCompleteWord(py::object text, py::object start, py::object end) {
  return models::IsCompleteWord(ToCodePoints(text), Int(start), Int(end));
}

py::tuple BoundariesWithoutSpaces(py::object text, py::object raw_start, py::object raw_end) {
  const auto span = models::NarrowBoundaries(ToCodePoints(text), Int(raw_start), Int(raw_end));
  // When the core finds no span, both boundaries are returned as None.
  if (!span) return py::make_tuple(py::none(), py::none());
  return py::make_tuple(span->start, span->end);
}

// --- TransformersRecognizer: binders -----------------------------------------

// Construction and the locks around the tokenizer and the pipeline.
void BindConstruction(ClassNamespace& ns) {
  // supported_language defaults to "id". The other arguments default to None.
  Def(ns, "__init__", &InitRecognizer, "self"_a, "model_path"_a = py::none(),
      "pipeline"_a = py::none(), "supported_entities"_a = py::none(),
      "supported_language"_a = "id");
  DefStatic(ns, "_wrap_method_with_lock", &WrapMethodWithLock, "obj"_a, "method_name"_a, "lock"_a,
            "Makes every call of obj's operation method_name hold lock.");
  Def(ns, "_ensure_tokenizer_thread_safe", &EnsureTokenizerThreadSafe, "self"_a);
  Def(ns, "_is_openvino_backend", &IsOpenVino, "self"_a);
  Def(ns, "_call_pipeline", &CallPipeline, "self"_a, "text"_a, "batch_size"_a = py::none());
}

void BindLoading(py::module_ m, ClassNamespace& ns) {
  // The two texts are the docstrings of the basic methods this helper defines, with Analyze as the
  // analysis method.
  DefModelRecognizerBasics(m, ns, &Analyze,
                           {"Does nothing: models are loaded by load_transformer.",
                            "Returns the model's findings in text among entities."});
  // The lambdas capture the module, so the logger and the transformers names are read from it at
  // each call.
  Def(
      ns, "load_transformer",
      [m](py::object self, py::kwargs kwargs) { LoadTransformer(m, self, kwargs); }, "self"_a,
      "Reads the settings and loads tokenizer, model and pipeline, once per model.");
  Def(
      ns, "_load_pipeline", [m](py::object self) { LoadPipeline(m, self); }, "self"_a);
  // The key is the core's prefix followed by str(model_path). CacheKey adds the separator and the
  // pipeline settings.
  DefStatic(
      ns, "_generate_cache_key",
      [](py::object model_path) { return ToPyStr(models::kCacheKeyPrefix) + py::str(model_path); },
      "model_path"_a);
  Def(ns, "get_pipeline_info", &PipelineInfo, "self"_a);
}

void BindPrediction(ClassNamespace& ns) {
  Def(ns, "_get_ner_results_for_text", &NerResultsForText, "self"_a, "text"_a);
  DefStatic(ns, "_align_chunk_predictions", &AlignChunkPredictions, "chunk_predictions"_a,
            "chunk_start"_a);
  Def(
      ns, "_predicts_with_pipeline",
      [](py::object self, py::object text) {
        // One pipeline call through _call_pipeline, so the back-end's lock rules apply, followed
        // by clean-up against the same text.
        return PostProcessed(text, self.attr("_call_pipeline")(text));
      },
      "self"_a, "text"_a);
  Def(ns, "_predicts_with_pipeline_batch", &BatchPredictions, "self"_a, "texts"_a,
      "batch_size"_a = py::none());
  // self is not used here.
  Def(
      ns, "_post_process_pipeline_predictions",
      [](py::object, py::object text, py::object predictions) {
        return PostProcessed(text, predictions);
      },
      "self"_a, "text"_a, "predictions"_a);
  Def(
      ns, "_merge_adjacent_entities",
      [](py::object, py::object predictions) {
        return FromPredictions(models::MergeAdjacent(ToPredictions(predictions)));
      },
      "self"_a, "predictions"_a);
}

// Findings, labels and the text operations of the clean-up.
void BindFindings(py::module_ m, ClassNamespace& ns) {
  Def(
      ns, "build_transformers_explanation",
      [](py::object self, py::object original_score, py::object explanation, py::object pattern) {
        return ModelExplanation(self, py::float_(original_score), explanation, pattern);
      },
      "self"_a, "original_score"_a, "explanation"_a, "pattern"_a);
  // This is the name Python produces for __check_label_transformer inside a class called
  // TransformersRecognizer, so Python code in that class calling self.__check_label_transformer
  // finds it. The word argument is not used.
  Def(
      ns, "_TransformersRecognizer__check_label_transformer",
      [m](py::object self, py::object label, py::object) {
        return EntityOf(m, models::CheckLabel(LabelText(label), RulesOf(self)), label);
      },
      "self"_a, "label"_a, "word"_a);
  DefStatic(ns, "split_long_text", &SplitLongText, "text"_a, "start_pos"_a, "max_length"_a);
  DefStatic(ns, "_convert_to_recognizer_result", &ToRecognizerResult, "prediction_result"_a,
            "explanation"_a);
  DefStatic(ns, "_is_a_complete_word", &IsCompleteWord, "text"_a, "start"_a, "end"_a);
  DefStatic(ns, "_get_actual_boundaries_without_spaces", &BoundariesWithoutSpaces, "text"_a,
            "raw_start"_a, "raw_end"_a);
}

void BindRecognizer(py::module_& m) {
  ClassNamespace ns(m, "TransformersRecognizer");
  ns["__doc__"] =
      "Finds entities with a local token-classification model; long texts are analysed in "
      "token-bounded chunks.";
  // A single dict in the class namespace, shared by every instance and by any subclass that does
  // not define its own.
  ns["_MODEL_CACHE"] = py::dict();
  BindConstruction(ns);
  BindLoading(m, ns);
  BindPrediction(ns);
  BindFindings(m, ns);
  // The class is created with the engine's entity recognizer as its only base.
  MakeClass(m, py::make_tuple(Engine().entity_recognizer), ns);
}

// transformers is optional here: without it the module imports, says so in
// TRANSFORMERS_AVAILABLE, and loading raises the fixed import error.
void ImportTransformers(py::module_& m, py::handle backends) {
  const bool available =
      ImportTransformersNames(m, {"AutoTokenizer", "TokenClassificationPipeline"});
  // The missing-transformers message is taken from the back-ends module and logged once, when this
  // module is imported.
  if (!available) m.attr("logger").attr("error")(backends.attr("ERR_TRANSFORMERS_NOT_INSTALLED"));
  m.attr("TRANSFORMERS_AVAILABLE") = available;
}

}  // namespace

void TransformersRecognizerBody(py::module_& m) {
  m.doc() = "Token-classification recognizer running a local transformers model.";
  // torch is required: without it the module does not import.
  m.attr("torch") = py::module_::import("torch");
  SetUpLogger(m, KeepManager::kYes);
  AddEngineNames(m);
  m.attr("VANDU_BERT_CONFIGURATION") = Config();
  py::module_ backends = py::module_::import(kBackendsModule);
  // These back-end constants and the manager class are exposed here under the same names.
  for (const char* name : {"BACKEND_OPENVINO", "BACKEND_TRANSFORMERS", "DEVICE_CPU", "DEVICE_CUDA",
                           "ERR_TRANSFORMERS_NOT_INSTALLED", "OptimumPipelineManager"}) {
    m.attr(name) = backends.attr(name);
  }
  m.attr("TokenAwareTextChunker") =
      py::module_::import(kChunkerModule).attr("TokenAwareTextChunker");
  m.attr("PUNCTUATION_CHARS") = ".,;:!?";
  ImportTransformers(m, backends);
  // A TypedDict whose keys and types match the records that FromPrediction builds.
  m.attr("PredictionEntity") = py::module_::import("typing").attr("TypedDict")(
      "PredictionEntity",
      py::dict("entity_group"_a = Builtin("str"), "word"_a = Builtin("str"),
               "start"_a = Builtin("int"), "end"_a = Builtin("int"), "score"_a = Builtin("float")));
  BindRecognizer(m);
}

}  // namespace zp::python
