/*
 * Table tests for three small decisions: how the operation argument is parsed, whether duplicate
 * placeholders go unnumbered, and how an operators table is edited. Each case runs in a loop under
 * SCOPED_TRACE, so a failure names the case that broke.
 */
#include "anonymization/anonymizer_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace zp::anonymization {
namespace {

// Only the exact strings "anonymize" and "deanonymize" are accepted. An argument that was not
// given at all falls back to anonymize. One that was given but is not a string, or differs in
// case, spelling or padding, or is empty, must throw.
TEST(ParseOperationTest, OnlyTheTwoNamesOrNone) {
  struct Case {
    const char* name;
    OperationArgument argument;
    std::optional<Operation> expected;  // nullopt: refused
  };
  const Case cases[] = {
      {"none given", {false, std::nullopt}, Operation::kAnonymize},
      {"anonymize", {true, "anonymize"}, Operation::kAnonymize},
      {"deanonymize", {true, "deanonymize"}, Operation::kDeanonymize},
      {"not a str", {true, std::nullopt}, std::nullopt},
      {"other case", {true, "Deanonymize"}, std::nullopt},
      {"upper case", {true, "ANONYMIZE"}, std::nullopt},
      {"other spelling", {true, "anonymise"}, std::nullopt},
      {"empty", {true, ""}, std::nullopt},
      {"padded", {true, "deanonymize "}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.expected) {
      EXPECT_EQ(ParseOperation(c.argument), *c.expected);
      continue;
    }
    // If ParseOperation returns instead of throwing, ADD_FAILURE records it; the caught message
    // must equal kOperationMessage exactly.
    try {
      ParseOperation(c.argument);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), kOperationMessage);
    }
  }
}

// An explicit flag decides by itself; only when it is absent does the result follow whether
// operators were given.
TEST(SkipFormatDuplicatesTest, NoneFollowsWhetherOperatorsWereGiven) {
  const struct {
    std::optional<bool> given;
    bool operators_given;
    bool expected;
  } cases[] = {
      {std::nullopt, true, true}, {std::nullopt, false, false}, {false, true, false},
      {true, false, true},        {false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SkipFormatDuplicates(c.given, c.operators_given), c.expected)
        << c.given.has_value() << c.operators_given;
  }
}

// A table with at least one entry is updated in place and cleared on remove-all; no table, or an
// empty one, is installed fresh.
TEST(OperatorsEditTest, OnlyATableWithEntriesIsChangedInPlace) {
  const struct {
    std::optional<size_t> entries;
    OperatorsEdit add;
    bool remove_clears;
  } cases[] = {
      {std::nullopt, OperatorsEdit::kInstall, false},
      {0, OperatorsEdit::kInstall, false},
      {1, OperatorsEdit::kUpdateInPlace, true},
      {34, OperatorsEdit::kUpdateInPlace, true},
  };
  for (const auto& c : cases) {
    // value_or(-1) on a size_t optional yields the largest size_t, which marks the no-table case
    // in the trace.
    SCOPED_TRACE(c.entries.value_or(-1));
    EXPECT_EQ(AddOperatorsEdit(c.entries), c.add);
    EXPECT_EQ(RemoveAllOperatorsClears(c.entries), c.remove_clears);
  }
}

}  // namespace
}  // namespace zp::anonymization
