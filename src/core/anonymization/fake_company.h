// Fake company names with an Indonesian legal form for the default fake
// values: a generated name inside the words of one of three forms.
#ifndef ZP_CORE_ANONYMIZATION_FAKE_COMPANY_H_
#define ZP_CORE_ANONYMIZATION_FAKE_COMPANY_H_

#include <array>
#include <string>
#include <string_view>

namespace zp::anonymization {

// The forms a name is drawn with, each as likely: a limited company, a
// partnership and a listed limited company.
inline constexpr std::array<std::string_view, 3> kCompanyForms = {"PT", "CV", "PT_Tbk"};

// Returns `name` in the words of `form`, one of kCompanyForms: "PT name",
// "CV name" or "PT name Tbk". Any other form reads as "PT".
std::string WithCompanyForm(std::string_view form, std::string_view name);

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_FAKE_COMPANY_H_
