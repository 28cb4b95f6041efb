// Defaults of the text analyzer that more than one caller of the engine
// shares: the anonymizers build on the text analyzer and keep its values.
#ifndef ZP_CORE_ANALYSIS_TEXT_ANALYZER_DEFAULTS_H_
#define ZP_CORE_ANALYSIS_TEXT_ANALYZER_DEFAULTS_H_

namespace zp::analysis {

// The score below which the text analyzer drops a finding unless the caller
// gives another threshold. It equals the context enhancer's floor, so every
// finding the enhancer raises passes it.
inline constexpr double kTextAnalyzerScoreThreshold = 0.46;

// What the text analyzer's context enhancer adds to a finding with a
// supporting word near it, and the score such a finding reaches at least.
inline constexpr double kTextAnalyzerContextFactor = 0.45;
inline constexpr double kTextAnalyzerContextFloor = kTextAnalyzerScoreThreshold;

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_TEXT_ANALYZER_DEFAULTS_H_
