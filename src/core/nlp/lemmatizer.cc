#include "nlp/lemmatizer.h"

#include <array>
#include <optional>
#include <vector>

#include "nlp/lexicon.h"
#include "nlp/lower_case.h"
#include "nlp/word_list.h"

namespace zp::nlp {
namespace {

// Longer words are never in the tables; this also bounds the stack buffers.
constexpr size_t kMaxWordLength = 40;
// A rule must leave at least this much of the word.
constexpr size_t kMinBaseLength = 2;

// Pairs of inflected form and base word.
constexpr std::string_view kIrregularForms = R"(
am be is be are be was be were be been be being be
has have had have having have
does do did do done do doing do
goes go went go gone go going go
ate eat eaten eat became become began begin begun begin bought buy
broke break broken break brought bring built build caught catch chose choose
chosen choose came come dealt deal drew draw drawn draw drove drive driven drive
dug dig fed feed fell fall fallen fall felt feel fled flee flew fly flown fly
forgot forget forgotten forget forgave forgive forgiven forgive fought fight
found find froze freeze frozen freeze gave give given give got get gotten get
grew grow grown grow heard hear held hold hid hide hidden hide hung hang kept
keep knew know known know laid lay led lead left leave lent lend lost lose made
make meant mean met meet paid pay ran run rang ring rung ring risen rise rode
ride ridden ride said say sang sing sung sing sat sit saw see seen see sent send
shook shake shaken shake shot shoot slept sleep slid slide sold sell sought seek
spent spend spoke speak spoken speak spun spin stood stand stole steal stolen
steal struck strike swam swim swum swim swore swear sworn swear taught teach
thought think threw throw thrown throw told tell took take taken take tore tear
torn tear understood understand wept weep woke wake woken wake won win wore wear
worn wear withdrew withdraw withdrawn withdraw wrote write written write
dying die lying lie tying tie
children child men man women woman people person mice mouse lice louse feet foot
teeth tooth geese goose oxen ox wives wife lives life knives knife leaves leaf
halves half shelves shelf wolves wolf thieves thief loaves loaf calves calf
selves self analyses analysis crises crisis theses thesis diagnoses diagnosis
criteria criterion phenomena phenomenon indices index matrices matrix
appendices appendix
)";

// Indonesian words that a suffix rule would otherwise read as English
// ("saling" is not "sale" + "-ing").
constexpr std::string_view kForeignLookalikes = R"(
saling gasing banding sanding anting pening daring luring baring jaring paling
maling tiling baling proses
)";

struct Tables {
  WordMap irregular;
  WordSet foreign;
};

const Tables& GetTables() {
  static const Tables* const kTables = [] {
    const std::vector<std::string_view> pairs = SplitWords(kIrregularForms);
    std::vector<std::pair<std::string_view, std::string_view>> irregular;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) irregular.emplace_back(pairs[i], pairs[i + 1]);
    return new Tables{WordMap(irregular), MakeWordSet(kForeignLookalikes)};
  }();
  return *kTables;
}

// Returns whether `word` may be in the English tables at all: letters, with
// inner hyphens or apostrophes. Numbers and addresses skip every look-up.
bool MayBeEnglish(std::string_view word) {
  for (char c : word) {
    if (!((c >= 'a' && c <= 'z') || c == '-' || c == '\'')) return false;
  }
  return true;
}

bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// Builds candidate base words in a fixed buffer, so that trying a rule costs
// no allocation.
class Candidate {
 public:
  // Returns `stem` followed by `suffix` when that is a known base word.
  std::optional<std::string_view> Try(std::string_view stem, std::string_view suffix = {}) {
    if (stem.size() + suffix.size() < kMinBaseLength ||
        stem.size() + suffix.size() > buffer_.size()) {
      return std::nullopt;
    }
    stem.copy(buffer_.data(), stem.size());
    suffix.copy(buffer_.data() + stem.size(), suffix.size());
    const std::string_view word(buffer_.data(), stem.size() + suffix.size());
    if (!IsKnownBaseWord(word)) return std::nullopt;
    return word;
  }

  // Returns `stem` less its last letter when it ends in a doubled consonant
  // ("stopp" -> "stop") and that is a known base word.
  std::optional<std::string_view> TryUndoubled(std::string_view stem) {
    const size_t n = stem.size();
    if (n < 3 || stem[n - 1] != stem[n - 2] || IsVowel(stem[n - 1])) return std::nullopt;
    return Try(stem.substr(0, n - 1));
  }

 private:
  std::array<char, kMaxWordLength> buffer_{};
};

bool EndsWith(std::string_view word, std::string_view suffix) {
  return word.size() > suffix.size() && word.substr(word.size() - suffix.size()) == suffix;
}

// Returns the base word of `word` (ASCII lower case) found by a suffix rule.
// Restoring a final "e" is tried before the bare stem ("caring" is "care", not
// "car"), and the bare stem before undoing a doubled consonant.
std::optional<std::string_view> ApplyRules(std::string_view word, Candidate& candidate) {
  const auto stem = [&](size_t cut) { return word.substr(0, word.size() - cut); };
  std::optional<std::string_view> base;
  if (EndsWith(word, "s") && !EndsWith(word, "ss")) {
    if (EndsWith(word, "ies") && (base = candidate.Try(stem(3), "y"))) return base;
    if ((base = candidate.Try(stem(1)))) return base;
    if (EndsWith(word, "es")) {
      const std::string_view s = stem(2);
      const bool sibilant = EndsWith(s, "s") || EndsWith(s, "x") || EndsWith(s, "z") ||
                            EndsWith(s, "ch") || EndsWith(s, "sh") || EndsWith(s, "o");
      if (sibilant && (base = candidate.Try(s))) return base;
    }
    return std::nullopt;
  }
  if (EndsWith(word, "ed")) {
    if (EndsWith(word, "ied") && (base = candidate.Try(stem(3), "y"))) return base;
    if ((base = candidate.Try(stem(1)))) return base;
    if ((base = candidate.Try(stem(2)))) return base;
    return candidate.TryUndoubled(stem(2));
  }
  if (EndsWith(word, "ing")) {
    if ((base = candidate.Try(stem(3), "e"))) return base;
    if ((base = candidate.Try(stem(3)))) return base;
    return candidate.TryUndoubled(stem(3));
  }
  return std::nullopt;
}

std::u32string_view FromAscii(std::string_view ascii, std::u32string& buffer) {
  buffer.assign(ascii.begin(), ascii.end());
  return buffer;
}

}  // namespace

std::u32string_view Lemmatize(std::u32string_view word, std::u32string& buffer) {
  std::array<char, kMaxWordLength> lower_buffer;
  const std::optional<std::string_view> lower =
      LowerAsciiWord(word, lower_buffer.data(), lower_buffer.size());
  if (!lower || !MayBeEnglish(*lower)) return word;
  const Tables& tables = GetTables();
  if (tables.foreign.count(*lower) != 0) return word;
  if (const std::string_view* base = tables.irregular.Find(*lower)) {
    return FromAscii(*base, buffer);
  }
  if (IsKnownBaseWord(*lower)) return word;
  Candidate candidate;
  if (const std::optional<std::string_view> base = ApplyRules(*lower, candidate)) {
    return FromAscii(*base, buffer);
  }
  return word;
}

std::u32string Lemmatize(std::u32string_view word) {
  std::u32string buffer;
  return std::u32string(Lemmatize(word, buffer));
}

}  // namespace zp::nlp
