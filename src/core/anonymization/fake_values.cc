/*
 * Holds the default fake values as one constant array and hands it out as a read-only span. The
 * binding reads each row's kind and then only the fields that kind uses, so a row leaves the other
 * fields at their defaults.
 */
#include "anonymization/fake_values.h"

namespace zp::anonymization {
namespace {

constexpr FakeValueRow kFakeValues[] = {
    {"PERSON", FakeKind::kCall, "name"},
    {"EMAIL_ADDRESS", FakeKind::kCall, "email"},
    {"PHONE_NUMBER", FakeKind::kCall, "phone_number"},
    {"IBAN_CODE", FakeKind::kCall, "iban"},
    {"CREDIT_CARD", FakeKind::kCall, "credit_card_number"},
    {"CRYPTO", FakeKind::kCryptoAddress},
    {"IP_ADDRESS", FakeKind::kCall, "ipv4_public"},
    {"LOCATION", FakeKind::kCall, "city"},
    {"DATE_TIME", FakeKind::kCall, "date"},
    {"NRP", FakeKind::kDigits, {}, 8},
    {"MEDICAL_LICENSE", FakeKind::kPattern, {}, 0, "??######", true},
    {"URL", FakeKind::kCall, "url"},
    {"NIK", FakeKind::kDigits, {}, 16},
    {"ID_NPWP", FakeKind::kPattern, {}, 0, "##.###.###.#-###.###"},
    {"ORGANIZATION", FakeKind::kCall, "custom_company"},
    {"ID_KTP", FakeKind::kCall, "ktp"},
    {"EMPLOYEE_ID", FakeKind::kDigits, {}, 8},
    {"US_BANK_NUMBER", FakeKind::kCall, "bban"},
    {"US_DRIVER_LICENSE", FakeKind::kDigits, {}, 9},
    {"US_ITIN", FakeKind::kPattern, {}, 0, "9##-7#-####"},
    {"US_PASSPORT", FakeKind::kPattern, {}, 0, "#####??", true},
    {"US_SSN", FakeKind::kCall, "ssn"},
    {"UK_NHS", FakeKind::kDigits, {}, 10},
    {"ES_NIF", FakeKind::kPattern, {}, 0, "########?", true},
    {"IT_FISCAL_CODE", FakeKind::kPattern, {}, 0, "??????##?##?###?", true},
    {"IT_DRIVER_LICENSE", FakeKind::kPattern, {}, 0, "?A#######?", true},
    {"IT_VAT_CODE", FakeKind::kPattern, {}, 0, "IT???????????"},
    {"IT_PASSPORT", FakeKind::kDigits, {}, 9},
    {"IT_IDENTITY_CARD", FakeKind::kDigits, {}, 7},
    {"SG_NRIC_FIN", FakeKind::kPattern, {}, 0, "????####?", true},
    {"AU_ABN", FakeKind::kDigits, {}, 11},
    {"AU_ACN", FakeKind::kDigits, {}, 9},
    {"AU_TFN", FakeKind::kDigits, {}, 9},
    {"AU_MEDICARE", FakeKind::kDigits, {}, 10},
};

}  // namespace

// The array has static storage, so the span stays valid for the whole run of the program.
std::span<const FakeValueRow> FakeValueRows() { return kFakeValues; }

}  // namespace zp::anonymization
