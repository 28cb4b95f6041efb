// zuvo_privacy.pii_detector.text_analyzer: the text analyzer, the background
// event loop that resolves asynchronous recognizers, and the proxy that makes
// such a recognizer look synchronous to the engine.
//
//   _await_value                          a Python shell: awaits its argument
//   _AsyncAwaitableRunner                 __init__, _run_loop, run, close
//   _SyncAwaitableEntityRecognizerProxy   __init__, load, analyze,
//                                         enhance_using_context
//   TextAnalyzer                          __init__, analyze,
//                                         _prepare_additional_recognizer,
//                                         _resolve_awaitable,
//                                         _get_async_awaitable_runner,
//                                         _close_async_awaitable_runner,
//                                         _initialize_registry,
//                                         _filter_entities_based_on_the_text_length
//
// The loop is the interpreter's own asyncio loop on a Python thread, driven
// from here; only `_await_value` is Python source, since a coroutine cannot
// be written in C++.
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/length_filter.h"
#include "analysis/recognizer_result.h"
#include "analysis/text_analyzer_defaults.h"
#include "analysis_types.h"
#include "convert.h"
#include "core_library.h"
#include "engine_types.h"
#include "modules.h"
#include "nlp/pipeline.h"
#include "python_lock.h"
#include "regex/python_flags.h"
#include "routines.h"
#include "shells.h"
#include "system_recognizers/table.h"
#include "system_recognizers/text_analyzer.h"
#include "text_analyzer.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;

// The name the runner's daemon thread carries; nothing in this file looks a thread up by it.
constexpr const char* kRunnerThreadName = "text-analyzer-async-runner";
// Texts of the runtime errors that RunnerRun, RunnerClose and RunnerInit throw; pybind11 turns
// each into a Python RuntimeError.
constexpr const char* kLoopNotInitialized = "Async awaitable runner loop is not initialized.";
constexpr const char* kCalledFromRunnerThread =
    "The async awaitable runner cannot wait on its own thread.";
constexpr const char* kRunnerDidNotStart = "The async awaitable runner thread did not start.";
// How long interpreter exit waits for the runner thread to finish.
constexpr double kCloseJoinTimeoutSeconds = 5.0;

// Compiled by TextAnalyzerBody through CompileShell. RunnerRun wraps every awaitable in a call of
// it, because asyncio's run_coroutine_threadsafe takes only a coroutine, not any awaitable such as
// a Future or an object with __await__.
constexpr const char* kAwaitShell = R"(
async def _await_value(awaitable):
    """Await and return a value from an awaitable object."""
    return await awaitable
)";

// Compares identities: true only when threading.current_thread() is the very Thread object given.
bool OnThread(py::handle thread) {
  return py::module_::import("threading").attr("current_thread")().is(thread);
}

// --- the runner ---------------------------------------------------------

void RunnerInit(py::object self) {
  py::object threading = py::module_::import("threading");
  // _loop stays None until _run_loop has built the loop, so run and close can tell a runner that
  // has no loop.
  self.attr("_loop") = py::none();
  self.attr("_startup_error") = py::none();
  // An Event that _run_loop sets exactly once, after success or after a failure, to release this
  // constructor.
  self.attr("_ready") = threading.attr("Event")();
  // A daemon thread, so a loop still running does not keep the interpreter from exiting; its
  // target is this instance's bound _run_loop.
  py::object thread = threading.attr("Thread")("target"_a = self.attr("_run_loop"),
                                               "name"_a = kRunnerThreadName, "daemon"_a = true);
  self.attr("_thread") = thread;
  thread.attr("start")();
  // Wait for readiness, but not for a thread that has already died.
  while (!self.attr("_ready").attr("wait")(0.05).cast<bool>()) {
    // Checked after each 0.05 second timeout, so a thread that died without setting _ready costs
    // at most one more poll.
    if (!thread.attr("is_alive")().cast<bool>()) break;
  }
  // A failure recorded by _run_loop is raised again here with its own type and instance, so the
  // caller sees asyncio's exception itself.
  py::object error = self.attr("_startup_error");
  if (!error.is_none()) {
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
  }
  // Neither an error nor a loop means the thread ended before either of its set calls.
  if (self.attr("_loop").is_none()) throw std::runtime_error(kRunnerDidNotStart);
}

