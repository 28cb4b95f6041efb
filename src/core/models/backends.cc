/*
 * Turns a back-end preference, the installed capabilities and the hardware probes into the
 * decisions the model loader acts on. ChooseBackend settles the back-end name, which ChooseDevice,
 * ChooseCreator and OptimizationsFor then read. StepsOf gives each creator's build and fallback
 * script. No function keeps mutable state, and a nullopt name matches no constant, so it takes
 * each function's last row.
 */
#include "models/backends.h"

namespace zp::models {
namespace {

bool Is(const std::optional<std::string>& name, std::string_view value) {
  return name && *name == value;
}

}  // namespace

BackendChoice ChooseBackend(const std::optional<std::string>& preference, const Capabilities& caps,
                            const HardwareProbes& probes) {
  // Auto tries CUDA, ONNX on the CPU, MPS and plain transformers, in that order. The CUDA probe
  // runs only when onnx_cuda is set, since && short-circuits.
  if (Is(preference, kBackendAuto)) {
    if (caps.onnx_cuda && probes.cuda_available()) {
      return {std::string(kBackendCuda), "Using ONNX Runtime backend with CUDA provider", false};
    }
    if (caps.onnx_cpu) {
      return {std::string(kBackendOnnx),
              "Using ONNX Runtime backend with CPU provider for optimal NER performance", false};
    }
    if (probes.mps_available()) {
      return {std::string(kBackendMps), "Using Apple Silicon MPS backend for GPU acceleration",
              false};
    }
    return {std::string(kBackendTransformers), "Using standard transformers backend", false};
  }
  // This row is checked before the CUDA probe, so a cuda request without the ONNX CPU package
  // falls to transformers without asking the hardware.
  if ((Is(preference, kBackendOnnx) || Is(preference, kBackendCuda)) && !caps.onnx_cpu) {
    return {std::string(kBackendTransformers),
            "ONNX backend requested but optimum-onnxruntime not available, falling back to "
            "transformers",
            true};
  }
  // Reached only with onnx_cpu set, so the ONNX fallback is installed. For example, preference
  // cuda, onnx_cpu true and no CUDA gives onnx with a warning.
  if (Is(preference, kBackendCuda) && !probes.cuda_available()) {
    return {std::string(kBackendOnnx),
            "CUDA backend requested but CUDA not available, falling back to ONNX CPU", true};
  }
  if (Is(preference, kBackendOpenVino) && !caps.openvino) {
    return {std::string(caps.onnx_cpu ? kBackendOnnx : kBackendTransformers),
            "OpenVINO backend requested but optimum-intel[openvino] not available, falling back "
            "to ONNX",
            true};
  }
  // Any other preference is kept as given, whether it can be met, is an unknown name or is
  // nullopt. Cuda with onnx_cpu but without onnx_cuda lands here too, and ChooseCreator then
  // yields kStandard for it.
  return {std::nullopt, "", false};
}

DeviceChoice ChooseDevice(bool device_is_auto, const std::optional<std::string>& backend,
                          const HardwareProbes& probes) {
  if (!device_is_auto) return {DeviceChoice::Kind::kConfigured, "", 0};
  // Onnx gets the CPU with no probe. Cuda and mps get their text device only when the probe
  // confirms; otherwise they fall to the index row below.
  if (Is(backend, kBackendCuda) && probes.cuda_available()) {
    return {DeviceChoice::Kind::kText, std::string(kDeviceCuda), 0};
  }
  if (Is(backend, kBackendOnnx)) return {DeviceChoice::Kind::kText, std::string(kDeviceCpu), 0};
  if (Is(backend, kBackendMps) && probes.mps_available()) {
    return {DeviceChoice::Kind::kText, std::string(kDeviceMps), 0};
  }
  // In the index form, 0 selects the first CUDA device when the probe finds one and -1 the CPU.
  // For example, transformers on a machine without CUDA gives -1.
  return {DeviceChoice::Kind::kIndex, "", probes.cuda_available() ? 0 : -1};
}

Creator ChooseCreator(const std::optional<std::string>& backend, const Capabilities& caps,
                      const HardwareProbes& probes) {
  // Each row needs both the name and its package. Cuda without onnx_cuda, or any name matching no
  // row, builds as kStandard.
  if (Is(backend, kBackendCuda) && caps.onnx_cuda) return Creator::kCuda;
  if (Is(backend, kBackendOnnx) && caps.onnx_cpu) return Creator::kOnnx;
  if (Is(backend, kBackendOpenVino) && caps.openvino) return Creator::kOpenVino;
  // MPS needs no package check, only the probe. kMpsUnavailable marks the failed request while
  // building as standard.
  if (Is(backend, kBackendMps)) {
    return probes.mps_available() ? Creator::kMps : Creator::kMpsUnavailable;
  }
  return Creator::kStandard;
}

const CreatorSteps& StepsOf(Creator creator) {
  static constexpr std::string_view kOrtModule = "optimum.onnxruntime";
  static constexpr std::string_view kOrtClass = "ORTModelForTokenClassification";
  static constexpr std::string_view kOrtUnavailable =
      "optimum-onnxruntime not available; falling back to standard: %s";
  // The two ONNX Runtime creators differ in provider and messages alone.
  constexpr auto ort = [](std::string_view method, std::string_view backend,
                          std::string_view failure, std::string_view creating,
                          std::string_view created, std::string_view provider,
                          std::string_view build_failed, bool retries_on_cpu) {
    // Fills the fields the two ONNX Runtime creators share: the optimum module, the class and the
    // unavailability message. Fallback stays at kStandard.
    return CreatorSteps{.method = method,
                        .backend = backend,
                        .failure = failure,
                        .creating = creating,
                        .created = created,
                        .model_module = kOrtModule,
                        .model_class = kOrtClass,
                        .unavailable = kOrtUnavailable,
                        .provider = provider,
                        .build_failed = build_failed,
                        .retries_on_cpu = retries_on_cpu};
  };
  // CUDA retries on the CPU provider when its model fails to build. The CPU creator has nothing
  // further to try, so its error goes to its failure message.
  static constexpr CreatorSteps kCuda =
      ort("_create_cuda_pipeline", kBackendCuda,
          "Failed to create ONNX CUDA pipeline: %s, falling back to standard",
          "Creating ONNX Runtime pipeline with CUDA provider",
          "Successfully created ONNX pipeline with CUDA provider", "CUDAExecutionProvider",
          "ONNX CUDA pipeline creation failed: %s, trying CPU provider", true);
  static constexpr CreatorSteps kOnnx =
      ort("_create_onnx_pipeline", kBackendOnnx,
          "Failed to create ONNX pipeline: %s, falling back to standard",
          "Creating ONNX Runtime pipeline with CPU provider",
          "Successfully created ONNX pipeline with CPU provider", "CPUExecutionProvider",
          "ONNX CPU pipeline creation failed: %s", false);
  // The only creator whose fallback is not kStandard: when OpenVINO fails, ONNX builds instead.
  static constexpr CreatorSteps kOpenVino{
      .method = "_create_openvino_pipeline",
      .backend = kBackendOpenVino,
      .failure = "Failed to create OpenVINO pipeline: %s, falling back to ONNX",
      .fallback = Creator::kOnnx,
      .creating = "Creating OpenVINO pipeline",
      .created = "Successfully created OpenVINO pipeline",
      .model_module = "optimum.intel.openvino",
      .model_class = "OVModelForTokenClassification",
      .unavailable = "optimum-intel[openvino] not available; falling back to ONNX: %s"};
  static constexpr CreatorSteps kMps{
      .method = "_create_mps_pipeline",
      .backend = kBackendMps,
      .failure = "Failed to create MPS pipeline: %s, falling back to standard",
      .creating = "Creating Apple Silicon MPS pipeline",
      .created = "Successfully created MPS pipeline for Apple Silicon"};
  static constexpr CreatorSteps kStandard{.method = "_create_standard_pipeline",
                                          .backend = kBackendTransformers,
                                          .creating = "Creating standard transformers pipeline"};
  switch (creator) {
    case Creator::kCuda:
      return kCuda;
    case Creator::kOnnx:
      return kOnnx;
    case Creator::kOpenVino:
      return kOpenVino;
    case Creator::kMps:
      return kMps;
    case Creator::kMpsUnavailable:
    // Both fall through to the standard steps. The function-local statics outlive every reference
    // returned.
    case Creator::kStandard:
      break;
  }
  return kStandard;
}

OptimizationFlags OptimizationsFor(const std::optional<std::string>& backend, bool fp16_model) {
  OptimizationFlags flags;
  flags.fp16 = fp16_model;
  // Only exact matches count: cuda, which also runs on ONNX Runtime, leaves onnx_optimization
  // false, and quantization always stays false.
  flags.onnx_optimization = Is(backend, kBackendOnnx);
  flags.mps_acceleration = Is(backend, kBackendMps);
  return flags;
}

}  // namespace zp::models
