// The anonymizer's mapping: findings of a text (overlapping ones included)
// recorded as placeholders, the text rebuilt from the mapping, then restored. Where the text holds
// no placeholder-like text, restoration gives a text of the same length that differs from the
// original only in letter case.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "anonymization/mapping.h"
#include "fuzz_input.h"

namespace {

using namespace zp;

bool IsCaseOnlyDifference(char32_t a, char32_t b) {
  auto ascii_letter = [](char32_t c) { return (c | 0x20) >= U'a' && (c | 0x20) <= U'z'; };
  if (a < 0x80 && b < 0x80) return ascii_letter(a) && ascii_letter(b) && (a | 0x20) == (b | 0x20);
  return a >= 0x80 || b >= 0x80;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kTypes[] = {"PERSON", "ID_KTP", "ORGANIZATION", "LOCATION"};
  zp::fuzz::Input input(data, size);
  const uint8_t count = input.Byte() % 8;
  std::vector<uint8_t> spans;
  for (int i = 0; i < 3 * count; ++i) spans.push_back(input.Byte());
  const std::u32string text = input.Text();
  const int64_t length = static_cast<int64_t>(text.size());

  // Findings may overlap, touch or contain each other; they come ordered by start.
  std::vector<anonymization::MappingStore::Finding> findings;
  std::vector<anonymization::ReplacementItem> items;
  int64_t start = 0;
  for (int i = 0; i < count; ++i) {
    start += spans[3 * i] % 8;
    const int64_t end = start + 1 + spans[3 * i + 1] % 12;
    if (end > length) break;
    const std::string type = kTypes[spans[3 * i + 2] % 4];
    findings.push_back({start, end, type});
    items.push_back({start, type, U"<" + std::u32string(type.begin(), type.end()) + U">"});
  }

  anonymization::MappingStore store;
  const std::u32string anonymized = store.Anonymize(text, findings, items, false);
  const std::u32string restored = store.Deanonymize(anonymized);

  if (text.find_first_of(U"<>") != std::u32string::npos) return 0;
  ZP_FUZZ_CHECK(restored.size() == text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    ZP_FUZZ_CHECK(restored[i] == text[i] || IsCaseOnlyDifference(restored[i], text[i]));
  }
  return 0;
}
