// The remote services' answers: any body is parsed, and a parsed one is
// converted by both converters. Checks that only the converters' own errors
// come out and that every finding lies inside the text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "remote/answer.h"
#include "remote/ner_answer.h"
#include "remote/prosa_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zp::fuzz::Input input(data, size);
  const uint8_t choice = input.Byte();
  const std::optional<int64_t> length =
      (choice & 1) ? std::optional<int64_t>(choice >> 1) : std::nullopt;
  std::optional<zp::remote::Answer> answer;
  try {
    answer = zp::remote::ParseAnswer(input.Rest());
  } catch (const zp::remote::AnswerTooDeepError&) {
    return 0;  // refused as misshapen, as it should be
  }
  if (!answer) return 0;
  const std::vector<std::string> entities =
      (choice & 2) ? std::vector<std::string>{"PERSON"} : std::vector<std::string>{};
  try {
    for (const auto& f : zp::remote::ConvertNerAnswer(*answer, entities, length).findings) {
      ZP_FUZZ_CHECK(f.start < f.end);
      ZP_FUZZ_CHECK(!length || f.end <= *length);
      ZP_FUZZ_CHECK(f.score >= 0.0 && f.score <= 1.0);
    }
  } catch (const zp::remote::AnswerShapeError&) {
  }
  try {
    for (const auto& f : zp::remote::ConvertProsaAnswer(*answer, length).findings) {
      ZP_FUZZ_CHECK(f.start < f.end);
      ZP_FUZZ_CHECK(!length || f.end <= *length);
    }
  } catch (const zp::remote::AnswerShapeError&) {
  } catch (const zp::remote::MissingMemberError&) {
  }
  return 0;
}
