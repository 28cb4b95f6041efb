// The inference back-end module (pipeline_backends):
//   BackendCapabilities (a frozen dataclass: what the installed packages offer)
//   get_backend_capabilities (the probe, once per process)
//   OptimumPipelineManager (chooses back-end and device, builds the pipeline)
// The manager falls back along a fixed chain when a back-end fails to build.
// The decisions are the core's (src/core/models/backends.h); torch,
// transformers, ONNX Runtime and OpenVINO are reached through the interpreter,
// by the module's own names at the time of each call.
#include <pybind11/stl.h>

#include <optional>
#include <string>

#include "convert.h"
#include "core_library.h"
#include "model_support.h"
#include "models/backends.h"
#include "models/loader_settings.h"
#include "modules.h"
#include "routines.h"
#include "shells.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;
namespace models = zp::models;

// Probes read the module's `torch` at each call, so a test may replace it.
models::HardwareProbes Probes(py::module_ m) {
  return {[m] { return py::bool_(m.attr("torch").attr("cuda").attr("is_available")()); },
          [m] {
            return py::bool_(m.attr("torch").attr("backends").attr("mps").attr("is_available")());
          }};
}

models::Capabilities CapabilitiesOf(py::handle caps) {
  return {.transformers = py::bool_(caps.attr("transformers")),
          .onnx_cpu = py::bool_(caps.attr("onnx_cpu")),
          .onnx_cuda = py::bool_(caps.attr("onnx_cuda")),
          .openvino = py::bool_(caps.attr("openvino"))};
}

py::object Logger(py::module_ m) { return m.attr("logger"); }

// Whether `path` is installed. A missing package (or parent) is absence; any
// other failure means a broken installation, which is logged and counted as
// absent so that it cannot stop every later load.
bool HasModule(py::module_ m, const char* path) {
  bool found = false;
  const std::optional<py::error_already_set> failed = PythonErrorOf(
      [&] { found = !py::module_::import("importlib.util").attr("find_spec")(path).is_none(); });
  if (failed && !failed->matches(PyExc_ModuleNotFoundError)) {
    Logger(m).attr("warning")("Probing %s failed, treating it as unavailable: %s", path,
                              ErrorText(*failed));
  }
  return found;
}

py::object ProbeCapabilities(py::module_ m) {
  py::object logger = Logger(m);
  const bool transformers = HasModule(m, "transformers");
  if (!transformers) logger.attr("error")(ToPyStr(models::kTransformersNotInstalled));
  bool onnx_cpu = HasModule(m, "optimum.onnxruntime");
  const bool openvino = HasModule(m, "optimum.intel.openvino");
  if (!onnx_cpu) logger.attr("info")("optimum-onnxruntime not available");
  if (!openvino) logger.attr("info")("optimum-intel[openvino] not available");
  py::tuple providers;
  bool onnx_cuda = false;
  // ONNX Runtime that cannot list its providers counts as absent, as above.
  const std::optional<py::error_already_set> failed = PythonErrorOf([&] {
    if (!onnx_cpu) return;
    providers = py::tuple(py::module_::import("onnxruntime").attr("get_available_providers")());
    onnx_cuda = providers.contains("CUDAExecutionProvider");
  });
  if (failed) {
    if (!failed->matches(PyExc_ImportError)) {
      logger.attr("warning")("Probing onnxruntime failed, treating it as unavailable: %s",
                             ErrorText(*failed));
    }
    onnx_cpu = false;
    onnx_cuda = false;
    providers = py::tuple();
  }
  return m.attr("BackendCapabilities")("transformers"_a = transformers, "onnx_cpu"_a = onnx_cpu,
                                       "onnx_cuda"_a = onnx_cuda, "openvino"_a = openvino,
                                       "available_providers"_a = providers);
}

py::object Caps(py::module_ m) { return m.attr("get_backend_capabilities")(); }

// The manager's setting `key`, else its fall-back.
py::object Setting(py::handle self, std::string_view key) {
  return SettingValue(models::BackendSetting(key), py::dict(), self.attr("config"));
}

// int(value), a false value counting as 0; a text that spells no integer
// raises ValueError.
int64_t Count(py::object value) {
  if (!py::bool_(value)) return 0;
  return py::int_(py::reinterpret_borrow<py::object>(value)).cast<int64_t>();
}

