/*
 * Helpers shared by the predefined recognizers. Two filters reduce a UTF-32 match to the ASCII
 * characters a checksum reads, and a test catches runs of one digit. MakeFinding builds a
 * RecognizerResult the way PatternRecognizer does, with an AnalysisExplanation and name and
 * identifier metadata, for recognizers that score matches themselves. None of the functions keeps
 * state between calls.
 */
#include "predefined_recognizers/recognizer_support.h"

#include <memory>

namespace zp::analysis::predefined::internal {

std::string AsciiDigits(std::u32string_view text) {
  std::string out;
  // Reserving the input's length is enough: each kept code point becomes exactly one char, so
  // U"12-34" gives "1234".
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c >= U'0' && c <= U'9') out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string AsciiAlnumUpper(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z')) {
      out.push_back(static_cast<char>(c));
    } else if (c >= U'a' && c <= U'z') {
      // Lower-case a to z moves by the fixed ASCII offset, so "sg" comes out as "SG".
      out.push_back(static_cast<char>(c - U'a' + U'A'));
    }
  }
  return out;
}

bool IsOneRepeatedDigit(std::string_view digits) {
  // The empty check guards digits[0]. npos means every char equals the first, so "0000" is true
  // and "0010" false.
  return !digits.empty() && digits.find_first_not_of(digits[0]) == std::string_view::npos;
}

RecognizerResult MakeFinding(const EntityRecognizer& recognizer, std::string entity_type,
                             int64_t start, int64_t end, double score, FindingSource source) {
  RecognizerResult result;
  result.entity_type = std::move(entity_type);
  result.start = start;
  result.end = end;
  result.score = score;
  // The explanation starts from the final score; original_score from `source` is stored beside it
  // and may differ.
  auto explanation = std::make_shared<AnalysisExplanation>(recognizer.name(), score);
  explanation->original_score = source.original_score;
  explanation->pattern_name = std::move(source.pattern_name);
  explanation->pattern = std::move(source.pattern);
  explanation->validation_result = source.validation_result;
  explanation->regex_flags = source.regex_flags;
  explanation->textual_explanation = std::move(source.textual_explanation);
  result.analysis_explanation = std::move(explanation);
  result.recognition_metadata.Set(std::string(kRecognizerNameKey), recognizer.name());
  result.recognition_metadata.Set(std::string(kRecognizerIdentifierKey), recognizer.id());
  return result;
}

}  // namespace zp::analysis::predefined::internal