// The body of the background thread: it builds a fresh loop bound to this thread, publishes it,
// runs it until close stops it, then tears it down.
void RunnerRunLoop(py::object self) {
  py::object asyncio = py::module_::import("asyncio");
  py::object loop;
  // A failure here is stored, not raised, since an exception on this thread would never reach the
  // constructor waiting on _ready.
  try {
    loop = asyncio.attr("new_event_loop")();
    asyncio.attr("set_event_loop")(loop);
  } catch (py::error_already_set& e) {
    self.attr("_startup_error") = e.value();
    self.attr("_ready").attr("set")();
    return;
  }
  // _loop must be set before _ready, because RunnerInit reads it as soon as its wait returns.
  self.attr("_loop") = loop;
  self.attr("_ready").attr("set")();
  // Blocks this thread until loop.stop runs, which RunnerClose schedules through
  // call_soon_threadsafe.
  loop.attr("run_forever")();
  // Tasks still unfinished at stop are cancelled and then driven to their end; return_exceptions
  // keeps the first CancelledError from ending the gather early.
  py::list pending;
  for (auto task : asyncio.attr("all_tasks")(loop)) {
    if (!task.attr("done")().cast<bool>()) pending.append(task);
  }
  for (auto task : pending) task.attr("cancel")();
  if (py::len(pending) > 0) {
    py::object gathered = asyncio.attr("gather")(*pending, "return_exceptions"_a = true);
    loop.attr("run_until_complete")(gathered);
  }
  // Async generators are finalized before close, so their cleanup code runs while the loop can
  // still drive it.
  loop.attr("run_until_complete")(loop.attr("shutdown_asyncgens")());
  loop.attr("close")();
}

// A coroutine that will never run is closed, so it is not reported as
// forgotten.
[[noreturn]] void Refuse(py::handle awaitable, const char* message) {
  if (py::module_::import("inspect").attr("iscoroutine")(awaitable).cast<bool>()) {
    // Closing a coroutine that never started marks it finished without running its body.
    awaitable.attr("close")();
  }
  throw std::runtime_error(message);
}

// Submits the awaitable, wrapped in _await_value, to the background loop and blocks the calling
// thread on the concurrent future; an exception raised by the awaitable is raised again here by
// result().
py::object RunnerRun(py::object self, py::object awaitable, py::object await_value) {
  // The loop must be read once: a concurrent close may clear _loop between the check and its use.
  py::object loop = self.attr("_loop");  // read once: a concurrent close may clear it
  if (loop.is_none()) Refuse(awaitable, kLoopNotInitialized);
  // Waiting on the loop's own thread could never end: the loop would have to run the coroutine
  // whose result it is blocked on.
  if (OnThread(self.attr("_thread"))) Refuse(awaitable, kCalledFromRunnerThread);
  py::object future =
      py::module_::import("asyncio").attr("run_coroutine_threadsafe")(await_value(awaitable), loop);
  return future.attr("result")();
}

// Stops the loop from another thread and waits up to timeout seconds, or without limit for None,
// for _run_loop's teardown.
void RunnerClose(py::object self, py::object timeout) {
  py::object loop = self.attr("_loop");
  // A runner without a loop, including one already closed, is left as it is.
  if (loop.is_none()) return;
  if (OnThread(self.attr("_thread"))) throw std::runtime_error(kCalledFromRunnerThread);
  // stop is scheduled onto the loop rather than called, since only the loop's threadsafe methods
  // may be used from another thread.
  loop.attr("call_soon_threadsafe")(loop.attr("stop"));
  self.attr("_thread").attr("join")(timeout);
  // Cleared after the join even if the join timed out, so later run calls are refused with
  // kLoopNotInitialized.
  self.attr("_loop") = py::none();
}

// --- the proxy ----------------------------------------------------------

