/*
 * Answers whether a word is an English stop word. The list is one literal, split on first use into
 * a hash set whose entries view that literal; each query lowers the word into a stack buffer and
 * makes one look-up.
 */
#include "nlp/stop_words.h"

#include <array>
#include <optional>

#include "nlp/lower_case.h"
#include "nlp/word_list.h"

namespace zp::nlp {
namespace {

// Size of the lowering buffer; the longest listed word, "nevertheless", has 12 characters, so
// every entry fits.
constexpr size_t kMaxStopWordLength = 16;

// Listed in lower case, which is why IsStopWord lowers before looking up; the newlines around the
// list are blanks to SplitAtBlanks and yield no empty word.
constexpr std::string_view kStopWords = R"(
a about above across after afterwards again against all almost alone along
already also although always am among amongst an and another any anyhow anyone
anything anyway anywhere are around as at be became because become becomes
becoming been before beforehand behind being below beside besides between beyond
both but by can cannot could did do does doing done down during each either else
elsewhere enough etc even ever every everyone everything everywhere except few
for from further had has have having he hence her here hereafter hereby herein
hers herself him himself his how however i if in indeed into is it its itself
just least less many may me meanwhile might mine more moreover most mostly much
must my myself namely neither never nevertheless no nobody none noone nor not
nothing now nowhere of off often on once only onto or other others otherwise our
ours ourselves out over own per perhaps quite rather really same several shall
she should since so some somehow someone something sometime sometimes somewhere
still such than that the their theirs them themselves then thence there
thereafter thereby therefore therein thereupon these they this those though
through throughout thus to together too toward towards under unless until up upon
us very via was we well were what whatever when whence whenever where whereafter
whereas whereby wherein whereupon wherever whether which while whither who whoever
whole whom whose why will with within without would yet you your yours yourself
yourselves
ain't aren't can't couldn't didn't doesn't don't hadn't hasn't haven't isn't
mightn't mustn't shan't shouldn't wasn't weren't won't wouldn't
i'm i've i'll i'd you're you've you'll you'd he's he'll he'd she's she'll she'd
it's it'll we're we've we'll we'd they're they've they'll they'd that's there's
here's what's who's let's
)";

const WordSet& StopWords() {
  // Built on the first call and never freed, so the set outlives static destruction; its views
  // stay valid because the literal has static storage.
  static const WordSet* const kSet = new WordSet(MakeWordSet(kStopWords));
  return *kSet;
}

}  // namespace

bool IsStopWord(std::u32string_view word) {
  std::array<char, kMaxStopWordLength> buffer;
  const std::optional<std::string_view> lower = LowerAsciiWord(word, buffer.data(), buffer.size());
  // An empty result from LowerAsciiWord counts as not a stop word.
  return lower && StopWords().count(*lower) != 0;
}

}  // namespace zp::nlp
