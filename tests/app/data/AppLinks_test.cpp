// The `app` column of a key profile as a list of application names.
#include <gtest/gtest.h>

#include "app/data/AppLinks.h"

TEST(AppLinks, TheColumnSplitsAndJoinsCleanly) {
  struct Case {
    std::wstring column;
    std::vector<std::wstring> names;
  };
  const Case cases[] = {{L"", {}},
                        {L"gimp", {L"gimp"}},
                        {L" gimp ; org.mozilla.firefox;", {L"gimp", L"org.mozilla.firefox"}},
                        {L";;", {}}};
  // Streaming the column's length identifies which case failed.
  for (const Case& c : cases) EXPECT_EQ(SplitAppLinks(c.column), c.names) << c.column.size();
  // Joining trims names, drops empty ones and later case-insensitive duplicates ("GIMP" after
  // "gimp"), and removes ';' and line breaks from inside a name.
  EXPECT_EQ(JoinAppLinks({L"gimp", L"GIMP", L" firefox ", L"", L"a;b", L"x\ny"}), L"gimp;firefox;ab;xy");
  EXPECT_TRUE(SameAppName(L"Org.KDE.Krita", L"org.kde.krita"));
  EXPECT_FALSE(SameAppName(L"krita", L"krita2"));
}
