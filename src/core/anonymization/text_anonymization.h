// The steps of the text anonymizer around the engine's replacement: before
// it, conflicts are resolved and same-type neighbours merged; after it, the
// findings and their replacements are paired and recorded in the mapping
// store, which rebuilds the text.
#ifndef ZP_CORE_ANONYMIZATION_TEXT_ANONYMIZATION_H_
#define ZP_CORE_ANONYMIZATION_TEXT_ANONYMIZATION_H_

#include <string>
#include <string_view>
#include <vector>

#include "analysis/recognizer_result.h"
#include "analysis/subject.h"
#include "anonymization/anonymizer_engine.h"
#include "anonymization/mapping.h"

namespace zp::anonymization {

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

#endif  // ZP_CORE_ANONYMIZATION_TEXT_ANONYMIZATION_H_
