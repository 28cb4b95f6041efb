/*
 * Tests the mapping layer. FormatDuplicatedOperator numbers placeholders, and
 * CreateAnonymizerMapping turns one text's findings and replacement items into a per-type mapping.
 * MappingStore merges such mappings across calls, draws fresh values where a value is taken, and
 * restores texts; Replacer substitutes recorded literals as whole words under URL-aware rules.
 * Mappings are compared as Flat lists, in order. Replacer is checked against a brute-force model,
 * MappingStore against updates with CreateAnonymizerMapping, and threaded tests check that
 * concurrent calls keep every pair and restore every text.
 */
#include "anonymization/mapping.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "nlp/lower_case.h"
#include "text/code_points.h"

namespace zp::anonymization {
namespace {

std::string U8(std::u32string_view s) { return text::ToUtf8(s); }
std::u32string U32(std::string_view s) { return text::FromUtf8(s); }

// entity type -> [(key, value)] in UTF-8, for comparisons.
using Flat = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// Order of types and pairs is kept, so the Flat comparisons below also check order.
Flat Flatten(const Mapping& m) {
  Flat out;
  for (const auto& tm : m) {
    out.push_back({tm.entity_type, {}});
    for (const auto& p : tm.pairs) out.back().second.push_back({U8(p.key), U8(p.value)});
  }
  return out;
}

Mapping Unflatten(const Flat& f) {
  Mapping out;
  for (const auto& [type, pairs] : f) {
    out.push_back({type, {}});
    for (const auto& [k, v] : pairs) out.back().pairs.push_back({U32(k), U32(v)});
  }
  return out;
}

// Text wholly inside angle brackets gets "_count" before the closing bracket, replacing a trailing
// "_digits". Other text loses every angle bracket and a trailing "_digits", and gains no number.
// Digits of other scripts count, "_9x" is not a number, and a final newline stays after the
// stripped suffix.
TEST(FormatDuplicatedOperatorTest, Table) {
  const struct {
    const char* in;
    int64_t count;
    const char* out;
  } cases[] = {
      {"<PERSON>", 3, "<PERSON_3>"}, {"<PERSON_2>", 5, "<PERSON_5>"},
      {"John Doe", 2, "John Doe"},   {"CODE_12", 4, "CODE"},
      {"<PERSON", 2, "PERSON"},      {"A_1_2", 1, "A_1"},
      {"<A<B>>", 7, "<AB_7>"},       {"X_9\n", 1, "X\n"},
      {"NO_\u0663\u0664", 2, "NO"},  {"<NO_9x>", 2, "<NO_9x_2>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(U8(FormatDuplicatedOperator(U32(c.in), c.count)), c.out);
  }
}

// Exact, case-sensitive membership: only "PROJECT" and "ORGANIZATION" are preserved.
TEST(IsUrlPreservedTest, ExactlyTheListedTypes) {
  const struct {
    std::string_view entity_type;
    bool preserved;
  } cases[] = {
      {"PROJECT", true},  {"ORGANIZATION", true},       {"PERSON", false},
      {"project", false}, {"ORGANIZATION_NAME", false}, {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsUrlPreserved(c.entity_type), c.preserved) << c.entity_type;
  }
}

// Spans 0..5, 10..13 and 20..25 are "Alice", "Bob" and "alice". With reversed, pairs run
// replacement to original, else original to replacement. "alice" folds to the recorded "Alice", so
// it adds nothing; Bob's placeholder is PERSON's second distinct one and gets "_2" in the item's
// own case. With skip nothing is numbered. An empty item records nothing, so "alice" later counts
// as new and takes "x".
TEST(CreateAnonymizerMappingTest, Table) {
  const std::u32string text = U"Alice met Bob. Then alice left.";
  const std::vector<FindingSpan> findings = {{0, 5}, {10, 13}, {20, 25}};
  auto items = [](const char* a, const char* b, const char* c) {
    return std::vector<ReplacementItem>{
        {0, "PERSON", U32(a)}, {10, "PERSON", U32(b)}, {20, "PERSON", U32(c)}};
  };
  const struct {
    const char* name;
    std::vector<ReplacementItem> items;
    bool reversed, skip;
    Flat out;
  } cases[] = {
      {"worked_example",
       items("<PERSON>", "<PERSON>", "<PERSON>"),
       true,
       false,
       {{"PERSON", {{"<PERSON>", "Alice"}, {"<PERSON_2>", "Bob"}}}}},
      {"not_reversed",
       items("<PERSON>", "<PERSON>", "<PERSON>"),
       false,
       false,
       {{"PERSON", {{"Alice", "<PERSON>"}, {"Bob", "<PERSON_2>"}}}}},
      {"repeat_in_other_case",
       items("<PERSON>", "<person>", "x"),
       true,
       false,
       {{"PERSON", {{"<PERSON>", "Alice"}, {"<person_2>", "Bob"}}}}},
      {"skip_numbers_nothing",
       items("<PERSON>", "<PERSON>", "x"),
       true,
       true,
       {{"PERSON", {{"<PERSON>", "Alice"}, {"<PERSON>", "Bob"}}}}},
      {"empty_replacement_not_recorded",
       items("", "<PERSON>", "x"),
       true,
       false,
       {{"PERSON", {{"<PERSON>", "Bob"}, {"x", "alice"}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Flatten(CreateAnonymizerMapping(text, findings, c.items, c.reversed, c.skip)), c.out);
  }
  // Items must match findings one for one, and a span must lie inside the text; 99 is past its 31
  // code points.
  EXPECT_THROW(CreateAnonymizerMapping(text, findings, {}, true, false), std::invalid_argument);
  EXPECT_THROW(CreateAnonymizerMapping(text, {{20, 99}}, {{20, "P", U"x"}}, true, false),
               std::invalid_argument);
}

// Positions: Ana 0..3, ANA 4..7, Bea 8..11, Cia 12..15, <Q> 16..19, Dei 20..23, <p> 24..27. The
// number counts distinct originals so far in the item's type, so a repeated "ANA" leaves Bea at
// _2. A replacement folding to a recorded original ("<q>" vs "<Q>") is numbered. An original
// folding to a recorded replacement ("<p>" vs "<P>") is still recorded as new. Forward, "ANA" is
// skipped though its item differs, and plain text like "Budi" takes no number.
TEST(CreateAnonymizerMappingTest, WorkedExamples) {
  // Findings ordered by start; every item is given as (type, text).
  const std::u32string text = U"Ana ANA Bea Cia <Q> Dei <p>";
  using Items = std::vector<std::pair<const char*, const char*>>;
  const struct {
    const char* name;
    std::vector<FindingSpan> findings;
    Items items;
    bool reversed;
    Flat out;
  } cases[] = {
      {"third_distinct_gets_three",
       {{0, 3}, {8, 11}, {12, 15}},
       {{"P", "<P>"}, {"P", "<P>"}, {"P", "<P>"}},
       true,
       {{"P", {{"<P>", "Ana"}, {"<P_2>", "Bea"}, {"<P_3>", "Cia"}}}}},
      {"skipped_original_takes_no_number",
       {{0, 3}, {4, 7}, {8, 11}},
       {{"P", "<P>"}, {"P", "<P>"}, {"P", "<P>"}},
       true,
       {{"P", {{"<P>", "Ana"}, {"<P_2>", "Bea"}}}}},
      {"numbering_per_type_in_the_item_type",
       {{0, 3}, {8, 11}, {12, 15}},
       {{"P", "<X>"}, {"L", "<X>"}, {"P", "<X>"}},
       true,
       {{"P", {{"<X>", "Ana"}, {"<X_2>", "Cia"}}}, {"L", {{"<X>", "Bea"}}}}},
      {"same_original_in_another_type_recorded_again",
       {{0, 3}, {4, 7}},
       {{"P", "<P>"}, {"L", "<L>"}},
       true,
       {{"P", {{"<P>", "Ana"}}}, {"L", {{"<L>", "ANA"}}}}},
      {"replacement_like_a_recorded_original_is_a_repeat",
       {{16, 19}, {20, 23}},
       {{"P", "<P>"}, {"P", "<q>"}},
       true,
       {{"P", {{"<P>", "<Q>"}, {"<q_2>", "Dei"}}}}},
      {"original_like_a_recorded_replacement_is_recorded",
       {{0, 3}, {24, 27}},
       {{"P", "<P>"}, {"P", "<P>"}},
       true,
       {{"P", {{"<P>", "Ana"}, {"<P_2>", "<p>"}}}}},
      {"forward_skips_recorded_keys",
       {{0, 3}, {4, 7}, {8, 11}},
       {{"P", "<P>"}, {"P", "<R>"}, {"P", "<P>"}},
       false,
       {{"P", {{"Ana", "<P>"}, {"Bea", "<P_2>"}}}}},
      {"plain_replacement_repeated_unnumbered",
       {{0, 3}, {8, 11}},
       {{"P", "Budi"}, {"P", "Budi"}},
       false,
       {{"P", {{"Ana", "Budi"}, {"Bea", "Budi"}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ReplacementItem> items;
    for (size_t k = 0; k < c.items.size(); ++k) {
      // Each item is placed at its finding's start.
      items.push_back({c.findings[k].start, c.items[k].first, U32(c.items[k].second)});
    }
    EXPECT_EQ(Flatten(CreateAnonymizerMapping(text, c.findings, items, c.reversed, false)), c.out);
  }
}

// MappingStore(skip) is seeded with Assign and merged with Update. Unless skip is set, each new
// pair's key is numbered from 1 per type: "<PERSON>" becomes "<PERSON_1>", new Carol becomes
// "<PERSON_3>", and Alice, already held, is dropped. Held originals match exactly, so "ALICE" is
// new. Within one update, an original taken under an earlier type is dropped, though its type
// still appears empty. Held numbers are passed over, and pairs with an empty key or value are
// dropped.
TEST(MappingStoreTest, UpdateTable) {
  const struct {
    const char* name;
    Flat before;
    std::vector<Flat> updates;
    bool skip;
    Flat after;
  } cases[] = {
      {"worked_example",
       {},
       {{{"PERSON", {{"<PERSON>", "Alice"}, {"<PERSON_2>", "Bob"}}}},
        {{"PERSON", {{"<PERSON>", "Carol"}, {"<PERSON_2>", "Alice"}}}}},
       false,
       {{"PERSON", {{"<PERSON_1>", "Alice"}, {"<PERSON_2>", "Bob"}, {"<PERSON_3>", "Carol"}}}}},
      {"exact_case_only_is_held",
       {{"PERSON", {{"<PERSON_1>", "Alice"}}}},
       {{{"PERSON", {{"<PERSON>", "ALICE"}}}}},
       false,
       {{"PERSON", {{"<PERSON_1>", "Alice"}, {"<PERSON_2>", "ALICE"}}}}},
      {"same_original_two_types_first_only",
       {},
       {{{"A", {{"<A>", "x"}}}, {"B", {{"<B>", "x"}}}}},
       false,
       {{"A", {{"<A_1>", "x"}}}, {"B", {}}}},
      {"skip_keeps_keys",
       {},
       {{{"P", {{"<P>", "a"}, {"<Q_7>", "b"}}}}},
       true,
       {{"P", {{"<P>", "a"}, {"<Q_7>", "b"}}}}},
      // A caller-filled store with a higher number keeps its pair.
      {"taken_number_skipped",
       {{"P", {{"<P_2>", "a"}}}},
       {{{"P", {{"<P>", "b"}, {"<P>", "c"}}}}},
       false,
       {{"P", {{"<P_2>", "a"}, {"<P_3>", "b"}, {"<P_4>", "c"}}}}},
      // "EMP_1" and "EMP_2" both clean to "EMP": the second keeps its own key.
      {"cleaned_keys_do_not_collide",
       {},
       {{{"E", {{"EMP_1", "a"}, {"EMP_2", "b"}}}}},
       false,
       {{"E", {{"EMP", "a"}, {"EMP_2", "b"}}}}},
      {"empty_values_never_recorded",
       {},
       {{{"P", {{"", "a"}, {"<P>", ""}, {"<P>", "b"}}}}},
       false,
       {{"P", {{"<P_1>", "b"}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MappingStore store(c.skip);
    store.Assign(Unflatten(c.before));
    for (const auto& u : c.updates) store.Update(Unflatten(u));
    EXPECT_EQ(Flatten(store.Data()), c.after);
  }
}

// Numbers continue from what the type holds, so with two held pairs the next new one is "_3". A
// pair dropped as already held takes no number. A key not wholly bracketed loses its brackets and
// trailing number. An original held under another type is still added to the new type.
TEST(MappingStoreTest, UpdateWorkedExamples) {
  const struct {
    const char* name;
    Flat before;
    Flat update;
    Flat after;
  } cases[] = {
      {"numbers_go_on_from_the_held_count",
       {{"P", {{"<P_1>", "a"}, {"<P_2>", "b"}}}},
       {{"P", {{"<P>", "c"}, {"<P_2>", "d"}}}},
       {{"P", {{"<P_1>", "a"}, {"<P_2>", "b"}, {"<P_3>", "c"}, {"<P_4>", "d"}}}}},
      {"skipped_pair_takes_no_number",
       {},
       {{"P", {{"<P>", "a"}, {"<P_2>", "a"}, {"<P_3>", "b"}}}},
       {{"P", {{"<P_1>", "a"}, {"<P_2>", "b"}}}}},
      {"held_original_skipped_then_next_numbered",
       {{"P", {{"<P_1>", "a"}}}},
       {{"P", {{"<P>", "a"}, {"<P_2>", "b"}}}},
       {{"P", {{"<P_1>", "a"}, {"<P_2>", "b"}}}}},
      {"plain_key_loses_brackets_and_number",
       {},
       {{"P", {{"Jo<h>n_3", "x"}}}},
       {{"P", {{"John", "x"}}}}},
      {"held_under_another_type_added",
       {{"P", {{"<P_1>", "a"}}}},
       {{"L", {{"<L>", "a"}}}},
       {{"P", {{"<P_1>", "a"}}}, {"L", {{"<L_1>", "a"}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MappingStore store;
    store.Assign(Unflatten(c.before));
    store.Update(Unflatten(c.update));
    EXPECT_EQ(Flatten(store.Data()), c.after);
  }
}

// Within the first text, "alice" folds to "Alice" and shares "<PERSON_1>". In the second, Carol is
// new and takes "<PERSON_3>", while Alice reuses "<PERSON_1>". Restoring gives the recorded case,
// so "alice" comes back as "Alice".
TEST(MappingStoreTest, WorkedExampleOfTwoTexts) {
  // Every person found; the operator gives the bare placeholder.
  MappingStore store;
  const auto people = [](std::vector<int64_t> starts, std::vector<int64_t> ends) {
    std::pair<std::vector<MappingStore::Finding>, std::vector<ReplacementItem>> out;
    for (size_t k = 0; k < starts.size(); ++k) {
      out.first.push_back({starts[k], ends[k], "PERSON"});
      out.second.push_back({starts[k], "PERSON", U"<PERSON>"});
    }
    return out;
  };
  const auto [f1, i1] = people({0, 10, 20}, {5, 13, 25});
  const std::u32string first = store.Anonymize(U"Alice met Bob. Then alice left.", f1, i1, false);
  EXPECT_EQ(U8(first), "<PERSON_1> met <PERSON_2>. Then <PERSON_1> left.");
  const auto [f2, i2] = people({0, 10}, {5, 15});
  const std::u32string second = store.Anonymize(U"Carol and Alice", f2, i2, false);
  EXPECT_EQ(U8(second), "<PERSON_3> and <PERSON_1>");
  EXPECT_EQ(Flatten(store.Data()),
            (Flat{{"PERSON",
                   {{"<PERSON_1>", "Alice"}, {"<PERSON_2>", "Bob"}, {"<PERSON_3>", "Carol"}}}}));
  EXPECT_EQ(U8(store.Deanonymize(second)), "Carol and Alice");
  EXPECT_EQ(U8(store.Deanonymize(first)), "Alice met Bob. Then Alice left.");
}

// With skip set, both originals share "****". Data keeps only the first pair, yet a later text
// without findings still has both originals replaced, and restoring "****" yields the first.
TEST(MappingStoreTest, SharedReplacementKeepsBothOriginalsReplaced) {
  MappingStore store(true);
  store.Update(Unflatten({{"ACCOUNT", {{"****", "1234"}, {"****", "5678"}}}}));
  EXPECT_EQ(Flatten(store.Data()), (Flat{{"ACCOUNT", {{"****", "1234"}}}}));
  EXPECT_EQ(U8(store.Anonymize(U"1234 and 5678", {}, {}, true)), "**** and ****");
  EXPECT_EQ(U8(store.Deanonymize(U"****")), "1234");  // the first recorded
}

// One Replacer case: recorded (type, original, replacement) triples, the input text and the
// expected output.
struct ReplaceCase {
  const char* name;
  std::vector<std::tuple<const char*, const char*, const char*>> pairs;  // type, original, repl
  const char* text;
  const char* out;
};

// Records each case's pairs in a Replacer and checks what it makes of the text.
template <size_t N>
void ExpectReplaced(const ReplaceCase (&cases)[N]) {
  // Each case gets a fresh Replacer. A pair's URL flag comes from IsUrlPreserved of its type, and
  // no fixed spans are passed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Replacer r;
    for (const auto& [type, original, repl] : c.pairs) {
      r.Add(U32(original), U32(repl), IsUrlPreserved(type));
    }
    EXPECT_EQ(U8(r.Apply(U32(c.text), {})), c.out);
  }
}

// Matches are whole words in any case; letters, digits and '_' are word characters, so "Budiman",
// "Budi_2" and "Andié" stay. The longest literal wins, inserted text is not scanned again, and
// literal and replacement are taken verbatim with no regex meaning. ORGANIZATION and PROJECT
// originals stay inside a URL, PERSON ones do not.
TEST(ReplacerTest, Table) {
  const ReplaceCase cases[] = {
      {"whole_words_any_case",
       {{"PERSON", "Budi", "Andi"}},
       "Budi, BUDI (budi) Budiman Budi_2",
       "Andi, Andi (Andi) Budiman Budi_2"},
      {"longest_first",
       {{"PERSON", "Budi", "A"}, {"PERSON", "Budi Santoso", "B"}},
       "Budi Santoso and Budi",
       "B and A"},
      {"one_pass_no_rematch_in_inserted",
       {{"PERSON", "Budi Santoso", "Michael Brown"}, {"PERSON", "Michael", "Smith"}},
       "Budi Santoso and Michael",
       "Michael Brown and Smith"},
      {"special_characters_literal", {{"X", "a+b (c).", "Z"}}, "a+b (c). aab (c)x", "Z aab (c)x"},
      {"replacement_literal", {{"X", "x", "\\1 \\g<0>"}}, "x y", "\\1 \\g<0> y"},
      {"organisation_kept_in_url",
       {{"ORGANIZATION", "majubersama", "ORG"}},
       "majubersama at https://majubersama.co.id/majubersama",
       "ORG at https://majubersama.co.id/majubersama"},
      {"person_replaced_in_url",
       {{"PERSON", "budi", "andi"}},
       "www.x.com/budi budi",
       "www.x.com/andi andi"},
      {"organisation_either_side_of_url",
       {{"PROJECT", "Alpha", "P"}},
       "Alpha www.alpha.com/Alpha alpha.",
       "P www.alpha.com/Alpha P."},
      {"dotted_capital_i", {{"PERSON", "iwan", "X"}}, "\u0130wan", "X"},
      {"non_ascii_letters_are_word_characters", {{"PERSON", "Andi", "X"}}, "Andié Andi", "Andié X"},
  };
  ExpectReplaced(cases);
}

// A URL-kept type may start where a URL ends, or end where one starts, without a word edge, but
// may not overlap a URL ("ke maju.com"). There a plain type needing word edges on both sides
// applies instead. When a kept type is recorded first, a later plain entry of the same folded
// literal takes over inside URLs; a plain entry recorded first wins everywhere.
TEST(ReplacerTest, WorkedExamples) {
  const ReplaceCase cases[] = {
      {"case_variants_take_the_first_recorded",
       {{"PERSON", "Alice", "<P_1>"}, {"PERSON", "ALICE", "<P_2>"}},
       "alice ALICE Alice.",
       "<P_1> <P_1> <P_1>."},
      {"kept_type_after_a_url_end", {{"ORGANIZATION", "2024", "O"}}, "ab.id2024 ya", "ab.idO ya"},
      {"other_type_after_a_url_end", {{"PERSON", "2024", "P"}}, "ab.id2024 ya", "ab.id2024 ya"},
      {"kept_type_before_a_url_start",
       {{"PROJECT", "Maju+", "O"}},
       "Maju+www.maju.com",
       "Owww.maju.com"},
      {"other_type_before_a_url_start",
       {{"PERSON", "Maju+", "P"}},
       "Maju+www.maju.com",
       "Maju+www.maju.com"},
      {"kept_type_across_a_url_edge",
       {{"ORGANIZATION", "ke maju", "O"}},
       "ke maju.com",
       "ke maju.com"},
      {"other_type_across_a_url_edge", {{"PERSON", "ke maju", "P"}}, "ke maju.com", "P.com"},
      {"kept_type_first_then_other_type_in_the_url",
       {{"ORGANIZATION", "Maju", "O"}, {"PERSON", "maju", "P"}},
       "Maju www.maju.com",
       "O www.P.com"},
      {"other_type_first_everywhere",
       {{"PERSON", "maju", "P"}, {"ORGANIZATION", "Maju", "O"}},
       "Maju www.maju.com",
       "P www.P.com"},
      {"nothing_recorded_matches",
       {{"PERSON", "Budi", "A"}},
       "Budiman_Budi Budi2",
       "Budiman_Budi Budi2"},
  };
  ExpectReplaced(cases);
}

// With Replacer(true), a word edge is required only at an end of the key that is itself a word
// character. So "<PERSON_1>" can sit between "NIK" and "x", while "a<P>" needs an edge before its
// "a" only.
TEST(ReplacerTest, RestorationNeedsWordEdgesOnlyAtWordCharacters) {
  const struct {
    const char* name;
    const char* key;
    const char* text;
    const char* out;
  } cases[] = {
      {"placeholder_glued_both_sides", "<PERSON_1>", "NIK<PERSON_1>x", "NIKBudix"},
      {"placeholder_in_other_case", "<PERSON_1>", "(<person_1>)", "(Budi)"},
      {"word_key_needs_both_edges", "Laura", "Lauras xLaura laura", "Lauras xLaura Budi"},
      {"mixed_key_needs_its_word_edge", "a<P>", "xa<P> a<P>x", "xa<P> Budix"},
      {"inside_a_url_too", "<PERSON_1>", "www.x.com/<PERSON_1>", "www.x.com/Budi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Replacer r(true);
    r.Add(U32(c.key), U"Budi", false);
    EXPECT_EQ(U8(r.Apply(U32(c.text), {})), c.out);
  }
}

// Folds each code point alone, so a folded string keeps its length and positions.
std::u32string Folded(std::u32string_view s) {
  std::u32string out;
  for (char32_t c : s) out.push_back(nlp::FoldCase(c));
  return out;
}

// Checks the literal tree and the URL cursors of the rebuild against the
// plain form: at each position, every literal is compared with the text, and
// URL code points are counted per offset. The rule itself is held by the
// worked examples above.
struct BruteEntry {
  std::u32string literal;
  std::u32string replacement;
  // Set for URL-kept types; such an entry is judged by the URL rules in fits below.
  bool preserved;
};

// Scans left to right. A fixed span starting here is emitted whole; otherwise every end up to the
// next fixed span is tried and the last fitting one wins, so the longest literal is taken. A
// position with no match copies one code point. fixed must be sorted and non-overlapping, as the
// generator below makes it.
std::u32string BruteApply(std::u32string_view text, const std::vector<BruteEntry>& entries,
                          const std::vector<Replacer::Fixed>& fixed,
                          const std::vector<text::Span>& urls, bool edges_only) {
  const size_t n = text.size();
  // url_start and url_end have n + 1 slots so a span ending at the text's end can be marked.
  std::vector<uint8_t> word(n), url_start(n + 1), url_end(n + 1), in_url(n);
  for (size_t k = 0; k < n; ++k) word[k] = IsWordCodePoint(text[k]);
  for (const auto& u : urls) {
    url_start[u.start] = url_end[u.end] = 1;
    for (int64_t k = u.start; k < u.end; ++k) in_url[k] = 1;
  }
  std::u32string out;
  size_t i = 0, f = 0;
  while (i < n) {
    if (f < fixed.size() && fixed[f].start == static_cast<int64_t>(i)) {
      out += fixed[f].replacement;
      i = fixed[f++].end;
      continue;
    }
    const size_t limit = f < fixed.size() ? fixed[f].start : n;
    // edges_only drops the left-edge need when the piece's first code point is not a word
    // character; left_url also lets a kept entry start at a URL end.
    const bool left = i == 0 || !word[i - 1] || (edges_only && !word[i]);
    const bool left_url = left || url_end[i];
    int best = -1;
    size_t best_end = 0;
    for (size_t end = i + 1; end <= limit; ++end) {
      const std::u32string piece = Folded(text.substr(i, end - i));
      int first = -1, plain = -1;
      for (size_t e = 0; e < entries.size(); ++e) {
        if (Folded(entries[e].literal) != piece) continue;
        if (first < 0) first = static_cast<int>(e);
        if (plain < 0 && !entries[e].preserved) plain = static_cast<int>(e);
      }
      // The same rule on the right; clear turns false if any code point of the piece lies inside a
      // URL.
      const bool right = end == n || !word[end] || (edges_only && !word[end - 1]);
      bool clear = true;
      for (size_t k = i; k < end; ++k) clear = clear && !in_url[k];
      auto fits = [&](int e) {
        if (e < 0) return false;
        // Plain entries need word edges on both sides. Kept ones need an edge or a URL end on the
        // left, an edge or a URL start on the right, and no URL inside.
        if (!entries[e].preserved) return left && right;
        return left_url && (right || url_start[end]) && clear;
      };
      // The first entry folding alike is tried before the first plain one, so a kept entry
      // recorded first yields to a later plain one only where it cannot fit.
      if (fits(first)) {
        best = first;
        best_end = end;
      } else if (fits(plain)) {
        best = plain;
        best_end = end;
      }
    }
    if (best >= 0) {
      out += entries[best].replacement;
      i = best_end;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

TEST(ReplacerTest, AgreesWithBruteForceOnGeneratedCases) {
  // Few letters, so literals meet often: cases, a non-ASCII letter, the
  // Kelvin sign that folds to "k", word and non-word characters.
  const std::u32string alphabet = U"abkAK\u212A\u00E9_1 -./";
  // Seeded at 11, so each of the 400 rounds is reproducible; odd rounds use edges_only. Each round
  // records up to 11 literals of 1 to 4 code points with replacements "<0>" to "<9>", about a
  // third of them URL-kept, and a text of 1 to 40 code points.
  std::mt19937 rng(11);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  auto word_of = [&](size_t max_len) {
    std::u32string w;
    for (size_t k = 1 + pick(max_len); k > 0; --k) w.push_back(alphabet[pick(alphabet.size())]);
    return w;
  };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const bool edges_only = round % 2 == 1;
    std::vector<BruteEntry> entries;
    Replacer r(edges_only);
    for (size_t e = pick(12); e > 0; --e) {
      BruteEntry entry{word_of(4), U"<" + std::u32string(1, U'0' + pick(10)) + U">", pick(3) == 0};
      r.Add(entry.literal, entry.replacement, entry.preserved);
      entries.push_back(entry);
    }
    const std::u32string text = word_of(40);
    std::vector<text::Span> urls;
    std::vector<Replacer::Fixed> fixed;
    // Cuts the text into spans of 1 to 6 with gaps of 0 to 4. A quarter become URLs and one in six
    // of the rest fixed spans, so both lists come out sorted and never overlap.
    for (int64_t at = 0; at < static_cast<int64_t>(text.size());) {
      const int64_t len = 1 + pick(6);
      const int64_t end = std::min<int64_t>(at + len, text.size());
      if (pick(4) == 0)
        urls.push_back({at, end});
      else if (pick(6) == 0)
        fixed.push_back({at, end, U"[F]"});
      at = end + pick(5);
    }
    // URLs are handed over only when some entry is kept in URLs. The model then gets no URLs,
    // which leaves plain entries unaffected, since their fit ignores URLs.
    const bool any_preserved = r.has_url_preserved();
    EXPECT_EQ(U8(r.Apply(text, fixed, any_preserved ? &urls : nullptr)),
              U8(BruteApply(text, entries, fixed, any_preserved ? urls : std::vector<text::Span>{},
                            edges_only)));
    // A whole lookup gives the first entry that folds alike.
    for (const auto& e : entries) {
      const std::u32string* found = r.Find(e.literal);
      ASSERT_NE(found, nullptr);
      for (const auto& first : entries) {
        if (Folded(first.literal) == Folded(e.literal)) {
          EXPECT_EQ(U8(*found), U8(first.replacement));
          break;
        }
      }
    }
    // 'z' is not in the alphabet, so "zz" matches no literal.
    EXPECT_EQ(r.Find(U"zz"), nullptr);
  }
}

TEST(MappingStoreTest, FindingsReplacedAtTheirSpans) {
  MappingStore store;
  const std::u32string text = U"NIK3201014101900001 and Budi";
  const std::u32string out =
      store.Anonymize(text, {{3, 19, "ID_KTP"}, {24, 28, "PERSON"}},
                      {{3, "ID_KTP", U"<ID_KTP>"}, {24, "PERSON", U"<PERSON>"}}, false);
  // Findings replace their spans even without word edges, so "NIK" stays glued to the placeholder,
  // and restoring gives the text back.
  EXPECT_EQ(U8(out), "NIK<ID_KTP_1> and <PERSON_1>");
  EXPECT_EQ(U8(store.Deanonymize(out)), U8(text));
  // A later text without findings: recorded originals as whole words only.
  EXPECT_EQ(U8(store.Anonymize(U"budi; NIK3201014101900001", {}, {}, false)),
            "<PERSON_1>; NIK3201014101900001");
  // A redacted finding is removed at its span and never recorded.
  EXPECT_EQ(U8(store.Anonymize(U"pin 4321.", {{4, 8, "PIN"}}, {{4, "PIN", U""}}, false)), "pin .");
  // Only ID_KTP and PERSON are held; the redacted PIN added no type.
  EXPECT_EQ(Flatten(store.Data()).size(), 2u);
}

// A finding later by start keeps only its part past the end of those before it, and records
// nothing if none is left. Pairs group by type in the order findings are listed, and restoring
// joins the pieces back. In the last case the organisation's span lies in a URL and stays in the
// text, so the person keeps its whole span 15..23 while both pairs are recorded.
TEST(MappingStoreTest, OverlappingFindingsReplaceEachCharacterOnceAndRestoreExactly) {
  // Each finding's item is its type in angle brackets, as the default
  // operator gives.
  const struct {
    const char* name;
    const char* text;
    std::vector<std::tuple<const char*, int64_t, int64_t>> findings;  // type, start, end
    const char* out;
    Flat data;
  } cases[] = {
      {"partial_overlap",
       "Budi Santoso Group",
       {{"PERSON", 0, 12}, {"ORGANIZATION", 5, 18}},
       "<PERSON_1><ORGANIZATION_1>",
       {{"PERSON", {{"<PERSON_1>", "Budi Santoso"}}},
        {"ORGANIZATION", {{"<ORGANIZATION_1>", " Group"}}}}},
      {"partial_listed_later_first",
       "Budi Santoso Group",
       {{"ORGANIZATION", 5, 18}, {"PERSON", 0, 12}},
       "<PERSON_1><ORGANIZATION_1>",
       {{"ORGANIZATION", {{"<ORGANIZATION_1>", " Group"}}},
        {"PERSON", {{"<PERSON_1>", "Budi Santoso"}}}}},
      {"contained_records_nothing",
       "Budi Santoso Group",
       {{"ORGANIZATION", 0, 18}, {"PERSON", 5, 12}},
       "<ORGANIZATION_1>",
       {{"ORGANIZATION", {{"<ORGANIZATION_1>", "Budi Santoso Group"}}}}},
      {"same_start_shorter_first",
       "Budi Santoso ya",
       {{"PERSON", 0, 4}, {"ORGANIZATION", 0, 12}},
       "<PERSON_1><ORGANIZATION_1> ya",
       {{"PERSON", {{"<PERSON_1>", "Budi"}}},
        {"ORGANIZATION", {{"<ORGANIZATION_1>", " Santoso"}}}}},
      {"same_span_two_types",
       "Budi ya",
       {{"PERSON", 0, 4}, {"ORGANIZATION", 0, 4}},
       "<PERSON_1> ya",
       {{"PERSON", {{"<PERSON_1>", "Budi"}}}}},
      {"touching",
       "0812345678901234",
       {{"PHONE_NUMBER", 0, 12}, {"BANK_ACCOUNT", 12, 16}},
       "<PHONE_NUMBER_1><BANK_ACCOUNT_1>",
       {{"PHONE_NUMBER", {{"<PHONE_NUMBER_1>", "081234567890"}}},
        {"BANK_ACCOUNT", {{"<BANK_ACCOUNT_1>", "1234"}}}}},
      {"chain_of_three",
       "aaaa bbbb cccc",
       {{"A", 0, 7}, {"B", 5, 12}, {"C", 10, 14}},
       "<A_1><B_1><C_1>",
       {{"A", {{"<A_1>", "aaaa bb"}}}, {"B", {{"<B_1>", "bb cc"}}}, {"C", {{"<C_1>", "cc"}}}}},
      {"later_one_inside_first_and_past_second",
       "aaaa bbbb cccc dd",
       {{"A", 0, 14}, {"B", 5, 9}, {"C", 10, 17}},
       "<A_1><C_1>",
       {{"A", {{"<A_1>", "aaaa bbbb cccc"}}}, {"C", {{"<C_1>", " dd"}}}}},
      {"organisation_kept_in_url_then_person_over_it",
       "lihat www.maju.com/budi ok",
       {{"ORGANIZATION", 6, 18}, {"PERSON", 15, 23}},
       "lihat www.maju.<PERSON_1> ok",
       {{"ORGANIZATION", {{"<ORGANIZATION_1>", "www.maju.com"}}},
        {"PERSON", {{"<PERSON_1>", "com/budi"}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MappingStore store;
    const std::u32string text = U32(c.text);
    std::vector<MappingStore::Finding> findings;
    std::vector<ReplacementItem> items;
    for (const auto& [type, start, end] : c.findings) {
      findings.push_back({start, end, type});
      items.push_back({start, type, U"<" + U32(type) + U">"});
    }
    const std::u32string out = store.Anonymize(text, findings, items, false);
    EXPECT_EQ(U8(out), c.out);
    EXPECT_EQ(Flatten(store.Data()), c.data);
    EXPECT_EQ(U8(store.Deanonymize(out)), c.text);
  }
}

TEST(MappingStoreTest, RecordsAsTheUpdateOfTheCallsMappingOverRepeatedTexts) {
  // Texts of a few names, often repeated whole or in part, so that many calls
  // hold only originals the store has: the store's pairs after each call are
  // those of updating it with the call's own mapping.
  std::vector<std::u32string> names = {U"Budi", U"budi", U"BUDI", U"Dewi Lestari"};
  // Twenty-eight names, the first six picked three times in four, so many calls repeat originals
  // the store already has.
  for (char32_t c = U'a'; c <= U'x'; ++c) names.push_back(U"Sari " + std::u32string(1, c));
  const char* types[] = {"PERSON", "LOCATION", "ORGANIZATION"};
  std::mt19937 rng(5);
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    MappingStore store(skip), oracle(skip);
    for (int call = 0; call < 300; ++call) {
      std::u32string text;
      std::vector<MappingStore::Finding> findings;
      std::vector<FindingSpan> spans;
      std::vector<ReplacementItem> items;
      for (size_t k = 1 + rng() % 4; k > 0; --k) {
        text += U"ke ";
        // Mostly the first few names, so that most calls hold known ones.
        const std::u32string& name = names[rng() % (rng() % 4 ? 6 : names.size())];
        const int64_t start = static_cast<int64_t>(text.size());
        text += name;
        const std::string type = types[rng() % 3];
        findings.push_back({start, static_cast<int64_t>(text.size()), type});
        spans.push_back({start, static_cast<int64_t>(text.size())});
        items.push_back({start, type, rng() % 5 ? U"<" + U32(type) + U">" : U""});
        text += U" ";
      }
      // After each call, seeded at 5, the store must equal an oracle updated with
      // CreateAnonymizerMapping of the same call in reversed form, for both skip settings; one
      // item in five is empty.
      store.Anonymize(text, findings, items, skip);
      oracle.Update(CreateAnonymizerMapping(text, spans, items, true, skip));
      ASSERT_EQ(Flatten(store.Data()), Flatten(oracle.Data())) << call;
    }
  }
}

// A custom operator that yields `draws` in turn, the last one for good, and
// counts its calls.
struct ScriptedDraws {
  std::vector<std::u32string> draws;
  std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);

  // draws is copied into the operator when AsOperator is called, so it must be filled first. calls
  // is shared, so the test reads the count the operator keeps. The k-th call returns draws[k], or
  // the last value once k is past the end.
  Operator AsOperator() const {
    Operator op;
    op.kind = OperatorKind::kCustom;
    op.name = "custom";
    op.custom = [draws = draws, calls = calls](std::u32string_view) {
      const size_t k = static_cast<size_t>(calls->fetch_add(1));
      return draws[std::min(k, draws.size() - 1)];
    };
    return op;
  }
};

// When an item's value is already held for another original, in any type and ignoring case, the
// store asks the operator again up to kMaxRedraws times. It then builds a variant not held yet:
// here ".2" or ".3" before an email's "@", a middle initial in a name, the next number for a digit
// id. A value held for the same original is kept without asking, and a placeholder is numbered
// rather than redrawn, even with skip.
TEST(MappingStoreTest, DrawnValuesAreNeverHandedToASecondOriginal) {
  constexpr int kRedraws = MappingStore::kMaxRedraws;
  // One text: its findings, each (entity type, original, the engine's draw).
  using Text = std::vector<std::tuple<const char*, const char*, const char*>>;
  const struct {
    const char* name;
    bool skip;
    std::vector<const char*> redraws;  // what the operator yields when asked again
    std::vector<Text> texts;
    Flat after;
    int calls;
  } cases[] = {
      {"drawn_again_until_free",
       false,
       {"laura@x.id", "budi@x.id"},
       {{{"EMAIL_ADDRESS", "a@m.id", "laura@x.id"}}, {{"EMAIL_ADDRESS", "b@m.id", "laura@x.id"}}},
       {{"EMAIL_ADDRESS", {{"laura@x.id", "a@m.id"}, {"budi@x.id", "b@m.id"}}}},
       2},
      {"variant_after_bounded_draws",
       false,
       {"laura@x.id"},
       {{{"EMAIL_ADDRESS", "a@m.id", "laura@x.id"}},
        {{"EMAIL_ADDRESS", "b@m.id", "laura@x.id"}},
        {{"EMAIL_ADDRESS", "c@m.id", "laura@x.id"}}},
       {{"EMAIL_ADDRESS",
         {{"laura@x.id", "a@m.id"}, {"laura.2@x.id", "b@m.id"}, {"laura.3@x.id", "c@m.id"}}}},
       2 * kRedraws},
      {"variant_held_by_another_is_passed_over",
       false,
       {"laura@x.id"},
       {{{"EMAIL_ADDRESS", "a@m.id", "laura.2@x.id"}},
        {{"EMAIL_ADDRESS", "b@m.id", "laura@x.id"}},
        {{"EMAIL_ADDRESS", "c@m.id", "laura@x.id"}}},
       {{"EMAIL_ADDRESS",
         {{"laura.2@x.id", "a@m.id"}, {"laura@x.id", "b@m.id"}, {"laura.3@x.id", "c@m.id"}}}},
       kRedraws},
      {"case_ignored",
       false,
       {"LAURA SMITH"},
       {{{"PERSON", "Budi", "Laura Smith"}}, {{"PERSON", "Dewi", "LAURA SMITH"}}},
       {{"PERSON", {{"Laura Smith", "Budi"}, {"LAURA A. SMITH", "Dewi"}}}},
       kRedraws},
      {"held_under_another_type",
       false,
       {"12345678"},
       {{{"NRP", "orig-a", "12345678"}}, {{"EMPLOYEE_ID", "orig-b", "12345678"}}},
       {{"NRP", {{"12345678", "orig-a"}}}, {"EMPLOYEE_ID", {{"12345679", "orig-b"}}}},
       kRedraws},
      {"two_originals_of_one_text",
       false,
       {"budi@x.id"},
       {{{"EMAIL_ADDRESS", "a@m.id", "laura@x.id"}, {"EMAIL_ADDRESS", "b@m.id", "laura@x.id"}}},
       {{"EMAIL_ADDRESS", {{"laura@x.id", "a@m.id"}, {"budi@x.id", "b@m.id"}}}},
       1},
      // The same original keeps its first value and asks for no other.
      {"same_original_same_value",
       false,
       {"x@x.id"},
       {{{"EMAIL_ADDRESS", "a@m.id", "laura@x.id"}}, {{"EMAIL_ADDRESS", "a@m.id", "budi@x.id"}}},
       {{"EMAIL_ADDRESS", {{"laura@x.id", "a@m.id"}}}},
       0},
      // A value that restores to this very original is not taken.
      {"same_original_under_another_type",
       false,
       {"x@x.id"},
       {{{"EMAIL_ADDRESS", "a@m.id", "laura@x.id"}}, {{"URL", "a@m.id", "laura@x.id"}}},
       {{"EMAIL_ADDRESS", {{"laura@x.id", "a@m.id"}}}, {"URL", {{"laura@x.id", "a@m.id"}}}},
       0},
      {"placeholder_numbered_even_with_skip",
       true,
       {"<P>"},
       {{{"P", "a", "<P>"}}, {{"P", "b", "<P>"}}},
       {{"P", {{"<P>", "a"}, {"<P_2>", "b"}}}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDraws draws;
    for (const char* d : c.redraws) draws.draws.push_back(U32(d));
    OperatorTable table;
    // Registered under kDefaultOperatorKey so every entity type here draws from the script.
    table.emplace(std::string(kDefaultOperatorKey), draws.AsOperator());
    MappingStore store(c.skip);
    for (const Text& t : c.texts) {
      std::u32string text;
      std::vector<MappingStore::Finding> findings;
      std::vector<ReplacementItem> items;
      for (const auto& [type, original, drawn] : t) {
        // Findings are joined with " dan " so each sits at a known offset.
        if (!text.empty()) text += U" dan ";
        const int64_t start = static_cast<int64_t>(text.size());
        text += U32(original);
        findings.push_back({start, static_cast<int64_t>(text.size()), type});
        items.push_back({start, type, U32(drawn)});
      }
      const std::u32string out = store.Anonymize(text, findings, items, c.skip, nullptr, &table);
      EXPECT_EQ(U8(store.Deanonymize(out)), U8(text));
    }
    EXPECT_EQ(Flatten(store.Data()), c.after);
    EXPECT_EQ(draws.calls->load(), c.calls);
  }
}

TEST(MappingStoreTest, DrawsThatFailLeaveTheStoreUnchanged) {
  Operator failing;
  failing.kind = OperatorKind::kCustom;
  failing.custom = [](std::u32string_view) -> std::u32string { throw std::runtime_error("x"); };
  OperatorTable table;
  table.emplace("EMAIL_ADDRESS", failing);
  MappingStore store;
  store.Anonymize(U"a@m.id", {{0, 6, "EMAIL_ADDRESS"}}, {{0, "EMAIL_ADDRESS", U"l@x.id"}}, false,
                  nullptr, &table);
  EXPECT_THROW(store.Anonymize(U"b@m.id", {{0, 6, "EMAIL_ADDRESS"}},
                               {{0, "EMAIL_ADDRESS", U"l@x.id"}}, false, nullptr, &table),
               std::runtime_error);
  EXPECT_EQ(Flatten(store.Data()), (Flat{{"EMAIL_ADDRESS", {{"l@x.id", "a@m.id"}}}}));
}

// Eight threads run 150 texts each, and every text has a new original and repeats the thread's
// first one. Items come from the same rotating pool of three values, so most collide and are
// redrawn under contention. Each text must restore, the one type must hold exactly 1200 pairs, one
// per distinct original, and no two keys may be equal ignoring case.
TEST(MappingStoreTest, ThreadsDrawingFromASmallPoolRestoreEveryText) {
  // Every thread draws from one pool of three values: most draws collide.
  const std::vector<std::u32string> pool = {U"laura@x.id", U"budi@x.id", U"dewi@x.id"};
  auto next = std::make_shared<std::atomic<size_t>>(0);
  Operator op;
  op.kind = OperatorKind::kCustom;
  op.custom = [pool, next](std::u32string_view) { return pool[next->fetch_add(1) % pool.size()]; };
  OperatorTable table;
  table.emplace("EMAIL_ADDRESS", op);
  MappingStore store;
  constexpr int kThreads = 8, kEach = 150;
  std::vector<std::vector<std::pair<std::u32string, std::u32string>>> done(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Every text also repeats an original of the thread's first text.
        const std::u32string original =
            U32("user" + std::to_string(t) + "x" + std::to_string(i) + "@mail.co.id");
        const std::u32string first = U32("user" + std::to_string(t) + "x0@mail.co.id");
        const std::u32string text = U"Email " + original + U" atau " + first;
        // Both prefixes, "Email " and " atau ", are six code points long.
        const int64_t a = 6, b = a + static_cast<int64_t>(original.size()) + 6;
        const std::vector<MappingStore::Finding> findings = {
            {a, a + static_cast<int64_t>(original.size()), "EMAIL_ADDRESS"},
            {b, b + static_cast<int64_t>(first.size()), "EMAIL_ADDRESS"}};
        const std::vector<ReplacementItem> items = {{a, "EMAIL_ADDRESS", op.custom(original)},
                                                    {b, "EMAIL_ADDRESS", op.custom(first)}};
        done[t].push_back({text, store.Anonymize(text, findings, items, false, nullptr, &table)});
      }
    });
  }
  for (auto& th : threads) th.join();
  for (const auto& texts : done) {
    for (const auto& [text, out] : texts) ASSERT_EQ(U8(store.Deanonymize(out)), U8(text));
  }
  const Mapping data = store.Data();
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].pairs.size(), static_cast<size_t>(kThreads * kEach));
  std::set<std::u32string> keys;
  for (const auto& p : data[0].pairs) keys.insert(nlp::ToLower(p.key));
  EXPECT_EQ(keys.size(), data[0].pairs.size());
}

// A finding without an item, or one ending past the text (5 > 4), throws before anything is
// recorded.
TEST(MappingStoreTest, MismatchedOrOutOfTextFindingsAreRejected) {
  MappingStore store;
  EXPECT_THROW(store.Anonymize(U"Budi", {{0, 4, "PERSON"}}, {}, false), std::invalid_argument);
  EXPECT_THROW(store.Anonymize(U"Budi", {{2, 5, "PERSON"}}, {{2, "PERSON", U"<PERSON>"}}, false),
               std::invalid_argument);
  EXPECT_TRUE(store.Empty());
}

// 800 distinct originals from four threads must all be kept, each under its own key, so concurrent
// numbering hands out no key twice.
TEST(MappingStoreTest, ConcurrentUpdatesLoseNoPairs) {
  MappingStore store;
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&store, t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string original = "name" + std::to_string(t) + "x" + std::to_string(i);
        const std::u32string text = U32(original);
        const int64_t n = static_cast<int64_t>(text.size());
        store.Anonymize(text, {{0, n, "PERSON"}}, {{0, "PERSON", U"<PERSON>"}}, false);
      }
    });
  }
  for (auto& th : threads) th.join();
  const Mapping data = store.Data();
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].pairs.size(), static_cast<size_t>(kThreads * kEach));
  std::set<std::u32string> keys;
  for (const auto& p : data[0].pairs) keys.insert(p.key);
  EXPECT_EQ(keys.size(), static_cast<size_t>(kThreads * kEach));
}

}  // namespace
}  // namespace zp::anonymization
