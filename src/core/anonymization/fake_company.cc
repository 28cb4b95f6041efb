/*
 * Builds a fake company name by wrapping a generated name in the words of a legal form.
 */
#include "anonymization/fake_company.h"

namespace zp::anonymization {

std::string WithCompanyForm(std::string_view form, std::string_view name) {
  std::string out(form == "CV" ? "CV " : "PT ");
  out += name;
  if (form == "PT_Tbk") out += " Tbk";
  return out;
}

}  // namespace zp::anonymization
