// What the Flair recognizer decides about the tagger's spans on its own:
// which requested entity types it looks for, and in which order. The score it
// reports is rounded as every model's is (models/predictions.h).
#ifndef ZP_CORE_MODELS_FLAIR_SELECTION_H_
#define ZP_CORE_MODELS_FLAIR_SELECTION_H_

#include <optional>
#include <string>
#include <vector>

namespace zp::models::flair {

// Returns the positions in `requested` (or, when nothing is requested, in
// `supported`) of the entity types to look for, in request order: those
// equal to a supported type, each repetition kept, so that the findings come
// grouped by request and a type asked for twice is reported twice.
std::vector<size_t> EntitiesToLookFor(const std::optional<std::vector<std::string>>& requested,
                                      const std::vector<std::string>& supported);

// Returns the message of the ValueError that unpacking a label group of
// `count` items into its two parts raises, as Python words it (`count` need
// not exceed 3: any more is "too many"); nothing for a pair.
std::optional<std::string> GroupUnpackError(size_t count);

}  // namespace zp::models::flair

#endif  // ZP_CORE_MODELS_FLAIR_SELECTION_H_
