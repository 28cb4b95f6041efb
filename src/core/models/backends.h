// The decision tables of the inference back-ends: which back-end a preference
// leads to on this machine, which device the pipeline gets, which creator
// builds the pipeline, and which optimisation flags are reported. Hardware
// tests are callbacks, asked only where a table row needs them and afresh on
// every decision.
#ifndef ZP_CORE_MODELS_BACKENDS_H_
#define ZP_CORE_MODELS_BACKENDS_H_

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zp::models {

inline constexpr std::string_view kBackendAuto = "auto";
inline constexpr std::string_view kBackendCuda = "cuda";
inline constexpr std::string_view kBackendOnnx = "onnx";
inline constexpr std::string_view kBackendOpenVino = "openvino";
inline constexpr std::string_view kBackendMps = "mps";
inline constexpr std::string_view kBackendTransformers = "transformers";
inline constexpr std::string_view kDeviceAuto = "auto";
inline constexpr std::string_view kDeviceCuda = "cuda";
inline constexpr std::string_view kDeviceCpu = "cpu";
inline constexpr std::string_view kDeviceMps = "mps";

inline constexpr std::string_view kTransformersNotInstalled =
    "transformers is not installed, make sure to add extra dependencies for 'transformers'";

// The module names of the back-end and device names above, in their order.
struct BackendName {
  std::string_view name;
  std::string_view value;
};
inline constexpr std::array<BackendName, 10> kBackendNames = {{
    {"BACKEND_AUTO", kBackendAuto},
    {"BACKEND_CUDA", kBackendCuda},
    {"BACKEND_ONNX", kBackendOnnx},
    {"BACKEND_OPENVINO", kBackendOpenVino},
    {"BACKEND_MPS", kBackendMps},
    {"BACKEND_TRANSFORMERS", kBackendTransformers},
    {"DEVICE_AUTO", kDeviceAuto},
    {"DEVICE_CUDA", kDeviceCuda},
    {"DEVICE_CPU", kDeviceCpu},
    {"DEVICE_MPS", kDeviceMps},
}};

// What the installed packages offer.
struct Capabilities {
  bool transformers = false;
  bool onnx_cpu = false;
  bool onnx_cuda = false;
  bool openvino = false;
};

struct HardwareProbes {
  std::function<bool()> cuda_available;
  std::function<bool()> mps_available;
};

struct BackendChoice {
  // nullopt: the preference itself becomes the back-end name, unchanged
  // (also when it is no text at all).
  std::optional<std::string> backend;
  std::string message;  // empty: nothing to log
  bool warning = false;
};

// `preference` is nullopt when the setting is not a text.
BackendChoice ChooseBackend(const std::optional<std::string>& preference, const Capabilities& caps,
                            const HardwareProbes& probes);

struct DeviceChoice {
  enum class Kind { kText, kIndex, kConfigured } kind = Kind::kIndex;
  std::string text;   // kText
  int64_t index = 0;  // kIndex: 0 is the first CUDA device, -1 the CPU
};

// The device for `backend` under the automatic device setting, or kConfigured
// (the setting itself) when `device_is_auto` is false.
DeviceChoice ChooseDevice(bool device_is_auto, const std::optional<std::string>& backend,
                          const HardwareProbes& probes);

enum class Creator {
  kCuda,
  kOnnx,
  kOpenVino,
  kMps,
  kMpsUnavailable,  // MPS asked for but absent: standard on the CPU, with a warning
  kStandard,        // on the device ChooseDevice gives
};

Creator ChooseCreator(const std::optional<std::string>& backend, const Capabilities& caps,
                      const HardwareProbes& probes);

// How the back-end manager builds the pipeline of one creator, and what takes
// over when that fails.
// Messages with "%s" take the error's text.
struct CreatorSteps {
  std::string_view method;   // the manager's method that builds it
  std::string_view backend;  // the back-end name the manager takes when falling back to it
  // The warning logged when the build fails, before `fallback` builds
  // instead; empty where nothing takes over.
  std::string_view failure = {};
  Creator fallback = Creator::kStandard;
  std::string_view creating = {};  // info logged first
  std::string_view created = {};   // info logged once built; empty: none
  // The optimum model class, and the warning logged (before `fallback`
  // builds) when it cannot be imported; empty where the build needs none.
  std::string_view model_module = {};
  std::string_view model_class = {};
  std::string_view unavailable = {};
  // ONNX Runtime: the execution provider, the info logged when the model
  // fails to build, and whether it then tries the CPU provider (else the
  // error propagates to `failure`).
  std::string_view provider = {};
  std::string_view build_failed = {};
  bool retries_on_cpu = false;
};

// Returns the steps of `creator`. kMpsUnavailable builds as kStandard does.
const CreatorSteps& StepsOf(Creator creator);

struct OptimizationFlags {
  bool fp16 = false;
  bool quantization = false;
  bool onnx_optimization = false;
  bool mps_acceleration = false;
};

OptimizationFlags OptimizationsFor(const std::optional<std::string>& backend, bool fp16_model);

}  // namespace zp::models

#endif  // ZP_CORE_MODELS_BACKENDS_H_