py::object DeviceObject(py::handle self, py::module_ m) {
  py::object configured = Setting(self, "OPTIMUM_DEVICE");
  const bool is_auto = TextOf(configured) == std::string(models::kDeviceAuto);
  const models::DeviceChoice d =
      models::ChooseDevice(is_auto, TextOf(self.attr("backend")), Probes(m));
  switch (d.kind) {
    case models::DeviceChoice::Kind::kText:
      return ToPyStr(d.text);
    case models::DeviceChoice::Kind::kIndex:
      return py::int_(d.index);
    case models::DeviceChoice::Kind::kConfigured:
      break;
  }
  Logger(m).attr("info")("Specified device = %s, used device = %s", configured, configured);
  return configured;
}

py::list IgnoreList(py::object ignore_labels) {
  if (!ignore_labels.is_none() && py::bool_(ignore_labels)) {
    return py::reinterpret_borrow<py::list>(ignore_labels);
  }
  return py::cast(std::vector{models::kOutsideLabel});
}

void RequireFactory(py::module_ m, bool with_model_class) {
  if (m.attr("pipeline").is_none() ||
      (with_model_class && m.attr("AutoModelForTokenClassification").is_none())) {
    throw py::import_error(std::string(models::kTransformersNotInstalled));
  }
}

// What every pipeline creator is given.
struct PipelineArgs {
  py::object path;
  py::object tokenizer;
  py::object aggregation;
  py::object ignore;
};

void BuildPipeline(py::module_ m, py::handle self, py::handle model, const PipelineArgs& a,
                   py::object device) {
  self.attr("pipeline") =
      m.attr("pipeline")("ner", "model"_a = model, "tokenizer"_a = a.tokenizer,
                         "aggregation_strategy"_a = a.aggregation, "device"_a = device,
                         "framework"_a = "pt", "ignore_labels"_a = IgnoreList(a.ignore));
}

// Builds with the manager's own creator of `creator`, so that a subclass's is
// used; only the standard one takes a device.
void CallCreator(py::handle self, const PipelineArgs& a, models::Creator creator,
                 py::object device) {
  py::object create = self.attr(ToPyStr(models::StepsOf(creator).method));
  if (creator == models::Creator::kStandard) {
    create(a.path, a.tokenizer, a.aggregation, a.ignore, device);
  } else {
    create(a.path, a.tokenizer, a.aggregation, a.ignore);
  }
}

// Builds with the creator `to` after taking its back-end name; the standard
// one runs on the CPU.
void FallBackTo(py::handle self, const PipelineArgs& a, models::Creator to) {
  self.attr("backend") = ToPyStr(models::StepsOf(to).backend);
  CallCreator(self, a, to, py::int_(-1));
}

// Puts `earlier` at the end of the context chain of `later`, as Python does for
// an error raised while another is handled.
void ChainAfter(const py::error_already_set& later, const py::error_already_set& earlier) {
  PyObject* const first = earlier.value().ptr();
  PyObject* e = later.value().ptr();
  while (e != first) {
    PyObject* context = PyException_GetContext(e);  // new reference; the chain keeps it alive
    if (context == nullptr) break;
    Py_DECREF(context);
    e = context;
  }
  if (e != first) PyException_SetContext(e, Py_NewRef(first));
}

// Runs `build`; when it raises a Python exception, logs `warning` with the
// exception's text and runs `fall_back` instead: any failure of a back-end
// moves on to the next one of the chain. When the fall-back fails too, the
// first failure, often the real cause (a damaged model file), stays in its
// error's chain.
template <typename Build>
void BuildOrFallBack(py::module_ m, py::handle self, const PipelineArgs& a, models::Creator creator,
                     Build&& build) {
  const models::CreatorSteps& steps = models::StepsOf(creator);
  if (const std::optional<py::error_already_set> failed = PythonErrorOf(build)) {
    Logger(m).attr("warning")(ToPyStr(steps.failure), ErrorText(*failed));
    if (const auto later = PythonErrorOf([&] { FallBackTo(self, a, steps.fallback); })) {
      ChainAfter(*later, *failed);
      throw *later;
    }
  }
}

// Returns the optimum model class of `steps`, or nothing when it cannot be
// imported, after logging the steps' warning with the import error.
std::optional<py::object> ModelClass(py::module_ m, const models::CreatorSteps& steps) {
  py::object model_class;
  const auto missing = ImportErrorOf([&] {
    model_class = py::module_::import(std::string(steps.model_module).c_str())
                      .attr(ToPyStr(steps.model_class));
  });
  if (!missing) return model_class;
  Logger(m).attr("warning")(ToPyStr(steps.unavailable), ErrorText(*missing));
  return std::nullopt;
}