void ProxyInit(py::object self, py::object recognizer) {
  // First, so that `load`, which the base constructor calls, can use it.
  self.attr("_recognizer") = recognizer;
  // Runs EntityRecognizer's constructor on self with the wrapped recognizer's metadata;
  // supported_entities is passed as a list whatever sequence the wrapped one holds.
  Engine().entity_recognizer.attr("__init__")(
      self, "supported_entities"_a = py::list(recognizer.attr("supported_entities")),
      "name"_a = recognizer.attr("name"),
      "supported_language"_a = recognizer.attr("supported_language"),
      "version"_a = recognizer.attr("version"), "context"_a = recognizer.attr("context"));
  // Replaces whatever the base constructor's call of load left on self with the wrapped
  // recognizer's own flag.
  self.attr("is_loaded") = recognizer.attr("is_loaded");
}

// Loads the wrapped recognizer at most once, judged by its is_loaded flag, then copies that flag
// onto the proxy.
void ProxyLoad(py::object self) {
  py::object wrapped = self.attr("_recognizer");
  if (!wrapped.attr("is_loaded").cast<bool>()) {
    wrapped.attr("load")();
    wrapped.attr("is_loaded") = true;
  }
  self.attr("is_loaded") = wrapped.attr("is_loaded");
}

// An awaitable result is resolved on the background runner.
py::object ProxyAnalyze(py::object module, py::object self, py::object text, py::object entities,
                        py::object nlp_artifacts) {
  py::object value = self.attr("_recognizer")
                         .attr("analyze")("text"_a = text, "entities"_a = entities,
                                          "nlp_artifacts"_a = nlp_artifacts);
  // Covers coroutines and every other awaitable; a plain value is returned unchanged.
  if (py::module_::import("inspect").attr("isawaitable")(value).cast<bool>()) {
    // Blocks until the shared runner's loop has finished the awaitable, then returns its value.
    return module.attr("TextAnalyzer").attr("_resolve_awaitable")(value);
  }
  return value;
}

py::object ProxyEnhanceUsingContext(py::object self, py::object text, py::object raw,
                                    py::object other, py::object artifacts, py::object context) {
  // Forwarded with keywords only; the result is returned as the wrapped recognizer gives it,
  // awaitable or not.
  return self.attr("_recognizer")
      .attr("enhance_using_context")("text"_a = text, "raw_recognizer_results"_a = raw,
                                     "other_raw_recognizer_results"_a = other,
                                     "nlp_artifacts"_a = artifacts, "context"_a = context);
}

// --- the analyzer -------------------------------------------------------

py::list FilterByLength(py::handle results) {
  // Keeps in order the items whose RecognizerResult passes the core length filter; an item that
  // does not cast to RecognizerResult makes the cast throw.
  py::list out;
  for (auto item : results) {
    if (analysis::PassesLengthFilter(item.cast<const analysis::RecognizerResult&>())) {
      out.append(item);
    }
  }
  return out;
}

// The TextAnalyzer class's own entries as its module made them; held for the
// process.
struct OwnEntries {
  py::object analyze;        // TextAnalyzer.analyze
  py::object length_filter;  // the function __init__ installs
};
const OwnEntries*& Own() {
  // Null until BindTextAnalyzer sets it; OwnTextAnalysis counts null as an override, so the core
  // path is never taken before the class exists.
  static const OwnEntries* own = nullptr;
  return own;
}

// The findings of one analysis between its post-processing steps: in the
// core while every step so far ran there, then the Python object the last
// step returned.
struct Findings {
  // Meaningful only while python is null; it is moved out when the findings go to Python.
  std::vector<analysis::RecognizerResult> core;
  py::object python;  // null while the findings are in the core
};

