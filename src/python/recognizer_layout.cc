/*
 * Holds the fixed table of the thirteen Python-visible pattern recognizers and the two lookups
 * over it. Each row gives a class name, the last component of its module's name, the layout that
 * says where its pattern and context lists live, and its place in the recognizer package's
 * __all__. The two kOwnBody rows carry no docs or attribute names, so those fields stay empty.
 * PatternRecognizerLayouts hands out the whole table as a span over static storage, and
 * LayoutOfModule searches that same table.
 */
#include "recognizer_layout.h"

#include <array>

namespace zp::python {
namespace {

// Export positions 0 to 11 and 15 are taken here, which leaves 12, 13 and 14 free: the gap from
// kRemoteExportPosition on that the remote recognizers fill. Rows with the kClassAttribute layout
// name no context attribute, because their constructor builds that list.
constexpr std::array<RecognizerLayout, 13> kLayouts = {{
    {"BankAccountNumberRecognizer", "bank_account_number_recognizer", Layout::kClassAttribute, 10,
     "Recognizer for Indonesian bank account numbers.",
     "Recognize Indonesian bank account numbers using regex patterns.", "_bank_account_patterns"},
    {"BPJSNumberRecognizer", "bpjs_number_recognizer", Layout::kClassAttribute, 11,
     "Recognizer for Indonesian social-security numbers.",
     "Recognize Indonesian social-security (BPJS) numbers.", "_bpjs_number_patterns"},
    {"IndonesianPhoneNumberRecognizer", "indonesian_phone_number_recognizer",
     Layout::kClassAttribute, 7, "Recognizer for Indonesian phone numbers.",
     "Recognize Indonesian phone numbers.", "_indonesian_phone_number_patterns"},
    {"OrvaneEmployeeIdRecognizer", "orvane_employee_id_recognizer", Layout::kModuleLevel, 0,
     "Recognizer for employee numbers.",
     "Recognize employee numbers: eight digits that begin with 0.",
     "_ORVANE_EMPLOYEE_ID_PATTERNS", "_ORVANE_EMPLOYEE_ID_CONTEXT"},
    {"FacebookAccountRecognizer", "facebook_account_recognizer", Layout::kClassAttribute, 8,
     "Recognizer for Facebook profile links.", "Recognize Facebook account.",
     "_facebook_account_patterns"},
    {"FamilyCardNumberRecognizer", "family_card_number_recognizer", Layout::kClassAttribute, 6,
     "Recognizer for Indonesian family card numbers.",
     "Recognize Indonesian family card (Kartu Keluarga) numbers.",
     "_family_card_number_patterns"},
    {"KTPRecognizer", "ktp_recognizer", Layout::kModuleLevel, 1,
     "Recognizer for Indonesian identity card numbers.",
     "Recognize Indonesian identity card (KTP) numbers.", "_KTP_REGEX_PATTERNS", "_KTP_CONTEXT"},
    {"LinkedinAccountRecognizer", "linkedin_account_recognizer", Layout::kClassAttribute, 9,
     "Recognizer for LinkedIn profile links.", "Recognize LinkedIn account.",
     "_linkedin_account_patterns"},
    {"MoneyRecognizer", "money_recognizer", Layout::kClassContext, 5,
     "A custom recognizer class for money amounts.",
     "Recognize money amounts using regex and context.", "_money_patterns", "STRONG_CONTEXT"},
    {"NPWPRecognizer", "npwp_recognizer", Layout::kModuleLevel, 2,
     "Recognizer for Indonesian tax numbers.", "Recognize Indonesian tax numbers (NPWP).",
     "_NPWP_PATTERNS", "_NPWP_CONTEXT"},
    {"OrganizationNameRecognizer", "organization_name_recognizer", Layout::kModuleLevel, 3,
     "Recognizer for Indonesian organisation names.",
     "Recognize Indonesian company names: PT or CV followed by capitalised words.",
     "_ORGANIZATION_NAME_PATTERNS", "_ORGANIZATION_NAME_CONTEXT"},
    {"ProjectNameRecognizer", "project_name_recognizer", Layout::kOwnBody, 4},
    {"CreditCardRecognizer", "credit_card_recognizer", Layout::kOwnBody, 15},
}};

}  // namespace

std::span<const RecognizerLayout> PatternRecognizerLayouts() { return kLayouts; }

// Compares against the last component only, such as "ktp_recognizer", never the dotted name. It
// scans all 13 rows and returns nullptr when none matches.
const RecognizerLayout* LayoutOfModule(std::string_view module_name) {
  for (const auto& l : kLayouts) {
    if (l.module_name == module_name) return &l;
  }
  return nullptr;
}

}  // namespace zp::python