void BuildOrtModel(py::handle self, py::handle model_class, const PipelineArgs& a,
                   const models::CreatorSteps& steps) {
  py::dict options("provider"_a = ToPyStr(steps.provider),
                   "session_options"_a = self.attr("_create_session_options")());
  if (steps.retries_on_cpu) options["use_io_binding"] = false;
  self.attr("model") = model_class.attr("from_pretrained")(a.path, **options);
}

py::dict OpenVinoConfig(py::module_ m, py::handle self) {
  py::dict ov_config;
  ov_config["PERFORMANCE_HINT"] = Setting(self, "OPENVINO_PERFORMANCE_HINT");
  ov_config["NUM_STREAMS"] = py::str(Setting(self, "OPENVINO_NUM_STREAMS"));
  const int64_t threads = Count(Setting(self, "OPENVINO_INFERENCE_NUM_THREADS"));
  if (threads > 0) {
    ov_config["INFERENCE_NUM_THREADS"] = py::str(py::int_(threads));
    Logger(m).attr("info")("OpenVINO INFERENCE_NUM_THREADS set to %s", threads);
  }
  return ov_config;
}

void BuildOpenVinoModel(py::module_ m, py::handle self, py::handle model_class,
                        const PipelineArgs& a) {
  py::dict ov_config = OpenVinoConfig(m, self);
  py::object model = model_class.attr("from_pretrained")(
      a.path, "device"_a = "CPU", "compile"_a = false, "ov_config"_a = ov_config);
  self.attr("model") = model;
  py::object compile = py::getattr(model, "compile", py::none());
  if (!compile.is_none()) compile();
  Logger(m).attr("info")("OpenVINO model compiled with config: %s", ov_config);
}

// Builds an ONNX Runtime or OpenVINO pipeline as `steps` say. A missing
// optimum class falls back at once; a failed ONNX Runtime model is logged and
// either tried on the CPU provider or passed on.
void TryOptimumPipeline(py::module_ m, py::handle self, const PipelineArgs& a,
                        const models::CreatorSteps& steps) {
  py::object logger = Logger(m);
  logger.attr("info")(ToPyStr(steps.creating));
  const std::optional<py::object> model_class = ModelClass(m, steps);
  if (!model_class) return FallBackTo(self, a, steps.fallback);
  RequireFactory(m, false);
  auto build = [&] {
    if (steps.provider.empty()) {
      BuildOpenVinoModel(m, self, *model_class, a);
    } else {
      BuildOrtModel(self, *model_class, a, steps);
    }
    BuildPipeline(m, self, self.attr("model"), a, py::int_(-1));
    logger.attr("info")(ToPyStr(steps.created));
  };
  if (steps.provider.empty()) return build();
  const auto failed = PythonErrorOf(build);
  if (!failed) return;
  logger.attr("info")(ToPyStr(steps.build_failed), ErrorText(*failed));
  if (!steps.retries_on_cpu) throw *failed;
  FallBackTo(self, a, models::Creator::kOnnx);
}

void TryMpsPipeline(py::module_ m, py::handle self, const PipelineArgs& a) {
  py::object logger = Logger(m);
  logger.attr("info")(ToPyStr(models::StepsOf(models::Creator::kMps).creating));
  RequireFactory(m, true);
  py::object torch = m.attr("torch");
  py::object model = m.attr("AutoModelForTokenClassification")
                         .attr("from_pretrained")(a.path, "torch_dtype"_a = torch.attr("float16"),
                                                  "device_map"_a = py::none());
  self.attr("model") = model;
  const bool mps = Probes(m).mps_available();
  py::object device = mps ? py::object(ToPyStr(models::kDeviceMps)) : py::object(py::int_(-1));
  if (mps) {
    model = model.attr("to")(ToPyStr(models::kDeviceMps));
  } else {
    logger.attr("warning")(
        "MPS backend selected but MPS is unavailable; falling back to CPU device for pipeline");
  }
  model.attr("eval")();
  BuildPipeline(m, self, model, a, device);
  logger.attr("info")(ToPyStr(models::StepsOf(models::Creator::kMps).created));
}

// Builds the pipeline of `creator` (one of the optimised back-ends), falling
// back as the core's steps say when that fails.
void CreateOptimized(py::module_ m, py::handle self, const PipelineArgs& a,
                     models::Creator creator) {
  BuildOrFallBack(m, self, a, creator, [&] {
    if (creator == models::Creator::kMps) return TryMpsPipeline(m, self, a);
    TryOptimumPipeline(m, self, a, models::StepsOf(creator));
  });
}

