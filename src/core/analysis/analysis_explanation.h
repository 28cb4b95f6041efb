// Why a finding was made: the recognizer and pattern behind it, its original
// score and how context changed it.
#ifndef ZP_CORE_ANALYSIS_ANALYSIS_EXPLANATION_H_
#define ZP_CORE_ANALYSIS_ANALYSIS_EXPLANATION_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zp::analysis {

struct AnalysisExplanation {
  std::string recognizer;
  double original_score = 0.0;
  double score = 0.0;
  std::optional<std::string> pattern_name;
  std::optional<std::string> pattern;
  std::optional<bool> validation_result;
  std::optional<std::string> textual_explanation;
  std::optional<int64_t> regex_flags;
  double score_context_improvement = 0.0;
  std::string supportive_context_word;

  AnalysisExplanation() = default;
  // The explanation of a finding of `recognizer_name` with score `original`,
  // unchanged by context so far; the optional facts are those given.
  AnalysisExplanation(std::string recognizer_name, double original,
                      std::optional<std::string> pattern_name_given = std::nullopt,
                      std::optional<std::string> pattern_given = std::nullopt,
                      std::optional<bool> validation_result_given = std::nullopt,
                      std::optional<std::string> textual_explanation_given = std::nullopt,
                      std::optional<int64_t> regex_flags_given = std::nullopt)
      : recognizer(std::move(recognizer_name)),
        original_score(original),
        score(original),
        pattern_name(std::move(pattern_name_given)),
        pattern(std::move(pattern_given)),
        validation_result(validation_result_given),
        textual_explanation(std::move(textual_explanation_given)),
        regex_flags(regex_flags_given) {}

  // Records the score after context enhancement and the gain over the original.
  void SetImprovedScore(double improved) {
    score = improved;
    score_context_improvement = improved - original_score;
  }
  void SetSupportiveContextWord(std::string word) { supportive_context_word = std::move(word); }
  // Appends `line` to the textual explanation, one line per call.
  void AppendTextualExplanationLine(const std::string& line) {
    if (!textual_explanation || textual_explanation->empty()) {
      textual_explanation = line;
    } else {
      *textual_explanation += "\n" + line;
    }
  }
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_ANALYSIS_EXPLANATION_H_
