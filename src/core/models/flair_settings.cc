/*
 * Keeps the default label groups in static arrays and builds the log line for a failed prediction.
 */
#include "models/flair_settings.h"

namespace zp::models::flair {
namespace {

constexpr std::array<std::string_view, 1> kLocation = {"LOCATION"};
constexpr std::array<std::string_view, 2> kLocationLabels = {"LOC", "LOCATION"};
constexpr std::array<std::string_view, 1> kPerson = {"PERSON"};
constexpr std::array<std::string_view, 2> kPersonLabels = {"PER", "PERSON"};
constexpr std::array<std::string_view, 1> kOrganization = {"ORGANIZATION_NAME"};
constexpr std::array<std::string_view, 1> kOrganizationLabels = {"ORG"};

// The order matters, because the groups are consulted as location, then person, then organization.
constexpr std::array<LabelGroup, 3> kDefaultGroups = {{
    {kLocation, kLocationLabels},
    {kPerson, kPersonLabels},
    {kOrganization, kOrganizationLabels},
}};

}  // namespace

// The span views static storage, so it stays valid for the whole program.
std::span<const LabelGroup> DefaultLabelGroups() { return kDefaultGroups; }

std::string PredictionFailedMessage(std::string_view error_type) {
  // Only the error's type follows the prefix.
  std::string message(kPredictionFailed);
  message += error_type;
  return message;
}

}  // namespace zp::models::flair
