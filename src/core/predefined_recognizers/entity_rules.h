// What the entity recognizer makes of a model's named entities: the model's
// labels mapped to entity types, and the mending of the errors an English
// model makes on Indonesian (and informal English) text:
//   - an entity is cut at a line break, a field separator ("|", tab, ";"), an
//     e-mail address or a phone number inside it, and at commas, dashes and
//     conjunctions ("dan", "and") unless it is a date; each piece is refined
//     on its own;
//   - words that are no names at a piece's edges (function words, greetings,
//     field labels, weekday, month and time words, and any word in lower
//     case) are trimmed, and a piece of nothing else, or with no capitalised
//     word, is dropped; a date keeps its weekday and month names, is dropped
//     only when it holds nothing but such words, and takes in the day, month
//     and weekday right before it that the model left out;
//   - a piece that begins with an honorific ("Pak", "Ibu", "Sdr.", "Mr.",
//     "Dr.", ...) followed by a capitalised word, or that follows one, is a
//     person whatever the label, and the finding starts at the name; an
//     honorific with no name after it is dropped;
//   - a piece that begins with an area word ("Kabupaten", "Kota", "Desa")
//     followed by a capitalised word is a place, from that word on;
//   - a piece that begins with a street word ("Jl.", "Jalan", "Gang"), or
//     follows one, is a place, from the street word to before its number;
//   - a piece that begins with a known religion or ethnic group is a group;
//   - a person or organisation that begins with a known Indonesian place
//     ("Bandung", "Jawa Barat"), and a person that follows the locative "di",
//     is a place;
//   - one or two capitalised words right after an honorific that no entity
//     covers are a person too, unless a street word stands before the
//     honorific ("Jl. Dr. Sutomo" is a street); after an area word they are
//     a place; and a capitalised known place or group that no entity covers
//     is a place or a group.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_ENTITY_RULES_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_ENTITY_RULES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nlp/named_entities.h"

namespace zp::analysis::predefined {

// What a word is to the rules. kNone and kPlace words may be names; the
// other kinds mark words that name no one.
enum class WordKind : uint8_t {
  kNone,
  kFunction,    // pronouns, articles, prepositions, conjunctions, particles
  kGreeting,    // "halo", "terima", "kasih", "selamat", "thanks"
  kFieldLabel,  // "nama", "nomor", "nik", "username", "alamat"
  kHonorific,   // "pak", "ibu", "sdr", "mr", "dr"
  kWeekday,     // "senin", "monday"
  kMonth,       // "desember", "december", "des"
  kTime,        // "besok", "today", "pagi"
  kStreet,      // "jl", "jalan", "gang", "blok"
  kPlace,       // "bandung", "jawa": places an English model misses
  kAdminArea,   // "kabupaten", "kota", "desa": written before an area's name
  kGroup,       // "islam", "tionghoa", "bugis": religions and ethnic groups
};

// Returns the kind of `word`, a run of letters (apostrophes and hyphens
// inside), ignoring case.
WordKind ClassifyWord(std::u32string_view word);

// Returns the entity type of a model label: PERSON and PER, GPE, LOC and FAC,
// NORP, DATE and TIME, ORG; nullopt for every other label.
std::optional<std::string_view> EntityTypeOfLabel(std::string_view label);

// One finding of the rules.
struct EntityFinding {
  std::string entity_type;
  int64_t start = 0;
  int64_t end = 0;
  std::string label;  // the model's label; empty for a finding of the rules alone

  bool operator==(const EntityFinding&) const = default;
};

// Returns the findings that `entities` (sorted by start, offsets into `text`)
// give after the rules above, sorted by start; findings never overlap.
std::vector<EntityFinding> RefineEntities(std::u32string_view text,
                                          const std::vector<nlp::NamedEntity>& entities);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_ENTITY_RULES_H_
