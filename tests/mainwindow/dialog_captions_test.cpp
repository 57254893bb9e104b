// Every dialog the main window shows, with the captions of each shipped
// language file: no label, button or group title is cut by its control or by
// the dialog's edge.

#include "tests/mainwindow/mainform_fixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QCheckBox>

using namespace kespatest;

namespace {

// Answers every box at once; looks at every dialog, then cancels it.
class InspectingPrompts : public mca::Prompts {
public:
    // One line of text for each caption that is too wide; the test passes when this stays empty.
    std::vector<std::string> cut;
    std::vector<QString> seen;
    mca::MsgAnswer message(const mca::MessageRequest&) override { return mca::MsgAnswer::Cancel; }
    std::optional<QString> input(const mca::InputRequest&) override { return std::nullopt; }
    QString fileName(const mca::FileRequest&) override { return {}; }
    int exec(QDialog& d) override
    {
        d.show(); // lets the dialog fill itself and lay out as it would for the user
        // Pending layout events have to run before inspect reads positions and sizes.
        QCoreApplication::processEvents();
        seen.push_back(d.objectName());
        inspect(d);
        d.hide();
        return QDialog::Rejected;
    }

private:
    // The width the dialog really shows of a control.
    static int shownWidth(const QWidget* w, const QDialog& d)
    {
        // Works in dialog coordinates and intersects the control with each parent up to the
        // dialog. A 50 px label at x = 80 in a group box 100 px wide shows 20 px, though its own
        // width says 50. A control wholly outside a parent ends up with width 0.
        QRect r(w->mapTo(&d, QPoint(0, 0)), w->size());
        for (const QWidget* p = w->parentWidget(); p && p != &d; p = p->parentWidget())
            r &= QRect(p->mapTo(&d, QPoint(0, 0)), p->size());
        r &= d.rect();
        return r.width();
    }
    // An '&' marks the shortcut letter and takes no width on screen, so it must not be measured.
    static QString plain(QString t) { return t.remove(QLatin1Char('&')); }
    void report(const QDialog& d, const QWidget* w, const QString& text, int need, int have)
    {
        cut.push_back(d.objectName().toStdString() + "." + w->objectName().toStdString() + " \"" +
                      text.toStdString() + "\" needs " + std::to_string(need) + " px, shows " +
                      std::to_string(have));
    }
    void inspect(const QDialog& d)
    {
        // findChildren descends through all levels, so controls inside group boxes are checked as
        // well.
        for (const QWidget* w : d.findChildren<QWidget*>()) {
            // Asks whether the control would show along with the dialog, which leaves out
            // deliberately hidden ones.
            if (!w->isVisibleTo(&d))
                continue;
            const QFontMetrics fm = w->fontMetrics();
            if (auto* l = qobject_cast<const QLabel*>(w)) {
                // A wrapped label may use several lines, so its one-line width says nothing; empty
                // and picture labels have no caption to cut.
                if (l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull())
                    continue;
                const int need = fm.horizontalAdvance(l->text());
                if (shownWidth(l, d) < need)
                    report(d, l, l->text(), need, shownWidth(l, d));
            } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
                if (b->text().isEmpty())
                    continue;
                int need = fm.horizontalAdvance(plain(b->text()));
                // Both classes are also QAbstractButtons, but their indicator takes room beside
                // the text. The size hint includes it, with 2 px of tolerance; other buttons need
                // the text width plus 4 px.
                if (qobject_cast<const QRadioButton*>(b) || qobject_cast<const QCheckBox*>(b))
                    need = b->sizeHint().width() - 2;
                else
                    need += 4;
                if (shownWidth(b, d) < need)
                    report(d, b, b->text(), need, shownWidth(b, d));
            } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
                if (g->title().isEmpty())
                    continue;
                // The extra 8 px leave room for the frame beside the title.
                const int need = fm.horizontalAdvance(plain(g->title())) + 8;
                if (shownWidth(g, d) < need)
                    report(d, g, g->title(), need, shownWidth(g, d));
            }
        }
    }
};

class DialogCaptions : public MainFormTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DialogCaptions, EveryDialogShowsItsCaptionsWhole)
{
    // The language file under test is the only one in the data directory.
    QFile::remove(QDir::current().filePath(QStringLiteral("YOLTAUSA.LNG")));
    // QFile::copy refuses to overwrite, so the removal must come first when the file under test is
    // YOLTAUSA.LNG itself.
    ASSERT_TRUE(QFile::copy(QStringLiteral(SOURCE_DIR "/lang/") + QLatin1String(GetParam()),
                            QDir::current().filePath(QLatin1String(GetParam()))));
    // A local object whose address is handed to install, so the fixture's prompts must be put back
    // before this function returns. Keep ASSERT macros, which return early, out of the stretch
    // between.
    InspectingPrompts inspecting;
    mca::Prompts::install(&inspecting);
    form->FormShow();
    form->show();
    QCoreApplication::processEvents();
    // Each call runs a dialog through exec above, which rejects it at once, so the next call can
    // follow without user input.
    form->IPAddress1Click();
    form->SetupMCA1Click();
    form->ColorSet1Click();
    form->RefInterval1Click();
    form->ChangeStatus1Click();
    form->CursJumpDialog();
    form->ROIAttr1Click();
    form->ClearRoiDialog();
    mca::Prompts::install(&prompts);

    // Without this check, a run in which no dialog opened would find no cut captions and pass.
    EXPECT_GE(inspecting.seen.size(), 6u);
    std::string all;
    for (const std::string& c : inspecting.cut)
        all += "\n  " + c;
    EXPECT_TRUE(inspecting.cut.empty()) << "cut captions:" << all;
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, DialogCaptions, ::testing::Values("YOLTAUSA.LNG", "YOLTAJPN.LNG"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Keeps the eight letters before ".LNG", because a dot is not allowed
                             // in a GoogleTest parameter name.
                             return std::string(info.param).substr(0, 8);
                         });

} // namespace
