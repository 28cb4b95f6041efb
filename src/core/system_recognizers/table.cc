/*
 * Holds the table of the system's recognizers and the lookups over it. The rows are built once, on
 * the first call to SystemRecognizers, and kept in a function-local static that every lookup
 * reads. The module-name list is derived from the rows in the same order, so one index serves
 * both. MakeSystemRecognizer dispatches on a row's layout: project and credit-card rows go to
 * their own builders, and every other row becomes a PatternRecognizer from its own fields. The
 * export arrays are fixed and kept apart from the rows.
 */
#include "system_recognizers/table.h"

#include <algorithm>
#include <array>
#include <utility>

#include "system_recognizers/credit_card.h"
#include "system_recognizers/project_name.h"
#include "vocabulary/entities.h"

namespace zp::recognizers {
namespace {

using analysis::Pattern;
using analysis::PatternPtr;

// Profile domains of the two social networks, written into their patterns.
constexpr std::string_view kFacebookDomain = "facebook.com";
constexpr std::string_view kLinkedinDomain = "linkedin.com";

// Shared pointers let every recognizer built from a row point at the same pattern objects.
PatternPtr P(std::string_view name, std::string regex, double score) {
  return std::make_shared<Pattern>(std::string(name), std::move(regex), score);
}

// Only dots are escaped, e.g. "facebook.com" becomes "facebook\.com". Other regex metacharacters
// in a domain would pass through.
std::string EscapeDots(std::string_view domain) {
  std::string out;
  for (char c : domain) {
    if (c == '.') out += '\\';
    out += c;
  }
  return out;
}

// Row order is both registration order and module-list order; kExportOrder lists the classes in a
// different order.
std::vector<SystemRecognizer> BuildRows() {
  std::vector<SystemRecognizer> rows;
  // Five fixed lengths (15, 10, 13, 16 and 12 digits) at score 0.01. The 13-digit form is the same
  // expression as the BPJS row, and the 16-digit form the same as the family-card row.
  rows.push_back({
      .class_name = "BankAccountNumberRecognizer",
      .module_name = "bank_account_number_recognizer",
      .module_doc = "Recognizer for Indonesian bank account numbers.",
      .class_doc = "Recognize Indonesian bank account numbers using regex patterns.",
      .layout = Layout::kClassAttribute,
      .patterns_attribute = "_bank_account_patterns",
      .entity_member = "BANK_ACCOUNT",
      .patterns = {P("BANK_ACCOUNT", R"(\b\d{15}\b)", 0.01),
                   P("BANK_ACCOUNT", R"(\b\d{10}\b)", 0.01),
                   P("BANK_ACCOUNT", R"(\b\d{13}\b)", 0.01),
                   P("BANK_ACCOUNT", R"(\b\d{16}\b)", 0.01),
                   P("BANK_ACCOUNT", R"(\b\d{12}\b)", 0.01)},
      .context = {"bank account", "rekening", "bank", "account number", "nomor akun", "akun bank",
                  "nomor rekening", "rekening bank"},
  });
  // The pattern name BPJS_NUMBER differs from the entity member ID_BPJS_NUMBER. The entity type
  // comes from the member.
  rows.push_back({
      .class_name = "BPJSNumberRecognizer",
      .module_name = "bpjs_number_recognizer",
      .module_doc = "Recognizer for Indonesian social-security numbers.",
      .class_doc = "Recognize Indonesian social-security (BPJS) numbers.",
      .layout = Layout::kClassAttribute,
      .patterns_attribute = "_bpjs_number_patterns",
      .entity_member = "ID_BPJS_NUMBER",
      .patterns = {P("BPJS_NUMBER", R"(\b\d{13}\b)", 0.01)},
      .context = {"bpjs", "social security", "jaminan sosial", "bpjs kesehatan"},
  });
  // (?<!\w) is used instead of \b because \b before "+62" would need a word character in front.
  // The first form is unbroken, e.g. "081234567890" is 0, 81 and 9 digits. The second allows a
  // space after the prefix and a dash or space between the groups.
  rows.push_back({
      .class_name = "IndonesianPhoneNumberRecognizer",
      .module_name = "indonesian_phone_number_recognizer",
      .module_doc = "Recognizer for Indonesian phone numbers.",
      .class_doc = "Recognize Indonesian phone numbers.",
      .layout = Layout::kClassAttribute,
      .patterns_attribute = "_indonesian_phone_number_patterns",
      .entity_member = "PHONE_NUMBER",
      .patterns =
          {P("PHONE_NUMBER",
             R"((?<!\w)(?:\+62|0|62)(?:8[1-9]|2[1-9]|3[1-468]|5[1-9]|7[0-8]|9[0-8])[0-9]{7,10}\b)",
             0.7),
           P("PHONE_NUMBER",
             R"((?<!\w)(?:\+62|0|62)\s?(?:8[1-9]|2[1-9]|3[1-468]|5[1-9]|7[0-8]|9[0-8])\d{0,2}[-\s]\d{3,4}[-\s]\d{3,4}\b)",
             0.7)},
      .context = {"phone", "mobile", "cell", "telephone", "tel", "kontak", "nomor", "telepon"},
  });
  // Eight digits with a leading 0, e.g. "01234567". The context word "nik" is shared with the KTP
  // row.
  rows.push_back({
      .class_name = "OrvaneEmployeeIdRecognizer",
      .module_name = "orvane_employee_id_recognizer",
      .module_doc = "Recognizer for employee numbers.",
      .class_doc = "Recognize employee numbers: eight digits that begin with 0.",
      .layout = Layout::kModuleLevel,
      .patterns_attribute = "_ORVANE_EMPLOYEE_ID_PATTERNS",
      .context_attribute = "_ORVANE_EMPLOYEE_ID_CONTEXT",
      .entity_member = "EMPLOYEE_ID",
      .patterns = {P("Employee ID (low)", R"(\b0\d{7}\b)", 0.5)},
      .context = {"id karyawan", "employee id", "employee number", "employee identifier",
                  "identifikasi", "nomor identifikasi", "karyawan", "employee", "nik"},
  });
  rows.push_back({
      .class_name = "FacebookAccountRecognizer",
      .module_name = "facebook_account_recognizer",
      .module_doc = "Recognizer for Facebook profile links.",
      .class_doc = "Recognize Facebook account.",
      .layout = Layout::kClassAttribute,
      .patterns_attribute = "_facebook_account_patterns",
      .entity_member = "FACEBOOK_ACCOUNT",
      .patterns = {P(
          "FACEBOOK_ACCOUNT",
          R"((?:https?://)?(?:www\.)?)" + EscapeDots(kFacebookDomain) + R"(/([a-zA-Z0-9\.]+))",
          0.8)},
      .context = {"facebook", "fb"},
  });
  // The expression is the same as the bank row's 16-digit form. The context lists both cases ("kk"
  // and "KK"), and both lists are passed to the recognizer as written.
  rows.push_back({
      .class_name = "FamilyCardNumberRecognizer",
      .module_name = "family_card_number_recognizer",
      .module_doc = "Recognizer for Indonesian family card numbers.",
      .class_doc = "Recognize Indonesian family card (Kartu Keluarga) numbers.",
      .layout = Layout::kClassAttribute,
      .patterns_attribute = "_family_card_number_patterns",
      .entity_member = "FAMILY_CARD_NUMBER",
      .patterns = {P("FAMILY_CARD_NUMBER", R"(\b\d{16}\b)", 0.1)},
      .context = {"family card", "kartu keluarga", "kk", "KK", "Kartu Keluarga", "Nomor KK"},
  });
  // Six digits, then a two-digit field in 01–31 or 41–71, then a month 01–12, then six digits: 16
  // in all, e.g. "3171014508901234". The end uses a lookahead for letters and digits instead of
  // \b.
  rows.push_back({
      .class_name = "KTPRecognizer",
      .module_name = "ktp_recognizer",
      .module_doc = "Recognizer for Indonesian identity card numbers.",
      .class_doc = "Recognize Indonesian identity card (KTP) numbers.",
      .layout = Layout::kModuleLevel,
      .patterns_attribute = "_KTP_REGEX_PATTERNS",
      .context_attribute = "_KTP_CONTEXT",
      .entity_member = "KTP",
      .patterns = {P(
          "KTP (medium)",
          R"((\b\d{6}([04][1-9]|[1256][0-9]|[37][01])(0[1-9]|1[0-2])\d{2}\d{4})(?![a-zA-Z0-9]))",
          0.5)},
      .context = {"ktp", "kartu tanda penduduk", "nik", "nomor induk kependudukan", "KTP"},
  });
  // The path must start with /in/ or /en/. The captured profile allows letters, digits and
  // hyphens.
  rows.push_back({
      .class_name = "LinkedinAccountRecognizer",
      .module_name = "linkedin_account_recognizer",
      .module_doc = "Recognizer for LinkedIn profile links.",
      .class_doc = "Recognize LinkedIn account.",
      .layout = Layout::kClassAttribute,
      .patterns_attribute = "_linkedin_account_patterns",
      .entity_member = "LINKEDIN_ACCOUNT",
      .patterns = {P("LINKEDIN_ACCOUNT",
                     R"((?:https?://)?(?:www\.)?)" + EscapeDots(kLinkedinDomain) +
                         R"(/(?:in|en)/([a-zA-Z0-9-]+))",
                     0.8)},
      .context = {"linkedin"},
  });
  rows.push_back({
      .class_name = "MoneyRecognizer",
      .module_name = "money_recognizer",
      .module_doc = "A custom recognizer class for money amounts.",
      .class_doc = "Recognize money amounts using regex and context.",
      .layout = Layout::kClassContext,
      .patterns_attribute = "_money_patterns",
      .context_attribute = "STRONG_CONTEXT",
      .entity_member = "MONEY",
      .patterns = {P("MONEY_WITH_SYMBOL",
                     "(?<!\\d)(?:[\\$\u20ac\u00a3\u00a5]|USD|EUR|GBP|JPY|Rp)\\s?(?!0+(?:\\.\\d+)?$)"
                     "(?:\\d{1,3}(?:[.,]\\d{3})*|\\d+)(?:\\.\\d{2})?(?!\\d)",
                     0.7),
                   P("MONEY_WITHOUT_SYMBOL",
                     R"(\b(?!0+(?:\.\d+)?$)(?:\d{1,3}(?:[.,]\d{3})*|\d{2,})(?:[.,]\d{2})?\b)",
                     0.01)},
      .context = {"bill",        "bonus",      "budget",      "bunga",    "cicilan",  "cost",
                  "credit",      "currency",   "debt",        "expense",  "fee",      "financial",
                  "gaji",        "income",     "invoice",     "loss",     "monetary", "payment",
                  "pemasukan",   "pendapatan", "pengeluaran", "pesangon", "pinjaman", "pph",
                  "price",       "profit",     "receipt",     "revenue",  "salary",   "THP",
                  "transaction", "tunjangan"},
  });
  rows.push_back({
      .class_name = "NPWPRecognizer",
      .module_name = "npwp_recognizer",
      .module_doc = "Recognizer for Indonesian tax numbers.",
      .class_doc = "Recognize Indonesian tax numbers (NPWP).",
      .layout = Layout::kModuleLevel,
      .patterns_attribute = "_NPWP_PATTERNS",
      .context_attribute = "_NPWP_CONTEXT",
      .entity_member = "NPWP",
      .patterns = {P("NPWP (medium)",
                     R"((\b[\d]{2}[.][\d]{3}[.][\d]{3}[.][\d][-][\d]{3}[.][\d]{3}\b))", 0.5)},
      .context = {"npwp", "pajak", "nomor pokok wajib pajak"},
  });
  // (?-i: ...) keeps this expression case-sensitive even under case-insensitive matching, so
  // "PT"/"CV" and the capitals must appear as written, e.g. "PT ABC Sentosa". This is the only
  // pattern-only row that sets either switch.
  rows.push_back({
      .class_name = "OrganizationNameRecognizer",
      .module_name = "organization_name_recognizer",
      .module_doc = "Recognizer for Indonesian organisation names.",
      .class_doc = "Recognize Indonesian company names: PT or CV followed by capitalised words.",
      .layout = Layout::kModuleLevel,
      .patterns_attribute = "_ORGANIZATION_NAME_PATTERNS",
      .context_attribute = "_ORGANIZATION_NAME_CONTEXT",
      .entity_member = "ORGANIZATION_NAME",
      .patterns = {P(
          "ORGANIZATION (medium)",
          R"((?-i:\b(?:PT|CV)\s(?:[A-Z][a-z]+|[A-Z]{2,})(?:\s(?:[A-Z][a-z]+|[A-Z]{2,}))*))", 0.5)},
      .context = {"organization", "company", "perusahaan", "PT", "CV", "organisasi"},
      .exclude_url_overlaps = true,
      .extend_to_word_end = true,
  });
  // This row has no patterns or context. MakeSystemRecognizer never passes it to MakePatternOnly,
  // so its exclude_url_overlaps flag is not read there; MakeProjectNameRecognizer sets that switch
  // itself.
  rows.push_back({
      .class_name = "ProjectNameRecognizer",
      .module_name = "project_name_recognizer",
      .module_doc = "Recognizer for project and product names.",
      .class_doc = "Recognize project and product names.",
      .layout = Layout::kProjectName,
      .entity_member = "PROJECT",
      .exclude_url_overlaps = true,
  });
  // Likewise empty: MakeCreditCardRecognizer supplies the patterns, context and score cap.
  rows.push_back({
      .class_name = "CreditCardRecognizer",
      .module_name = "credit_card_recognizer",
      .module_doc = "Credit card recognizer with softened scores and Indonesian context.",
      .class_doc =
          "Recognize credit card numbers; reported only with a card-related word near them.",
      .layout = Layout::kCreditCard,
      .entity_member = "CREDIT_CARD",
  });
  return rows;
}

// The synchronous and asynchronous NER classes share one module.
constexpr std::array<PackageExport, 3> kRemoteExports = {{
    {"OrvaneNerApiRemoteRecognizer", "orvane_ner_api_remote_recognizer"},
    {"OrvaneNerApiRemoteRecognizerAsync", "orvane_ner_api_remote_recognizer"},
    {"ProsaRemoteRecognizer", "prosa_remote_recognizer"},
}};

// Sixteen names: the thirteen rows and the three remote exports, each once.
constexpr std::array<std::string_view, 16> kExportOrder = {
    "OrvaneEmployeeIdRecognizer",
    "KTPRecognizer",
    "NPWPRecognizer",
    "OrganizationNameRecognizer",
    "ProjectNameRecognizer",
    "MoneyRecognizer",
    "FamilyCardNumberRecognizer",
    "IndonesianPhoneNumberRecognizer",
    "FacebookAccountRecognizer",
    "LinkedinAccountRecognizer",
    "BankAccountNumberRecognizer",
    "BPJSNumberRecognizer",
    "OrvaneNerApiRemoteRecognizer",
    "OrvaneNerApiRemoteRecognizerAsync",
    "ProsaRemoteRecognizer",
    "CreditCardRecognizer",
};

// The entity type is looked up from the row's vocabulary member. Copying row.patterns copies
// pointers, so the instances share the row's pattern objects.
std::unique_ptr<analysis::PatternRecognizer> MakePatternOnly(const SystemRecognizer& row,
                                                             const std::string& language) {
  analysis::PatternRecognizerOptions options;
  options.supported_entity = std::string(vocabulary::EntityValue(row.entity_member));
  options.name = std::string(row.class_name);
  options.supported_language = language;
  options.patterns = row.patterns;
  options.context = row.context;
  auto recognizer = std::make_unique<analysis::PatternRecognizer>(std::move(options));
  recognizer->set_exclude_url_overlaps(row.exclude_url_overlaps);
  recognizer->set_extend_to_word_end(row.extend_to_word_end);
  return recognizer;
}

}  // namespace

std::span<const SystemRecognizer> SystemRecognizers() {
  // As a function-local static, the rows are built once, even under concurrent first calls. The
  // returned span stays valid for the rest of the program.
  static const std::vector<SystemRecognizer> rows = BuildRows();
  return rows;
}

// Every other layout is built from the row alone by MakePatternOnly.
bool IsPatternOnly(const SystemRecognizer& row) {
  return row.layout != Layout::kProjectName && row.layout != Layout::kCreditCard;
}

// A linear scan over the rows that returns the first row whose class name matches.
const SystemRecognizer* FindSystemRecognizer(std::string_view class_name) {
  for (const auto& row : SystemRecognizers()) {
    if (row.class_name == class_name) return &row;
  }
  return nullptr;
}

std::span<const std::string> SystemRecognizerModules() {
  // Built in row order, so entry i names row i's module; FindSystemRecognizerModule depends on
  // this when it indexes the rows.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& row : SystemRecognizers()) {
      out.push_back(std::string(kRecognizerPackage) + "." + std::string(row.module_name));
    }
    return out;
  }();
  return names;
}

