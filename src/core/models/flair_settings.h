// The fixed settings of the Flair sequence-tagger recognizer: the entity types
// it reports, which model labels stand for which type, the model of each
// language, and its fixed texts. The binding turns these tables into the
// class attributes that callers may replace.
#ifndef ZP_CORE_MODELS_FLAIR_SETTINGS_H_
#define ZP_CORE_MODELS_FLAIR_SETTINGS_H_

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace zp::models::flair {

inline constexpr std::string_view kRecognizerName = "Flair Recognizer";
inline constexpr std::string_view kDefaultExplanation =
    "Identified as {} by Flair's Named Entity Recognition";
inline constexpr std::string_view kNotInstalled =
    "Flair is not installed, make sure to add extra dependencies for 'flair'";
inline constexpr std::string_view kUnsupportedLanguage = "Unsupported language: ";
inline constexpr std::string_view kPredictionFailed = "Error during Flair model prediction: ";
// The label type under which the tagger records its entity spans.
inline constexpr std::string_view kLabelType = "ner";

// Entity types are named by their member of the entity enumeration.
inline constexpr std::array<std::string_view, 3> kEntityMembers = {"LOCATION", "PERSON",
                                                                   "ORGANIZATION_NAME"};

// One group: a finding of one of `entity_members` may come from a span with
// one of `labels`.
struct LabelGroup {
  std::span<const std::string_view> entity_members;
  std::span<const std::string_view> labels;
};

// The default groups, in the order they are consulted.
std::span<const LabelGroup> DefaultLabelGroups();

struct ModelLanguage {
  std::string_view language;
  std::string_view model;
};

// Model identifier per language; Indonesian text goes to the English model.
inline constexpr std::array<ModelLanguage, 2> kModelLanguages = {{
    {"en", "flair/ner-english-large"},
    {"id", "flair/ner-english-large"},
}};

struct TagEquivalence {
  std::string_view tag;
  std::string_view entity_member;
};

// The entity type reported for a span's tag; other tags are reported as they are.
inline constexpr std::array<TagEquivalence, 3> kTagEquivalences = {{
    {"PER", "PERSON"},
    {"LOC", "LOCATION"},
    {"ORG", "ORGANIZATION_NAME"},
}};

// Returns the log line of a failed prediction: the fixed prefix and the
// error's type. The error's own text is left out: a library's message can
// quote the analysed text in any form (a word, a case variant, a fragment),
// which no redaction can know.
std::string PredictionFailedMessage(std::string_view error_type);

}  // namespace zp::models::flair

#endif  // ZP_CORE_MODELS_FLAIR_SETTINGS_H_
