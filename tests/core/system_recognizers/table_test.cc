/*
 * Checks the system recognizer table. Every row's class and module name must be unique and must be
 * found again by its lookups. The export order must cover every row plus each remote recognizer
 * once. A recognizer built from a row must report exactly what the row declares. Module lookups
 * accept only the dotted name under kRecognizerPackage.
 */
#include "system_recognizers/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "vocabulary/entities.h"

namespace zp::recognizers {
namespace {

TEST(TableTest, NamesAndModulesAreDistinctAndFoundAgain) {
  const auto rows = SystemRecognizers();
  // SystemRecognizerModules is read by the same index i as the rows, so both lists must have the
  // same length before the loop starts.
  ASSERT_EQ(SystemRecognizerModules().size(), rows.size());
  std::set<std::string_view> classes, modules;
  size_t pattern_only = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(std::string(row.class_name));
    classes.insert(row.class_name);
    modules.insert(row.module_name);
    // Adds one for each row that IsPatternOnly accepts; the total is pinned after the loop.
    pattern_only += IsPatternOnly(row);
    const std::string dotted = std::string(kRecognizerPackage) + "." + std::string(row.module_name);
    EXPECT_EQ(SystemRecognizerModules()[i], dotted);
    // Lookups must hand back the table's own row, compared by address, so a copy with equal fields
    // would fail.
    EXPECT_EQ(FindSystemRecognizer(row.class_name), &row);
    EXPECT_EQ(FindSystemRecognizerModule(dotted), &row);
    EXPECT_EQ(FindSystemRecognizerModule(row.module_name), nullptr);  // the dotted name only
  }
  // The sets collapse duplicates, so any repeated class or module name makes a set smaller than
  // the row count.
  EXPECT_EQ(classes.size(), rows.size());
  EXPECT_EQ(modules.size(), rows.size());
  // The number of pattern-only rows is pinned, so adding or reclassifying such a row means
  // updating this count.
  EXPECT_EQ(pattern_only, 11u);
  // A class name outside the table gives nullptr, even one the text analyzer registers by itself.
  EXPECT_EQ(FindSystemRecognizer("EmailRecognizer"), nullptr);
  EXPECT_EQ(FindSystemRecognizerModule(std::string(kRecognizerPackage) + ".config"), nullptr);
}

TEST(TableTest, ExportOrderListsEveryRowAndRemoteRecognizerOnce) {
  std::vector<std::string_view> expected;
  for (const auto& row : SystemRecognizers()) expected.push_back(row.class_name);
  for (const auto& remote : RemoteRecognizerExports()) {
    expected.push_back(remote.class_name);
    // Remote recognizers are exported but have no row, so their dotted module name must not
    // resolve to one.
    EXPECT_EQ(FindSystemRecognizerModule(std::string(kRecognizerPackage) + "." +
                                         std::string(remote.module_name)),
              nullptr)
        << remote.module_name;
  }
  const auto order = RecognizerPackageExportOrder();
  // Only the multiset is checked: each name must appear exactly as often as expected, in any
  // order.
  EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), expected.begin(), expected.end()));
}

// What each row says is what the recognizer built from it does.
TEST(TableTest, BuiltRecognizersAreWhatTheirRowsSay) {
  for (const auto& row : SystemRecognizers()) {
    SCOPED_TRACE(std::string(row.class_name));
    EXPECT_FALSE(row.module_doc.empty());
    EXPECT_FALSE(row.class_doc.empty());
    // Each recognizer is built for English here, so every one must report "en" as its language.
    const auto built = MakeSystemRecognizer(row, "en");
    EXPECT_EQ(built->name(), row.class_name);
    EXPECT_EQ(built->supported_language(), "en");
    EXPECT_EQ(built->supported_entities(),
              std::vector<std::string>{std::string(vocabulary::EntityValue(row.entity_member))});
    EXPECT_EQ(built->exclude_url_overlaps(), row.exclude_url_overlaps);
    EXPECT_EQ(built->extend_to_word_end(), row.extend_to_word_end);
    // Rows that are not pattern-only must leave every pattern field empty; only pattern-only rows
    // have their patterns and context compared with the built recognizer.
    if (!IsPatternOnly(row)) {
      EXPECT_TRUE(row.patterns.empty() && row.context.empty() && row.patterns_attribute.empty());
      continue;
    }
    EXPECT_EQ(built->patterns(), row.patterns);
    EXPECT_EQ(built->context(), row.context);
    EXPECT_FALSE(row.patterns_attribute.empty());
    // Only the class-attribute layout builds its context list per instance.
    EXPECT_EQ(row.context_attribute.empty(), row.layout == Layout::kClassAttribute);
  }
}

}  // namespace
}  // namespace zp::recognizers