// Passes `found` through the post-processing functions of `analyzer` in list
// order; the leading length filters run in the core.
Findings PostProcess(py::handle analyzer, Findings found) {
  // The name-mangled private list that AnalyzerInit fills; the steps are read from it on every
  // call.
  const py::list steps(analyzer.attr("_TextAnalyzer__post_processing_fn"));
  // i counts the steps already applied, so the Python loop resumes right after the last step run
  // in the core.
  size_t i = 0;
  if (!found.python) {
    std::vector<recognizers::PostStep> kinds;
    for (auto step : steps) {
      // Steps are classified by identity with the installed length filter; another function doing
      // the same filtering counts as kOther.
      kinds.push_back(step.is(Own()->length_filter) ? recognizers::PostStep::kLengthFilter
                                                    : recognizers::PostStep::kOther);
    }
    // CorePostSteps gives how many leading steps run in the core, each one an ApplyLengthFilter on
    // the vector. Example: steps [length filter, f] give kinds [kLengthFilter, kOther]; if it
    // returns 1, one filter runs in the core, the results go to Python and f is called on them.
    for (const size_t n = recognizers::CorePostSteps(kinds); i < n; ++i) {
      analysis::ApplyLengthFilter(found.core);
    }
    // Every step ran in the core: the findings stay there and python stays null.
    if (i == kinds.size()) return found;
    // Converted once, at the first step that does not run in the core.
    found.python = ResultsToPython(std::move(found.core));
  }
  // Each remaining step receives the previous step's return value, which becomes the findings.
  for (; i < py::len(steps); ++i) found.python = steps[i](found.python);
  return found;
}

// The engine's findings of `subject`, found in the core, after the
// post-processing of the analyzer of `own`.
Findings RunInCore(const OwnAnalysis& own, const analysis::Subject& subject) {
  // The findings start in the core with python null, so PostProcess can apply the leading length
  // filters without any conversion.
  return PostProcess(own.analyzer,
                     {AnalyzeInCore(*own.core, subject, own.request, nullptr), py::object()});
}

// --- the analyzer's operations --------------------------------------------

void EnsureModels(py::handle module, py::handle configuration) {
  const py::str default_model{std::string(nlp::kDefaultModelName)};
  // An entry without model_name falls back to the default model, and a configuration without
  // models ensures none.
  for (auto entry : configuration.attr("get")("models", py::list())) {
    module.attr("ensure_spacy_model")("model_name"_a =
                                          entry.attr("get")("model_name", default_model));
  }
}

// The core analyzer's recognizers, each an instance of its Python class.
py::list BuiltinRecognizers(py::handle module) {
  py::list built;
  // Built in the order TextAnalyzerRecognizers lists them, each class found by name on this
  // module.
  for (const recognizers::RecognizerSlot& slot : recognizers::TextAnalyzerRecognizers()) {
    built.append(
        module.attr(ToPyStr(slot.class_name))("supported_language"_a = ToPyStr(slot.language)));
  }
  return built;
}

py::tuple PrepareAdditional(py::handle cls, py::object additional_recognizers) {
  py::list prepared;
  // None or an empty collection gives an empty tuple; each other recognizer goes through
  // _prepare_additional_recognizer looked up on TextAnalyzer.
  if (!additional_recognizers.is_none() && py::bool_(additional_recognizers)) {
    for (auto r : additional_recognizers) {
      prepared.append(cls.attr("_prepare_additional_recognizer")(r));
    }
  }
  return py::tuple(prepared);
}

void AnalyzerInit(py::object module, py::object self, py::object additional_recognizers,
                  py::object nlp_configuration) {
  // None selects the module's DEFAULT_NLP_CONFIGURATION.
  py::object configuration =
      nlp_configuration.is_none() ? module.attr("DEFAULT_NLP_CONFIGURATION") : nlp_configuration;
  // The models are ensured before the provider is built from the same configuration.
  EnsureModels(module, configuration);
  py::object provider = module.attr("NlpEngineProvider")("nlp_configuration"_a = configuration);
  py::object cls = module.attr("TextAnalyzer");
  // The registry already holds the predefined recognizers; the core recognizers and then the
  // prepared additional ones are added after them, in that order.
  py::object registry = cls.attr("_initialize_registry")();
  self.attr("_registry") = registry;
  for (auto r : BuiltinRecognizers(module)) registry.attr("add_recognizer")(r);
  py::tuple prepared = PrepareAdditional(cls, additional_recognizers);
  // Kept on the instance as a tuple, with proxies in place of recognizers whose analyze is a
  // coroutine function.
  self.attr("_additional_recognizers") = prepared;
  for (auto r : prepared) registry.attr("add_recognizer")(r);
  const analysis::EnhancerSettings settings = recognizers::TextAnalyzerEnhancerSettings();
  py::object enhancer = module.attr("CustomLemmaContextAwareEnhancer")(
      "context_similarity_factor"_a = settings.context_similarity_factor,
      "min_score_with_context_similarity"_a = settings.min_score_with_context_similarity,
      "context_prefix_count"_a = settings.context_prefix_count,
      "context_suffix_count"_a = settings.context_suffix_count,
      "max_phrase_words"_a = recognizers::kTextAnalyzerMaxPhraseWords);
  // Stored as self.analyzer; OwnTextAnalysis looks it up there to find the core engine behind it.
  self.attr("analyzer") = module.attr("AnalyzerEngine")(
      "registry"_a = registry, "nlp_engine"_a = provider.attr("create_engine")(),
      "supported_languages"_a = StrList(recognizers::TextAnalyzerLanguages()),
      "context_aware_enhancer"_a = enhancer);
  // Stored under the mangled name a Python class body would give __post_processing_fn: a
  // one-element list holding the class's length filter, which PostProcess recognises by identity.
  self.attr("_TextAnalyzer__post_processing_fn") =
      py::list(py::make_tuple(cls.attr("_filter_entities_based_on_the_text_length")));
}

