#include "predefined_recognizers/pattern_only_recognizers.h"

#include <stdexcept>
#include <utility>

#include "predefined_recognizers/au_abn_recognizer.h"
#include "predefined_recognizers/au_acn_recognizer.h"
#include "predefined_recognizers/au_medicare_recognizer.h"
#include "predefined_recognizers/au_tfn_recognizer.h"
#include "predefined_recognizers/crypto_recognizer.h"
#include "predefined_recognizers/date_recognizer.h"
#include "predefined_recognizers/es_nif_recognizer.h"
#include "predefined_recognizers/ip_recognizer.h"
#include "predefined_recognizers/it_fiscal_code_recognizer.h"
#include "predefined_recognizers/it_vat_code_recognizer.h"
#include "predefined_recognizers/medical_license_recognizer.h"
#include "predefined_recognizers/recognizer_support.h"
#include "predefined_recognizers/sg_fin_recognizer.h"
#include "predefined_recognizers/uk_nhs_recognizer.h"
#include "predefined_recognizers/us_ssn_recognizer.h"
#include "regex/url_spans.h"
#include "text/code_points.h"

namespace zp::analysis::predefined {
namespace {

// Adapts a check of a match's ASCII digits.
template <bool (*check)(std::string_view)>
std::optional<bool> DigitsPass(std::u32string_view matched) {
  return check(internal::AsciiDigits(matched));
}

// Full month names and abbreviations; longer spellings first so that the
// alternation prefers them.
constexpr std::string_view kMonthNames =
    "(?:january|february|march|april|may|june|july|august|september|october|november|december|"
    "jan|feb|mar|apr|jun|jul|aug|sept|sep|oct|nov|dec)";

std::vector<PatternSpec> DatePatterns() {
  const std::string month(kMonthNames);
  const std::string time = "(?:[01][0-9]|2[0-3]):[0-5][0-9]";
  const std::string ordinal = "(?:st|nd|rd|th)?";
  return {
      {"ISO date",
       "\\b[0-9]{4}-[0-9]{2}-[0-9]{2}(?:t" + time + "(?::[0-5][0-9](?:\\.[0-9]{1,9})?)?(?:z|[+-]" +
           time + ")?)?\\b",
       0.6},
      {"Year month day", "\\b[0-9]{4}([/.])[0-9]{1,2}\\1[0-9]{1,2}\\b", 0.6},
      {"Day month year or month day year", "\\b[0-9]{1,2}([/.-])[0-9]{1,2}\\1[0-9]{4}\\b", 0.6},
      {"Day, month name, year",
       "\\b[0-9]{1,2}" + ordinal + "\\s+(?:of\\s+)?" + month + "\\.?,?\\s+[0-9]{4}\\b", 0.6},
      {"Month name, day, year",
       "\\b" + month + "\\.?\\s+[0-9]{1,2}" + ordinal + ",?\\s+[0-9]{4}\\b", 0.6},
      // Not inside a run of colons or dots (IPv6, MAC, versions), nor after a
      // "+" (an ISO zone offset); after a "-" it may be the end of a range.
      {"Time (weak)",
       "(?<![\\w:.+])(?:[01]?[0-9]|2[0-3]):[0-5][0-9](?::[0-5][0-9])?"
       "(?:\\s?[ap]\\.?m\\.?)?(?![\\w:])",
       0.4},
  };
}

// Loose shapes; the invalidation does the exact checks. The guards keep
// version numbers such as 1.2.3.4.5 and C++ scopes such as std::x out, and
// leave the IPv4 tail of an IPv6 address to the IPv6 pattern.
std::vector<PatternSpec> IpPatterns() {
  return {
      {"IPv4",
       "(?<![\\w.])(?<![0-9a-f]:)(?<!::)[0-9]{1,3}(?:\\.[0-9]{1,3}){3}"
       "(?!\\w|\\.[0-9])",
       0.6},
      {"IPv6",
       "(?<![\\w:])(?:[0-9a-f]{0,4}:){2,8}"
       "(?:[0-9]{1,3}(?:\\.[0-9]{1,3}){3}|[0-9a-f]{1,4})?(?![\\w:])",
       0.6},
  };
}

// Addresses with a scheme, addresses that start with www., and bare host
// names under common top-level domains, the last two weak.
std::vector<PatternSpec> UrlPatterns() {
  const std::string trailing = text::ToUtf8(regex::kUrlTrailingSafe);
  // Not after a word, a dot, a hyphen or an `@`, so no address is found twice.
  return {
      {"URL with scheme", "(?<![@\\w.-])(?:https?|ftps?|sftp)://\\S*" + trailing, 0.6},
      {"URL with www (weak)", text::ToUtf8(regex::kUrlWithWwwPattern), 0.5},
      {"Host name (weak)", text::ToUtf8(regex::kHostNamePattern), 0.3},
  };
}

std::vector<PatternOnlyDefinition> BuildDefinitions() {
  std::vector<PatternOnlyDefinition> d;
  // Matching is case-insensitive, so the classes admit letters that the
  // alphabets leave out; the checksums reject them.
  d.push_back({"CryptoRecognizer",
               "CRYPTO",
               {{"Bitcoin base58 address (medium)", "\\b[13][a-km-zA-HJ-NP-Z1-9]{25,34}\\b", 0.5},
                {"Bitcoin bech32 address (medium)", "\\bbc1[ac-hj-np-z02-9]{11,87}\\b", 0.5}},
               {"wallet", "btc", "bitcoin", "crypto", "address", "coin"},
               [](std::u32string_view m) -> std::optional<bool> { return IsCryptoAddress(m); }});
  d.push_back({"DateRecognizer",
               "DATE_TIME",
               DatePatterns(),
               {"date", "birthday", "birth", "born", "dob", "day", "time", "appointment"},
               nullptr,
               [](std::u32string_view m) { return !IsPlausibleDate(m); }});
  d.push_back({"IpRecognizer",
               "IP_ADDRESS",
               IpPatterns(),
               {"ip", "ipv4", "ipv6", "address", "server", "host", "network"},
               nullptr,
               [](std::u32string_view m) { return !IsIpAddress(m); }});
  // Registrant type, then the initial of the registrant's surname (or 9 for a
  // business), then six digits and the check digit.
  d.push_back({"MedicalLicenseRecognizer",
               "MEDICAL_LICENSE",
               {{"DEA number (weak)", "\\b[abcdefghjklmprstux][a-z9][0-9]{7}\\b", 0.4}},
               {"dea", "medical", "license", "licence", "physician", "doctor", "prescriber",
                "registration", "pharmacy"},
               [](std::u32string_view m) -> std::optional<bool> { return IsDeaNumber(m); }});
  d.push_back({"UrlRecognizer",
               "URL",
               UrlPatterns(),
               {"url", "website", "link", "site", "web", "domain", "homepage", "http", "https",
                "situs", "tautan"}});
  // Account numbers have no public format or checksum; the score leaves the
  // decision to context.
  d.push_back({"UsBankRecognizer",
               "US_BANK_NUMBER",
               {{"Bank account (weak)", "\\b[0-9]{8,17}\\b", 0.05}},
               {"bank", "account", "acct", "checking", "savings", "routing", "deposit", "debit"}});
  d.push_back(
      {"UsDriverLicenseRecognizer",
       "US_DRIVER_LICENSE",
       // One letter and 6 to 14 digits (California, Florida, Illinois,
       // New Jersey and others), or two letters and 5 to 7 digits;
       // digits only (New York, Pennsylvania, Texas and others).
       {{"Driver license alphanumeric (weak)", "\\b(?:[a-z][0-9]{6,14}|[a-z]{2}[0-9]{5,7})\\b",
         0.3},
        {"Driver license digits (very weak)", "\\b[0-9]{7,12}\\b", 0.01}},
       {"driver", "license", "licence", "driving", "dl", "dmv", "permit", "identification"}});
  const std::string itin_group = "(?:5[0-9]|6[0-5]|7[0-9]|8[0-8]|9[0-24-9])";
  d.push_back({"UsItinRecognizer",
               "US_ITIN",
               // Written 9XX-XX-XXXX, one separator used twice.
               {{"ITIN (medium)", "\\b9[0-9]{2}([- ])" + itin_group + "\\1[0-9]{4}\\b", 0.5},
                {"ITIN (weak)", "\\b9[0-9]{2}" + itin_group + "[0-9]{4}\\b", 0.3}},
               {"itin", "taxpayer", "tax", "individual", "identification", "irs"}});
  d.push_back({"UsPassportRecognizer",
               "US_PASSPORT",
               {{"Passport (very weak)", "\\b[0-9]{9}\\b", 0.05},
                {"Passport next generation (weak)", "\\b[a-z][0-9]{8}\\b", 0.1}},
               {"passport", "travel", "document", "usa", "visa", "issued"}});
  d.push_back({"UsSsnRecognizer",
               "US_SSN",
               {{"SSN (medium)", "\\b[0-9]{3}([- .])[0-9]{2}\\1[0-9]{4}\\b", 0.5},
                {"SSN (very weak)", "\\b[0-9]{9}\\b", 0.05}},
               {"ssn", "social", "security", "ssns", "ssa"},
               nullptr,
               [](std::u32string_view m) { return !IsIssuableSsn(internal::AsciiDigits(m)); }});
  // Printed 3-3-4, with blanks or hyphens, or compact.
  d.push_back({"UkNhsRecognizer",
               "UK_NHS",
               {{"NHS (medium)", "\\b[0-9]{3}([- ]?)[0-9]{3}\\1[0-9]{4}\\b", 0.5}},
               {"nhs", "national", "health", "service", "patient", "medical"},
               &DigitsPass<&PassesNhsChecksum>});
  d.push_back({"EsNifRecognizer",
               "ES_NIF",
               {{"NIF (medium)", "\\b[0-9]{8}-?[a-z]\\b", 0.5},
                {"NIE (medium)", "\\b[xyz]-?[0-9]{7}-?[a-z]\\b", 0.5}},
               {"nif", "dni", "nie", "documento", "identidad", "fiscal", "identification"},
               [](std::u32string_view m) -> std::optional<bool> { return IsNif(m); }});
  // Digits of the date and place may be replaced by L, M, N, P-V when two
  // people would otherwise share a code.
  const std::string fiscal_digit = "[0-9lmnp-v]";
  d.push_back({"ItFiscalCodeRecognizer",
               "IT_FISCAL_CODE",
               {{"Fiscal code (weak)",
                 "\\b[a-z]{6}" + fiscal_digit + "{2}[abcdehlmprst]" + fiscal_digit + "{2}[a-z]" +
                     fiscal_digit + "{3}[a-z]\\b",
                 0.3}},
               {"codice", "fiscale", "fiscal", "cf", "tax", "code"},
               [](std::u32string_view m) -> std::optional<bool> { return IsItFiscalCode(m); }});
  d.push_back({"ItVatCodeRecognizer",
               "IT_VAT_CODE",
               {{"VAT code (weak)", "\\b(?:it ?)?[0-9]{11}\\b", 0.1}},
               {"partita", "iva", "piva", "vat"},
               &DigitsPass<&PassesItVatChecksum>});
  d.push_back({"SgFinRecognizer",
               "SG_NRIC_FIN",
               {{"NRIC or FIN (weak)", "\\b[stfgm][0-9]{7}[a-z]\\b", 0.3}},
               {"nric", "fin", "ic", "identity", "singapore", "card"},
               [](std::u32string_view m) -> std::optional<bool> { return IsSgFin(m); }});
  d.push_back({"AuAbnRecognizer",
               "AU_ABN",
               {{"ABN (weak)", "\\b[0-9]{2}([ ]?)[0-9]{3}\\1[0-9]{3}\\1[0-9]{3}\\b", 0.1}},
               {"abn", "australian", "business", "number"},
               &DigitsPass<&PassesAbnChecksum>});
  d.push_back({"AuAcnRecognizer",
               "AU_ACN",
               {{"ACN (weak)", "\\b[0-9]{3}([ ]?)[0-9]{3}\\1[0-9]{3}\\b", 0.1}},
               {"acn", "australian", "company", "number"},
               &DigitsPass<&PassesAcnChecksum>});
  d.push_back({"AuTfnRecognizer",
               "AU_TFN",
               {{"TFN (weak)", "\\b[0-9]{3}([ ]?)[0-9]{3}\\1[0-9]{3}\\b", 0.1}},
               {"tfn", "tax", "file", "australian"},
               &DigitsPass<&PassesTfnChecksum>});
  // Card number 4-5-1 as printed, then optionally the person's reference.
  d.push_back({"AuMedicareRecognizer",
               "AU_MEDICARE",
               {{"Medicare (weak)", "\\b[2-6][0-9]{3}([ ]?)[0-9]{5}\\1[0-9](?:\\1[1-9])?\\b", 0.1}},
               {"medicare", "health", "card", "number"},
               &DigitsPass<&PassesMedicareChecksum>});
  return d;
}

PatternRecognizerOptions OptionsOf(const PatternOnlyDefinition& definition, std::string language) {
  PatternRecognizerOptions o;
  o.supported_entity = definition.entity;
  o.name = definition.name;
  o.supported_language = std::move(language);
  for (const auto& p : definition.patterns) {
    o.patterns.push_back(std::make_shared<Pattern>(p.name, p.regex, p.score));
  }
  o.context = definition.context;
  return o;
}

}  // namespace

std::span<const PatternOnlyDefinition> PatternOnlyDefinitions() {
  static const std::vector<PatternOnlyDefinition> definitions = BuildDefinitions();
  return definitions;
}

const PatternOnlyDefinition& PatternOnlyDefinitionNamed(std::string_view name) {
  for (const auto& d : PatternOnlyDefinitions()) {
    if (d.name == name) return d;
  }
  throw std::out_of_range("unknown predefined recognizer: " + std::string(name));
}

PatternOnlyRecognizer::PatternOnlyRecognizer(const PatternOnlyDefinition& definition,
                                             std::string language)
    : PatternRecognizer(OptionsOf(definition, std::move(language))), definition_(definition) {}

std::optional<bool> PatternOnlyRecognizer::ValidateResult(std::u32string_view matched) const {
  return definition_.validate ? definition_.validate(matched) : std::nullopt;
}

bool PatternOnlyRecognizer::InvalidateResult(std::u32string_view matched) const {
  return definition_.invalidate && definition_.invalidate(matched);
}

}  // namespace zp::analysis::predefined
