/*
 * Recognizes IBANs: the pattern finds a country code, check digits and an account part, compact or
 * grouped, and Analyze checks each match with ValidateResult. Validation accepts only ASCII
 * letters, digits and blanks, then runs PassesIbanChecksum on the upper-case letters and digits
 * without the blanks. A grouped match that fails is shortened one group at a time until it passes
 * or no blank is left. A passing match scores 1.0 in place of the pattern's score.
 */
#include "predefined_recognizers/iban_recognizer.h"

#include "analysis/pattern_scan.h"
#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {

bool PassesIbanChecksum(std::string_view iban) {
  if (iban.size() < 15 || iban.size() > 34) return false;
  for (size_t i = 0; i < iban.size(); ++i) {
    const char c = iban[i];
    const bool letter = c >= 'A' && c <= 'Z';
    const bool digit = c >= '0' && c <= '9';
    // Positions 0 and 1 must be letters, 2 and 3 digits, and the rest letters or digits; lower
    // case fails, so callers pass upper-cased text.
    if (i < 2 ? !letter : i < 4 ? !digit : !(letter || digit)) return false;
  }
  // Check digits are 98 minus a remainder, so 00, 01 and 99 never occur.
  const int check = (iban[2] - '0') * 10 + (iban[3] - '0');
  if (check < 2 || check > 98) return false;
  int remainder = 0;
  // Reading index (k + 4) mod size walks the rotated string without copying it: for GB82WEST..., W
  // comes first and G, B, 8, 2 come last.
  for (size_t k = 0; k < iban.size(); ++k) {
    const char c = iban[(k + 4) % iban.size()];
    if (c >= 'A' && c <= 'Z') {
      // A letter adds two decimal digits (A is 10, Z is 35), hence the factor 100; reducing at
      // each step keeps the remainder below 97, so nothing overflows.
      remainder = (remainder * 100 + (c - 'A' + 10)) % 97;
    } else {
      remainder = (remainder * 10 + (c - '0')) % 97;
    }
  }
  return remainder == 1;
}

IbanRecognizer::IbanRecognizer(IbanOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> IbanRecognizer::DefaultPatterns() {
  // Country, check digits, then the account part either compact or in groups
  // of four with a shorter last group; 15 to 34 characters in all.
  return {std::make_shared<Pattern>(
      "IBAN (medium)",
      "\\b[a-z]{2}[0-9]{2}(?:[a-z0-9]{11,30}|(?: [a-z0-9]{4}){2,7}(?: [a-z0-9]{1,4})?)\\b", 0.5)};
}

std::vector<std::string> IbanRecognizer::DefaultContext() {
  return {"iban", "bank", "account", "transfer", "swift", "bic", "rekening"};
}

std::optional<bool> IbanRecognizer::ValidateResult(std::u32string_view matched) const {
  for (char32_t c : matched) {
    const bool ascii_alnum =
        (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    if (!ascii_alnum && c != U' ') return false;
  }
  return PassesIbanChecksum(internal::AsciiAlnumUpper(matched));
}

std::vector<RecognizerResult> IbanRecognizer::Analyze(const Subject& subject,
                                                      const std::vector<std::string>&,
                                                      const nlp::NlpArtifacts*,
                                                      const AnalyzeOptions& options) {
  // Flags given for this call win over the recognizer-wide ones.
  const uint32_t flags = options.regex_flags.value_or(global_regex_flags());
  const std::u32string_view text = subject.text();
  std::vector<RecognizerResult> results;
  for (const auto& pattern : patterns()) {
    const double pattern_score = pattern->score();
    const auto compiled = pattern->Compiled(flags);
    // The scan of the analysis, when there is one, may prove it absent.
    if (options.pattern_scan && !options.pattern_scan->MayMatch(*compiled)) continue;
    const auto on_match = [&](const text::Span& span) {
      int64_t end = span.end;
      // Each pass tests the text from span.start to end; end only moves back to a blank, so the
      // loop stops at the start or when no blank is left.
      while (end > span.start) {
        const std::u32string_view candidate = text.substr(span.start, end - span.start);
        const std::optional<bool> validation = ValidateResult(candidate);
        if (validation.value_or(true) && !InvalidateResult(candidate)) {
          const double score = validation ? 1.0 : pattern_score;
          // A score of zero or less drops the match without trying shorter pieces.
          if (score <= 0.0) return;
          internal::FindingSource source;
          source.original_score = pattern_score;
          source.pattern_name = pattern->name();
          source.pattern = pattern->regex();
          source.validation_result = validation;
          source.regex_flags = static_cast<int64_t>(flags);
          results.push_back(internal::MakeFinding(*this, supported_entity(), span.start, end, score,
                                                  std::move(source)));
          return;
        }
        // Drop the last blank-separated group and try again.
        const size_t blank = candidate.rfind(U' ');
        if (blank == std::u32string_view::npos) return;
        // The blank is left out, so "DE89 3704 ... to" is retried as "DE89 3704 ...".
        end = span.start + static_cast<int64_t>(blank);
      }
    };
    // A subject's text holds valid code points only.
    compiled->ForEachMatch(text, on_match, 0, regex::Regex::Check::kNone);
  }
  return results;
}

}  // namespace zp::analysis::predefined
