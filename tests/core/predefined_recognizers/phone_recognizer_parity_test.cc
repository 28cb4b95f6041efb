// The recognizer against the windowed matcher it replaces, on a generated
// corpus: every example number of the regions in every format, with other
// separators, brackets, prefixes, extensions and near misses, in sentences,
// side by side, packed densely, and in random strings of phone-like
// characters.
#include <gtest/gtest.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/subject.h"
#include "phone_matcher_reference.h"
#include "predefined_recognizers/phone_recognizer.h"
#include "predefined_recognizers/phone_recognizer_library.h"
#include "text/code_points.h"

namespace zp::analysis::predefined {
namespace {

using ::i18n::phonenumbers::PhoneNumber;
using ::i18n::phonenumbers::PhoneNumberUtil;
using testing::MatcherFindings;
using testing::PhoneFinding;

// The region order matters: the reference keeps a span from the first listed region that finds it,
// and the OneCallingCodeBothOrders row checks that the recognizer agrees.
const std::vector<std::string> kRegions = {"US", "GB", "DE", "FR", "IN",
                                           "CA", "BR", "AU", "SG", "ID"};

// Returns `s` with every occurrence of `from` replaced by `to`.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a `to` that contains `from`, such as a space
  // replaced by two spaces, is not replaced again and the loop ends.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// Returns `s` with its non-digits dropped, a leading plus kept.
std::string DigitsOnly(const std::string& s) {
  // Only a plus in the first position is kept. For example, "+1 (650) 253-0000" becomes
  // "+16502530000".
  std::string out = !s.empty() && s[0] == '+' ? "+" : "";
  for (char c : s) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

// Returns the written forms of the example numbers of every region.
std::vector<std::string> NumberForms() {
  // For each region, this takes the example of every number type from FIXED_LINE up to UNKNOWN
  // that has one, plus the region's invalid example, so near-valid numbers are in the corpus too.
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  std::vector<PhoneNumber> numbers;
  for (const std::string& region : kRegions) {
    for (int type = PhoneNumberUtil::FIXED_LINE; type < PhoneNumberUtil::UNKNOWN; ++type) {
      PhoneNumber number;
      if (util.GetExampleNumberForType(region, static_cast<PhoneNumberUtil::PhoneNumberType>(type),
                                       &number)) {
        numbers.push_back(number);
      }
    }
    PhoneNumber invalid;
    if (util.GetInvalidExampleNumber(region, &invalid)) numbers.push_back(invalid);
  }
  std::vector<std::string> forms;
  // Each number gets ten written versions: four standard formats, the number as dialled from four
  // regions, a national form with carrier code "15", and the bare national significant number.
  // Index 1 is INTERNATIONAL and index 2 is NATIONAL.
  for (const PhoneNumber& number : numbers) {
    std::vector<std::string> written;
    for (const auto format : {PhoneNumberUtil::E164, PhoneNumberUtil::INTERNATIONAL,
                              PhoneNumberUtil::NATIONAL, PhoneNumberUtil::RFC3966}) {
      std::string s;
      util.Format(number, format, &s);
      written.push_back(s);
    }
    for (const char* from : {"US", "GB", "ID", "AU"}) {
      std::string s;
      util.FormatOutOfCountryCallingNumber(number, from, &s);
      written.push_back(s);
    }
    std::string with_carrier;
    util.FormatNationalNumberWithCarrierCode(number, "15", &with_carrier);
    written.push_back(with_carrier);
    std::string national;
    util.GetNationalSignificantNumber(number, &national);
    written.push_back(national);
    // Each version is then varied with swapped separators (including multibyte ones), a replaced
    // plus, brackets, extensions and near misses.
    for (size_t w = 0; w < written.size(); ++w) {
      const std::string& s = written[w];
      forms.push_back(s);
      forms.push_back(DigitsOnly(s));
      forms.push_back(Replace(s, " ", "-"));
      forms.push_back(Replace(s, " ", "."));
      forms.push_back(Replace(s, " ", "/"));
      forms.push_back(Replace(s, " ", "  "));
      forms.push_back(Replace(s, " ", "\xC2\xA0"));
      forms.push_back(Replace(s, " ", "\xEF\xBC\x8D"));
      forms.push_back(Replace(s, "-", " "));
      forms.push_back(Replace(s, "+", "\xEF\xBC\x8B"));
      forms.push_back(Replace(s, "+", "00"));
      // The first space decides which part to bracket. For a form such as "+44 20 7946 0000", this
      // gives "(+44) 20 7946 0000" and "+44 (20 ) 7946 0000". The ternary keeps substr in range
      // when fewer than four characters follow the space.
      if (const size_t space = s.find(' '); space != std::string::npos) {
        forms.push_back("(" + s.substr(0, space) + ")" + s.substr(space));
        forms.push_back(s.substr(0, space) + " (" + s.substr(space + 1, 3) + ") " +
                        s.substr(space + 4 < s.size() ? space + 4 : s.size()));
      }
      // Every extension label on the international and national forms, a
      // few on the others.
      const std::vector<std::string> extensions = {" ext. 123",
                                                   " x 45",
                                                   " X45",
                                                   ";ext=9",
                                                   " #12",
                                                   " - 503#",
                                                   " EXT 7",
                                                   ", ext: 2",
                                                   " extension 1234567",
                                                   " anexo 3",
                                                   "/ x 99",
                                                   " xx 12",
                                                   " int 5",
                                                   " ~ 123",
                                                   "~45",
                                                   " \xEF\xBC\x83"
                                                   "12",
                                                   "\xEF\xBD\x9E"
                                                   "9",
                                                   "\xEF\xBD\x98"
                                                   "61"};
      // There are 18 labels. The international and national versions get all of them, because 5
      // and 18 share no factor, so (e * 5 + w) % 18 visits each label once. The other versions get
      // three labels; for w = 0 these are indices 0, 5 and 10.
      const size_t labels = w == 1 || w == 2 ? extensions.size() : 3;
      for (size_t e = 0; e < labels; ++e)
        forms.push_back(s + extensions[(e * 5 + w) % extensions.size()]);
      // Near misses: a digit short or long, glued to letters, signs or
      // other digits.
      forms.push_back(s.substr(0, s.size() - 1));
      forms.push_back(s + "7");
      forms.push_back("a" + s);
      forms.push_back(s + "b");
      forms.push_back("\xC3\xA9" + s);
      forms.push_back(s + "%");
      forms.push_back("$" + s);
      forms.push_back(s + "\xE2\x82\xAC");
      // The reference and the recognizer must agree on a form that has a digit glued in front or a
      // time-like suffix glued after it.
      forms.push_back("1" + s);
      forms.push_back(s + ":30");
    }
  }
  // Many variations leave a form unchanged; a form with no space, for instance, is the same after
  // every space replacement. Removing duplicates keeps each form once, which matters because the
  // corpus draws forms by index.
  std::sort(forms.begin(), forms.end());
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  return forms;
}

// Each template has one {} slot. Together they put a form alone, at the start or end, inside
// brackets or markers, after a label, and directly against multibyte text with no space.
const std::vector<std::string> kSentences = {"Call {} now.",
                                             "Telp: {}",
                                             "{}",
                                             "Nomor HP saya {}, terima kasih",
                                             "({})",
                                             "[{}]",
                                             "tel:{}",
                                             "fax:{}.",
                                             "\xE5\x8F\xB7\xE7\xA0\x81{}\xE3\x80\x82",
                                             "Rp {} ribu",
                                             "{}\xE2\x80\x94ok",
                                             "#{}#",
                                             "no.{} (kantor)"};

// Only the first {} is filled, and every template has exactly one.
std::string Fill(const std::string& sentence, const std::string& value) {
  const size_t at = sentence.find("{}");
  return sentence.substr(0, at) + value + sentence.substr(at + 2);
}

// Near misses that are no numbers at all.
const std::vector<std::string> kNoNumbers = {
    "on 2024-01-12 10:30 we met",
    "12/01/2024",
    "1/2/24",
    "pp. 123-145 (2001)",
    "1998-2003 (12)",
    "2024-01-12 10:30:15",
    "20240112 10",
    "v1.2.3.4",
    "ISBN 978-3-16-148410-0",
    "192.168.0.1",
    "3.14159265358979",
    "12,345,678.90",
    "\xD9\xA0\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6\xD9\xA7\xD9\xA8\xD9\xA9",
    "\xEF\xBC\x90\xEF\xBC\x98\xEF\xBC\x91\xEF\xBC\x92 3456 7890"};

// Returns random strings of the characters that numbers are made of.
std::vector<std::string> RandomTexts(size_t count, std::mt19937& random) {
  // Some digits are listed twice (0, 8, 1, 2, 6), and so is the space, to make digit runs and
  // groups common. The other entries are separators, extension letters, signs and multibyte
  // characters found near numbers.
  const std::vector<std::string> alphabet = {"0",
                                             "1",
                                             "2",
                                             "3",
                                             "4",
                                             "5",
                                             "6",
                                             "7",
                                             "8",
                                             "9",
                                             "0",
                                             "8",
                                             "1",
                                             "2",
                                             "6",
                                             " ",
                                             " ",
                                             "-",
                                             ".",
                                             "/",
                                             "(",
                                             ")",
                                             "+",
                                             "x",
                                             "X",
                                             "e",
                                             "t",
                                             "n",
                                             "a",
                                             "#",
                                             ";",
                                             "=",
                                             ":",
                                             ",",
                                             "\\",
                                             "%",
                                             "$",
                                             "\n",
                                             "\t",
                                             "[",
                                             "]",
                                             "\xC2\xA0",
                                             "\xEF\xBC\x91",
                                             "\xD9\xA3",
                                             "\xEF\xBC\x88",
                                             "\xE2\x80\x93",
                                             "\xC3\xA9",
                                             "\xE2\x82\xAC",
                                             "~"};
  // A text has 4 to 48 picks, so its length in bytes can exceed 48 when multibyte entries are
  // drawn.
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(4, 48);
  std::vector<std::string> texts;
  for (size_t i = 0; i < count; ++i) {
    std::string s;
    for (int n = length(random); n > 0; --n) s += alphabet[pick(random)];
    texts.push_back(s);
  }
  return texts;
}

// Returns the recognizer's findings in the reference's terms.
std::vector<PhoneFinding> RecognizerFindings(PhoneRecognizer& recognizer,
                                             const std::u32string& text) {
  // The Subject holds the same UTF-32 text the reference scans, so the recognizer's start and end
  // compare against the reference's code-point offsets.
  Subject subject{std::u32string(text)};
  std::vector<PhoneFinding> out;
  for (const auto& r : recognizer.Analyze(subject, {}, nullptr, {})) {
    // The region is read from the explanation: the word after "Recognized as ", up to the next
    // space. If no space follows, find returns npos and the substring runs to the end.
    const std::string explanation = r.analysis_explanation->textual_explanation.value_or("");
    const size_t from = std::string("Recognized as ").size();
    out.push_back({r.start, r.end, explanation.substr(from, explanation.find(' ', from) - from)});
  }
  return out;
}

// Compares the recognizer with the reference on every text; reports the
// first few texts that differ.
void ExpectSameAsMatcher(const std::vector<std::string>& regions,
                         const std::vector<std::string>& texts) {
  // The same recognizer is reused for every text in the call, so a result must not depend on the
  // texts analyzed before it.
  PhoneOptions options;
  options.supported_regions = regions;
  PhoneRecognizer recognizer(std::move(options));
  int reported = 0;
  size_t found = 0;
  for (const std::string& utf8 : texts) {
    const std::u32string text = text::FromUtf8(utf8);
    const auto expected = MatcherFindings(text, regions);
    found += expected.size();
    const auto actual = RecognizerFindings(recognizer, text);
    // After ten differing texts, later differences are no longer reported, but their findings
    // still count toward `found`.
    if (actual == expected || reported >= 10) continue;
    ++reported;
    std::string detail;
    // The failure message gives one line per side, matcher first, each finding written as
    // [start,end) and region.
    for (const auto* list : {&expected, &actual}) {
      detail += list == &expected ? "\n  matcher:" : "\n  ours:   ";
      for (const auto& f : *list) {
        detail += " [" + std::to_string(f.start) + "," + std::to_string(f.end) + ") " + f.region;
      }
    }
    ADD_FAILURE() << "text: \"" << utf8 << "\"" << detail;
  }
  // A corpus in which nothing is found would compare nothing.
  EXPECT_GT(found, 0u);
}

// Two kinds of text, built once and shared by all the parameterized rows, which take slices of
// them.
struct Corpus {
  std::vector<std::string> singles;  // one form per text, in a sentence
  std::vector<std::string> crowded;  // several forms per text, dense
};

const Corpus& TheCorpus() {
  // The texts are built in a function-local static, so generation runs once per process. The fixed
  // seed makes the texts the same on every run.
  static const Corpus corpus = [] {
    Corpus c;
    std::mt19937 random(20261216);
    const std::vector<std::string> forms = NumberForms();
    std::uniform_int_distribution<size_t> sentence(0, kSentences.size() - 1);
    for (const std::string& form : forms)
      c.singles.push_back(Fill(kSentences[sentence(random)], form));
    for (const std::string& none : kNoNumbers) c.singles.push_back(none);
    for (const std::string& s : RandomTexts(2000, random)) c.singles.push_back(s);
    const std::vector<std::string> glue = {" ", ", ", " / ",  " - ",   "\n", "; ",
                                           "/", ",",  " or ", " dan ", "|",  ". "};
    std::uniform_int_distribution<size_t> pick(0, forms.size() - 1);
    std::uniform_int_distribution<size_t> pick_glue(0, glue.size() - 1);
    // Each crowded text holds six forms, each followed by glue of at most five characters. Digit
    // runs therefore lie well within the reference's 16-character margins, and its windows merge.
    for (int t = 0; t < 800; ++t) {
      std::string text;
      for (int n = 0; n < 6; ++n) text += forms[pick(random)] + glue[pick_glue(random)];
      c.crowded.push_back(text);
    }
    return c;
  }();
  return corpus;
}

struct RegionCase {
  const char* name;
  std::vector<std::string> regions;
  bool singles;  // the texts with one form each; the crowded texts otherwise
  int part = 0;  // which of `parts` equal slices of those texts
  // With the defaults part = 0 and parts = 1, a row takes the whole list.
  int parts = 1;
};

// One test per row, corpus and slice, so that they run side by side.
class SameFindingsAsTheMatcherTest : public ::testing::TestWithParam<RegionCase> {};

TEST_P(SameFindingsAsTheMatcherTest, OnTheCorpus) {
  const RegionCase& c = GetParam();
  const std::vector<std::string>& all = c.singles ? TheCorpus().singles : TheCorpus().crowded;
  // Integer division tiles the list without gaps or overlap. For 100 texts in 3 parts, the slices
  // are [0,33), [33,66) and [66,100).
  const size_t begin = all.size() * c.part / c.parts;
  const size_t end = all.size() * (c.part + 1) / c.parts;
  ExpectSameAsMatcher(c.regions, std::vector<std::string>(all.begin() + begin, all.begin() + end));
}

// The singles of the last two rows are left out to keep the run short.
INSTANTIATE_TEST_SUITE_P(
    PhoneRecognizerParityTest, SameFindingsAsTheMatcherTest,
    ::testing::Values(RegionCase{"CommonRegionsSingles1", kRegions, true, 0, 3},
                      RegionCase{"CommonRegionsSingles2", kRegions, true, 1, 3},
                      RegionCase{"CommonRegionsSingles3", kRegions, true, 2, 3},
                      RegionCase{"CommonRegionsCrowded", kRegions, false},
                      RegionCase{"IndonesiaSingles", {"ID"}, true},
                      RegionCase{"IndonesiaCrowded", {"ID"}, false},
                      RegionCase{"OneCallingCodeBothOrders", {"CA", "US", "GB"}, false},
                      RegionCase{"ARegionTwice", {"DE", "DE"}, false}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

// Texts packed with numbers, where the windows of the matcher merged into one.
TEST(PhoneRecognizerParityTest, SameFindingsOnDenseNumbers) {
  // Four texts: one run of 3000 random digits, a CSV whose rows read like "0,+62
  // 812-1000-4000,0.50", 300 entries of 13 characters each, and the three-digit numbers 100 to 699
  // joined by hyphens.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> digit(0, 9);
  std::string digits;
  for (int i = 0; i < 3000; ++i) digits += static_cast<char>('0' + digit(random));
  std::string csv = "id,phone,amount\n";
  for (int row = 0; row < 200; ++row) {
    csv += std::to_string(row) + ",+62 812-" + std::to_string(1000 + row) + "-" +
           std::to_string(4000 + 3 * row) + "," + std::to_string(row * 17 % 1000) + ".50\n";
  }
  std::string spaced;  // a number every ~14 characters
  for (int i = 0; i < 300; ++i) spaced += "021 " + std::to_string(5550000 + 37 * i) + ", ";
  std::string separated;
  for (int i = 0; i < 600; ++i) separated += std::to_string(100 + i) + "-";
  // The same texts are run with all common regions and then with ID alone, because the region list
  // changes which spans the reference finds and reports.
  ExpectSameAsMatcher(kRegions, {digits, csv, spaced, separated});
  ExpectSameAsMatcher({"ID"}, {digits, csv, spaced, separated});
}

// Every region and calling code the library knows gives rules the engine
// compiles: a reader for each region, and a number after an international
// prefix for each calling code.
TEST(PhoneRecognizerParityTest, EveryRegionAndCallingCodeIsRead) {
  // The answers of MayBeValid are discarded. The test only needs building a reader, and reading
  // digits with it, to complete for every region and calling code.
  std::set<std::string> regions;
  PhoneNumberUtil::GetInstance()->GetSupportedRegions(&regions);
  // Requiring more than 200 regions stops an empty or small region set from letting the loop pass
  // with little checked.
  ASSERT_GT(regions.size(), 200u);
  const phone::RegionReader germany("DE");
  for (const std::string& region : regions) {
    SCOPED_TRACE(region);
    const phone::RegionReader reader(region);
    reader.MayBeValid(phone::DigitsOf(U"0123456789"));
  }
  for (int code = 1; code < 1000; ++code) {
    SCOPED_TRACE(code);
    // Each code from 1 to 999 is read after the 00 that Germany dials abroad, including codes that
    // are not assigned.
    germany.MayBeValid(phone::DigitsOf(text::FromUtf8("00" + std::to_string(code) + "12345678")));
  }
}

// A long text, over which the regions move on together and what the search
// kept behind them is dropped many times.
TEST(PhoneRecognizerParityTest, SameFindingsOnALongText) {
  // Crowded texts are appended, each with a newline, and the loop stops after the first one that
  // takes the total past 40000 bytes.
  std::string text;
  for (const std::string& crowded : TheCorpus().crowded) {
    text += crowded + "\n";
    if (text.size() > 40000) break;
  }
  ExpectSameAsMatcher(kRegions, {text});
}

// Returns digit strings read as numbers of every kind: national numbers led
// by national, international and calling-code prefixes, with separators.
std::vector<std::string> PrefixedDigits(size_t count, std::mt19937& random) {
  // The empty lead appears three times, so digits with no prefix are common. The other leads are
  // digit prefixes of one to four characters.
  const std::vector<std::string> leads = {"",    "",    "",     "0",  "0",    "00",   "000", "001",
                                          "011", "010", "0011", "8",  "810",  "1",    "44",  "49",
                                          "62",  "91",  "55",   "61", "65",   "33",   "39",  "7",
                                          "54",  "52",  "86",   "81", "0800", "1800", "9"};
  const std::vector<std::string> separators = {"", "", " ", "-", ".", "/", "(", ") "};
  std::uniform_int_distribution<size_t> lead(0, leads.size() - 1);
  std::uniform_int_distribution<size_t> separator(0, separators.size() - 1);
  std::uniform_int_distribution<int> length(2, 15), digit(0, 9), group(1, 5);
  std::vector<std::string> out;
  for (size_t i = 0; i < count; ++i) {
    std::string s = leads[lead(random)];
    // The 2 to 15 digits come in groups of 1 to 5, and each group follows a drawn separator. The
    // last group is cut to the digits left: with 7 digits and group draws of 3 and 5, the groups
    // have 3 and 4 digits.
    int left = length(random);
    while (left > 0) {
      s += separators[separator(random)];
      for (int g = std::min(left, group(random)); g > 0; --g, --left) {
        s += static_cast<char>('0' + digit(random));
      }
    }
    out.push_back(s);
  }
  return out;
}

// The test that spares a parse is sound: whatever it turns away, the parse
// finds invalid, for regions with national prefixes, rewrites, shared calling
// codes, leading zeros and none of these.
TEST(PhoneRecognizerParityTest, CandidatesTurnedAwayAreInvalid) {
  // The candidates are every number form plus 3000 prefixed digit strings, and each is tried
  // against each of the 21 regions below.
  std::mt19937 random(17);
  std::vector<std::string> candidates = NumberForms();
  for (const std::string& s : PrefixedDigits(3000, random)) candidates.push_back(s);
  const std::vector<std::string> regions = {"US", "GB", "DE", "FR", "IN", "CA", "BR",
                                            "AU", "SG", "ID", "IT", "AR", "MX", "RU",
                                            "KZ", "JP", "CN", "NL", "AT", "HU", "XK"};
  size_t turned_away = 0;
  for (const std::string& region : regions) {
    SCOPED_TRACE(region);
    const phone::RegionReader reader(region);
    int reported = 0;
    for (const std::string& candidate : candidates) {
      // Only candidates the reader turns away are parsed. A false answer from MayBeValid must mean
      // the full read finds the candidate invalid; true answers are not checked here.
      if (reader.MayBeValid(phone::DigitsOf(text::FromUtf8(candidate)))) continue;
      ++turned_away;
      // Because valid is tested first, every turned-away candidate is checked, and reported++ only
      // limits messages to ten per region.
      if (phone::ReadCandidate(candidate, region).valid && reported++ < 10) {
        ADD_FAILURE() << "turned away a valid number: \"" << candidate << "\"";
      }
    }
  }
  // The count is summed over 21 regions and must exceed the number of candidates. This shows the
  // reader turns away enough candidates for the check above to mean something.
  EXPECT_GT(turned_away, candidates.size());
}

}  // namespace
}  // namespace zp::analysis::predefined