void CreateStandardPipeline(py::module_ m, py::handle self, const PipelineArgs& a,
                            py::object device) {
  Logger(m).attr("info")(ToPyStr(models::StepsOf(models::Creator::kStandard).creating));
  RequireFactory(m, true);
  py::object model = m.attr("AutoModelForTokenClassification").attr("from_pretrained")(a.path);
  model.attr("eval")();
  self.attr("model") = model;
  BuildPipeline(m, self, model, a, device);
}

void CreatePipeline(py::module_ m, py::handle self, const PipelineArgs& a) {
  py::object caps = Caps(m);
  if (!py::bool_(caps.attr("transformers")))
    throw py::import_error(std::string(models::kTransformersNotInstalled));
  RequireFactory(m, true);
  py::object device = self.attr("_get_device")();
  const models::Creator creator =
      models::ChooseCreator(TextOf(self.attr("backend")), CapabilitiesOf(caps), Probes(m));
  switch (creator) {
    case models::Creator::kMpsUnavailable:
      Logger(m).attr("warning")(
          "MPS backend requested but MPS is unavailable, falling back to standard CPU pipeline");
      return FallBackTo(self, a, models::Creator::kStandard);
    default:
      return CallCreator(self, a, creator, device);
  }
}

py::object SessionOptions(py::module_ m, py::handle self) {
  py::object logger = Logger(m);
  py::object ort;
  if (ImportErrorOf([&] { ort = py::module_::import("onnxruntime"); })) {
    logger.attr("warning")("onnxruntime not available; skipping SessionOptions configuration.");
    return py::none();
  }
  py::object options = ort.attr("SessionOptions")();
  const int64_t intra = Count(Setting(self, "ONNX_INTRA_OP_THREADS"));
  const int64_t inter = Count(Setting(self, "ONNX_INTER_OP_THREADS"));
  if (intra > 0) {
    options.attr("intra_op_num_threads") = intra;
    logger.attr("info")("ONNX intra_op_num_threads set to %s", intra);
  }
  if (inter > 0) {
    options.attr("inter_op_num_threads") = inter;
    logger.attr("info")("ONNX inter_op_num_threads set to %s", inter);
  }
  return options;
}

py::dict OptimizationInfo(py::module_ m, py::handle self) {
  bool fp16 = false;
  py::object pipeline = self.attr("pipeline");
  if (py::bool_(pipeline) && py::hasattr(pipeline, "model")) {
    py::object dtype = py::getattr(pipeline.attr("model"), "dtype", py::none());
    fp16 = !dtype.is_none() && dtype.equal(m.attr("torch").attr("float16"));
  }
  return OptimizationDict(models::OptimizationsFor(TextOf(self.attr("backend")), fp16));
}

void DetectBackend(py::module_ m, py::object self) {
  py::object preference = Setting(self, "OPTIMUM_BACKEND");
  py::object caps = Caps(m);
  const models::BackendChoice choice =
      models::ChooseBackend(TextOf(preference), CapabilitiesOf(caps), Probes(m));
  py::object logger = Logger(m);
  if (!choice.message.empty()) logger.attr(choice.warning ? "warning" : "info")(choice.message);
  self.attr("backend") = choice.backend ? py::object(ToPyStr(*choice.backend)) : preference;
  logger.attr("info")("Backend preference = %s, used backend = %s", preference,
                      self.attr("backend"));
}

// --- OptimumPipelineManager: shims -----------------------------------------

void InitManager(py::object self, py::object config) {
  self.attr("config") = config;
  self.attr("backend") = ToPyStr(models::kBackendTransformers);
  self.attr("pipeline") = py::none();
  self.attr("model") = py::none();
  self.attr("_detect_optimal_backend")();
}

py::dict BackendInfo(py::object self) {
  py::dict info;
  info["backend"] = self.attr("backend");
  info["device"] = self.attr("_get_device")();
  info["optimizations"] = self.attr("_get_optimization_info")();
  return info;
}

// A creator as a method of the manager: `create` gets the module, the manager,
// its arguments and those after the four that every creator takes.
template <typename... Extra, typename Create, typename... Names>
py::object CreatorMethod(py::module_ m, Create create, Names... extra_names) {
  return Method(py::cpp_function(
      [m, create](py::object self, py::object model_path, py::object tokenizer,
                  py::object aggregation_strategy, py::object ignore_labels, Extra... extra) {
        create(m, self, PipelineArgs{model_path, tokenizer, aggregation_strategy, ignore_labels},
               extra...);
      },
      "self"_a, "model_path"_a, "tokenizer"_a, "aggregation_strategy"_a, "ignore_labels"_a,
      extra_names...));
}

