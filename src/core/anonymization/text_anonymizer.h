// The text anonymizer: the findings of an analyzer, conflicts resolved and
// same-type neighbours merged, replaced by the operators, then paired with
// their replacements and recorded in the mapping store, which rebuilds the
// text. The analyzer is an interface, so that one written elsewhere (in
// Python, say) can stand in for the core's. The steps around the engine's
// replacement are also offered alone, for callers that run an engine of
// their own between them.
#ifndef ZP_CORE_ANONYMIZATION_TEXT_ANONYMIZER_H_
#define ZP_CORE_ANONYMIZATION_TEXT_ANONYMIZER_H_

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/recognizer_result.h"
#include "analysis/subject.h"
#include "anonymization/anonymizer_engine.h"
#include "anonymization/mapping.h"
#include "anonymization/operators.h"

namespace zp::anonymization {

// What the text anonymizer asks of an analyzer: the findings of one text.
class TextAnalysis {
 public:
  virtual ~TextAnalysis() = default;

  // Returns the findings of `subject`, offsets in its code points. May throw
  // anything; the text anonymizer then passes it on and records nothing.
  virtual std::vector<analysis::RecognizerResult> Analyze(
      const analysis::Subject& subject) const = 0;
};

// An analysis given as a function, for analyzers that live elsewhere.
class FunctionAnalysis : public TextAnalysis {
 public:
  using Function = std::function<std::vector<analysis::RecognizerResult>(const analysis::Subject&)>;
  explicit FunctionAnalysis(Function analyze) : analyze_(std::move(analyze)) {}

  std::vector<analysis::RecognizerResult> Analyze(const analysis::Subject& subject) const override {
    return analyze_(subject);
  }

 private:
  Function analyze_;
};

// Anonymizes texts with one operator table into one mapping store. Holds
// both by reference: they must outlive it. Safe to use from several threads
// when the operators are (the store is).
class TextAnonymizer {
 public:
  TextAnonymizer(const OperatorTable& operators, MappingStore& store, bool skip_format_duplicates)
      : operators_(operators), store_(store), skip_format_duplicates_(skip_format_duplicates) {}

  // Returns `text` with each finding that `analysis` gives for `subject` (the
  // analysed form of `text`) replaced, after conflicts are resolved by
  // `strategy` and same-type neighbours merged, and with every original the
  // store already holds replaced as recorded. Records the new pairs in the
  // store; custom operators draw again for values that are taken. Throws
  // std::invalid_argument for a finding outside `text`, and passes on what
  // the analysis or an operator throws; the store is then unchanged.
  std::u32string Anonymize(const TextAnalysis& analysis, const analysis::Subject& subject,
                           std::u32string_view text, ConflictResolution strategy) const;

 private:
  const OperatorTable& operators_;
  MappingStore& store_;
  bool skip_format_duplicates_;
};

// Returns `results` with conflicts resolved by `strategy` and then each run
// of same-type findings separated only by white space merged. Throws
// std::invalid_argument when a finding lies outside `text`.
std::vector<analysis::RecognizerResult> RemoveConflictsAndMerge(
    std::u32string_view text, std::vector<analysis::RecognizerResult> results,
    ConflictResolution strategy);

// Records one engine run on `text` in `store` and returns the rebuilt text,
// as MappingStore::Anonymize does: `findings` (those the engine was given)
// and the items of `replaced` are each sorted stably by start and paired by
// position. `subject`, when given, is the analysed `text`; `operators`,
// when given, the table the engine ran with, whose custom operators draw
// again for taken values. Throws std::invalid_argument as
// MappingStore::Anonymize does.
std::u32string RecordEngineRun(MappingStore& store, std::u32string_view text,
                               std::vector<analysis::RecognizerResult> findings,
                               EngineResult replaced, bool skip_format_duplicates,
                               const analysis::Subject* subject = nullptr,
                               const OperatorTable* operators = nullptr);

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_TEXT_ANONYMIZER_H_
