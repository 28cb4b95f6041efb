/*
 * Checks WithCompanyForm, which puts a legal-form word before a company name, and for "PT_Tbk"
 * also "Tbk" after it. An unknown form such as "LLC" falls back to "PT", and an empty name still
 * keeps both spaces.
 */
#include "anonymization/fake_company.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zp::anonymization {
namespace {

TEST(FakeCompanyTest, EachFormPutsItsWordsAroundTheName) {
  struct Case {
    std::string_view form;
    std::string_view name;
    std::string_view expected;
  };
  const Case cases[] = {
      {"PT", "Sinar Jaya", "PT Sinar Jaya"},         {"CV", "Sinar Jaya", "CV Sinar Jaya"},
      {"PT_Tbk", "Sinar Jaya", "PT Sinar Jaya Tbk"}, {"PT_Tbk", "", "PT  Tbk"},
      {"LLC", "Sinar Jaya", "PT Sinar Jaya"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithCompanyForm(c.form, c.name), c.expected) << c.form;
  }
}

TEST(FakeCompanyTest, EveryFormDrawnIsOneItKnows) {
  for (std::string_view form : kCompanyForms) {
    const std::string named = WithCompanyForm(form, "X");
    EXPECT_NE(named.find('X'), std::string::npos) << form;
    // Only the "CV" form may yield a "CV " prefix.
    EXPECT_EQ(form == "CV", named.rfind("CV ", 0) == 0) << form;
  }
}

}  // namespace
}  // namespace zp::anonymization