// --- OptimumPipelineManager: binders ---------------------------------------

void BindReports(py::module_ m, ClassNamespace& ns) {
  Def(
      ns, "_get_device", [m](py::object self) { return DeviceObject(self, m); }, "self"_a);
  Def(
      ns, "get_pipeline", [](py::object self) { return self.attr("pipeline"); }, "self"_a);
  Def(ns, "get_backend_info", &BackendInfo, "self"_a);
  Def(
      ns, "_get_optimization_info", [m](py::object self) { return OptimizationInfo(m, self); },
      "self"_a);
}

void BindCreators(py::module_ m, ClassNamespace& ns) {
  Def(
      ns, "create_pipeline",
      [m](py::object self, py::object model_path, py::object tokenizer,
          py::object aggregation_strategy, py::object ignore_labels) {
        CreatePipeline(m, self, {model_path, tokenizer, aggregation_strategy, ignore_labels});
      },
      "self"_a, "model_path"_a, "tokenizer"_a,
      "aggregation_strategy"_a = ToPyStr(models::kDefaultAggregation),
      "ignore_labels"_a = py::none(), "Builds the pipeline on the chosen back-end.");
  Def(
      ns, "_create_session_options", [m](py::object self) { return SessionOptions(m, self); },
      "self"_a);
  for (auto creator : {models::Creator::kCuda, models::Creator::kOnnx, models::Creator::kOpenVino,
                       models::Creator::kMps}) {
    ns[ToPyStr(models::StepsOf(creator).method)] =
        CreatorMethod(m, [creator](py::module_ m, py::handle self, const PipelineArgs& a) {
          CreateOptimized(m, self, a, creator);
        });
  }
  ns[ToPyStr(models::StepsOf(models::Creator::kStandard).method)] =
      CreatorMethod<py::object>(m, &CreateStandardPipeline, "device"_a);
}

void BindManager(py::module_& m) {
  ClassNamespace ns(m, "OptimumPipelineManager");
  ns["__doc__"] =
      "Chooses the inference back-end and device of the token-classification pipeline and "
      "builds the pipeline on it.";
  Def(ns, "__init__", &InitManager, "self"_a, "config"_a);
  Def(
      ns, "_detect_optimal_backend", [m](py::object self) { DetectBackend(m, self); }, "self"_a);
  BindCreators(m, ns);
  BindReports(m, ns);
  MakeClass(m, py::make_tuple(Builtin("object")), ns);
}

// --- module -----------------------------------------------------------------

// transformers is optional here: without it the factories are None and
// creating a pipeline raises the fixed import error.
void BindNames(py::module_& m) {
  for (const auto& [name, value] : models::kBackendNames) m.attr(name.data()) = ToPyStr(value);
  m.attr("ERR_TRANSFORMERS_NOT_INSTALLED") = ToPyStr(models::kTransformersNotInstalled);
}

void BindCapabilities(py::module_& m) {
  py::list fields;
  for (const char* name : {"transformers", "onnx_cpu", "onnx_cuda", "openvino"}) {
    fields.append(py::make_tuple(name, Builtin("bool")));
  }
  fields.append(py::make_tuple("available_providers", Builtin("tuple")));
  py::object caps_class =
      py::module_::import("dataclasses")
          .attr("make_dataclass")("BackendCapabilities", fields, "frozen"_a = true);
  caps_class.attr("__module__") = m.attr("__name__");
  caps_class.attr("__doc__") = "What the installed packages offer for inference.";
  m.attr("BackendCapabilities") = caps_class;

  // One record per process, made on first use; a probe that raised is retried.
  m.attr("get_backend_capabilities") =
      py::module_::import("functools")
          .attr("lru_cache")("maxsize"_a = 1)(py::cpp_function(
              [m]() { return ProbeCapabilities(m); }, py::name("get_backend_capabilities"),
              "Returns the inference capabilities of this process, probed once."));
}

}  // namespace

void PipelineBackendsBody(py::module_& m) {
  m.doc() = "Choice of the inference back-end and creation of the token-classification pipeline.";
  // torch is required: without it the module does not import.
  m.attr("torch") = py::module_::import("torch");
  SetUpLogger(m, KeepManager::kYes);
  ImportTransformersNames(m, {"AutoModelForTokenClassification", "pipeline"});
  BindNames(m);
  BindCapabilities(m);
  BindManager(m);
}

}  // namespace zp::python
