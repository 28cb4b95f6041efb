/*
 * Holds constant tables and returns spans over them. The tables are the entity members with their
 * values, a list of named constants of mixed types, a map from three-letter codes to entity
 * members, and the default supported members. EntityValue is the only lookup; it searches the
 * entity table linearly by member.
 */
#include "vocabulary/entities.h"

#include <array>
#include <stdexcept>
#include <string>

namespace zp::vocabulary {
namespace {

// Member on the left, value on the right. Most pairs are equal, but KTP, NPWP and
// ORGANIZATION_NAME have different values. The declared size must match the row count, or the
// missing entries are value-initialized.
constexpr std::array<EntityDefinition, 36> kEntities = {{
    {"KTP", "ID_KTP"},
    {"NPWP", "ID_NPWP"},
    {"PROJECT", "PROJECT"},
    {"ORGANIZATION_NAME", "ORGANIZATION"},
    {"EMPLOYEE_ID", "EMPLOYEE_ID"},
    {"FAMILY_CARD_NUMBER", "FAMILY_CARD_NUMBER"},
    {"FACEBOOK_ACCOUNT", "FACEBOOK_ACCOUNT"},
    {"LINKEDIN_ACCOUNT", "LINKEDIN_ACCOUNT"},
    {"BANK_ACCOUNT", "BANK_ACCOUNT"},
    {"ID_BPJS_NUMBER", "ID_BPJS_NUMBER"},
    {"EMAIL_ADDRESS", "EMAIL_ADDRESS"},
    {"PERSON", "PERSON"},
    {"PHONE_NUMBER", "PHONE_NUMBER"},
    {"IBAN_CODE", "IBAN_CODE"},
    {"CREDIT_CARD", "CREDIT_CARD"},
    {"CRYPTO", "CRYPTO"},
    {"IP_ADDRESS", "IP_ADDRESS"},
    {"LOCATION", "LOCATION"},
    {"DATE_TIME", "DATE_TIME"},
    {"NRP", "NRP"},
    {"MEDICAL_LICENSE", "MEDICAL_LICENSE"},
    {"URL", "URL"},
    {"MONEY", "MONEY"},
    {"US_BANK_NUMBER", "US_BANK_NUMBER"},
    {"US_DRIVER_LICENSE", "US_DRIVER_LICENSE"},
    {"US_ITIN", "US_ITIN"},
    {"US_PASSPORT", "US_PASSPORT"},
    {"US_SSN", "US_SSN"},
    {"OTHER_NAME", "OTHER_NAME"},
    {"GOD", "GOD"},
    {"FACILITY", "FACILITY"},
    {"PRODUCT", "PRODUCT"},
    {"EVENT", "EVENT"},
    {"TIME", "TIME"},
    {"NUMBER", "NUMBER"},
    {"MEASUREMENT", "MEASUREMENT"},
}};

using namespace std::string_view_literals;

// The values mix string views, an integer and a double; the sv suffix makes each text value a
// string_view rather than a character pointer.
const std::array<ProsaConstant, 21> kProsaConstants = {{
    {"HEADER_CONTENT_TYPE_KEY", "Content-Type"sv},
    {"HEADER_CONTENT_TYPE_VAL", "application/json"sv},
    {"HEADER_X_API_KEY_KEY", "x-api-key"sv},
    {"HEADER_USER_AGENT", "User-Agent"sv},
    {"HEADER_USER_AGENT_VAL", "ZUVO-Privacy"sv},
    {"ID_LANGUAGE", "id"sv},
    {"VERSION_CUSTOM_NER", "1.0"sv},
    {"PAYLOAD_VERSION_KEY", "version"sv},
    {"PAYLOAD_VERSION_VAL", "v2"sv},
    {"PAYLOAD_TEXT_KEY", "text"sv},
    {"RESPONSE_TIMEOUT", 100L},
    {"ENTITY_TYPE_KEY", "entity_type"sv},
    {"START_KEY", "start"sv},
    {"START_IDX_KEY", "begin_offset"sv},
    {"END_KEY", "end"sv},
    {"LENGTH_KEY", "length"sv},
    {"SCORE_KEY", "score"sv},
    {"DEFAULT_SCORE", 0.5},
    {"RECOGNITION_METADATA_KEY", "recognition_metadata"sv},
    {"NAME_KEY", "name"sv},
    {"ENTITY_KEY", "type"sv},
}};

// Codes map to members of kEntities, not to values: ORG maps to ORGANIZATION_NAME, whose value is
// ORGANIZATION.
constexpr std::array<ProsaCode, 12> kProsaEntityMap = {{
    {"OTN", "OTHER_NAME"},
    {"PER", "PERSON"},
    {"GOD", "GOD"},
    {"ORG", "ORGANIZATION_NAME"},
    {"LOC", "LOCATION"},
    {"FAC", "FACILITY"},
    {"PRO", "PRODUCT"},
    {"EVT", "EVENT"},
    {"TME", "TIME"},
    {"DTE", "DATE_TIME"},
    {"NUM", "NUMBER"},
    {"MEA", "MEASUREMENT"},
}};

// These are also member names.
constexpr std::array<std::string_view, 3> kDefaultProsaSupported = {"PERSON", "ORGANIZATION_NAME",
                                                                    "LOCATION"};

}  // namespace

std::span<const EntityDefinition> Entities() { return kEntities; }

// Matches on member only: "ORGANIZATION_NAME" returns "ORGANIZATION", while "ORGANIZATION" throws
// std::out_of_range.
std::string_view EntityValue(std::string_view member) {
  for (const auto& e : kEntities) {
    if (e.member == member) return e.value;
  }
  throw std::out_of_range("unknown entity member: " + std::string(member));
}

std::span<const ProsaConstant> ProsaConstants() { return kProsaConstants; }
std::span<const ProsaCode> ProsaEntityMap() { return kProsaEntityMap; }
std::span<const std::string_view> DefaultProsaSupportedEntities() { return kDefaultProsaSupported; }

}  // namespace zp::vocabulary