py::object AnalyzerAnalyze(py::object self, py::object text, py::object language,
                           py::object entities, py::object score_threshold, py::object allow_list,
                           py::object allow_list_match, py::object regex_flags, py::kwargs kwargs) {
  const AnalyzeCall call{text,       entities,         language,    score_threshold,
                         allow_list, allow_list_match, regex_flags, std::move(kwargs)};
  // Takes the core path when OwnTextAnalysis allows it; otherwise the Python engine is called with
  // the same arguments.
  if (const std::optional<OwnAnalysis> own = OwnTextAnalysis(self, call)) {
    // The subject carries the text's code points together with the str object itself.
    const analysis::Subject subject(ToCodePoints(text), text.ptr());
    Findings found = RunInCore(*own, subject);
    // Converted to Python only when every post-processing step ran in the core.
    return found.python ? found.python : ResultsToPython(std::move(found.core));
  }
  py::object results = self.attr("analyzer").attr("analyze")(**AnalyzeKeywords(call));
  // The findings start in Python, so each post-processing step runs as a Python call.
  return PostProcess(self, {{}, results}).python;
}

// Only a recognizer whose analyze is a coroutine function is wrapped in the proxy; one without
// analyze, or with a plain analyze, is returned unchanged even if that analyze returns awaitables.
py::object PrepareAdditionalRecognizer(py::object proxy_type, py::object recognizer) {
  py::object analyze = py::getattr(recognizer, "analyze", py::none());
  if (PyCallable_Check(analyze.ptr()) &&
      py::module_::import("inspect").attr("iscoroutinefunction")(analyze).cast<bool>()) {
    return proxy_type(recognizer);
  }
  return recognizer;
}

// Makes the process-wide runner on first need, under the class lock.
py::object GetRunner(py::object cls, py::object runner_type) {
  // Checked before and after taking the lock: the first check skips the lock once a runner exists,
  // the second stops two threads that both saw None from each making one.
  if (cls.attr("_async_awaitable_runner").is_none()) {
    PythonLock hold(cls.attr("_async_awaitable_runner_lock"));
    if (cls.attr("_async_awaitable_runner").is_none()) {
      // Construction blocks until the loop thread is ready, all while the lock is held.
      cls.attr("_async_awaitable_runner") = runner_type();
    }
  }
  return cls.attr("_async_awaitable_runner");
}

void CloseRunner(py::object cls) {
  // The same lock as GetRunner, so a close never interleaves with a creation; the runner is
  // dropped afterwards, so a later need builds a new one.
  PythonLock hold(cls.attr("_async_awaitable_runner_lock"));
  py::object runner = cls.attr("_async_awaitable_runner");
  if (!runner.is_none()) {
    runner.attr("close")(kCloseJoinTimeoutSeconds);
    cls.attr("_async_awaitable_runner") = py::none();
  }
}

