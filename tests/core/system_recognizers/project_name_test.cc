/*
 * Tests the project name recognizer, which finds its default invented names, names given by the
 * caller, and "Project" followed by a word. Found builds one for Indonesian and returns each
 * finding's text and score. Further tests check that no default name is a word the language
 * pipeline knows, an Indonesian place or an English dictionary word. The last test checks that the
 * literal-word recognizer finds exactly what a recognizer running the whole expression as one
 * regex finds, over a random corpus, under several flag sets, with and without a shared
 * PatternScan.
 */
#include "system_recognizers/project_name.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <tuple>

#include "analysis/pattern_scan.h"
#include "nlp/lemmatizer.h"
#include "nlp/lexicon.h"
#include "nlp/stop_words.h"
#include "nlp/word_list.h"
#include "predefined_recognizers/entity_rules.h"
#include "regex/python_flags.h"
#include "system_recognizers/indonesian_places.h"
#include "text/code_points.h"

namespace zp::recognizers {
namespace {

struct Finding {
  std::string text;
  double score;
  friend bool operator==(const Finding&, const Finding&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Finding& f) {
    return os << f.text << " " << f.score;
  }
};

std::vector<Finding> Found(const std::vector<std::string>& names, const std::string& utf8,
                           std::optional<uint32_t> flags = std::nullopt) {
  auto r = MakeProjectNameRecognizer("id", names);
  const std::u32string text = text::FromUtf8(utf8);
  analysis::Subject subject(text);
  std::vector<Finding> out;
  // The flags become the first member of AnalyzeOptions and stay unset when the caller gives none.
  for (const auto& f : r->Analyze(subject, {}, nullptr, {flags})) {
    out.push_back({text::ToUtf8(text.substr(f.start, f.end - f.start)), f.score});
  }
  return out;
}

TEST(ProjectNameTest, CallerNamesAreLiteralText) {
  const struct {
    const char* name;
    std::vector<std::string> names;
    std::string text;
    std::vector<Finding> found;
  } cases[] = {
      {"parenthesis", {"(Beta"}, "the (Beta build", {{"(Beta", 0.5}}},
      {"alternation", {"A|B"}, "A or B, A|B", {{"A|B", 0.5}}},
      {"star", {"x*"}, "xxx x*", {{"x*", 0.5}}},
      {"dot", {"A.B"}, "AxB A.B", {{"A.B", 0.5}}},
      {"longest_first", {"Alpha", "Alpha Beta"}, "Alpha Beta", {{"Alpha Beta", 0.5}}},
      {"empty_ignored", {""}, "nothing here", {}},
      {"default_name_twice", {}, "Velquora", {{"Velquora", 0.5}, {"Velquora", 1.0}}},
      {"project_word",
       {},
       "Project Alpha, Project E, Project 7",
       {{"Project Alpha", 0.5}, {"Project E", 0.5}}},
      {"inside_host", {}, "velquora.co.id and Velquora", {{"Velquora", 0.5}, {"Velquora", 1.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(c.names, c.text), c.found);
  }
}

// None of the known names is a word or a place. Under the default flags, which ignore case,
// "project team" is the word Project and a word after it.
TEST(ProjectNameTest, CommonWordsAndPlacesAreNoProjects) {
  const struct {
    const char* text;
    uint32_t flags;
    std::vector<Finding> found;
  } cases[] = {
      {"Minyak cendana harum sekali.", regex::kDefaultRecognizerFlags, {}},
      {"Erupsi Merapi pagi ini.", regex::kDefaultRecognizerFlags, {}},
      {"Please bring an atlas to class.", regex::kDefaultRecognizerFlags, {}},
      {"Kirim ke Jl. Cendana No. 90, Jakarta.", regex::kDefaultRecognizerFlags, {}},
      {"I met with the Komodo project team at Jl. Cendana 8.",
       regex::kDefaultRecognizerFlags,
       {{"project team", 0.5}}},
      {"I met with the Komodo project team at Jl. Cendana 8.", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " flags " + std::to_string(c.flags));
    EXPECT_EQ(Found({}, c.text, c.flags), c.found);
  }
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  // Only ASCII letters are lowered; every other byte, including each byte of a UTF-8 sequence,
  // passes through unchanged.
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return out;
}

// Every word of the known names, and each two-word name whole, in lower case.
std::vector<std::string> DefaultNameWords() {
  std::vector<std::string> out;
  for (std::string_view name : DefaultProjectNames()) {
    const auto words = nlp::SplitWords(name);
    // A two-word name goes in whole, ahead of its separate words.
    if (words.size() > 1) out.push_back(AsciiLower(name));
    for (std::string_view w : words) out.push_back(AsciiLower(w));
  }
  return out;
}

// The known names are invented: none is a word the language pipeline knows
// or a place, so ordinary text never holds one.
TEST(ProjectNameTest, DefaultNamesAreNoWordsOrPlaces) {
  size_t two_words = 0;
  for (std::string_view name : DefaultProjectNames()) {
    const size_t n = nlp::SplitWords(name).size();
    EXPECT_TRUE(n == 1 || n == 2) << name;
    if (n == 2) ++two_words;
  }
  // Exactly two defaults have two words, so adding or removing one means updating this count.
  EXPECT_EQ(two_words, 2u);
  std::set<std::string, std::less<>> places;
  // Reads the list one line at a time, with j at the next line break or at the end. The empty
  // first and last lines are skipped, and each word of a place goes in too, so "danau toba" also
  // adds "danau" and "toba".
  for (size_t i = 0, j; i < testing::kIndonesianPlaces.size(); i = j + 1) {
    j = std::min(testing::kIndonesianPlaces.find('\n', i), testing::kIndonesianPlaces.size());
    const std::string_view place = testing::kIndonesianPlaces.substr(i, j - i);
    if (place.empty()) continue;
    places.emplace(place);
    for (std::string_view w : nlp::SplitWords(place)) places.emplace(w);
  }
  // Guards against a parse that finds few places, which would let the checks below pass without
  // testing anything.
  ASSERT_GT(places.size(), 300u);
  for (const std::string& word : DefaultNameWords()) {
    SCOPED_TRACE(word);
    const std::u32string w = text::FromUtf8(word);
    // A default word must not be a place, a known base word or a stop word, must come back
    // unchanged from the lemmatizer, and must be of no predefined word kind.
    EXPECT_FALSE(places.contains(word));
    EXPECT_FALSE(nlp::IsKnownBaseWord(word));
    EXPECT_FALSE(nlp::IsStopWord(w));
    EXPECT_EQ(nlp::Lemmatize(w), w);
    EXPECT_EQ(analysis::predefined::ClassifyWord(w), analysis::predefined::WordKind::kNone);
  }
}

TEST(ProjectNameTest, DefaultNamesAreNoEnglishWords) {
  std::ifstream list("/usr/share/dict/words");
  // The test is skipped where the system dictionary file does not exist.
  if (!list) GTEST_SKIP() << "no English word list on this machine";
  std::set<std::string, std::less<>> words;
  // Dictionary lines are lowered the same way as the name words so that case cannot hide a match.
  for (std::string line; std::getline(list, line);) words.insert(AsciiLower(line));
  ASSERT_GT(words.size(), 10000u);
  for (const std::string& word : DefaultNameWords()) EXPECT_FALSE(words.contains(word)) << word;
}

// Everything a caller sees of a finding but the recognizer's own identifier.
using Seen = std::tuple<std::string, int64_t, int64_t, double, std::string, std::string, double,
                        double, bool, int64_t, std::string>;

std::vector<Seen> Seeing(const std::vector<analysis::RecognizerResult>& results) {
  std::vector<Seen> out;
  for (const auto& r : results) {
    const auto& e = *r.analysis_explanation;
    const auto* name = r.recognition_metadata.Find(analysis::kRecognizerNameKey);
    // Optional parts of an explanation are replaced by "?" or -1, so a part missing on one side
    // still gives a comparable tuple.
    out.emplace_back(r.entity_type, r.start, r.end, r.score, e.pattern_name.value_or("?"),
                     e.pattern.value_or("?"), e.score, e.original_score,
                     e.validation_result.has_value(), e.regex_flags.value_or(-1),
                     name ? std::get<std::string>(*name) : "?");
  }
  return out;
}

// The recognizer as it was made before its names were literal words: the
// whole expression run by the regex engine, the deny list on its own.
std::unique_ptr<analysis::PatternRecognizer> WholeExpressionRecognizer(
    const std::vector<std::string>& additional_names) {
  // The literal recognizer is built only to borrow its entity, name and deny list, so that the two
  // recognizers differ only in how the pattern runs.
  auto made = MakeProjectNameRecognizer("id", additional_names);
  std::vector<std::string> names(DefaultProjectNames().begin(), DefaultProjectNames().end());
  names.insert(names.end(), additional_names.begin(), additional_names.end());
  analysis::PatternRecognizerOptions options;
  options.supported_entity = made->supported_entity();
  options.name = made->name();
  options.supported_language = "id";
  options.patterns = {std::make_shared<analysis::Pattern>(
      std::string(kProjectPatternName), ProjectExpression(names), kProjectPatternScore)};
  options.deny_list = made->deny_list();
  auto recognizer = std::make_unique<analysis::PatternRecognizer>(std::move(options));
  // Findings that overlap a URL are dropped here as well, matching what the literal recognizer
  // shows in the inside_host case.
  recognizer->set_exclude_url_overlaps(true);
  return recognizer;
}

// Texts of project words, names, their case variants, names glued to word
// characters, names that hold or overlap "Project", URLs and odd white space.
std::u32string ProjectCorpusText(std::mt19937& rng, size_t pieces) {
  // Besides names and project words, the pieces include characters whose case mapping is special:
  // dotted capital I, the Kelvin sign, sharp s, a titlecase digraph and a lone combining accent.
  // Under ignore-case flags these are where a literal match and a regex match could disagree.
  static const std::u32string_view kPieces[] = {
      U"Project",
      U"project",
      U"PROJECT",
      U"Project E",
      U"Project Ex",
      U"Project Alpha",
      U"Project 7",
      U"Project\u00A0Beta",
      U"Project\nAlpha",
      U"Project Project",
      U"Projects",
      U"Quorvex",
      U"quorvex",
      U"QUORVEX",
      U"Velquora",
      U"velquora.co.id",
      U"https://kyvornel.example/Project Velquora",
      U"Yavrek Quelbrix",
      U"yavrek quelbrix",
      U"Yavrek  Quelbrix",
      U"Yavrek",
      U"Zundrix_",
      U"xKyvornel",
      U"Kyvornel9",
      U"Kyvornel",
      U"(Kyvornel)",
      U"Ondravix Pemtal",
      U"Tovrenza",
      U"Myxtera",
      U"Alpha Beta",
      U"Alpha",
      U"(Beta",
      U"Falcon",
      U"falcon",
      U"x*",
      U"X Project",
      U"Alpha Project",
      U"Quorvex Project",
      U"\u0130stanbul",
      U"istanbul",
      U"ISTANBUL",
      U"\u212Aelvin",
      U"Kelvin",
      U"stra\u00DFe",
      U"STRASSE",
      U"\u01C5emal",
      U"\u01C4EMAL",
      U"Velquora Pemtal",
      U"caf\u00E9",
      U"CAF\u00C9",
      U"a",
      U"the",
      U",",
      U".",
      U"-",
      U"_",
      U"\u0301",
  };
  // The single space is listed three times so it is the most frequent gap, and the empty gap glues
  // pieces to their neighbours.
  static const std::u32string_view kGaps[] = {U" ", U" ", U" ", U"", U"\n", U", ", U"\t"};
  std::u32string text;
  for (size_t i = 0; i < pieces; ++i) {
    text += kPieces[rng() % std::size(kPieces)];
    text += kGaps[rng() % std::size(kGaps)];
  }
  return text;
}

// Names matched as literal words in the deny list's pass find what the whole
// expression and the deny list found: the same findings in the same order,
// with the same scores and explanations, under every flag set, with and
// without the one-pass scan.
TEST(ProjectNameTest, LiteralPassFindsWhatTheWholeExpressionFound) {
  const struct {
    const char* name;
    std::vector<std::string> names;
  } cases[] = {
      {"defaults", {}},
      {"callers",
       {"Alpha Beta", "(Beta", "Falcon", "x*", "Alpha", "Velquora Pemtal", "Kyvornel", ""}},
      {"names_with_the_lead", {"Project", "X Project", "Alpha Project", "Quorvex Project"}},
      {"case_partners", {"\u0130stanbul", "Kelvin", "stra\u00DFe", "\u01C5emal", "caf\u00E9"}},
  };
  const uint32_t flag_sets[] = {regex::kDefaultRecognizerFlags,
                                0,
                                regex::kIgnoreCase,
                                regex::kAscii | regex::kIgnoreCase,
                                regex::kDotAll | regex::kMultiline,
                                regex::kVerbose | regex::kIgnoreCase};
  // A fixed seed makes the same corpus on every run, so a failing text number can be reproduced.
  std::mt19937 rng(11);
  std::vector<std::u32string> corpus;
  // Each of the 300 texts has between 4 and 63 pieces, since 4 + rng() % 60 ranges from 4 to 63.
  for (int i = 0; i < 300; ++i) corpus.push_back(ProjectCorpusText(rng, 4 + rng() % 60));
  for (const auto& c : cases) {
    auto literal = MakeProjectNameRecognizer("id", c.names);
    // A pattern with alternatives marks the literal-word form. The whole-expression recognizer
    // must lack it, or the comparison would test one path against itself.
    ASSERT_TRUE(literal->patterns().front()->alternatives());
    auto whole = WholeExpressionRecognizer(c.names);
    ASSERT_FALSE(whole->patterns().front()->alternatives());
    analysis::EntityRecognizer* scanned[] = {literal.get()};
    size_t found = 0;
    for (uint32_t flags : flag_sets) {
      for (size_t t = 0; t < corpus.size(); ++t) {
        SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(flags) + " text " +
                     std::to_string(t));
        const analysis::Subject subject(corpus[t]);
        analysis::AnalyzeOptions plain{flags};
        const auto expected = Seeing(whole->Analyze(subject, {}, nullptr, plain));
        EXPECT_EQ(Seeing(literal->Analyze(subject, {}, nullptr, plain)), expected);
        analysis::AnalyzeOptions with_scan{flags};
        // The scan is compiled at once over the literal recognizer alone, then handed in through
        // the options so that Analyze reads the shared scan instead of running its own pattern.
        const analysis::PatternScan scan(subject, scanned, with_scan,
                                         analysis::PatternScan::Compile::kNow);
        with_scan.pattern_scan = &scan;
        EXPECT_EQ(Seeing(literal->Analyze(subject, {}, nullptr, with_scan)), expected);
        found += expected.size();
      }
    }
    // The total number of findings must be larger than the number of texts, so the two recognizers
    // are shown to agree on real findings and not merely on empty results.
    EXPECT_GT(found, corpus.size());
  }
}

}  // namespace
}  // namespace zp::recognizers
