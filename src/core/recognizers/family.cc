#include "recognizers/family.h"

#include <stdexcept>
#include <string>

#include "vocabulary/entities.h"

namespace zp::recognizers {
namespace {

using analysis::Pattern;
using analysis::PatternPtr;

PatternPtr P(std::string_view name, std::string regex, double score) {
  return std::make_shared<Pattern>(std::string(name), std::move(regex), score);
}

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
  d.push_back(
      {"KTPRecognizer",
       "ktp_recognizer",
       "Recognizer for Indonesian identity card numbers.",
       "Recognize Indonesian identity card (KTP) numbers.",
       "KTP",
       Layout::kModuleLevel,
       "_KTP_REGEX_PATTERNS",
       "_KTP_CONTEXT",
       {P("KTP (medium)",
          R"((\b\d{6}([04][1-9]|[1256][0-9]|[37][01])(0[1-9]|1[0-2])\d{2}\d{4})(?![a-zA-Z0-9]))",
          0.5)},
       {"ktp", "kartu tanda penduduk", "nik", "nomor induk kependudukan", "KTP"}});
  d.push_back(
      {"NPWPRecognizer",
       "npwp_recognizer",
       "Recognizer for Indonesian tax numbers.",
       "Recognize Indonesian tax numbers (NPWP).",
       "NPWP",
       Layout::kModuleLevel,
       "_NPWP_PATTERNS",
       "_NPWP_CONTEXT",
       {P("NPWP (medium)", R"((\b[\d]{2}[.][\d]{3}[.][\d]{3}[.][\d][-][\d]{3}[.][\d]{3}\b))", 0.5)},
       {"npwp", "pajak", "nomor pokok wajib pajak"}});
  d.push_back({"BPJSNumberRecognizer",
               "bpjs_number_recognizer",
               "Recognizer for Indonesian social-security numbers.",
               "Recognize Indonesian social-security (BPJS) numbers.",
               "ID_BPJS_NUMBER",
               Layout::kClassAttribute,
               "_bpjs_number_patterns",
               "",
               {P("BPJS_NUMBER", R"(\b\d{13}\b)", 0.01)},
               {"bpjs", "social security", "jaminan sosial", "bpjs kesehatan"}});
  d.push_back({"FamilyCardNumberRecognizer",
               "family_card_number_recognizer",
               "Recognizer for Indonesian family card numbers.",
               "Recognize Indonesian family card (Kartu Keluarga) numbers.",
               "FAMILY_CARD_NUMBER",
               Layout::kClassAttribute,
               "_family_card_number_patterns",
               "",
               {P("FAMILY_CARD_NUMBER", R"(\b\d{16}\b)", 0.1)},
               {"family card", "kartu keluarga", "kk", "KK", "Kartu Keluarga", "Nomor KK"}});
  d.push_back({"OrvaneEmployeeIdRecognizer",
               "orvane_employee_id_recognizer",
               "Recognizer for employee numbers.",
               "Recognize employee numbers: eight digits that begin with 0.",
               "EMPLOYEE_ID",
               Layout::kModuleLevel,
               "_ORVANE_EMPLOYEE_ID_PATTERNS",
               "_ORVANE_EMPLOYEE_ID_CONTEXT",
               {P("Employee ID (low)", R"(\b0\d{7}\b)", 0.5)},
               {"id karyawan", "employee id", "employee number", "employee identifier",
                "identifikasi", "nomor identifikasi", "karyawan", "employee", "nik"}});
  d.push_back({"BankAccountNumberRecognizer",
               "bank_account_number_recognizer",
               "Recognizer for Indonesian bank account numbers.",
               "Recognize Indonesian bank account numbers using regex patterns.",
               "BANK_ACCOUNT",
               Layout::kClassAttribute,
               "_bank_account_patterns",
               "",
               {P("BANK_ACCOUNT", R"(\b\d{15}\b)", 0.01), P("BANK_ACCOUNT", R"(\b\d{10}\b)", 0.01),
                P("BANK_ACCOUNT", R"(\b\d{13}\b)", 0.01), P("BANK_ACCOUNT", R"(\b\d{16}\b)", 0.01),
                P("BANK_ACCOUNT", R"(\b\d{12}\b)", 0.01)},
               {"bank account", "rekening", "bank", "account number", "nomor akun", "akun bank",
                "nomor rekening", "rekening bank"}});
  d.push_back(
      {"IndonesianPhoneNumberRecognizer",
       "indonesian_phone_number_recognizer",
       "Recognizer for Indonesian phone numbers.",
       "Recognize Indonesian phone numbers.",
       "PHONE_NUMBER",
       Layout::kClassAttribute,
       "_indonesian_phone_number_patterns",
       "",
       {P("PHONE_NUMBER",
          R"((?<!\w)(?:\+62|0|62)(?:8[1-9]|2[1-9]|3[1-468]|5[1-9]|7[0-8]|9[0-8])[0-9]{7,10}\b)",
          0.7),
        P("PHONE_NUMBER",
          R"((?<!\w)(?:\+62|0|62)\s?(?:8[1-9]|2[1-9]|3[1-468]|5[1-9]|7[0-8]|9[0-8])\d{0,2}[-\s]\d{3,4}[-\s]\d{3,4}\b)",
          0.7)},
       {"phone", "mobile", "cell", "telephone", "tel", "kontak", "nomor", "telepon"}});
  d.push_back(
      {"FacebookAccountRecognizer",
       "facebook_account_recognizer",
       "Recognizer for Facebook profile links.",
       "Recognize Facebook account.",
       "FACEBOOK_ACCOUNT",
       Layout::kClassAttribute,
       "_facebook_account_patterns",
       "",
       {P("FACEBOOK_ACCOUNT",
          R"((?:https?://)?(?:www\.)?)" + EscapeDots(kFacebookDomain) + R"(/([a-zA-Z0-9\.]+))",
          0.8)},
       {"facebook", "fb"}});
  d.push_back({"LinkedinAccountRecognizer",
               "linkedin_account_recognizer",
               "Recognizer for LinkedIn profile links.",
               "Recognize LinkedIn account.",
               "LINKEDIN_ACCOUNT",
               Layout::kClassAttribute,
               "_linkedin_account_patterns",
               "",
               {P("LINKEDIN_ACCOUNT",
                  R"((?:https?://)?(?:www\.)?)" + EscapeDots(kLinkedinDomain) +
                      R"(/(?:in|en)/([a-zA-Z0-9-]+))",
                  0.8)},
               {"linkedin"}});
  d.push_back(
      {"MoneyRecognizer",
       "money_recognizer",
       "A custom recognizer class for money amounts.",
       "Recognize money amounts using regex and context.",
       "MONEY",
       Layout::kClassContext,
       "_money_patterns",
       "STRONG_CONTEXT",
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
  FamilyDefinition organization{
      "OrganizationNameRecognizer",
      "organization_name_recognizer",
      "Recognizer for Indonesian organisation names.",
      "Recognize Indonesian company names: PT or CV followed by capitalised words.",
      "ORGANIZATION_NAME",
      Layout::kModuleLevel,
      "_ORGANIZATION_NAME_PATTERNS",
      "_ORGANIZATION_NAME_CONTEXT",
      {P("ORGANIZATION (medium)",
         R"((?-i:\b(?:PT|CV)\s(?:[A-Z][a-z]+|[A-Z]{2,})(?:\s(?:[A-Z][a-z]+|[A-Z]{2,}))*))", 0.5)},
      {"organization", "company", "perusahaan", "PT", "CV", "organisasi"}};
  organization.exclude_url_overlaps = true;
  organization.extend_to_word_end = true;
  d.push_back(std::move(organization));
  return d;
}

}  // namespace

std::span<const FamilyDefinition> FamilyDefinitions() {
  static const std::vector<FamilyDefinition> definitions = BuildDefinitions();
  return definitions;
}

const FamilyDefinition& FamilyDefinitionNamed(std::string_view class_name) {
  for (const auto& d : FamilyDefinitions()) {
    if (d.class_name == class_name) return d;
  }
  throw std::out_of_range("unknown recognizer: " + std::string(class_name));
}

std::unique_ptr<analysis::PatternRecognizer> MakeFamilyRecognizer(
    const FamilyDefinition& definition, const std::string& language) {
  analysis::PatternRecognizerOptions options;
  options.supported_entity = std::string(vocabulary::EntityValue(definition.entity_member));
  options.name = std::string(definition.class_name);
  options.supported_language = language;
  options.patterns = definition.patterns;
  options.context = definition.context;
  auto recognizer = std::make_unique<analysis::PatternRecognizer>(std::move(options));
  recognizer->set_exclude_url_overlaps(definition.exclude_url_overlaps);
  recognizer->set_extend_to_word_end(definition.extend_to_word_end);
  return recognizer;
}

}  // namespace zp::recognizers