py::object InitializeRegistry(py::object module) {
  // Predefined recognizers are loaded first, then the registry's languages are set to the core
  // analyzer's.
  py::object registry = module.attr("RecognizerRegistry")();
  registry.attr("load_predefined_recognizers")();
  registry.attr("supported_languages") = StrList(recognizers::TextAnalyzerLanguages());
  return registry;
}

// --- the module's parts -----------------------------------------------------

void BindImports(py::module_& m) {
  for (const char* name : {"asyncio", "atexit", "inspect", "re"}) {
    m.attr(name) = py::module_::import(name);
  }
  // The classes the analyzer builds are placed on the module because AnalyzerInit,
  // InitializeRegistry and BuiltinRecognizers look them up there by name.
  const EngineTypes& engine = Engine();
  const AnalysisTypes& analysis = Analysis();
  m.attr("AnalyzerEngine") = analysis.analyzer_engine;
  m.attr("EntityRecognizer") = engine.entity_recognizer;
  m.attr("RecognizerRegistry") = analysis.recognizer_registry;
  m.attr("NlpArtifacts") = analysis.nlp_artifacts;
  m.attr("NlpEngineProvider") = analysis.nlp_engine_provider;
  m.attr("EmailRecognizer") = engine.email_recognizer;
  m.attr("PhoneRecognizer") = engine.phone_recognizer;
  m.attr("BaseTextAnalyzer") =
      py::module_::import("zuvo_privacy.pii_detector.analyzer").attr("BaseTextAnalyzer");
  m.attr("RecognizerResult") = engine.recognizer_result;
  m.attr("CustomLemmaContextAwareEnhancer") =
      py::module_::import("zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer")
          .attr("CustomLemmaContextAwareEnhancer");
  py::object package = py::module_::import("zuvo_privacy.pii_detector.recognizer");
  // Each system recognizer class is taken from the recognizer package under its own name.
  for (const auto& row : recognizers::SystemRecognizers()) {
    const py::str name(row.class_name.data(), row.class_name.size());
    m.attr(name) = package.attr(name);
  }
  m.attr("ensure_spacy_model") =
      py::module_::import("zuvo_privacy.pii_detector.utils.spacy_model_loader")
          .attr("ensure_spacy_model");
}

void BindConstants(py::module_& m) {
  m.attr("DEFAULT_NLP_CONFIGURATION") = NlpConfigurationDict(recognizers::TextAnalyzerNlpModels());
  m.attr("MAX_PII_TEXT_LENGTH") = analysis::kMaxPiiTextLength;
}

py::object BindRunner(py::module_& m, py::object await_value) {
  ClassNamespace ns(m, "_AsyncAwaitableRunner");
  ns["__doc__"] = "Run awaitables on a dedicated background event loop.";
  Def(ns, "__init__", &RunnerInit);
  Def(ns, "_run_loop", &RunnerRunLoop);
  Def(
      ns, "run",
      [await_value](py::object self, py::object awaitable) {
        return RunnerRun(self, awaitable, await_value);
      },
      "self"_a, "awaitable"_a);
  Def(ns, "close", &RunnerClose, "self"_a, "timeout"_a = py::none());
  // A plain object subclass; its run captures the compiled _await_value.
  return MakeClass(m, py::make_tuple(py::module_::import("builtins").attr("object")), ns);
}

// TextAnalyzer is made after the proxy; the proxy reaches it through the
// module.
py::object BindProxy(py::module_& m) {
  // The module is captured so analyze can reach TextAnalyzer, which exists only once
  // BindTextAnalyzer has run.
  py::object module = m;
  ClassNamespace ns(m, "_SyncAwaitableEntityRecognizerProxy");
  ns["__doc__"] = "Present an asynchronous recognizer as a synchronous one.";
  Def(ns, "__init__", &ProxyInit, "self"_a, "recognizer"_a);
  Def(ns, "load", &ProxyLoad);
  Def(
      ns, "analyze",
      [module](py::object self, py::object text, py::object entities, py::object nlp_artifacts) {
        return ProxyAnalyze(module, self, text, entities, nlp_artifacts);
      },
      "self"_a, "text"_a, "entities"_a, "nlp_artifacts"_a);
  Def(ns, "enhance_using_context", &ProxyEnhanceUsingContext, "self"_a, "text"_a,
      "raw_recognizer_results"_a, "other_raw_recognizer_results"_a, "nlp_artifacts"_a,
      "context"_a = py::none());
  // A subclass of EntityRecognizer, so the registry and the engine take the proxy as a recognizer.
  return MakeClass(m, py::make_tuple(Engine().entity_recognizer), ns);
}

