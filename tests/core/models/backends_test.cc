/*
 * Tests the decision functions that pick an inference backend, a device, a pipeline creator and
 * optimisation flags from a preference string, installed Capabilities and hardware probes.
 * FakeHardware supplies the probes as callbacks that count their calls, so a test can check which
 * probes were consulted as well as the answer. The last test checks the table behind StepsOf,
 * which maps each creator to a method name, a backend name, a fallback creator and a failure text.
 */
#include "models/backends.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace zp::models {
namespace {

// Hardware answers, with a count of how often each was asked.
struct FakeHardware {
  // Answers the CUDA and MPS probes will give.
  bool cuda = false;
  bool mps = false;
  // Number of times each probe was called, read after a decision to see which probes it consulted.
  int cuda_calls = 0;
  int mps_calls = 0;
  // The callbacks capture this, so the FakeHardware must outlive any use of the probes. Each test
  // keeps it local to the iteration that uses it.
  HardwareProbes Probes() {
    return {[this] {
              ++cuda_calls;
              return cuda;
            },
            [this] {
              ++mps_calls;
              return mps;
            }};
  }
};

// Sets the first Capabilities member to true and varies the three flags named by the parameters.
Capabilities Caps(bool onnx_cpu, bool onnx_cuda, bool openvino) {
  return {true, onnx_cpu, onnx_cuda, openvino};
}

TEST(ChooseBackend, Table) {
  struct Case {
    const char* name;
    std::optional<std::string> preference;
    Capabilities caps;
    bool cuda, mps;
    std::optional<std::string> want;
    bool warning;
  };
  // With auto, the ONNX CUDA provider and torch CUDA together give cuda, the provider alone gives
  // onnx, and OpenVINO alone is not chosen. An explicit preference that cannot be met falls back
  // with a warning, for example cuda without ONNX Runtime gives transformers. Some preferences
  // leave the backend unset without a warning, as does ONNX in capitals, so names are matched with
  // exact case.
  const Case cases[] = {
      {"auto: CUDA provider and torch CUDA", "auto", Caps(true, true, true), true, false, "cuda",
       false},
      {"auto: CUDA provider without torch CUDA", "auto", Caps(true, true, false), false, false,
       "onnx", false},
      {"auto: ONNX Runtime", "auto", Caps(true, false, true), false, true, "onnx", false},
      {"auto: torch CUDA but no ONNX Runtime", "auto", Caps(false, false, false), true, false,
       "transformers", false},
      {"auto: only OpenVINO, never chosen", "auto", Caps(false, false, true), false, false,
       "transformers", false},
      {"auto: only OpenVINO, with MPS", "auto", Caps(false, false, true), false, true, "mps",
       false},
      {"cuda without ONNX Runtime", "cuda", Caps(false, false, false), true, false, "transformers",
       true},
      {"onnx without ONNX Runtime", "onnx", Caps(false, false, true), false, false, "transformers",
       true},
      {"cuda without torch CUDA", "cuda", Caps(true, true, false), false, false, "onnx", true},
      {"cuda with torch CUDA but no provider", "cuda", Caps(true, false, false), true, false,
       std::nullopt, false},
      {"openvino missing, ONNX present", "openvino", Caps(true, false, false), false, false, "onnx",
       true},
      {"openvino missing, nothing else", "openvino", Caps(false, false, false), false, false,
       "transformers", true},
      {"openvino present", "openvino", Caps(true, false, true), false, false, std::nullopt, false},
      {"mps without MPS: decided later", "mps", Caps(false, false, false), false, false,
       std::nullopt, false},
      {"another letter case stays", "ONNX", Caps(true, false, false), false, false, std::nullopt,
       false},
      {"no text at all stays", std::nullopt, Caps(true, false, false), false, false, std::nullopt,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHardware hw{c.cuda, c.mps};
    const BackendChoice choice = ChooseBackend(c.preference, c.caps, hw.Probes());
    EXPECT_EQ(choice.backend, c.want);
    EXPECT_EQ(choice.warning, c.warning);
    // The message is empty exactly when there is no warning and the preference is not auto. In
    // these cases, auto and every warning both produce a message, and an absent preference does
    // not.
    EXPECT_EQ(choice.message.empty(), !c.warning && c.preference != "auto");
  }
}

// Without the CUDA provider, auto settles on onnx without calling either probe, even though this
// hardware would report torch CUDA.
TEST(ChooseBackend, TorchCudaIsAskedOnlyWithTheCudaProvider) {
  FakeHardware hw{true, false};
  EXPECT_EQ(ChooseBackend("auto", Caps(true, false, false), hw.Probes()).backend, "onnx");
  EXPECT_EQ(hw.cuda_calls, 0);
  EXPECT_EQ(hw.mps_calls, 0);
}

TEST(ChooseDevice, Table) {
  using Kind = DeviceChoice::Kind;
  struct Case {
    const char* name;
    bool is_auto;
    std::optional<std::string> backend;
    bool cuda, mps;
    Kind kind;
    std::string text;
    int64_t index;
  };
  // onnx gives the text cpu even with CUDA present. openvino and transformers give index 0 when
  // torch CUDA is present and -1 otherwise. An unrecognised name gives -1, and is_auto false gives
  // kConfigured whatever the hardware.
  const Case cases[] = {
      {"cuda with CUDA", true, "cuda", true, false, Kind::kText, "cuda", 0},
      {"cuda without CUDA", true, "cuda", false, false, Kind::kIndex, "", -1},
      {"onnx", true, "onnx", true, false, Kind::kText, "cpu", 0},
      {"mps with MPS", true, "mps", false, true, Kind::kText, "mps", 0},
      {"mps without MPS", true, "mps", false, false, Kind::kIndex, "", -1},
      {"openvino, torch CUDA", true, "openvino", true, false, Kind::kIndex, "", 0},
      {"openvino, no CUDA", true, "openvino", false, false, Kind::kIndex, "", -1},
      {"transformers with CUDA", true, "transformers", true, false, Kind::kIndex, "", 0},
      {"unknown name", true, "ONNX", false, false, Kind::kIndex, "", -1},
      {"explicit device", false, "onnx", true, true, Kind::kConfigured, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHardware hw{c.cuda, c.mps};
    const DeviceChoice d = ChooseDevice(c.is_auto, c.backend, hw.Probes());
    EXPECT_EQ(d.kind, c.kind);
    // Only the field that matches the kind is compared, and kConfigured checks neither text nor
    // index.
    if (d.kind == Kind::kText) {
      EXPECT_EQ(d.text, c.text);
    }
    if (d.kind == Kind::kIndex) {
      EXPECT_EQ(d.index, c.index);
    }
  }
}

TEST(ChooseCreator, Table) {
  struct Case {
    const char* name;
    std::optional<std::string> backend;
    Capabilities caps;
    bool mps;
    Creator want;
  };
  // Each optimised creator falls back to kStandard when its capability is missing. MPS alone is
  // told apart as kMpsUnavailable. The CUDA probe answers false in every row, so only the MPS
  // probe varies.
  const Case cases[] = {
      {"cuda with provider", "cuda", Caps(true, true, false), false, Creator::kCuda},
      {"cuda without provider", "cuda", Caps(true, false, false), false, Creator::kStandard},
      {"onnx", "onnx", Caps(true, false, false), false, Creator::kOnnx},
      {"onnx missing", "onnx", Caps(false, false, false), false, Creator::kStandard},
      {"openvino", "openvino", Caps(false, false, true), false, Creator::kOpenVino},
      {"openvino missing", "openvino", Caps(true, false, false), false, Creator::kStandard},
      {"mps", "mps", Caps(false, false, false), true, Creator::kMps},
      {"mps absent", "mps", Caps(false, false, false), false, Creator::kMpsUnavailable},
      {"transformers", "transformers", Caps(true, true, true), true, Creator::kStandard},
      {"unknown", "Onnx", Caps(true, true, true), true, Creator::kStandard},
      {"no text", std::nullopt, Caps(true, true, true), true, Creator::kStandard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHardware hw{false, c.mps};
    EXPECT_EQ(ChooseCreator(c.backend, c.caps, hw.Probes()), c.want);
  }
}

TEST(OptimizationsFor, FlagsFollowTheBackend) {
  // onnx turns on only onnx_optimization, and mps with true as the second argument turns on
  // mps_acceleration and fp16 but not quantization.
  const OptimizationFlags onnx = OptimizationsFor("onnx", false);
  EXPECT_TRUE(onnx.onnx_optimization);
  EXPECT_FALSE(onnx.mps_acceleration || onnx.fp16 || onnx.quantization);
  const OptimizationFlags mps = OptimizationsFor("mps", true);
  EXPECT_TRUE(mps.mps_acceleration && mps.fp16);
  EXPECT_FALSE(mps.onnx_optimization || mps.quantization);
}

TEST(StepsOf, EachOptimisedCreatorFallsBackAlongTheChain) {
  const struct {
    Creator creator;
    std::string_view method, backend;
    Creator fallback;
  } cases[] = {
      {Creator::kCuda, "_create_cuda_pipeline", "cuda", Creator::kStandard},
      {Creator::kOnnx, "_create_onnx_pipeline", "onnx", Creator::kStandard},
      {Creator::kOpenVino, "_create_openvino_pipeline", "openvino", Creator::kOnnx},
      {Creator::kMps, "_create_mps_pipeline", "mps", Creator::kStandard},
      {Creator::kStandard, "_create_standard_pipeline", "transformers", Creator::kStandard},
      {Creator::kMpsUnavailable, "_create_standard_pipeline", "transformers", Creator::kStandard},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method));
    // StepsOf returns a reference to a fixed entry, so a failure shows the method name through the
    // trace above.
    const CreatorSteps& steps = StepsOf(c.creator);
    EXPECT_EQ(steps.method, c.method);
    EXPECT_EQ(steps.backend, c.backend);
    EXPECT_EQ(steps.fallback, c.fallback);
    // Every creator that has a fall-back says so, with the error's text.
    EXPECT_EQ(steps.failure.find("%s") != std::string_view::npos,
              c.method != "_create_standard_pipeline");
  }
}

}  // namespace
}  // namespace zp::models
