#include "analysis/predefined/phone_recognizer.h"

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "analysis/predefined/recognizer_support.h"
#include "regex/regex.h"
#include "text/code_points.h"
#include "text/span.h"

namespace zp::analysis::predefined {
namespace {

using ::i18n::phonenumbers::PhoneNumberMatch;
using ::i18n::phonenumbers::PhoneNumberMatcher;
using ::i18n::phonenumbers::PhoneNumberUtil;

struct Found {
  int64_t start;
  int64_t end;
  std::string region;
};

// Returns, for every byte of `utf8` and one past its end, the index of the code
// point that byte belongs to.
std::vector<int64_t> CodePointOfByte(const std::string& utf8) {
  std::vector<int64_t> map(utf8.size() + 1);
  int64_t code_point = -1;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++code_point;
    map[i] = code_point;
  }
  map[utf8.size()] = code_point + 1;
  return map;
}

// Text either side of a run of digits that a window keeps, so that the
// matcher sees the same neighbourhood of every candidate as in the whole text.
constexpr int64_t kWindowMargin = 16;

// Returns the stretches of `text` that can hold a phone number: every run of
// decimal digits widened by the margin, overlapping stretches merged. The
// matcher costs grow faster than the text, so it runs on these alone.
std::vector<text::Span> DigitWindows(std::u32string_view text) {
  static const auto digits = regex::Regex::Compile(U"\\d+", 0);
  std::vector<text::Span> windows;
  const int64_t size = static_cast<int64_t>(text.size());
  digits->ForEachMatch(text, [&](const text::Span& run) {
    const int64_t start = std::max<int64_t>(0, run.start - kWindowMargin);
    const int64_t end = std::min(size, run.end + kWindowMargin);
    if (!windows.empty() && start <= windows.back().end) {
      windows.back().end = std::max(windows.back().end, end);
    } else {
      windows.push_back({start, end});
    }
  });
  return windows;
}

}  // namespace

PhoneRecognizer::PhoneRecognizer(PhoneOptions options)
    : EntityRecognizer({std::move(options.supported_entity)}, std::move(options.name),
                       std::move(options.supported_language), kDefaultVersion,
                       options.context ? std::move(*options.context) : DefaultContext()),
      supported_regions_(options.supported_regions ? std::move(*options.supported_regions)
                                                   : DefaultRegions(supported_language())) {}

std::vector<std::string> DefaultRegions(const std::string& language) {
  if (language == "id") return {"ID"};
  return {"US", "GB", "DE", "FR", "IN", "CA", "BR", "AU", "SG", "ID"};
}

std::vector<std::string> PhoneRecognizer::DefaultContext() {
  return {"phone", "number",    "telephone", "tel",      "cell", "cellphone", "mobile",
          "call",  "fax",       "contact",   "telepon",  "telp", "nomor",     "ponsel",
          "hp",    "handphone", "hubungi",   "whatsapp", "wa"};
}

std::vector<RecognizerResult> PhoneRecognizer::Analyze(const Subject& subject,
                                                       const std::vector<std::string>&,
                                                       const NlpArtifacts*, const AnalyzeOptions&) {
  const std::u32string_view text = subject.text();
  if (text.empty() || supported_regions_.empty()) return {};
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();

  std::vector<Found> found;
  for (const text::Span& window : DigitWindows(text)) {
    // The matcher works on UTF-8 and reports byte offsets.
    const std::string utf8 = text::ToUtf8(text.substr(window.start, window.length()));
    const std::vector<int64_t> code_point_of_byte = CodePointOfByte(utf8);
    for (const std::string& region : supported_regions_) {
      PhoneNumberMatcher matcher(util, utf8, region, PhoneNumberMatcher::VALID,
                                 std::numeric_limits<int>::max());
      PhoneNumberMatch match;
      while (matcher.HasNext()) {
        if (!matcher.Next(&match)) break;
        if (match.length() <= 0) continue;
        const size_t begin = static_cast<size_t>(match.start());
        const size_t end = begin + static_cast<size_t>(match.length());
        if (end > utf8.size()) continue;
        // Name the region the number belongs to, not the one it was read for.
        std::string number_region;
        util.GetRegionCodeForNumber(match.number(), &number_region);
        if (number_region.empty() || number_region == "ZZ") number_region = region;
        found.push_back({window.start + code_point_of_byte[begin],
                         window.start + code_point_of_byte[end], std::move(number_region)});
      }
    }
  }

  // Keep each span once, from the first region that found it, and drop spans
  // that lie inside a longer one: they are parts of the same number.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });
  std::vector<RecognizerResult> results;
  int64_t covered_until = -1;
  for (const Found& f : found) {
    if (f.end <= covered_until) continue;
    covered_until = f.end;
    internal::FindingSource source;
    source.original_score = kPhoneScore;
    source.pattern_name = std::string(kPhonePatternName);
    source.textual_explanation =
        "Recognized as " + f.region + " region phone number, using " + name();
    results.push_back(internal::MakeFinding(*this, supported_entities().front(), f.start, f.end,
                                            kPhoneScore, std::move(source)));
  }
  return results;
}

}  // namespace zp::analysis::predefined