// The analyzer's own operations: construction and analysis.
void AddAnalyzerOperations(ClassNamespace& ns, py::object module) {
  Def(
      ns, "__init__",
      [module](py::object self, py::object additional_recognizers, py::object nlp_configuration) {
        AnalyzerInit(module, self, additional_recognizers, nlp_configuration);
      },
      "self"_a, "additional_recognizers"_a = py::none(), "nlp_configuration"_a = py::none());
  Def(ns, "analyze", &AnalyzerAnalyze, "self"_a, "text"_a, "language"_a = "id",
      "entities"_a = py::none(), "score_threshold"_a = analysis::kTextAnalyzerScoreThreshold,
      "allow_list"_a = py::none(), "allow_list_match"_a = "exact",
      "regex_flags"_a = regex::kDefaultRecognizerFlags,
      "Return the PII findings of text, each a RecognizerResult.");
}

// The class-level operations that own the one background runner.
void AddRunnerOperations(ClassNamespace& ns, py::object module, py::object runner_type,
                         py::object proxy_type) {
  DefStatic(
      ns, "_prepare_additional_recognizer",
      [proxy_type](py::object recognizer) {
        return PrepareAdditionalRecognizer(proxy_type, recognizer);
      },
      "recognizer"_a);
  // Reaches the runner through the module's TextAnalyzer, so every analyzer and proxy share one
  // runner.
  DefStatic(
      ns, "_resolve_awaitable",
      [module](py::object awaitable) {
        return module.attr("TextAnalyzer")
            .attr("_get_async_awaitable_runner")()
            .attr("run")(awaitable);
      },
      "awaitable"_a);
  // The class argument is ignored: the runner always lives on the module's TextAnalyzer, so
  // subclasses share it too.
  DefClassMethod(ns, "_get_async_awaitable_runner", [module, runner_type](py::object) {
    return GetRunner(module.attr("TextAnalyzer"), runner_type);
  });
  DefClassMethod(ns, "_close_async_awaitable_runner",
                 [module](py::object) { CloseRunner(module.attr("TextAnalyzer")); });
}

py::object BindTextAnalyzer(py::module_& m, py::object runner_type, py::object proxy_type) {
  py::object module = m;
  ClassNamespace ns(m, "TextAnalyzer");
  ns["__doc__"] =
      "TextAnalyzer class to analyze the text and extract the PII entities.\n\n"
      "analyze runs on the calling thread and blocks it until the analysis is done; "
      "asynchronous callers should call it from a worker thread.";
  // Class attributes shared by every instance: the runner made on first need and the lock that
  // guards its creation and close.
  ns["_async_awaitable_runner"] = py::none();
  ns["_async_awaitable_runner_lock"] = py::module_::import("threading").attr("Lock")();
  AddAnalyzerOperations(ns, module);
  AddRunnerOperations(ns, module, runner_type, proxy_type);
  DefStatic(ns, "_initialize_registry", [module]() { return InitializeRegistry(module); });
  DefStatic(ns, "_filter_entities_based_on_the_text_length", &FilterByLength, "results"_a);
  py::object cls = MakeClass(m, py::make_tuple(m.attr("BaseTextAnalyzer")), ns);
  // Taken from the finished class; OwnTextAnalysis compares against analyze to detect an override,
  // and PostProcess compares against the length filter.
  Own() = new OwnEntries{OwnEntry(cls, "analyze"),
                         cls.attr("_filter_entities_based_on_the_text_length")};
  return cls;
}

}  // namespace

