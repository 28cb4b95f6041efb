/*
 * Tests the rules that turn a named-entity model's spans into entity findings, and
 * SpacyRecognizer, which reports them. ClassifyWord sorts single words into kinds such as
 * honorifics, street words and calendar words. EntityTypeOfLabel maps model labels to entity
 * types. RefineEntities takes the text and the model's entities and trims, splits, relabels or
 * drops spans; it also adds names and places the model missed. SpacyRecognizer reads the entities
 * from NLP artifacts, refines them, filters them by supported type and scores the results.
 */
#include "predefined_recognizers/entity_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "predefined_recognizers/spacy_recognizer.h"
#include "text/code_points.h"

namespace zp::analysis::predefined {
namespace {

// Converts UTF-8 test strings to the UTF-32 text the rules work on; every offset below indexes
// that UTF-32 text.
std::u32string U(std::string_view s) { return text::FromUtf8(s); }

// Matching ignores case, so Pak, IBU and mr are all honorifics. Jum'at is written with a
// typographic apostrophe. Budi, London, José and the empty word have no kind, while Bandung is a
// known place.
TEST(EntityRulesTest, WordKindsIgnoreCase) {
  struct Case {
    std::string word;
    WordKind kind;
  };
  const std::vector<Case> cases = {
      {"Pak", WordKind::kHonorific},       {"IBU", WordKind::kHonorific},
      {"mr", WordKind::kHonorific},        {"Jl", WordKind::kStreet},
      {"Jalan", WordKind::kStreet},        {"Senin", WordKind::kWeekday},
      {"Jum\u2019at", WordKind::kWeekday}, {"Desember", WordKind::kMonth},
      {"besok", WordKind::kTime},          {"Halo", WordKind::kGreeting},
      {"Terima", WordKind::kGreeting},     {"Username", WordKind::kFieldLabel},
      {"NIK", WordKind::kFieldLabel},      {"Anda", WordKind::kFunction},
      {"the", WordKind::kFunction},        {"Budi", WordKind::kNone},
      {"London", WordKind::kNone},         {"Bandung", WordKind::kPlace},
      {"Jos\u00e9", WordKind::kNone},      {"", WordKind::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(ClassifyWord(U(c.word)), c.kind);
  }
}

TEST(EntityRulesTest, LabelsMapToEntityTypes) {
  const std::vector<std::pair<std::string, std::string>> mapped = {
      {"PERSON", "PERSON"},  {"PER", "PERSON"},     {"GPE", "LOCATION"},
      {"LOC", "LOCATION"},   {"FAC", "LOCATION"},   {"NORP", "NRP"},
      {"DATE", "DATE_TIME"}, {"TIME", "DATE_TIME"}, {"ORG", "ORGANIZATION"},
  };
  for (const auto& [label, type] : mapped) EXPECT_EQ(EntityTypeOfLabel(label), type) << label;
  // These labels and the lowercase "person" give nullopt, so label matching is case-sensitive.
  for (std::string label : {"CARDINAL", "MONEY", "person", ""}) {
    EXPECT_EQ(EntityTypeOfLabel(label), std::nullopt) << label;
  }
}

// One span in a case: the label for a model entity or the entity type for an expected finding,
// together with its text and which occurrence of that text is meant.
struct Surface {
  std::string label_or_type;
  std::string text;
  int occurrence = 0;
};

// The offsets of the `occurrence`-th `surface` in `text`.
std::pair<int64_t, int64_t> Locate(const std::u32string& text, const Surface& surface) {
  const std::u32string s = U(surface.text);
  // Each later search starts one past the previous hit, so occurrence 1 of "aa" in "aaa" is at 1
  // and overlapping copies count.
  size_t at = text.find(s);
  for (int i = 0; i < surface.occurrence && at != text.npos; ++i) at = text.find(s, at + 1);
  EXPECT_NE(at, text.npos) << surface.text;
  return {static_cast<int64_t>(at), static_cast<int64_t>(at + s.size())};
}

TEST(EntityRulesTest, RefineEntities) {
  struct Case {
    std::string name;
    std::string text;
    std::vector<Surface> entities;  // the model's labels
    std::vector<Surface> findings;  // entity types
  };
  // Expected findings are listed in text order and compared as one ordered list, so a change in
  // output order fails a case even when the set of findings is right. For example, the PERSON span
  // "Budi Santoso\nJakarta" must come back as PERSON "Budi Santoso" followed by LOCATION
  // "Jakarta".
  const std::vector<Case> cases = {
      {"labels are mapped, others dropped",
       "John Smith from London, an Indonesian, met ACME on Monday 5 June, 3 times",
       {{"PERSON", "John Smith"},
        {"GPE", "London"},
        {"NORP", "Indonesian"},
        {"ORG", "ACME"},
        {"DATE", "Monday 5 June"},
        {"CARDINAL", "3"}},
       {{"PERSON", "John Smith"},
        {"LOCATION", "London"},
        {"NRP", "Indonesian"},
        {"ORGANIZATION", "ACME"},
        {"DATE_TIME", "Monday 5 June"}}},
      {"greetings, labels, pronouns and calendar words alone are dropped",
       "Halo kak, terima kasih. Nomor Username kami Senin Desember",
       {{"ORG", "Halo"},
        {"PERSON", "kasih"},
        {"GPE", "Nomor Username"},
        {"PERSON", "kami"},
        {"ORG", "Senin"},
        {"PERSON", "Desember"}},
       {}},
      {"a date of calendar words alone is dropped, one with a number kept",
       "Senin depan atau 12 Desember 2024",
       {{"DATE", "Senin depan"}, {"DATE", "12 Desember 2024"}},
       {{"DATE_TIME", "12 Desember 2024"}}},
      {"digits that are no date",
       "NIK 3201014101900001 lahir 12.12.1990",
       {{"DATE", "3201014101900001"}, {"DATE", "12.12.1990"}},
       {{"DATE_TIME", "12.12.1990"}}},
      {"filler words at the edges are trimmed",
       "Nama Budi Santoso dan Pak Joko dan",
       {{"PERSON", "Nama Budi Santoso dan"}, {"ORG", "Pak Joko dan"}},
       {{"PERSON", "Budi Santoso"}, {"PERSON", "Joko"}}},
      {"an honorific makes a person and stays outside the finding",
       "Bapak Rahmat Hidayat, Ibu Hj. Siti Aminah dan Dr. Sarah Lee",
       {{"ORG", "Bapak Rahmat Hidayat"},
        {"PERSON", "Ibu Hj. Siti Aminah"},
        {"GPE", "Dr. Sarah Lee"}},
       {{"PERSON", "Rahmat Hidayat"}, {"PERSON", "Siti Aminah"}, {"PERSON", "Sarah Lee"}}},
      {"a name right after an honorific is a person",
       "Pak Joko dan Mbak Dewi",
       {{"GPE", "Joko"}, {"ORG", "Dewi"}},
       {{"PERSON", "Joko"}, {"PERSON", "Dewi"}}},
      {"honorifics with no name after them are dropped",
       "Ibu Hj dan Bapak Anda",
       {{"PERSON", "Ibu Hj"}, {"ORG", "Bapak Anda"}},
       {}},
      {"a street word makes a place, up to its number",
       "ke Jalan Kaliurang Km 5 atau Jl. sana",
       {{"PERSON", "Jalan Kaliurang Km 5"}, {"GPE", "Jl."}},
       {{"LOCATION", "Jalan Kaliurang"}}},
      {"a name after a street word is a street",
       "Jl. Ahmad Yani No. 3, Jl. Dr. Sutomo 5",
       {{"PERSON", "Ahmad Yani"}, {"PERSON", "Sutomo"}},
       {{"LOCATION", "Jl. Ahmad Yani"}, {"LOCATION", "Jl. Dr. Sutomo"}}},
      {"known places and places after \"di\"",
       "Medan, tinggal di Kelapa Gading, Jawa Barat, kerja di Maju Jaya",
       {{"PERSON", "Medan"},
        {"PERSON", "Kelapa Gading"},
        {"ORG", "Jawa Barat"},
        {"ORG", "Maju Jaya"}},
       {{"LOCATION", "Medan"},
        {"LOCATION", "Kelapa Gading"},
        {"LOCATION", "Jawa Barat"},
        {"ORGANIZATION", "Maju Jaya"}}},
      {"no name without a capital",
       "sudah menghubungi kami, Budi",
       {{"PERSON", "menghubungi kami"}, {"PERSON", "Budi"}},
       {{"PERSON", "Budi"}}},
      {"cut at a line break, a separator, a phone number and an e-mail address",
       "Budi Santoso\nJakarta; Rina|Bandung; Andi 0812-3456-7890 Bogor; Sari budi@x.co Depok",
       {{"PERSON", "Budi Santoso\nJakarta"},
        {"PERSON", "Rina|Bandung"},
        {"PERSON", "Andi 0812-3456-7890 Bogor"},
        {"PERSON", "Sari budi@x.co Depok"}},
       {{"PERSON", "Budi Santoso"},
        {"LOCATION", "Jakarta"},
        {"PERSON", "Rina"},
        {"LOCATION", "Bandung"},
        {"PERSON", "Andi"},
        {"LOCATION", "Bogor"},
        {"PERSON", "Sari"},
        {"LOCATION", "Depok"}}},
      {"commas and conjunctions cut names but not dates",
       "Andi, Budi dan SITI lahir 5 dan 6 Juni, 1990",
       {{"PERSON", "Andi, Budi dan SITI"}, {"DATE", "5 dan 6 Juni, 1990"}},
       {{"PERSON", "Andi"},
        {"PERSON", "Budi"},
        {"PERSON", "SITI"},
        {"DATE_TIME", "5 dan 6 Juni, 1990"}}},
      {"a first piece of filler words gives way to the next",
       "Nama\nBudi Santoso",
       {{"PERSON", "Nama\nBudi Santoso"}},
       {{"PERSON", "Budi Santoso"}}},
      {"names after honorifics that the model missed",
       "Terima kasih Kak Rina. Mr. John Smith called; Bu Ani Lestari Wijaya pergi",
       {},
       {{"PERSON", "Rina"}, {"PERSON", "John Smith"}, {"PERSON", "Ani Lestari"}}},
      {"no missed name: lower case, a label, a street, a line break",
       "Halo kak, pak budi. Ibu Kota Jakarta. Jl. Dr. Sutomo No. 5. Pak\nBudi",
       {},
       {{"LOCATION", "Jakarta"}}},
      {"known places that the model missed",
       "dari Bandung ke Jakarta Selatan, bukan solo",
       {},
       {{"LOCATION", "Bandung"}, {"LOCATION", "Jakarta Selatan"}}},
      {"prepositions cut an entity",
       "Budi Santoso dari Bandung",
       {{"PERSON", "Budi Santoso dari Bandung"}},
       {{"PERSON", "Budi Santoso"}, {"LOCATION", "Bandung"}}},
      {"words in lower case at the edges are trimmed",
       "pembeli Aditya Nugraha sudah bayar",
       {{"PERSON", "pembeli Aditya Nugraha sudah"}},
       {{"PERSON", "Aditya Nugraha"}}},
      {"an area word makes a place of the name after it",
       "Kabupaten Buleleng, lalu Desa Sukamaju dan kota Bogor",
       {{"PERSON", "Kabupaten Buleleng"}},
       {{"LOCATION", "Buleleng"}, {"LOCATION", "Sukamaju"}, {"LOCATION", "Bogor"}}},
      {"religions and ethnic groups",
       "Agama: Islam. Suku Bugis, keturunan Tionghoa",
       {{"PERSON", "Bugis"}},
       {{"NRP", "Islam"}, {"NRP", "Bugis"}, {"NRP", "Tionghoa"}}},
      {"a date takes in the day and month the model left out",
       "lahir Senin, 1 Agustus 2024 dan 3 kali",
       {{"DATE", "2024"}},
       {{"DATE_TIME", "Senin, 1 Agustus 2024"}}},
      {"a found name is not found twice",
       "Pak Joko datang",
       {{"PERSON", "Pak Joko"}},
       {{"PERSON", "Joko"}}},
      {"overlapping entities: the first stays",
       "Budi Santoso Wijaya",
       {{"PERSON", "Budi Santoso"}, {"GPE", "Santoso Wijaya"}},
       {{"PERSON", "Budi Santoso"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u32string text = U(c.text);
    std::vector<nlp::NamedEntity> entities;
    for (const Surface& s : c.entities) {
      // Locate places each model entity on its text, and the model's label is kept as given.
      const auto [start, end] = Locate(text, s);
      entities.push_back({s.label_or_type, start, end});
    }
    // Sorting by start lets a case list its model entities in any order.
    std::sort(
        entities.begin(), entities.end(),
        [](const nlp::NamedEntity& a, const nlp::NamedEntity& b) { return a.start < b.start; });
    std::vector<std::pair<std::string, std::string>> got, want;
    // Each finding becomes its entity type and the UTF-8 text it covers, so a failure prints
    // readable words instead of offsets.
    for (const EntityFinding& f : RefineEntities(text, entities)) {
      got.emplace_back(f.entity_type, text::ToUtf8(text.substr(f.start, f.end - f.start)));
    }
    for (const Surface& s : c.findings) want.emplace_back(s.label_or_type, s.text);
    // Comparing type and text pairs checks both where each piece is cut and which type it gets.
    // For example, "Nama Budi Santoso dan" tagged PERSON must shrink to "Budi Santoso".
    EXPECT_EQ(got, want);
  }
}

TEST(EntityRulesTest, FindingsKeepTheModelsLabelOrNone) {
  // EntityFinding holds the type, start, end and the model's label. The ORG span "Pak Joko" (0-8)
  // becomes PERSON "Joko" at 4-8 and keeps the label ORG. "Rina" at 17-21 comes from the honorific
  // Kak alone, so its label is empty.
  const std::u32string text = U("Pak Joko dan Kak Rina");
  const auto got = RefineEntities(text, {{"ORG", 0, 8}});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (EntityFinding{"PERSON", 4, 8, "ORG"}));
  EXPECT_EQ(got[1], (EntityFinding{"PERSON", 17, 21, ""}));
}

TEST(EntityRulesTest, EntitiesOutsideTheTextAreIgnored) {
  const std::u32string text = U("Budi");
  // The text "Budi" has 4 code points, so a start of -1, an end of 9 and the empty span 3-3 are
  // each out of range or empty, and none yields a finding.
  EXPECT_TRUE(
      RefineEntities(text, {{"PERSON", -1, 2}, {"PERSON", 2, 9}, {"PERSON", 3, 3}}).empty());
}

TEST(SpacyRecognizerTest, FindingsScoreAndExplainThemselves) {
  SpacyRecognizer recognizer("id");
  const std::u32string text = U("Pak Joko di PT Maju, Bandung");
  Subject subject{std::u32string(text)};
  nlp::NlpArtifacts artifacts;
  // The model name appears in each finding's explanation.
  artifacts.entity_model = "en_core_web_sm";
  artifacts.entities = {{"ORG", 0, 8}, {"ORG", 12, 19}, {"GPE", 21, 28}};
  // Restricting the supported entities to PERSON and ORGANIZATION drops the LOCATION finding for
  // Bandung.
  recognizer.set_supported_entities({"PERSON", "ORGANIZATION"});
  const auto results = recognizer.Analyze(subject, {}, &artifacts, {});
  ASSERT_EQ(results.size(), 2u);  // the place is not a supported type
  EXPECT_EQ(results[0].entity_type, "PERSON");
  // "Pak Joko" labelled ORG yields PERSON "Joko" from offset 4 with a score of 0.85.
  EXPECT_EQ(results[0].start, 4);
  EXPECT_DOUBLE_EQ(results[0].score, 0.85);
  EXPECT_EQ(results[0].analysis_explanation->textual_explanation,
            "Identified as PERSON by the entity recognizer of en_core_web_sm (label ORG)");
  EXPECT_EQ(results[1].entity_type, "ORGANIZATION");
  // "PT Maju" (12-19) keeps ORGANIZATION, but its score is 0.85 times 0.4, that is 0.34.
  EXPECT_DOUBLE_EQ(results[1].score, 0.85 * 0.4);
  // Without artifacts there are no model entities and nothing is returned, even though the text
  // alone would let the honorific rule find Joko.
  EXPECT_TRUE(recognizer.Analyze(subject, {}, nullptr, {}).empty());
}

}  // namespace
}  // namespace zp::analysis::predefined
