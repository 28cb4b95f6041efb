/*
 * Holds the data for the eleven regular-expression recognizers that share one shape.
 * BuildDefinitions lists each one's entity, patterns with base scores, and context words.
 * FamilyDefinitions builds that list once and hands out a span over it, and FamilyDefinitionNamed
 * looks one up by class name. MakeFamilyRecognizer turns a definition into a PatternRecognizer for
 * one language. The patterns are shared pointers, so every recognizer made from a definition
 * points at the same Pattern objects.
 */
#include "recognizers/family.h"

#include <stdexcept>
#include <string>

#include "vocabulary/entities.h"

namespace zp::recognizers {
namespace {

using analysis::Pattern;
using analysis::PatternPtr;

// Shorthand for a shared Pattern built from a name, a regex and a base score.
PatternPtr P(std::string_view name, std::string regex, double score) {
  return std::make_shared<Pattern>(std::string(name), std::move(regex), score);
}

// A backslash before each dot makes a domain match literally: "a.b" becomes "a\.b".
std::string EscapeDots(std::string_view domain) {
  std::string out;
  for (char c : domain) {
    if (c == '.') out += '\\';
    out += c;
  }
  return out;
}

std::vector<FamilyDefinition> BuildDefinitions() {
  std::vector<FamilyDefinition> d;
  // Six digits come first. Then a two-digit field taking 01 to 31 or 41 to 71, a month from 01 to
  // 12, two digits and four digits. The lookahead rejects a match followed by a letter or digit.
  d.push_back(
      {"KTPRecognizer",
       "KTP",
       {P("KTP (medium)",
          R"((\b\d{6}([04][1-9]|[1256][0-9]|[37][01])(0[1-9]|1[0-2])\d{2}\d{4})(?![a-zA-Z0-9]))",
          0.5)},
       {"ktp", "kartu tanda penduduk", "nik", "nomor induk kependudukan", "KTP"}});
  d.push_back(
      {"NPWPRecognizer",
       "NPWP",
       {P("NPWP (medium)", R"((\b[\d]{2}[.][\d]{3}[.][\d]{3}[.][\d][-][\d]{3}[.][\d]{3}\b))", 0.5)},
       {"npwp", "pajak", "nomor pokok wajib pajak"}});
  // A bare 13-digit run scores only 0.01 on its own, so its context words carry any real weight.
  d.push_back({"BPJSNumberRecognizer",
               "ID_BPJS_NUMBER",
               {P("BPJS_NUMBER", R"(\b\d{13}\b)", 0.01)},
               {"bpjs", "social security", "jaminan sosial", "bpjs kesehatan"}});
  d.push_back({"FamilyCardNumberRecognizer",
               "FAMILY_CARD_NUMBER",
               {P("FAMILY_CARD_NUMBER", R"(\b\d{16}\b)", 0.1)},
               {"family card", "kartu keluarga", "kk", "KK", "Kartu Keluarga", "Nomor KK"}});
  // Eight digits starting with 0. "nik" is also a KTP context word, so that word sits near both
  // kinds of number.
  d.push_back({"OrvaneEmployeeIdRecognizer",
               "EMPLOYEE_ID",
               {P("Employee ID (low)", R"(\b0\d{7}\b)", 0.5)},
               {"id karyawan", "employee id", "employee number", "employee identifier",
                "identifikasi", "nomor identifikasi", "karyawan", "employee", "nik"}});
  // Five same-named patterns cover runs of 15, 10, 13, 16 and 12 digits. A 16-digit run also
  // matches the family-card pattern and a 13-digit run the BPJS one, so one number can yield
  // several findings.
  d.push_back({"BankAccountNumberRecognizer",
               "BANK_ACCOUNT",
               {P("BANK_ACCOUNT", R"(\b\d{15}\b)", 0.01), P("BANK_ACCOUNT", R"(\b\d{10}\b)", 0.01),
                P("BANK_ACCOUNT", R"(\b\d{13}\b)", 0.01), P("BANK_ACCOUNT", R"(\b\d{16}\b)", 0.01),
                P("BANK_ACCOUNT", R"(\b\d{12}\b)", 0.01)},
               {"bank account", "rekening", "bank", "account number", "nomor akun", "akun bank",
                "nomor rekening", "rekening bank"}});
  // Both forms begin with +62, 0 or 62 and a two-digit code from the listed ranges. The first then
  // takes 7 to 10 unbroken digits, so 081234567890 matches. The second allows groups of 3 or 4
  // digits split by a space or hyphen. (?<!\w) is used instead of \b because \b before "+" would
  // need a word character in front.
  d.push_back(
      {"IndonesianPhoneNumberRecognizer",
       "PHONE_NUMBER",
       {P("PHONE_NUMBER",
          R"((?<!\w)(?:\+62|0|62)(?:8[1-9]|2[1-9]|3[1-468]|5[1-9]|7[0-8]|9[0-8])[0-9]{7,10}\b)",
          0.7),
        P("PHONE_NUMBER",
          R"((?<!\w)(?:\+62|0|62)\s?(?:8[1-9]|2[1-9]|3[1-468]|5[1-9]|7[0-8]|9[0-8])\d{0,2}[-\s]\d{3,4}[-\s]\d{3,4}\b)",
          0.7)},
       {"phone", "mobile", "cell", "telephone", "tel", "kontak", "nomor", "telepon"}});
  d.push_back(
      {"FacebookAccountRecognizer",
       "FACEBOOK_ACCOUNT",
       {P("FACEBOOK_ACCOUNT",
          R"((?:https?://)?(?:www\.)?)" + EscapeDots(kFacebookDomain) + R"(/([a-zA-Z0-9\.]+))",
          0.8)},
       {"facebook", "fb"}});
  // Only paths under /in/ or /en/ match, and the group captures letters, digits and hyphens.
  d.push_back({"LinkedinAccountRecognizer",
               "LINKEDIN_ACCOUNT",
               {P("LINKEDIN_ACCOUNT",
                  R"((?:https?://)?(?:www\.)?)" + EscapeDots(kLinkedinDomain) +
                      R"(/(?:in|en)/([a-zA-Z0-9-]+))",
                  0.8)},
               {"linkedin"}});
  // The symbol form takes a sign or code, an optional space, then grouped or plain digits with
  // optional two decimals, so "Rp 1.500.000" matches. Its lookahead rejects an all-zero amount
  // only when that amount reaches the end of the subject, since $ anchors there. The bare form
  // needs a grouped number or at least two digits, and scores 0.01.
  d.push_back(
      {"MoneyRecognizer",
       "MONEY",
       {P("MONEY_WITH_SYMBOL",
          "(?<!\\d)(?:[\\$\u20ac\u00a3\u00a5]|USD|EUR|GBP|JPY|Rp)\\s?(?!0+(?:\\.\\d+)?$)"
          "(?:\\d{1,3}(?:[.,]\\d{3})*|\\d+)(?:\\.\\d{2})?(?!\\d)",
          0.7),
        P("MONEY_WITHOUT_SYMBOL",
          R"(\b(?!0+(?:\.\d+)?$)(?:\d{1,3}(?:[.,]\d{3})*|\d{2,})(?:[.,]\d{2})?\b)", 0.01)},
       {"bill",     "bonus",    "budget",      "bunga",    "cicilan",   "cost",       "credit",
        "currency", "debt",     "expense",     "fee",      "financial", "gaji",       "income",
        "invoice",  "loss",     "monetary",    "payment",  "pemasukan", "pendapatan", "pengeluaran",
        "pesangon", "pinjaman", "pph",         "price",    "profit",    "receipt",    "revenue",
        "salary",   "THP",      "transaction", "tunjangan"}});
  // The (?-i:...) group turns case-insensitive matching off inside it, whatever flags the
  // recognizer compiles with. So "PT Maju Jaya" matches and "pt maju jaya" does not.
  FamilyDefinition organization{
      "OrganizationNameRecognizer",
      "ORGANIZATION_NAME",
      {P("ORGANIZATION (medium)",
         R"((?-i:\b(?:PT|CV)\s(?:[A-Z][a-z]+|[A-Z]{2,})(?:\s(?:[A-Z][a-z]+|[A-Z]{2,}))*))", 0.5)},
      {"organization", "company", "perusahaan", "PT", "CV", "organisasi"}};
  // Only this definition sets these two flags; every other one keeps the false defaults, and
  // MakeFamilyRecognizer passes them to the recognizer's setters.
  organization.exclude_url_overlaps = true;
  organization.extend_to_word_end = true;
  d.push_back(std::move(organization));
  return d;
}

}  // namespace

std::span<const FamilyDefinition> FamilyDefinitions() {
  // The static is built on the first call, so the span and any reference from
  // FamilyDefinitionNamed stay valid for the rest of the process.
  static const std::vector<FamilyDefinition> definitions = BuildDefinitions();
  return definitions;
}

const FamilyDefinition& FamilyDefinitionNamed(std::string_view class_name) {
  // A linear search over the eleven entries; the first match wins, and a miss throws
  // std::out_of_range.
  for (const auto& d : FamilyDefinitions()) {
    if (d.class_name == class_name) return d;
  }
  throw std::out_of_range("unknown recognizer: " + std::string(class_name));
}

std::unique_ptr<analysis::PatternRecognizer> MakeFamilyRecognizer(
    const FamilyDefinition& definition, const std::string& language) {
  analysis::PatternRecognizerOptions options;
  // The entity string comes from the vocabulary lookup of the member name, not from the member
  // name itself.
  options.supported_entity = std::string(vocabulary::EntityValue(definition.entity_member));
  options.name = std::string(definition.class_name);
  options.supported_language = language;
  // These copy the vectors; the Pattern objects behind the shared pointers are shared, not copied.
  options.patterns = definition.patterns;
  options.context = definition.context;
  auto recognizer = std::make_unique<analysis::PatternRecognizer>(std::move(options));
  recognizer->set_exclude_url_overlaps(definition.exclude_url_overlaps);
  recognizer->set_extend_to_word_end(definition.extend_to_word_end);
  return recognizer;
}

}  // namespace zp::recognizers