// The named arguments first, then the caller's further keywords, written after them so a duplicate
// key would replace a named one.
py::dict AnalyzeKeywords(const AnalyzeCall& call) {
  py::dict keywords("text"_a = call.text, "entities"_a = call.entities,
                    "language"_a = call.language, "score_threshold"_a = call.score_threshold,
                    "allow_list"_a = call.allow_list, "allow_list_match"_a = call.allow_list_match,
                    "regex_flags"_a = call.regex_flags);
  for (auto item : call.kwargs) keywords[item.first] = item.second;
  return keywords;
}

std::optional<OwnAnalysis> OwnTextAnalysis(py::handle analyzer, const AnalyzeCall& call) {
  // Collects the facts that decide the path; AnalysisRunsInCore then judges them together.
  recognizers::AnalysisCall facts{
      .text_is_not_str = !PyUnicode_Check(call.text.ptr()),
      .extra_keywords = !call.kwargs.empty(),
      .analyze_overridden =
          Own() == nullptr || !ResolvesToOwn(analyzer, "analyze", Own()->analyze)};
  std::shared_ptr<const analysis::AnalyzerEngine> core;
  // The core engine is looked up only when analyze is not overridden; no engine behind
  // self.analyzer counts as an overridden engine.
  if (!facts.analyze_overridden) {
    core = OwnAnalyzerEngine(py::getattr(analyzer, "analyzer", py::none()));
  }
  facts.engine_overridden = !core;
  if (!recognizers::AnalysisRunsInCore(facts)) return std::nullopt;
  // py::cast throws a std::exception on a value of the wrong type, for example a language that is
  // no str; the call then falls back to the Python path, which reports it.
  try {
    return OwnAnalysis{
        std::move(core),
        ToAnalyzeRequest(py::cast<std::string>(call.language), call.entities,
                         py::cast<std::optional<double>>(call.score_threshold), call.allow_list,
                         py::cast<std::optional<std::string>>(call.allow_list_match),
                         py::cast<std::optional<uint32_t>>(call.regex_flags)),
        py::reinterpret_borrow<py::object>(analyzer)};
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

std::vector<analysis::RecognizerResult> RunOwnAnalysis(const OwnAnalysis& own,
                                                       const analysis::Subject& subject) {
  Findings found = RunInCore(own, subject);
  // The core vector when every step ran there, otherwise the last Python step's result converted
  // back.
  return found.python ? ToResults(found.python) : std::move(found.core);
}

// Order matters: _await_value exists before the runner that captures it, the proxy type before
// TextAnalyzer that captures it, and atexit is registered last.
void TextAnalyzerBody(py::module_& m) {
  m.doc() = "Define the TextAnalyzer class to analyze the text and extract the PII entities.";
  BindImports(m);
  BindConstants(m);
  py::dict shell = CompileShell(kAwaitShell, py::dict(), m.attr("__name__").cast<std::string>());
  py::object await_value = shell["_await_value"];
  m.attr("_await_value") = await_value;
  py::object runner_type = BindRunner(m, await_value);
  py::object proxy_type = BindProxy(m);
  py::object cls = BindTextAnalyzer(m, runner_type, proxy_type);
  // At interpreter exit the runner is closed, waiting at most kCloseJoinTimeoutSeconds for its
  // thread.
  py::module_::import("atexit").attr("register")(cls.attr("_close_async_awaitable_runner"));
}

// Sets up the enhancer module: its logger, the types the enhancer uses, and the core lemma
// enhancer class placed under this module's name.
void EnhancerBody(py::module_& m) {
  m.doc() = "Lemma-based context enhancer for the analysis engine.";
  SetUpLogger(m, KeepManager::kYes);
  SetEnhancerLogger(m.attr("logger"));
  const AnalysisTypes& analysis = Analysis();
  m.attr("ContextAwareEnhancer") = analysis.context_aware_enhancer;
  m.attr("NlpArtifacts") = analysis.nlp_artifacts;
  m.attr("EntityRecognizer") = Engine().entity_recognizer;
  m.attr("RecognizerResult") = Engine().recognizer_result;
  py::object cls = analysis.lemma_context_enhancer;
  // Changed so the class reports this module as its home, as repr and pickling by name use it.
  cls.attr("__module__") = m.attr("__name__");
  m.attr("CustomLemmaContextAwareEnhancer") = cls;
}

}  // namespace zp::python
