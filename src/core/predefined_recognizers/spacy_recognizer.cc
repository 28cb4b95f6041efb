/*
 * Turns the language pipeline's named entities into findings. Analyze passes the text and the
 * artifacts' entities through RefineEntities and keeps those whose type is among the supported
 * entities. Those types are fixed at construction from nlp::kNamedEntityTypes. Each kept entity
 * becomes a finding through MakeFinding, with a fixed score and an explanation. The explanation
 * names either the model's label or the rule that supplied the entity.
 */
#include "predefined_recognizers/spacy_recognizer.h"

#include <algorithm>

#include "nlp/named_entities.h"
#include "predefined_recognizers/entity_rules.h"
#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {
namespace {

std::vector<std::string> NamedEntityTypes() {
  return {nlp::kNamedEntityTypes.begin(), nlp::kNamedEntityTypes.end()};
}

std::string Explanation(const EntityFinding& f, const std::string& model) {
  // An empty label takes the rule wording: PERSON is reported as a capitalised name after an
  // honorific, and any other type as a known place name.
  if (f.label.empty()) {
    return f.entity_type == "PERSON" ? "Identified as PERSON: a capitalised name after an honorific"
                                     : "Identified as " + f.entity_type + ": a known place name";
  }
  // When the artifacts name no model, a generic phrase stands in for it.
  return "Identified as " + f.entity_type + " by the entity recognizer of " +
         (model.empty() ? std::string("the language pipeline") : model) + " (label " + f.label +
         ")";
}

}  // namespace

SpacyRecognizer::SpacyRecognizer(std::string supported_language)
    : EntityRecognizer(NamedEntityTypes(), "SpacyRecognizer", std::move(supported_language),
                       kDefaultVersion, {}) {}

std::vector<RecognizerResult> SpacyRecognizer::Analyze(const Subject& subject,
                                                       const std::vector<std::string>&,
                                                       const nlp::NlpArtifacts* nlp_artifacts,
                                                       const AnalyzeOptions&) {
  std::vector<RecognizerResult> out;
  // With no artifacts there are no entities to read, so the result is empty instead of an error.
  if (!nlp_artifacts) return out;
  const std::vector<std::string>& supported = supported_entities();
  for (const EntityFinding& f : RefineEntities(subject.text(), nlp_artifacts->entities)) {
    // The filter uses supported_entities(); the requested `entities` argument is ignored here.
    if (std::find(supported.begin(), supported.end(), f.entity_type) == supported.end()) continue;
    // ORGANIZATION scores 0.85 * 0.4 = 0.34, and every other type scores 0.85.
    const double score = f.entity_type == "ORGANIZATION"
                             ? kNamedEntityScore * kOrganizationScoreFactor
                             : kNamedEntityScore;
    internal::FindingSource source;
    source.original_score = score;
    // The pattern name follows the same three-way choice as Explanation: the label, else
    // "honorific" for PERSON, else "place name".
    source.pattern_name = !f.label.empty()            ? f.label
                          : f.entity_type == "PERSON" ? "honorific"
                                                      : "place name";
    source.textual_explanation = Explanation(f, nlp_artifacts->entity_model);
    out.push_back(
        internal::MakeFinding(*this, f.entity_type, f.start, f.end, score, std::move(source)));
  }
  return out;
}

}  // namespace zp::analysis::predefined
