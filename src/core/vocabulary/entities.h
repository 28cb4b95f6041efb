// The entity types the system detects or maps, and the fixed strings and
// numbers of the Prosa entity-recognition service.
#ifndef ZP_CORE_VOCABULARY_ENTITIES_H_
#define ZP_CORE_VOCABULARY_ENTITIES_H_

#include <span>
#include <string_view>
#include <variant>

namespace zp::vocabulary {

struct EntityDefinition {
  std::string_view member;  // enumeration member name
  std::string_view value;   // the entity-type string
};

// The 36 entity types, in definition order.
std::span<const EntityDefinition> Entities();

// Returns the value of the entity whose member name is `member`; throws
// std::out_of_range for an unknown member.
std::string_view EntityValue(std::string_view member);

struct ProsaConstant {
  std::string_view name;
  std::variant<std::string_view, long, double> value;
};

// The 21 constants of the Prosa integration, in definition order.
std::span<const ProsaConstant> ProsaConstants();

struct ProsaCode {
  std::string_view code;    // the service's type code
  std::string_view member;  // member name of the entity it maps to
};

// The twelve Prosa type codes and their entities, in insertion order.
std::span<const ProsaCode> ProsaEntityMap();

// Member names of the entities the Prosa recognizer keeps by default.
std::span<const std::string_view> DefaultProsaSupportedEntities();

}  // namespace zp::vocabulary

#endif  // ZP_CORE_VOCABULARY_ENTITIES_H_
