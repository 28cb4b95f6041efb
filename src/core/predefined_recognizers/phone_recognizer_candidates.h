// Phone-shaped stretches of a text, found once per text and shared by every
// region the phone recognizer reads: the same candidates, trimmed and checked
// against their neighbourhood as libphonenumber's matcher does, so that only
// the per-region reading of each one is left to the library.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_PHONE_RECOGNIZER_CANDIDATES_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_PHONE_RECOGNIZER_CANDIDATES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "predefined_recognizers/phone_recognizer_library.h"

namespace zp::analysis::predefined::phone {

// One stretch to read as a number: code-point offsets, its UTF-8 form and
// its digits.
struct Attempt {
  int64_t start = 0;
  int64_t end = 0;
  std::string utf8;
  CandidateDigits facts;
};

// A phone-shaped run of the text and the stretches of it worth reading, in the
// order they are tried: the whole run, then the parts its separators cut out.
// The first stretch a region reads as valid is that region's finding.
struct Candidate {
  int64_t start = 0;
  // Where the search goes on when no stretch is valid.
  int64_t search_end = 0;
  std::vector<Attempt> attempts;
};

class CandidateFinder {
 public:
  // `text` must hold no surrogates and outlive the finder. A finder that
  // one region alone reads (`shared` false) keeps no searches: one region
  // asks each of them once.
  explicit CandidateFinder(std::u32string_view text, bool shared = true);

  // Returns the first candidate that starts at or after `from`, or nullptr.
  // When shared, each search and each candidate is made once, however many
  // regions ask, and the pointer stays valid until Forget drops it; else it
  // is valid until the next call.
  const Candidate* NextFrom(int64_t from);

  // Drops what was kept of searches and candidates that start before
  // `before`: no search will start there again. Pointers to the candidates
  // dropped become invalid.
  void Forget(int64_t before);

 private:
  Candidate Build(int64_t start, int64_t end) const;

  std::u32string_view text_;
  bool shared_;
  Candidate last_;  // the one candidate a finder that is not shared keeps
  std::unordered_map<int64_t, const Candidate*> by_search_start_;
  std::unordered_map<int64_t, std::unique_ptr<Candidate>> by_start_;
};

}  // namespace zp::analysis::predefined::phone

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_PHONE_RECOGNIZER_CANDIDATES_H_
