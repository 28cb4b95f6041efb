// Named entities of a text (people, places, dates, groups, organisations) as
// an entity model gives them, and the model as the language pipeline calls
// it. The model itself lives outside the core; the core only asks it for the
// entities of a text, in pieces small enough for it.
#ifndef ZP_CORE_NLP_NAMED_ENTITIES_H_
#define ZP_CORE_NLP_NAMED_ENTITIES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zp::nlp {

// One entity: the model's label over [start, end), code-point offsets.
struct NamedEntity {
  std::string label;
  int64_t start = 0;
  int64_t end = 0;

  bool operator==(const NamedEntity&) const = default;
};

// The entity types that findings of named entities can have.
inline constexpr std::array<std::string_view, 5> kNamedEntityTypes = {"PERSON", "LOCATION", "NRP",
                                                                      "DATE_TIME", "ORGANIZATION"};

// Returns whether an analysis that asks for `requested` (unset or empty: every
// type) may need named entities, so that the entity model must run.
bool AsksForNamedEntities(const std::optional<std::vector<std::string>>& requested);

// An entity recognizer over text. Implementations must be thread-safe.
class EntityModel {
 public:
  virtual ~EntityModel() = default;
  // Returns the entities of `text`, offsets relative to it, in any order.
  virtual std::vector<NamedEntity> FindEntities(std::u32string_view text) const = 0;
};

// One component of a language pipeline as the entity model sees it: its name,
// the factory that made it and the names of the components that listen to it
// (a shared embedding layer has some).
struct PipelineComponent {
  std::string name;
  std::string factory;
  std::vector<std::string> listeners;
};

// Returns the positions in `components`, in order, of those that run for a
// document's entities: the ones that set entities (factories "ner" and
// "entity_ruler") and the ones such a component listens to. None when no
// component sets entities: the pipeline gives none.
std::vector<size_t> EntityComponents(const std::vector<PipelineComponent>& components);

// The longest piece of text handed to an entity model at once: models need
// memory in proportion to what they read in one call.
inline constexpr size_t kEntityChunkSize = 20000;

// Returns [begin, end) pieces that cover `text` end to end, each at most
// `max_size` code points (at least 1). A piece ends after the last line break
// inside its window, else after the last white space, else at the window's
// end, so that entities are seldom cut.
std::vector<std::pair<size_t, size_t>> EntityChunks(std::u32string_view text, size_t max_size);

// Returns the entities that `model` finds in `text`, asked piece by piece
// (EntityChunks), with offsets into `text`, sorted by start. Entities whose
// span is empty or outside their piece are dropped.
std::vector<NamedEntity> FindEntitiesInChunks(const EntityModel& model, std::u32string_view text,
                                              size_t max_size = kEntityChunkSize);

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_NAMED_ENTITIES_H_
