// The findings of the two services as the engine's results. Each result
// carries its entity type under "name" in its recognition metadata.
#ifndef ZP_CORE_REMOTE_REMOTE_RESULTS_H_
#define ZP_CORE_REMOTE_REMOTE_RESULTS_H_

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/recognizer_result.h"
#include "remote/ner_answer.h"
#include "remote/prosa_answer.h"

namespace zp::remote {

// The metadata key of a remote result's entity type.
inline constexpr std::string_view kRemoteEntityNameKey = "name";

// Returns the results of the entity-recognition service's findings, in order.
// Each has an explanation of `recognizer_name` at the finding's score, whose
// text is `explanation(entity_type)`, asked once per finding, in order.
std::vector<analysis::RecognizerResult> NerResults(
    std::vector<NerFinding> findings, const std::string& recognizer_name,
    const std::function<std::string(std::string_view entity_type)>& explanation);

// Returns the results of the Prosa service's findings, in order, each scored
// kProsaDefaultScore and without an explanation.
std::vector<analysis::RecognizerResult> ProsaResults(std::vector<ProsaFinding> findings);

// Returns whether a recognizer's answers are converted here: when its class
// keeps every one of the base's conversions (`kept`, one flag each). A
// subclass that replaced one has its answers converted by its own.
bool ConvertsInCore(std::initializer_list<bool> kept);

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_REMOTE_RESULTS_H_
