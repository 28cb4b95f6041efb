/*
 * Makes the n-th variant of a replacement value, a different value of the same kind.
 * ReplacementVariant first tries a form chosen by entity type, then counting on in the value's
 * digits, then appending a number. Each typed form returns none when the value does not fit its
 * shape, which passes the value on to the next form. Counting goes through Count, which adds n
 * across chosen places, or subtracts it when adding would need one more place, so length and
 * character kinds stay.
 */
#include "anonymization/replacement_variant.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "predefined_recognizers/credit_card_recognizer.h"
#include "predefined_recognizers/iban_recognizer.h"
#include "text/char_tests.h"
#include "text/code_points.h"

namespace zp::anonymization {
namespace {

constexpr std::u32string_view kDigits = U"0123456789";
constexpr std::u32string_view kLower = U"abcdefghijklmnopqrstuvwxyz";
constexpr std::u32string_view kUpper = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::u32string_view kLowerAndDigits = U"abcdefghijklmnopqrstuvwxyz0123456789";

std::u32string Ascii(std::string_view s) { return std::u32string(s.begin(), s.end()); }
std::u32string Number(int64_t n) { return Ascii(std::to_string(n)); }

// One place of a counter: a position in the value and the characters it
// counts through.
struct Place {
  size_t at;
  std::u32string_view alphabet;
};

// Adds `n` to the counter that `places` (most significant first) spell in
// `value`; where the sum would need one more place, subtracts instead, so
// the length and the kind of every character stay. Returns false when `n`
// is beyond both.
bool Count(std::u32string& value, const std::vector<Place>& places, uint64_t n) {
  // The work is done on a copy, so a count that fails leaves `value` untouched.
  std::u32string out = value;
  uint64_t carry = n;
  // Column addition from the least significant place: each place keeps sum % radix and passes sum
  // / radix on. "19" with n = 3 gives 9 + 3 = 12, so "2" with carry 1, then 1 + 1 gives "22".
  for (auto it = places.rbegin(); it != places.rend() && carry != 0; ++it) {
    const uint64_t radix = it->alphabet.size();
    const uint64_t sum = it->alphabet.find(out[it->at]) + carry;
    out[it->at] = it->alphabet[sum % radix];
    carry = sum / radix;
  }
  if (carry == 0) {
    value = std::move(out);
    return true;
  }
  // The sum overflowed the places, so n is subtracted from the original instead: "99" with n = 3
  // overflows on adding, and subtracting gives 9 - 3 = 6, "96".
  out = value;
  uint64_t borrow = n;
  for (auto it = places.rbegin(); it != places.rend() && borrow != 0; ++it) {
    const uint64_t radix = it->alphabet.size();
    const uint64_t digit = it->alphabet.find(out[it->at]);
    // `take` is this place's digit of n in this radix; when the value's digit is smaller, the
    // place borrows and ++borrow charges the place above.
    const uint64_t take = borrow % radix;
    borrow /= radix;
    if (digit >= take) {
      out[it->at] = it->alphabet[digit - take];
    } else {
      out[it->at] = it->alphabet[digit + radix - take];
      ++borrow;
    }
  }
  // n exceeds the value in both directions, so no variant of this length exists.
  if (borrow != 0) return false;
  value = std::move(out);
  return true;
}

// Every ASCII digit from `from` on becomes a decimal place; other characters stay fixed.
std::vector<Place> DigitPlaces(std::u32string_view value, size_t from = 0) {
  std::vector<Place> places;
  for (size_t i = from; i < value.size(); ++i) {
    if (text::IsAsciiDigit(value[i])) places.push_back({i, kDigits});
  }
  return places;
}

std::optional<std::u32string> Counted(std::u32string_view value, const std::vector<Place>& places,
                                      int64_t n) {
  std::u32string out(value);
  // No digits, or no count that fits, gives none so the caller tries its next form.
  if (places.empty() || !Count(out, places, static_cast<uint64_t>(n))) return std::nullopt;
  return out;
}

// A number after the value: the form of last resort, longer than the value
// and than every counted variant of it.
std::u32string Suffixed(std::u32string_view value, int64_t n) {
  // n + 1 makes the first variant (n = 1) "value 2", with the original counting as 1.
  return std::u32string(value) + U" " + Number(n + 1);
}

// "laura09@example.com" -> "laura09.2@example.com".
std::optional<std::u32string> EmailVariant(std::u32string_view value, int64_t n) {
  const size_t at = value.rfind(U'@');
  // No '@', or nothing before it, means the value is not an address of this shape.
  if (at == std::u32string_view::npos || at == 0) return std::nullopt;
  std::u32string out(value.substr(0, at));
  // A local part that already ends in '.' gets no second dot.
  if (out.back() != U'.') out.push_back(U'.');
  out += Number(n + 1);
  out += value.substr(at);
  return out;
}

// "1989-07-15" -> "1989-07-16": n days later.
std::optional<std::u32string> DateVariant(std::u32string_view value, int64_t n) {
  // Only the exact YYYY-MM-DD shape is accepted, and each field must be digits.
  if (value.size() != 10 || value[4] != U'-' || value[7] != U'-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const size_t bounds[3][2] = {{0, 4}, {5, 7}, {8, 10}};
  for (int p = 0; p < 3; ++p) {
    for (size_t i = bounds[p][0]; i < bounds[p][1]; ++i) {
      if (!text::IsAsciiDigit(value[i])) return std::nullopt;
      parts[p] = parts[p] * 10 + static_cast<int>(value[i] - U'0');
    }
  }
  using namespace std::chrono;
  const year_month_day date{year{parts[0]}, month{static_cast<unsigned>(parts[1])},
                            day{static_cast<unsigned>(parts[2])}};
  // Impossible dates such as month 13 or February 30 return none rather than being normalised.
  if (!date.ok()) return std::nullopt;
  // Moving through the day count rolls months and years over: "1999-12-31" with n = 1 gives
  // "2000-01-01".
  const year_month_day moved{sys_days{date} + days{n}};
  // Years past 9999 would not fit the four-digit field.
  if (!moved.ok() || static_cast<int>(moved.year()) > 9999) return std::nullopt;
  char out[16];
  std::snprintf(out, sizeof(out), "%04d-%02u-%02u", static_cast<int>(moved.year()),
                static_cast<unsigned>(moved.month()), static_cast<unsigned>(moved.day()));
  return Ascii(out);
}

// "Laura Smith" -> "Laura A. Smith"; after Z. come A. A., A. B., ...
std::u32string NameVariant(std::u32string_view value, int64_t n) {
  std::u32string letters;
  // Bijective base 26: 1 to 26 give A to Z and 27 gives "A A". For n = 28, k = 28 yields 'B', then
  // k = (27) / 26 = 1 yields 'A', so the initials are "A. B.".
  for (int64_t k = n; k > 0; k = (k - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char32_t>(U'A' + (k - 1) % 26));
  }
  std::u32string initials;
  for (char32_t c : letters) {
    if (!initials.empty()) initials.push_back(U' ');
    initials.push_back(c);
    initials.push_back(U'.');
  }
  // The initials go before the last word; a one-word name gets them at the end, so "Laura" with n
  // = 1 gives "Laura A.".
  const size_t space = value.rfind(U' ');
  if (space == std::u32string_view::npos) return std::u32string(value) + U" " + initials;
  return std::u32string(value.substr(0, space + 1)) + initials + U" " +
         std::u32string(value.substr(space + 1));
}

// "Jakarta" -> "North Jakarta", ..., then "Jakarta 2".
std::u32string PlaceVariant(std::u32string_view value, int64_t n) {
  static constexpr std::u32string_view kWords[] = {U"North", U"South", U"East", U"West",
                                                   U"New",   U"Port",  U"Lake", U"Mount"};
  constexpr int64_t kCount = sizeof(kWords) / sizeof(kWords[0]);
  // With n = 1 the result is "North Jakarta" and with n = 8 "Mount Jakarta"; n = 9 goes to
  // Suffixed with 1, giving "Jakarta 2".
  if (n <= kCount) return std::u32string(kWords[n - 1]) + U" " + std::u32string(value);
  return Suffixed(value, n - kCount);
}

// "PT Maju Tbk" -> "PT Maju 2 Tbk": the legal form stays last.
std::u32string CompanyVariant(std::u32string_view value, int64_t n) {
  constexpr std::u32string_view kListed = U" Tbk";
  // " Tbk" is cut off, the number added, and " Tbk" put back; a value that is only " Tbk" is
  // suffixed whole.
  if (value.size() > kListed.size() && value.ends_with(kListed)) {
    return Suffixed(value.substr(0, value.size() - kListed.size()), n) + std::u32string(kListed);
  }
  return Suffixed(value, n);
}

// "https://www.example.com/" -> "https://www.example.com/2".
std::optional<std::u32string> UrlVariant(std::u32string_view value, int64_t n) {
  // Only values with a "://" separator are treated as URLs here.
  if (value.find(U"://") == std::u32string_view::npos) return std::nullopt;
  std::u32string out(value);
  // One trailing slash is dropped so the number follows a single '/'.
  if (out.back() == U'/') out.pop_back();
  out.push_back(U'/');
  out += Number(n + 1);
  return out;
}

// "203.0.113.9" -> "203.0.113.10": the address n further on.
std::optional<std::u32string> IpVariant(std::u32string_view value, int64_t n) {
  uint64_t address = 0;
  size_t i = 0;
  for (int octet = 0; octet < 4; ++octet) {
    if (octet > 0) {
      if (i >= value.size() || value[i] != U'.') return std::nullopt;
      ++i;
    }
    const size_t start = i;
    uint64_t part = 0;
    // Each octet takes at most three digits; a fourth digit is left unread and then fails the dot
    // or end check.
    while (i < value.size() && text::IsAsciiDigit(value[i]) && i - start < 3) {
      part = part * 10 + (value[i++] - U'0');
    }
    if (i == start || part > 255) return std::nullopt;
    address = address << 8 | part;
  }
  if (i != value.size()) return std::nullopt;
  const uint64_t step = static_cast<uint64_t>(n);
  if (address + step <= 0xFFFFFFFFu) {
    address += step;
  } else if (address >= step) {
    address -= step;
  } else {
    return std::nullopt;
  }
  return Ascii(std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "." +
               std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF));
}

// Counts on in the digits before the check digit, then sets the check digit
// that passes the Luhn test.
std::optional<std::u32string> CardVariant(std::u32string_view value, int64_t n) {
  std::vector<Place> places = DigitPlaces(value);
  // The last digit is the check digit, so at least one other digit is needed to count on.
  if (places.size() < 2) return std::nullopt;
  const size_t check = places.back().at;
  places.pop_back();
  std::optional<std::u32string> out = Counted(value, places, n);
  if (!out) return std::nullopt;
  std::u32string digits;
  // The Luhn test reads the digits alone, without separators; check digits 0 to 9 are tried in
  // turn, and the first one that passes is written back at its own position in the value.
  for (const Place& p : places) digits.push_back((*out)[p.at]);
  digits.push_back(U'0');
  for (char32_t d = U'0'; d <= U'9'; ++d) {
    digits.back() = d;
    if (analysis::predefined::PassesLuhn(digits)) {
      (*out)[check] = d;
      break;
    }
  }
  return out;
}

// Counts on in the digits of the account part, then sets the check digits.
std::optional<std::u32string> IbanVariant(std::u32string_view value, int64_t n) {
  // Positions 2 and 3 must be the check digits, and counting covers every digit after them.
  if (value.size() < 5 || !text::IsAsciiDigit(value[2]) || !text::IsAsciiDigit(value[3])) {
    return std::nullopt;
  }
  std::optional<std::u32string> out = Counted(value, DigitPlaces(value, 4), n);
  // A value that did not pass the checksum to begin with keeps its check digits; only a valid IBAN
  // gets them recomputed.
  if (!out || !analysis::predefined::PassesIbanChecksum(text::ToUtf8(value))) return out;
  // Check digits run from 02 to 98, and the first pair that passes is kept.
  for (int check = 2; check <= 98; ++check) {
    (*out)[2] = static_cast<char32_t>(U'0' + check / 10);
    (*out)[3] = static_cast<char32_t>(U'0' + check % 10);
    if (analysis::predefined::PassesIbanChecksum(text::ToUtf8(*out))) break;
  }
  return out;
}

// Counts on in the characters after a fixed prefix, each in its own kind.
std::optional<std::u32string> CodeVariant(std::u32string_view value, std::u32string_view prefix,
                                          std::u32string_view alphabet, int64_t n) {
  if (!value.starts_with(prefix)) return std::nullopt;
  std::vector<Place> places;
  for (size_t i = prefix.size(); i < value.size(); ++i) {
    const char32_t c = value[i];
    // An empty alphabet lets each character count within its own case. Any character outside its
    // alphabet, a digit included, makes this return none, and ReplacementVariant then counts in
    // the digits instead.
    const std::u32string_view own = !alphabet.empty()               ? alphabet
                                    : kLower.find(c) != kLower.npos ? kLower
                                                                    : kUpper;
    if (own.find(c) == std::u32string_view::npos) return std::nullopt;
    places.push_back({i, own});
  }
  return Counted(value, places, n);
}

std::optional<std::u32string> TypedVariant(std::string_view entity_type, std::u32string_view value,
                                           int64_t n) {
  if (entity_type == "EMAIL_ADDRESS") return EmailVariant(value, n);
  if (entity_type == "DATE_TIME") return DateVariant(value, n);
  if (entity_type == "PERSON") return NameVariant(value, n);
  if (entity_type == "LOCATION") return PlaceVariant(value, n);
  if (entity_type == "ORGANIZATION") return CompanyVariant(value, n);
  if (entity_type == "URL") return UrlVariant(value, n);
  if (entity_type == "IP_ADDRESS") return IpVariant(value, n);
  if (entity_type == "CREDIT_CARD") return CardVariant(value, n);
  if (entity_type == "IBAN_CODE") return IbanVariant(value, n);
  // After "bc1", the characters count through lowercase letters and digits together, radix 36.
  if (entity_type == "CRYPTO") return CodeVariant(value, U"bc1", kLowerAndDigits, n);
  if (entity_type == "IT_VAT_CODE") return CodeVariant(value, U"IT", {}, n);
  return std::nullopt;
}

}  // namespace

std::u32string ReplacementVariant(std::string_view entity_type, std::u32string_view value,
                                  int64_t n) {
  // An empty value has nothing to vary, so the variant is the bare number n + 1.
  if (value.empty()) return Number(n + 1);
  if (std::optional<std::u32string> typed = TypedVariant(entity_type, value, n)) return *typed;
  // Numbers and codes of every other kind count on in their digits.
  if (std::optional<std::u32string> counted = Counted(value, DigitPlaces(value), n)) {
    return *counted;
  }
  // When no typed form fits and there are no digits to count, " n+1" is appended, which makes the
  // value longer than the original.
  return Suffixed(value, n);
}

}  // namespace zp::anonymization
