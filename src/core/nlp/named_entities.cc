/*
 * Decides whether the entity model must run, cuts a text into bounded pieces for it, shifts each
 * piece's findings back to offsets in the whole text, and picks the pipeline components that
 * entity recognition needs. FindEntitiesInChunks drives EntityChunks and the model in turn; the
 * other two functions stand alone.
 */
#include "nlp/named_entities.h"

#include <algorithm>

#include "nlp/char_class.h"
#include "text/char_tests.h"

namespace zp::nlp {

bool AsksForNamedEntities(const std::optional<std::vector<std::string>>& requested) {
  // An absent or empty request means every type, so the model runs; otherwise a single requested
  // type found in kNamedEntityTypes is enough.
  if (!requested || requested->empty()) return true;
  return std::any_of(requested->begin(), requested->end(), [](const std::string& type) {
    return std::find(kNamedEntityTypes.begin(), kNamedEntityTypes.end(), type) !=
           kNamedEntityTypes.end();
  });
}

std::vector<std::pair<size_t, size_t>> EntityChunks(std::u32string_view text, size_t max_size) {
  // A max_size of 0 would make every piece empty and the loop would never advance; raising it to 1
  // keeps each piece at least one code point long.
  max_size = std::max<size_t>(max_size, 1);
  std::vector<std::pair<size_t, size_t>> out;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = std::min(text.size(), begin + max_size);
    if (end < text.size()) {
      size_t line = 0, space = 0;  // one past the last break and blank seen
      // Scans the window backwards and stops at the last line break, so a line break wins over a
      // later blank; the bound begin + 1 keeps a cut from giving an empty piece. E.g. begin 0,
      // window 10, text "ab cd\nefghijkl": text[5] is the break, so end becomes 6.
      for (size_t i = end; i > begin + 1 && !line; --i) {
        if (IsLineBreak(text[i - 1])) line = i;
        if (!space && text::IsSpace(text[i - 1])) space = i;
      }
      if (line) {
        end = line;
      } else if (space) {
        end = space;
      }
    }
    out.emplace_back(begin, end);
    begin = end;
  }
  return out;
}

std::vector<NamedEntity> FindEntitiesInChunks(const EntityModel& model, std::u32string_view text,
                                              size_t max_size) {
  std::vector<NamedEntity> out;
  for (const auto& [begin, end] : EntityChunks(text, max_size)) {
    const auto size = static_cast<int64_t>(end - begin);
    for (NamedEntity& e : model.FindEntities(text.substr(begin, end - begin))) {
      // Empty spans, or spans outside the piece the model was given, are dropped before shifting,
      // since after the shift they would point into a neighbouring piece.
      if (e.start < 0 || e.end > size || e.start >= e.end) continue;
      e.start += static_cast<int64_t>(begin);
      e.end += static_cast<int64_t>(begin);
      out.push_back(std::move(e));
    }
  }
  // Pieces come in text order but the model may return a piece's entities in any order; the stable
  // sort keeps the model's order among entities with equal starts.
  std::stable_sort(out.begin(), out.end(),
                   [](const NamedEntity& a, const NamedEntity& b) { return a.start < b.start; });
  return out;
}

std::vector<size_t> EntityComponents(const std::vector<PipelineComponent>& components) {
  std::vector<std::string_view> wanted;
  for (const PipelineComponent& c : components) {
    if (c.factory == "ner" || c.factory == "entity_ruler") wanted.push_back(c.name);
  }
  std::vector<size_t> out;
  if (wanted.empty()) return out;
  auto is_wanted = [&](std::string_view name) {
    return std::find(wanted.begin(), wanted.end(), name) != wanted.end();
  };
  for (size_t i = 0; i < components.size(); ++i) {
    // A component is kept when it sets entities itself or when one of its listeners does, so that
    // a shared layer feeding an entity component also runs.
    if (is_wanted(components[i].name) ||
        std::any_of(components[i].listeners.begin(), components[i].listeners.end(), is_wanted)) {
      out.push_back(i);
    }
  }
  return out;
}

}  // namespace zp::nlp
