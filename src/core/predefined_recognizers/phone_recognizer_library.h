// What the phone recognizer asks of libphonenumber: the punctuation and
// extension expressions that shape a candidate, and the per-region reading of
// one candidate (parse, validity and the checks its matcher makes at leniency
// VALID), so that no matcher has to run over the text once per region.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_PHONE_RECOGNIZER_LIBRARY_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_PHONE_RECOGNIZER_LIBRARY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zp::analysis::predefined::phone {

// The library's own pieces of its candidate expression, UTF-8, in the regular
// expression syntax it uses (which PCRE2 reads alike).
struct CandidateSyntax {
  std::string punctuation;  // the inside of a character class
  std::string plus_signs;   // the inside of a character class
  std::string extension;    // an alternation, to be wrapped in a group
};

// Returns the syntax above, read from the library once.
const CandidateSyntax& LibraryCandidateSyntax();

// How one region reads one candidate.
struct Reading {
  bool valid = false;
  // Set when the candidate carries its calling code after a plus sign: then
  // every region reads it alike.
  bool region_independent = false;
  // The region the number belongs to, or empty when the library names none.
  std::string number_region;
};

// What decides, before any parsing, whether a region may read a candidate as
// valid: its digits (of any script, as ASCII) and whether letters (which may
// stand for digits or name an extension), a sign that marks or ends an
// extension without letters ('#', '~' and their full-width forms, ',' or ';')
// or a plus sign are in it.
struct CandidateDigits {
  std::u32string digits;
  bool letters = false;
  bool extension_mark = false;
  bool plus = false;
};

// Returns those facts of `candidate`.
CandidateDigits DigitsOf(std::u32string_view candidate);

class Expression;
struct CallingCodeRules;

// One region's reading of candidates: the parse, and a test that spares it
// where its result is known to be invalid.
class RegionReader {
 public:
  explicit RegionReader(std::string region);
  ~RegionReader();
  RegionReader(RegionReader&&) noexcept;

  const std::string& region() const { return region_; }

  // Returns false only when no reading of a candidate with these facts can
  // be valid here:
  // - an international call prefix of the region in front that names no
  //   calling code, or leaves no national number of the code it names;
  // - too few digits for a number of the region's calling code (however its
  //   national prefix is rewritten);
  // - with no extension possible, no national number of the calling code left
  //   once the calling code and national prefixes in front are dropped (by its
  //   possible lengths and the pattern every valid one matches);
  // - a number in the national format, without the national prefix, that
  //   every formatting rule able to take it writes with that prefix.
  bool MayBeValid(const CandidateDigits& facts) const;

 private:
  // Returns whether `digits`, read in the region's national format, lack a
  // national prefix that the formatting rule chosen for them requires: the
  // parse keeps them whole as the national number, and every rule of the
  // calling code's main region that may be chosen for it requires one.
  bool LacksRequiredNationalPrefix(std::u32string_view digits) const;

  std::string region_;
  size_t fewest_digits_ = 0;
  // What the calling code allows; null when the library does not know the
  // region.
  const CallingCodeRules* code_ = nullptr;
  // The region's own national prefix, anchored at the start, and its rewrite;
  // null when the region has none.
  std::unique_ptr<Expression> national_prefix_;
  std::u32string national_prefix_rewrite_;
  std::u32string calling_code_;
  std::unique_ptr<Expression> international_prefix_;
};

// Returns how `region` reads `candidate` (UTF-8): valid when the library parses
// it, finds it valid, finds only x or X that mark a carrier code or the
// extension, and finds the national prefix where the number's region
// requires one.
Reading ReadCandidate(const std::string& candidate, const std::string& region);

// Returns `regions` without those that an earlier region of the list reads
// alike: the same calling code and the same parsing rules (international and
// national prefixes, the rewrite of the national prefix, possible lengths).
std::vector<std::string> RegionsToRead(const std::vector<std::string>& regions);

}  // namespace zp::analysis::predefined::phone

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_PHONE_RECOGNIZER_LIBRARY_H_
