#include "predefined_recognizers/phone_recognizer_library.h"

#include <phonenumbers/phonemetadata.pb.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <list>

#include "predefined_recognizers/phone_recognizer_expression.h"
#include "text/char_tests.h"
#include "text/code_points.h"

namespace zp::analysis::predefined::phone {
namespace {

using ::i18n::phonenumbers::NumberFormat;
using ::i18n::phonenumbers::PhoneMetadata;
using ::i18n::phonenumbers::PhoneNumber;
using ::i18n::phonenumbers::PhoneNumberUtil;

// The checks below must be the library's own, not copies that drift from the
// installed version, yet the library keeps them for its matcher alone. An
// explicit instantiation may name a private member, so each is reached once
// through a tag, with no change to the library's headers or layout.
template <typename Tag, typename Tag::type kMember>
struct Expose {
  friend typename Tag::type Get(Tag) { return kMember; }
};

struct PunctuationTag {
  using type = const char (*)[];
  friend type Get(PunctuationTag);
};
struct PlusSignsTag {
  using type = const char (*)[];
  friend type Get(PlusSignsTag);
};
struct ExtensionTag {
  using type = const std::string& (PhoneNumberUtil::*)() const;
  friend type Get(ExtensionTag);
};
struct MetadataTag {
  using type = const PhoneMetadata* (PhoneNumberUtil::*)(const std::string&) const;
  friend type Get(MetadataTag);
};
struct ChooseFormatTag {
  using type = const NumberFormat* (
      PhoneNumberUtil::*)(const google::protobuf::RepeatedPtrField<NumberFormat>&,
                          const std::string&) const;
  friend type Get(ChooseFormatTag);
};
struct FirstGroupOnlyTag {
  using type = bool (PhoneNumberUtil::*)(const std::string&) const;
  friend type Get(FirstGroupOnlyTag);
};
struct StripNationalPrefixTag {
  using type = bool (PhoneNumberUtil::*)(const PhoneMetadata&, std::string*, std::string*) const;
  friend type Get(StripNationalPrefixTag);
};

template struct Expose<PunctuationTag, &PhoneNumberUtil::kValidPunctuation>;
template struct Expose<PlusSignsTag, &PhoneNumberUtil::kPlusChars>;
template struct Expose<ExtensionTag, &PhoneNumberUtil::GetExtnPatternsForMatching>;
template struct Expose<MetadataTag, &PhoneNumberUtil::GetMetadataForRegion>;
template struct Expose<ChooseFormatTag, &PhoneNumberUtil::ChooseFormattingPatternForNumber>;
template struct Expose<FirstGroupOnlyTag, &PhoneNumberUtil::FormattingRuleHasFirstGroupOnly>;
template struct Expose<StripNationalPrefixTag,
                       &PhoneNumberUtil::MaybeStripNationalPrefixAndCarrierCode>;

const PhoneNumberUtil& Util() { return *PhoneNumberUtil::GetInstance(); }

const PhoneMetadata* MetadataFor(const std::string& region) {
  return (Util().*Get(MetadataTag{}))(region);
}

// Returns whether every x or X of `candidate` either starts a carrier code
// (two in a row, before the national number) or marks the extension.
bool OnlyValidXChars(const PhoneNumber& number, const std::string& candidate) {
  const PhoneNumberUtil& util = Util();
  size_t found = candidate.find_first_of("xX");
  // A last x marks nothing.
  while (found != std::string::npos && found + 1 < candidate.size()) {
    const char next = candidate[found + 1];
    if (next == 'x' || next == 'X') {
      ++found;
      if (util.IsNumberMatchWithOneString(number, candidate.substr(found)) !=
          PhoneNumberUtil::NSN_MATCH) {
        return false;
      }
    } else {
      std::string extension = candidate.substr(found);
      util.NormalizeDigitsOnly(&extension);
      if (extension != number.extension()) return false;
    }
    found = candidate.find_first_of("xX", found + 1);
  }
  return true;
}

// Returns whether a number read in a region's national format carries the
// national prefix where that region's formatting rule for it requires one.
bool NationalPrefixPresentIfRequired(const PhoneNumber& number) {
  // An international number needs no national prefix.
  if (number.country_code_source() != PhoneNumber::FROM_DEFAULT_COUNTRY) return true;
  const PhoneNumberUtil& util = Util();
  std::string region;
  util.GetRegionCodeForCountryCode(number.country_code(), &region);
  const PhoneMetadata* metadata = MetadataFor(region);
  if (metadata == nullptr) return true;
  std::string national_number;
  util.GetNationalSignificantNumber(number, &national_number);
  const NumberFormat* rule =
      (util.*Get(ChooseFormatTag{}))(metadata->number_format(), national_number);
  if (rule == nullptr || rule->national_prefix_formatting_rule().empty()) return true;
  if (rule->national_prefix_optional_when_formatting()) return true;
  if ((util.*Get(FirstGroupOnlyTag{}))(rule->national_prefix_formatting_rule())) return true;
  std::string digits = number.raw_input();
  util.NormalizeDigitsOnly(&digits);
  return (util.*Get(StripNationalPrefixTag{}))(*metadata, &digits, nullptr);
}

// Returns whether two regions' metadata parse a number alike.
bool ParsesAlike(const PhoneMetadata& a, const PhoneMetadata& b) {
  const auto same_lengths = [](const auto& x, const auto& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
  };
  return a.country_code() == b.country_code() &&
         a.international_prefix() == b.international_prefix() &&
         a.national_prefix() == b.national_prefix() &&
         a.national_prefix_for_parsing() == b.national_prefix_for_parsing() &&
         a.national_prefix_transform_rule() == b.national_prefix_transform_rule() &&
         same_lengths(a.general_desc().possible_length(), b.general_desc().possible_length()) &&
         same_lengths(a.general_desc().possible_length_local_only(),
                      b.general_desc().possible_length_local_only());
}

constexpr size_t kMostDigitsOfAnyNumber = 96;

// The shape of a valid national number of a calling code, over every region
// that shares it: a number valid in any of them is valid.
struct NationalShape {
  size_t fewest = 0;
  std::vector<bool> possible;  // by length; empty when unknown
  // One alternative for each number type of each region: a valid number is
  // of some type.
  std::u32string pattern;
};

// Returns that shape; unknown when some region states no lengths.
NationalShape NationalShapeOf(int calling_code) {
  std::list<std::string> regions;
  Util().GetRegionCodesForCountryCallingCode(calling_code, &regions);
  if (regions.empty()) return {};
  NationalShape shape{SIZE_MAX, {}, {}};
  for (const std::string& region : regions) {
    const PhoneMetadata* metadata = MetadataFor(region);
    if (metadata == nullptr || metadata->general_desc().possible_length_size() == 0) return {};
    for (const int length : metadata->general_desc().possible_length()) {
      const size_t n = static_cast<size_t>(length);
      shape.fewest = std::min(shape.fewest, n);
      if (shape.possible.size() <= n) shape.possible.resize(n + 1);
      shape.possible[n] = true;
    }
    for (const auto* type :
         {&metadata->fixed_line(), &metadata->mobile(), &metadata->toll_free(),
          &metadata->premium_rate(), &metadata->shared_cost(), &metadata->personal_number(),
          &metadata->voip(), &metadata->pager(), &metadata->uan(), &metadata->voicemail()}) {
      if (type->national_number_pattern().empty()) continue;
      if (!shape.pattern.empty()) shape.pattern += U'|';
      shape.pattern += U"(?:" + text::FromUtf8(type->national_number_pattern()) + U")";
    }
  }
  // No number of a calling code without types is valid.
  if (shape.pattern.empty()) shape.pattern = U"(?!)";
  return shape;
}

// Calling codes have at most three digits.
constexpr int kCallingCodes = 1000;

}  // namespace

// A national formatting rule of a calling code's main region: the numbers it
// takes and whether it writes them with the national prefix.
struct NationalFormat {
  std::unique_ptr<Expression> leading;  // null when the rule names no leading digits
  std::unique_ptr<Expression> whole;
  bool requires_prefix = false;
};

// What a calling code allows of the national number that follows it, read
// once per process from the library's metadata.
struct CallingCodeRules {
  size_t fewest = 0;
  // The possible lengths of a national number, by length, and the pattern
  // every valid one matches; empty lengths when the library does not state
  // them for every region of the code.
  std::vector<bool> national_lengths;
  std::unique_ptr<Expression> national_pattern;
  // The national prefix of the code's main region, anchored at the start, and
  // its rewrite: what the parse drops after the calling code.
  std::unique_ptr<Expression> national_prefix;
  std::u32string national_prefix_rewrite;
  // The main region's national formatting rules, in the library's order.
  std::vector<NationalFormat> formats;
};

namespace {

std::unique_ptr<CallingCodeRules> BuildRules(int calling_code) {
  const PhoneNumberUtil& util = Util();
  std::string main_region;
  util.GetRegionCodeForCountryCode(calling_code, &main_region);
  if (main_region == "ZZ") return nullptr;
  auto rules = std::make_unique<CallingCodeRules>();
  NationalShape shape = NationalShapeOf(calling_code);
  rules->fewest = shape.fewest;
  if (!shape.possible.empty()) {
    rules->national_lengths = std::move(shape.possible);
    rules->national_pattern =
        std::make_unique<Expression>(shape.pattern, Expression::Anchor::kWhole);
  }
  const PhoneMetadata* metadata = MetadataFor(main_region);
  if (metadata == nullptr) return rules;
  if (const std::string& prefix = metadata->national_prefix_for_parsing(); !prefix.empty()) {
    rules->national_prefix =
        std::make_unique<Expression>(text::FromUtf8(prefix), Expression::Anchor::kStart);
    rules->national_prefix_rewrite = text::FromUtf8(metadata->national_prefix_transform_rule());
  }
  for (const NumberFormat& format : metadata->number_format()) {
    NationalFormat rule;
    if (const int n = format.leading_digits_pattern_size(); n > 0) {
      // The last expression of leading digits is the most detailed one.
      rule.leading = std::make_unique<Expression>(
          text::FromUtf8(format.leading_digits_pattern(n - 1)), Expression::Anchor::kStart);
    }
    rule.whole =
        std::make_unique<Expression>(text::FromUtf8(format.pattern()), Expression::Anchor::kWhole);
    const std::string& prefix_rule = format.national_prefix_formatting_rule();
    rule.requires_prefix = !prefix_rule.empty() &&
                           !format.national_prefix_optional_when_formatting() &&
                           !(util.*Get(FirstGroupOnlyTag{}))(prefix_rule);
    rules->formats.push_back(std::move(rule));
  }
  return rules;
}

// Returns the rules of `calling_code`, or null when no region has it. Built
// on first use and kept for the process: the library's calling codes are a
// fixed, small set.
const CallingCodeRules* RulesOf(int calling_code) {
  static const CallingCodeRules kUnknown;
  static std::array<std::atomic<const CallingCodeRules*>, kCallingCodes> cache{};
  if (calling_code <= 0 || calling_code >= kCallingCodes) return nullptr;
  std::atomic<const CallingCodeRules*>& slot = cache[static_cast<size_t>(calling_code)];
  const CallingCodeRules* rules = slot.load(std::memory_order_acquire);
  if (rules == nullptr) {
    std::unique_ptr<CallingCodeRules> built = BuildRules(calling_code);
    const CallingCodeRules* made = built ? built.get() : &kUnknown;
    if (slot.compare_exchange_strong(rules, made, std::memory_order_acq_rel)) {
      built.release();  // kept for the process
      rules = made;
    }
  }
  return rules == &kUnknown ? nullptr : rules;
}

// Returns whether a national number of `code` may be left of `digits` once up
// to `prefixes` national prefixes (`prefix`, rewritten by `rewrite`) in front
// are dropped or rewritten.
bool MayLeaveNationalNumber(const CallingCodeRules& code, const Expression* prefix,
                            std::u32string_view rewrite, std::u32string_view digits, int prefixes) {
  const size_t n = digits.size();
  if (n < code.national_lengths.size() && code.national_lengths[n] &&
      code.national_pattern->Contains(digits)) {
    return true;
  }
  if (prefixes == 0 || prefix == nullptr) return false;
  // The prefix goes or, when the region rewrites it, may be rewritten.
  std::u32string rewritten;
  if (!prefix->Rewrite(digits, U"", &rewritten)) return false;
  if (rewritten.size() < digits.size() &&
      MayLeaveNationalNumber(code, prefix, rewrite, rewritten, prefixes - 1)) {
    return true;
  }
  return !rewrite.empty() && prefix->Rewrite(digits, rewrite, &rewritten) && rewritten != digits &&
         MayLeaveNationalNumber(code, prefix, rewrite, rewritten, prefixes - 1);
}

// Returns whether `digits`, which follow an international call prefix not
// followed by 0, may be read as a valid number: the calling code in front is
// the shortest one the library knows, and a national number of it must be
// left after it.
bool MayFollowInternationalPrefix(std::u32string_view digits) {
  int calling_code = 0;
  for (size_t i = 0; i < 3 && i < digits.size(); ++i) {
    calling_code = calling_code * 10 + static_cast<int>(digits[i] - U'0');
    const CallingCodeRules* code = RulesOf(calling_code);
    if (code == nullptr) continue;
    if (code->national_lengths.empty()) return true;
    return MayLeaveNationalNumber(*code, code->national_prefix.get(), code->national_prefix_rewrite,
                                  digits.substr(i + 1), 2);
  }
  return false;
}

bool IsExtensionMark(char32_t c) {
  return c == U'#' || c == U'\uFF03' || c == U'~' || c == U'\uFF5E' || c == U',' || c == U';';
}

// Returns how many digits a rewrite of the national prefix may add: the
// digits it writes itself.
size_t DigitsAddedByRewrite(const std::string& rule) {
  size_t added = 0;
  for (size_t i = 0; i < rule.size(); ++i) {
    if (rule[i] == '$') {
      ++i;  // the group number
    } else if (rule[i] >= '0' && rule[i] <= '9') {
      ++added;
    }
  }
  return added;
}

}  // namespace

CandidateDigits DigitsOf(std::u32string_view candidate) {
  CandidateDigits facts;
  for (const char32_t c : candidate) {
    // ASCII, most of every candidate, without the Unicode tables.
    if (c < 0x80) {
      if (text::IsAsciiDigit(c)) {
        facts.digits.push_back(c);
      } else if (text::IsAsciiAlpha(c)) {
        facts.letters = true;
      } else if (IsExtensionMark(c)) {
        facts.extension_mark = true;
      } else if (c == U'+') {
        facts.plus = true;
      }
      continue;
    }
    const UChar32 u = static_cast<UChar32>(c);
    if (u_charType(u) == U_DECIMAL_DIGIT_NUMBER) {
      facts.digits.push_back(static_cast<char32_t>(U'0' + u_charDigitValue(u)));
    } else if (u_isalpha(u)) {
      facts.letters = true;
    } else if (IsExtensionMark(c)) {
      facts.extension_mark = true;
    } else if (c == U'+' || c == U'\uFF0B') {
      facts.plus = true;
    }
  }
  return facts;
}

RegionReader::RegionReader(std::string region) : region_(std::move(region)) {
  const PhoneMetadata* metadata = MetadataFor(region_);
  // A region the library does not know reads only numbers with a plus sign;
  // the parse says so itself.
  if (metadata == nullptr) return;
  code_ = RulesOf(metadata->country_code());
  const std::string& rewrite = metadata->national_prefix_transform_rule();
  const size_t added = DigitsAddedByRewrite(rewrite);
  const size_t fewest = code_ != nullptr ? code_->fewest : 0;
  fewest_digits_ = fewest > added ? fewest - added : 0;
  calling_code_ = text::FromUtf8(std::to_string(metadata->country_code()));
  if (const std::string& prefix = metadata->national_prefix_for_parsing(); !prefix.empty()) {
    national_prefix_ =
        std::make_unique<Expression>(text::FromUtf8(prefix), Expression::Anchor::kStart);
    national_prefix_rewrite_ = text::FromUtf8(rewrite);
  }
  if (!metadata->international_prefix().empty()) {
    international_prefix_ = std::make_unique<Expression>(
        text::FromUtf8(metadata->international_prefix()), Expression::Anchor::kStart);
  }
}

RegionReader::~RegionReader() = default;
RegionReader::RegionReader(RegionReader&&) noexcept = default;

bool RegionReader::MayBeValid(const CandidateDigits& facts) const {
  const size_t digits = facts.digits.size();
  // Parsing costs grow with the square of the length, and no valid number
  // comes near this many digits: 17 national, 3 of calling code, 20 of
  // extension, and the few of a call or national prefix in front.
  if (digits > kMostDigitsOfAnyNumber) return false;
  if (facts.plus || facts.letters) return true;
  const std::u32string_view all(facts.digits);
  int64_t start = 0, end = 0;
  if (international_prefix_ != nullptr && international_prefix_->Find(all, 0, &start, &end)) {
    // The prefix calls abroad unless a 0 follows it, which no calling code
    // starts with; then a calling code and two digits at least must follow.
    const size_t after = static_cast<size_t>(end);
    if (after == digits) return false;
    if (all[after] != U'0') {
      if (digits - after < 3) return false;
      return facts.extension_mark || MayFollowInternationalPrefix(all.substr(after));
    }
  }
  if (digits < fewest_digits_) return false;
  if (facts.extension_mark) return true;
  // Without an extension the national number is the digits, less the calling
  // code when they start with it, less the national prefix when what is left
  // starts with it; the parse may drop that prefix once more after the
  // calling code.
  if (code_ != nullptr && !code_->national_lengths.empty()) {
    const Expression* prefix = national_prefix_.get();
    const bool leaves = MayLeaveNationalNumber(*code_, prefix, national_prefix_rewrite_, all, 2) ||
                        (all.starts_with(calling_code_) &&
                         MayLeaveNationalNumber(*code_, prefix, national_prefix_rewrite_,
                                                all.substr(calling_code_.size()), 2));
    if (!leaves) return false;
  }
  return !LacksRequiredNationalPrefix(all);
}

bool RegionReader::LacksRequiredNationalPrefix(std::u32string_view digits) const {
  if (code_ == nullptr || code_->formats.empty()) return false;
  // Digits led by the calling code or a national prefix (of the region read
  // in, or of the main region whose rules are checked) may lose it to the
  // parse, and then the check below does not apply to them.
  if (digits.starts_with(calling_code_)) return false;
  int64_t start = 0, end = 0;
  if (national_prefix_ != nullptr && national_prefix_->Find(digits, 0, &start, &end)) return false;
  if (code_->national_prefix != nullptr && code_->national_prefix->Find(digits, 0, &start, &end)) {
    return false;
  }
  // The parse takes the first rule that fits; when every rule that fits
  // requires the prefix, so does the one it takes.
  bool fits = false;
  for (const NationalFormat& format : code_->formats) {
    if (format.leading != nullptr && !format.leading->Find(digits, 0, &start, &end)) continue;
    if (!format.whole->Contains(digits)) continue;
    if (!format.requires_prefix) return false;
    fits = true;
  }
  return fits;
}

const CandidateSyntax& LibraryCandidateSyntax() {
  static const CandidateSyntax syntax{*Get(PunctuationTag{}), *Get(PlusSignsTag{}),
                                      (Util().*Get(ExtensionTag{}))()};
  return syntax;
}

Reading ReadCandidate(const std::string& candidate, const std::string& region) {
  const PhoneNumberUtil& util = Util();
  Reading reading;
  PhoneNumber number;
  if (util.ParseAndKeepRawInput(candidate, region, &number) != PhoneNumberUtil::NO_PARSING_ERROR) {
    return reading;
  }
  reading.region_independent =
      number.country_code_source() == PhoneNumber::FROM_NUMBER_WITH_PLUS_SIGN;
  reading.valid = util.IsValidNumber(number) && OnlyValidXChars(number, candidate) &&
                  NationalPrefixPresentIfRequired(number);
  if (reading.valid) {
    util.GetRegionCodeForNumber(number, &reading.number_region);
    if (reading.number_region == "ZZ") reading.number_region.clear();
  }
  return reading;
}

std::vector<std::string> RegionsToRead(const std::vector<std::string>& regions) {
  std::vector<std::string> kept;
  std::vector<const PhoneMetadata*> kept_metadata;
  for (const std::string& region : regions) {
    const PhoneMetadata* metadata = MetadataFor(region);
    const bool covered =
        std::find(kept.begin(), kept.end(), region) != kept.end() ||
        (metadata != nullptr &&
         std::any_of(kept_metadata.begin(), kept_metadata.end(), [&](const PhoneMetadata* other) {
           return other != nullptr && ParsesAlike(*metadata, *other);
         }));
    if (covered) continue;
    kept.push_back(region);
    kept_metadata.push_back(metadata);
  }
  return kept;
}

}  // namespace zp::analysis::predefined::phone
