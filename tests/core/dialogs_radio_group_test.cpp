// The radio group of the station's windows: selection by index, and which
// changes count as the user's clicks.
#include "core/radio_group.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using mca::RadioGroup;

namespace {

TEST(RadioGroup, SelectionByIndex)
{
    RadioGroup g(QStringLiteral("Mode"), {"a", "b", "c"});
    EXPECT_EQ(g.count(), 3);
    EXPECT_EQ(g.itemIndex(), -1);
    g.setItemIndex(2);
    EXPECT_EQ(g.itemIndex(), 2);
    EXPECT_TRUE(g.button(2)->isChecked());
    g.setItemIndex(7); // outside the items: nothing is selected
    EXPECT_EQ(g.itemIndex(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(g.button(i)->isChecked());
    g.setItemIndex(1);
    // New items clear the selection even though index 1 would exist among them too, so callers
    // must select again.
    g.setItems({"x", "y"});
    EXPECT_EQ(g.itemIndex(), -1);
    EXPECT_EQ(g.items(), QStringList({"x", "y"}));
    // An index without a button gives null, which callers have to check before use.
    EXPECT_EQ(g.button(2), nullptr);
}

TEST(RadioGroup, ClickedReportsOnlyTheUsersChanges)
{
    RadioGroup g(QStringLiteral("Mode"), {"a", "b"});
    std::vector<int> clicks, changes;
    QObject::connect(&g, &RadioGroup::clicked, [&](int i) { clicks.push_back(i); });
    QObject::connect(&g, &RadioGroup::itemIndexChanged, [&](int i) { changes.push_back(i); });
    g.setItemIndex(0);
    g.button(1)->click();
    g.button(1)->click(); // already selected: no change
    g.setItemIndex(0);
    // The four calls ask for 0, 1, 1 and 0. The repeated 1 changes nothing, leaving three changes,
    // and only the one made through the button counts as a click.
    EXPECT_EQ(clicks, std::vector<int>({1}));
    EXPECT_EQ(changes, std::vector<int>({0, 1, 0}));
    EXPECT_EQ(g.itemIndex(), 0);
}

TEST(RadioGroup, ColumnsFillTopToBottomFirst)
{
    RadioGroup g(QStringLiteral("Mode"), {"a", "b", "c", "d", "e"});
    g.setColumns(2);
    // The buttons get their places when the group is shown. Five items in two columns make three
    // rows, so item 3 heads the second column.
    g.show();
    EXPECT_EQ(g.button(1)->x(), g.button(0)->x());
    EXPECT_GT(g.button(3)->x(), g.button(0)->x());
    EXPECT_EQ(g.button(3)->y(), g.button(0)->y());
}

} // namespace
