#include "models/flair_selection.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zp::models::flair {

std::vector<size_t> EntitiesToLookFor(const std::optional<std::vector<std::string>>& requested,
                                      const std::vector<std::string>& supported) {
  const std::vector<std::string>& wanted =
      requested && !requested->empty() ? *requested : supported;
  std::vector<size_t> out;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (std::find(supported.begin(), supported.end(), wanted[i]) != supported.end()) {
      out.push_back(i);
    }
  }
  return out;
}

double RoundScore(double score) {
  if (!std::isfinite(score)) return score;
  // Fixed notation with two decimals is rounded exactly; reading it back gives
  // the nearest double, as Python does. 400 places hold the largest double.
  char buffer[400];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, score, std::chars_format::fixed, 2);
  double rounded = score;
  std::from_chars(buffer, written.ptr, rounded);
  return rounded;
}

}  // namespace zp::models::flair