const SystemRecognizer* FindSystemRecognizerModule(std::string_view dotted_name) {
  const auto modules = SystemRecognizerModules();
  const auto found = std::find(modules.begin(), modules.end(), dotted_name);
  // The found position is turned back into an index into the rows.
  return found == modules.end() ? nullptr : &SystemRecognizers()[found - modules.begin()];
}

std::unique_ptr<analysis::PatternRecognizer> MakeSystemRecognizer(const SystemRecognizer& row,
                                                                  const std::string& language) {
  // The switch has no default; the three pattern-only layouts break out to MakePatternOnly below.
  switch (row.layout) {
    case Layout::kProjectName:
      // With no caller names, only the default names are used.
      return MakeProjectNameRecognizer(language, {});
    case Layout::kCreditCard:
      // The returned CreditCardRecognizer converts to the PatternRecognizer pointer type of this
      // function.
      return MakeCreditCardRecognizer(language);
    case Layout::kModuleLevel:
    case Layout::kClassAttribute:
    case Layout::kClassContext:
      break;
  }
  return MakePatternOnly(row, language);
}

std::span<const PackageExport> RemoteRecognizerExports() { return kRemoteExports; }

std::span<const std::string_view> RecognizerPackageExportOrder() { return kExportOrder; }

}  // namespace zp::recognizers
