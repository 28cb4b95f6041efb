/*
 * Gathers the engine's built-in recognizers into one list that owns them. Each is built with its
 * default options, so it takes its own default patterns, context words, language and entity name.
 * A caller that wants other settings has to construct that recognizer itself. Every call makes new
 * instances, so two lists never share a recognizer object.
 */
#include "analysis/predefined/predefined_recognizers.h"

#include "analysis/predefined/au_abn_recognizer.h"
#include "analysis/predefined/au_acn_recognizer.h"
#include "analysis/predefined/au_medicare_recognizer.h"
#include "analysis/predefined/au_tfn_recognizer.h"
#include "analysis/predefined/credit_card_recognizer.h"
#include "analysis/predefined/crypto_recognizer.h"
#include "analysis/predefined/date_recognizer.h"
#include "analysis/predefined/email_recognizer.h"
#include "analysis/predefined/es_nif_recognizer.h"
#include "analysis/predefined/iban_recognizer.h"
#include "analysis/predefined/ip_recognizer.h"
#include "analysis/predefined/it_fiscal_code_recognizer.h"
#include "analysis/predefined/it_vat_code_recognizer.h"
#include "analysis/predefined/medical_license_recognizer.h"
#include "analysis/predefined/phone_recognizer.h"
#include "analysis/predefined/sg_fin_recognizer.h"
#include "analysis/predefined/uk_nhs_recognizer.h"
#include "analysis/predefined/url_recognizer.h"
#include "analysis/predefined/us_bank_recognizer.h"
#include "analysis/predefined/us_driver_license_recognizer.h"
#include "analysis/predefined/us_itin_recognizer.h"
#include "analysis/predefined/us_passport_recognizer.h"
#include "analysis/predefined/us_ssn_recognizer.h"

namespace zp::analysis::predefined {

// Returns twenty-three recognizers, one for each recognizer header included above, in the order
// they are pushed below. Nothing here sorts them, so a caller that walks the list meets them in
// this order.
std::vector<std::unique_ptr<EntityRecognizer>> MakePredefinedRecognizers() {
  std::vector<std::unique_ptr<EntityRecognizer>> out;
  // The credit-card recognizer is the one built from an explicit empty options object rather than
  // a default argument.
  out.push_back(std::make_unique<CreditCardRecognizer>(CreditCardOptions{}));
  out.push_back(std::make_unique<CryptoRecognizer>());
  out.push_back(std::make_unique<DateRecognizer>());
  out.push_back(std::make_unique<EmailRecognizer>());
  out.push_back(std::make_unique<IbanRecognizer>());
  out.push_back(std::make_unique<IpRecognizer>());
  out.push_back(std::make_unique<MedicalLicenseRecognizer>());
  out.push_back(std::make_unique<PhoneRecognizer>());
  out.push_back(std::make_unique<UrlRecognizer>());
  out.push_back(std::make_unique<UsBankRecognizer>());
  out.push_back(std::make_unique<UsDriverLicenseRecognizer>());
  out.push_back(std::make_unique<UsItinRecognizer>());
  out.push_back(std::make_unique<UsPassportRecognizer>());
  out.push_back(std::make_unique<UsSsnRecognizer>());
  out.push_back(std::make_unique<UkNhsRecognizer>());
  out.push_back(std::make_unique<EsNifRecognizer>());
  out.push_back(std::make_unique<ItFiscalCodeRecognizer>());
  out.push_back(std::make_unique<ItVatCodeRecognizer>());
  out.push_back(std::make_unique<SgFinRecognizer>());
  out.push_back(std::make_unique<AuAbnRecognizer>());
  out.push_back(std::make_unique<AuAcnRecognizer>());
  out.push_back(std::make_unique<AuTfnRecognizer>());
  out.push_back(std::make_unique<AuMedicareRecognizer>());
  // The vector is returned by value, which hands ownership of every recognizer to the caller.
  return out;
}

}  // namespace zp::analysis::predefined
