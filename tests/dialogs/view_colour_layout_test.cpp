// The view-colour dialog in both forms: the group, both rows of swatches and
// the buttons lie inside the client area without covering one another.
#include "dialogs/color_swatch.h"
#include "dialogs/tchngvcoldlg.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

TEST(ViewColourLayout, SwatchesButtonsAndGroupDoNotOverlapInEitherForm)
{
    for (int items : {10, 5}) {
        mca::SpcStatus record{};
        QColor colors[17];
        kespa::TChngVColDlg::Options options;
        options.items = items;
        kespa::TChngVColDlg dlg(record, nullptr, colors, options);
        const QRect client = dlg.rect();
        EXPECT_EQ(client.height(), items == 10 ? 325 : 264) << items;
        std::vector<QRect> parts{dlg.GroupBox1->geometry()};
        for (QPushButton* b : {dlg.Button1, dlg.OKBtn, dlg.CancelBtn})
            parts.push_back(b->geometry());
        for (auto* s : dlg.Swatches)
            parts.push_back(s->geometry());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(client.contains(parts[i])) << items << " part " << i;
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].intersects(parts[j])) << items << " parts " << i << " and " << j;
        }
        // Every item's button lies inside the group.
        for (int i = 0; i < items; ++i)
            EXPECT_TRUE(dlg.GroupBox1->rect().contains(dlg.RadioButtons[i]->geometry())) << items << " item " << i;
    }
}

} // namespace
