/*
 * Picks which entity types the Flair recognizer looks for, by their positions, and words the error
 * raised when a label group does not unpack into two parts.
 */
#include "models/flair_selection.h"

#include <algorithm>

namespace zp::models::flair {

std::vector<size_t> EntitiesToLookFor(const std::optional<std::vector<std::string>>& requested,
                                      const std::vector<std::string>& supported) {
  // A request that is missing or empty means every supported type.
  const std::vector<std::string>& wanted =
      requested && !requested->empty() ? *requested : supported;
  std::vector<size_t> out;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (std::find(supported.begin(), supported.end(), wanted[i]) != supported.end()) {
      // The index points into `wanted`, so when there is a request it indexes the request rather
      // than `supported`.
      out.push_back(i);
    }
  }
  return out;
}

std::optional<std::string> GroupUnpackError(size_t count) {
  if (count > 2) return "too many values to unpack (expected 2)";
  if (count < 2) {
    return "not enough values to unpack (expected 2, got " + std::to_string(count) + ")";
  }
  return std::nullopt;
}

}  // namespace zp::models::flair
