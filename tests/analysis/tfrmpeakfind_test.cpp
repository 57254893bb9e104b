// TfrmPeakFind: both layouts, the keys and the edit pattern, the file kind
// that "(&R)efer..." picks, and saving and loading parameter files with their
// dialogs and error boxes. Grabs of both layouts (every caption whole) go to
// $KESPA_GRAB_DIR when it is set (else a temporary directory).

#include "analysis/tfrmpeakfind.h"
#include "platform/seams/beep.h"
#include "tests/support/cut_texts.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using kespa::TfrmPeakFind;
using testsupport::ScriptedPrompts;

// The tests drive the dialog directly, through its public widgets, with no module behind it. Those
// that open file or message boxes create their own prompts and queue the answers before the click,
// because a click returns only after its handler has finished. A dialog must be shown and active
// before focus or keys are tested, which is what showActive is for.
class PeakFindDialog : public ::testing::Test {
protected:
    // Beeps are replaced by nothing to hear; the tests look at the beep counter instead.
    void SetUp() override { mca::setBeepSound([] {}); }
    void TearDown() override { mca::setBeepSound({}); }

    // Focus changes and key events need an active window, and activation can take a moment, so
    // this waits until it has happened.
    static void showActive(QWidget& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // Fills the dialog as the peak search does before showing it.
    static void fill(TfrmPeakFind& d)
    {
        // Known texts in each edit let a test tell a field that was kept from one that was loaded
        // or cleared. The lists are left at their first item.
        d.Edit1->setText("20");
        d.Edit2->setText("4090");
        d.Edit3->setText("3.00");
        d.Edit4->setText("5");
        d.Edit5->setText("3");
        d.Edit6->setText("2");
        d.editEngFName->setText("/data/std_mix.eng");
        d.Edit7->setText("2.0");
        d.Edit8->setText("1988.00");
        d.Edit9->setText("1460.80");
        d.editIsoFName->setText("/data/mca.iso");
        d.Edit10->setText("0.50");
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

TEST_F(PeakFindDialog, PeakSearchLayoutAsDesigned)
{
    TfrmPeakFind d;
    d.SetMode(0);
    EXPECT_EQ(d.objectName(), "frmPeakFind");
    // The designed size, wider by what the lists' longest items need.
    EXPECT_EQ(d.height(), 357 - 28);
    EXPECT_GE(d.width(), 471 - 8);
    // The OK button stays 7 pixels from the right edge however much the lists widen the dialog.
    EXPECT_EQ(d.OKBtn->x() + d.OKBtn->width() + 7, d.width());
    for (QComboBox* c : {d.ComboBox1, d.ComboBox2, d.ComboBox3})
        EXPECT_FALSE(c->isEditable());
    // The items of all three lists are gathered in order: two for the switch, two calibration
    // types and three report outputs.
    QStringList items;
    for (QComboBox* c : {d.ComboBox1, d.ComboBox2, d.ComboBox3})
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
    EXPECT_EQ(items, QStringList({"0:No", "1:Yes", QString::fromUtf8("1:1次Fit serch2次曲線近似"),
                                  QString::fromUtf8("2:1点入力2次Fit serch2次曲線近似"), "0:NONE", "1:Print to Printer",
                                  "2:Copy to Clipboard"}));
    // The lengths matter when a file is loaded as well: a number longer than its edit is not taken
    // over, and a path over 63 characters is refused.
    struct Edit {
        QLineEdit* e;
        int max;
    } edits[] = {{d.Edit1, 4}, {d.Edit2, 4}, {d.Edit3, 8}, {d.Edit4, 4}, {d.Edit5, 2}, {d.Edit6, 4}, {d.Edit7, 8},
                 {d.Edit8, 8}, {d.Edit9, 8}, {d.Edit10, 8}, {d.editEngFName, 63}, {d.editIsoFName, 63}};
    for (const Edit& e : edits)
        EXPECT_EQ(e.e->maxLength(), e.max) << e.e->objectName().toStdString();
    EXPECT_EQ(d.Button2->text(), "(&L)oad Par...");
    EXPECT_EQ(d.Button3->text(), "(&S)ave Par...");
    EXPECT_EQ(d.Button1->text(), "(&R)efer...");
    EXPECT_EQ(d.OKBtn->text(), "OK(&O)");
    EXPECT_EQ(d.CancelBtn->text(), QString::fromUtf8("ｷｬﾝｾﾙ(&C)"));
    EXPECT_TRUE(d.OKBtn->isDefault());
    EXPECT_EQ(d.Label7->text(), "Eng. Calib Sw (No, Yes: Sens.=10.0 fixed)");
    EXPECT_EQ(d.Label9->text(), QString::fromUtf8("･Diff. Energy from Eng. Tabel (2.0:Standard)"));
    // Rows from the calibration switch down, one under the other; all in the bevel.
    QWidget* rows[] = {d.ComboBox1, d.editEngFName, d.Edit7, d.ComboBox2, d.Edit8, d.Edit9, d.ComboBox3, d.editIsoFName, d.Edit10};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_FALSE(rows[i]->isHidden());
        // Rows are 24 pixels apart, from the calibration switch at 96 down to the isotope
        // difference at 96 + 24 * 8 = 288.
        EXPECT_EQ(rows[i]->y(), 96 + 24 * int(i));
        EXPECT_LE(rows[i]->geometry().bottom(), d.Bevel1->geometry().bottom());
    }
    EXPECT_EQ(d.Bevel1->height(), 313);
    EXPECT_LE(d.Bevel1->geometry().bottom(), d.height());
}

TEST_F(PeakFindDialog, CalibrationLayoutHidesAndMovesUp)
{
    TfrmPeakFind d;
    d.SetMode(1);
    EXPECT_EQ(d.windowTitle(), "Auto Energy Calib");
    // The calibration has no use for its own switch, the report output or the isotope fields, so
    // these go together with their labels.
    for (QWidget* w : std::initializer_list<QWidget*>{d.Label7, d.Label13, d.Label14, d.Label15, d.ComboBox1,
                                                      d.ComboBox3, d.editIsoFName, d.Edit10})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // The two arrays run in parallel: each label belongs to the field at the same index.
    QLabel* labels[] = {d.Label8, d.Label9, d.Label10, d.Label11, d.Label12};
    QWidget* fields[] = {d.editEngFName, d.Edit7, d.ComboBox2, d.Edit8, d.Edit9};
    for (int i = 0; i < 5; ++i) {
        // With the switch hidden the energy table takes its row at 96, and the four fields after
        // it move up one row each, 24 pixels higher than in the search layout.
        EXPECT_EQ(fields[i]->y(), 96 + 24 * i);
        // Labels may sit a few pixels off their field's top and still read as the same row.
        EXPECT_NEAR(labels[i]->y(), 96 + 24 * i, 4);
        EXPECT_FALSE(fields[i]->isHidden());
    }
    EXPECT_EQ(d.OKBtn->y(), 150);
    EXPECT_EQ(d.CancelBtn->y(), 180);
    EXPECT_EQ(d.Bevel1->height(), 209);
    EXPECT_EQ(d.height(), 253 - 28);
    // Back to the peak search.
    d.SetMode(0);
    EXPECT_FALSE(d.ComboBox1->isHidden());
    EXPECT_EQ(d.height(), 357 - 28);
}

TEST_F(PeakFindDialog, GrabsOfBothLayouts)
{
    const QByteArray env = qgetenv("KESPA_GRAB_DIR");
    // An unset or empty variable falls back to the temporary directory, which is removed after the
    // test; set it to keep the pictures.
    const QString out = env.isEmpty() ? dir.path() : QString::fromLocal8Bit(env);
    QDir().mkpath(out);
    for (int mode : {0, 1}) {
        TfrmPeakFind d;
        // Filled first, so that the texts in the edits are looked at for cuts along with the
        // captions.
        fill(d);
        d.SetMode(mode);
        showActive(d);
        const QImage image = d.grab().toImage();
        // The grab is measured in device pixels and the dialog in logical ones, so the two agree
        // at a pixel ratio of 1.
        EXPECT_EQ(image.size(), d.size());
        const std::vector<std::string> cut = testsupport::CutTexts(d);
        EXPECT_TRUE(cut.empty()) << (mode == 0 ? "peak search" : "calibration") << testsupport::Lines(cut);
        const QString file = QDir(out).filePath(mode == 0 ? "peakfind_search.png" : "peakfind_calibration.png");
        EXPECT_TRUE(image.save(file));
        d.close();
    }
}

TEST_F(PeakFindDialog, KeysAndTheUnsignedEditPattern)
{
    TfrmPeakFind d;
    fill(d);
    showActive(d);
    // Whole-number edits: digits only, a '.' beeps.
    d.Edit1->setFocus();
    // With the old text selected, the first accepted key replaces it instead of being added to
    // "20".
    d.Edit1->selectAll();
    // The counter runs on through the test, so each check works with the difference from a value
    // read before typing.
    int beeps = mca::beepCount();
    // Five keys: 3 and 5 are digits and stay, while a, '.' and '-' are refused with one beep each.
    QTest::keyClicks(d.Edit1, "3a.-5");
    EXPECT_EQ(d.Edit1->text(), "35");
    EXPECT_EQ(mca::beepCount(), beeps + 3);
    // Real edits take '-' and '.', but the pattern refuses a '-'.
    d.Edit3->setFocus();
    d.Edit3->selectAll();
    beeps = mca::beepCount();
    QTest::keyClicks(d.Edit3, "2.5");
    EXPECT_EQ(d.Edit3->text(), "2.5");
    // The key itself is allowed here, so there is no beep; the pattern then refuses the text that
    // would result. The second '.' below ends the same way.
    QTest::keyClicks(d.Edit3, "-");
    EXPECT_EQ(d.Edit3->text(), "2.5");
    QTest::keyClicks(d.Edit3, ".");
    EXPECT_EQ(d.Edit3->text(), "2.5");
    EXPECT_EQ(mca::beepCount(), beeps);
    // A letter is stopped at the key and does beep, unlike the two refusals above.
    QTest::keyClicks(d.Edit3, "x");
    EXPECT_EQ(mca::beepCount(), beeps + 1);
    // Enter moves on in edits, lists and file names.
    QTest::keyClick(d.Edit3, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.Edit4);
    d.ComboBox1->setFocus();
    QTest::keyClick(d.ComboBox1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.editEngFName);
    QTest::keyClick(d.editEngFName, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.Edit7);
    EXPECT_EQ(d.result(), 0); // Enter did not close the dialog
    EXPECT_TRUE(d.isVisible());
}

TEST_F(PeakFindDialog, OkAndCancelSetTheFlag)
{
    {
        TfrmPeakFind d;
        // The handlers work without the dialog being shown. OKFlag and the dialog result have to
        // agree for both buttons.
        d.OKBtn->click();
        EXPECT_EQ(d.OKFlag, 1);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    {
        TfrmPeakFind d;
        d.CancelBtn->click();
        EXPECT_EQ(d.OKFlag, 0);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
}

TEST_F(PeakFindDialog, ReferPicksTheFileOfTheFieldLastEntered)
{
    ScriptedPrompts prompts;
    TfrmPeakFind d;
    fill(d);
    showActive(d);
    d.editEngFName->setFocus();
    prompts.answerFile(path("other.eng"));
    // click() from code does not move the focus, so the field entered last is still the one that
    // decides the kind of file.
    d.Button1->click();
    EXPECT_EQ(d.editEngFName->text(), path("other.eng"));
    // The tool tip follows the edit and holds the whole path.
    EXPECT_EQ(d.editEngFName->toolTip(), path("other.eng"));
    d.editIsoFName->setFocus();
    prompts.answerFile(path("other.iso"));
    d.Button1->click();
    EXPECT_EQ(d.editIsoFName->text(), path("other.iso"));
    EXPECT_EQ(d.editIsoFName->toolTip(), path("other.iso"));
    // A list or a numeric edit makes it a parameter file; cancelled, nothing changes.
    d.ComboBox2->setFocus();
    prompts.answerFile(QString());
    d.Button1->click();
    d.Edit5->setFocus();
    prompts.answerFile(QString());
    d.Button1->click();
    // Load always reads a parameter file, whichever field was entered.
    d.editEngFName->setFocus();
    prompts.answerFile(QString());
    d.Button2->click();
    // Five boxes were opened: one for each table, two for parameter files through the same button,
    // and one through Load.
    ASSERT_EQ(prompts.files().size(), 5u);
    EXPECT_EQ(prompts.files()[0].title, "Read Energy Table File");
    EXPECT_TRUE(prompts.files()[0].filter.contains("*.eng"));
    EXPECT_EQ(prompts.files()[1].title, "Read Isotope Table File");
    EXPECT_TRUE(prompts.files()[1].filter.contains("*.iso"));
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(prompts.files()[i].title, "Read Peak Find Parameter File");
        EXPECT_TRUE(prompts.files()[i].filter.contains("*.pfd"));
        EXPECT_FALSE(prompts.files()[i].save);
    }
    // The three cancelled boxes after it left the chosen path alone.
    EXPECT_EQ(d.editEngFName->text(), path("other.eng"));
    EXPECT_TRUE(prompts.done());
}

// A path longer than a file-name edit holds (63 characters) is refused with a
// message that names it, on every route into the edits; it is never cut.
TEST_F(PeakFindDialog, TablePathsLongerThanTheirEditsAreRefusedNeverCut)
{
    // Builds a path of an exact length by filling the middle. For 63 with "eng": "/station" has 8
    // characters, "/table.eng" has 10, and 45 letters go between them.
    const auto pathOf = [](int length, const char* ext) {
        const QString tail = QStringLiteral("/table.") + QLatin1String(ext);
        return QStringLiteral("/station") + QString(length - 8 - tail.size(), QLatin1Char('d')) + tail;
    };
    // 63 and 64 stand on either side of the limit; the isotope path is well beyond it.
    const QString fits = pathOf(63, "eng"), tooLong = pathOf(64, "eng"), isoTooLong = pathOf(90, "iso");
    ASSERT_EQ(fits.size(), 63);
    ASSERT_EQ(tooLong.size(), 64);
    ScriptedPrompts prompts;
    TfrmPeakFind d;
    fill(d);
    showActive(d);

    // Refer...: the edit keeps its text.
    struct Case {
        QLineEdit* edit;
        QString chosen;
        const char* what;
    } refused[] = {{d.editEngFName, tooLong, "energy"}, {d.editIsoFName, isoTooLong, "isotope"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // A refusal must leave this text in place: neither the new path, nor a shortened one, nor
        // an empty edit.
        const QString before = c.edit->text();
        c.edit->setFocus();
        // Two answers for one click: the file box supplies the path, then the message about its
        // length has to be closed.
        prompts.answerFile(c.chosen);
        prompts.answerMessage(mca::MsgAnswer::Yes);
        d.Button1->click();
        EXPECT_EQ(c.edit->text(), before);
        EXPECT_TRUE(prompts.messages().back().text.contains(c.chosen)) << "the message names the whole path";
        EXPECT_TRUE(prompts.messages().back().text.contains(QLatin1String(c.what)));
        EXPECT_TRUE(prompts.messages().back().text.contains(QLatin1String("63")));
    }
    d.editEngFName->setFocus();
    prompts.answerFile(fits);
    d.Button1->click();
    EXPECT_EQ(d.editEngFName->text(), fits) << "63 characters fit whole";

    // A loaded .pfd: the other fields load, the long path is refused.
    QByteArray pfd = "30\n4000\n2.50\n6\n3\n2\n1\n" + tooLong.toLatin1() + "\n2.0\n1\n0.00\n0.00\n0\n" +
                     isoTooLong.toLatin1() + "\n0.50\n";
    ASSERT_TRUE(testsupport::writeFileBytes(path("long.pfd"), pfd));
    prompts.answerMessage(mca::MsgAnswer::Yes);
    prompts.answerMessage(mca::MsgAnswer::Yes);
    // The load still counts as successful: a refused path costs just its own field, and the
    // remaining lines are read.
    ASSERT_EQ(d.LoadParFile(path("long.pfd")), 0);
    EXPECT_EQ(d.Edit1->text(), "30");
    // Kept from the choice made above, not from the file, whose energy path is one character too
    // long.
    EXPECT_EQ(d.editEngFName->text(), fits);
    EXPECT_EQ(d.editIsoFName->text(), "/data/mca.iso");
    ASSERT_GE(prompts.messages().size(), 2u);
    // Messages come in file order, the energy table before the isotope table; the size check above
    // makes the index -2 valid.
    EXPECT_TRUE(prompts.messages().end()[-2].text.contains(tooLong));
    EXPECT_TRUE(prompts.messages().back().text.contains(isoTooLong));
    EXPECT_TRUE(prompts.done());
}

TEST_F(PeakFindDialog, SavedFileLoadsBackEveryField)
{
    ScriptedPrompts prompts;
    TfrmPeakFind d;
    fill(d);
    // Typed with one decimal and saved as "3.50", so saving formats the number instead of copying
    // the text.
    d.Edit3->setText("3.5");
    d.ComboBox1->setCurrentIndex(1);
    d.ComboBox2->setCurrentIndex(1);
    d.ComboBox3->setCurrentIndex(2);
    // A name without '.' gets ".pfd"; a directory with a '.' does not count.
    QDir().mkpath(path("my.params"));
    // The dot in "my.params" belongs to the directory. Were it taken for an extension, the file
    // would be written as "set1" without ".pfd".
    prompts.answerFile(path("my.params/set1"));
    d.Button3->click();
    ASSERT_EQ(prompts.files().size(), 1u);
    EXPECT_TRUE(prompts.files()[0].save);
    EXPECT_TRUE(prompts.files()[0].filter.contains("*.pfd"));
    const QByteArray written = testsupport::readFileBytes(path("my.params/set1.pfd"));
    // The calibration type is saved counting from 1, so index 1 becomes 2. The switch and the
    // report output are saved as their plain index, 1 and 2.
    EXPECT_EQ(written, "20\n4090\n3.50\n5\n3\n2\n1\n/data/std_mix.eng\n2.0\n2\n1988.00\n1460.80\n2\n/data/mca.iso\n0.50\n");

    TfrmPeakFind e;
    EXPECT_EQ(e.LoadParFile(path("my.params/set1.pfd")), 0);
    // Formatting the loaded fields again must give the same bytes, which compares all fields at
    // once.
    EXPECT_EQ(kespa::formatPeakFindParFile(e.Fields()), written);
    EXPECT_EQ(e.Edit3->text(), "3.50"); // two decimals
    EXPECT_EQ(e.ComboBox2->currentIndex(), 1);
    EXPECT_EQ(e.ComboBox3->currentIndex(), 2);

    // Saved again over a longer file: no stale tail.
    ASSERT_TRUE(testsupport::writeFileBytes(path("long.pfd"), written + QByteArray(500, '9')));
    prompts.answerFile(path("long.pfd"));
    prompts.answerMessage(mca::MsgAnswer::Yes); // replace it
    d.Button3->click();
    EXPECT_EQ(testsupport::readFileBytes(path("long.pfd")), written);
    EXPECT_TRUE(prompts.done());
}

TEST_F(PeakFindDialog, SavingAsksBeforeTheNameWithItsExtensionIsReplaced)
{
    ScriptedPrompts prompts;
    TfrmPeakFind d;
    fill(d);
    ASSERT_TRUE(testsupport::writeFileBytes(path("set.pfd"), "old"));
    // "set" becomes "set.pfd", which exists: No keeps it.
    prompts.answerFile(path("set"));
    prompts.answerMessage(mca::MsgAnswer::No);
    d.Button3->click();
    ASSERT_EQ(prompts.messages().size(), 1u);
    // The question shows the file name with its extension but without the directory.
    EXPECT_EQ(prompts.messages()[0].text, "set.pfd already exists.\nDo you want to replace it?");
    EXPECT_EQ(prompts.messages()[0].title, "Write Peak Find Parameter File");
    EXPECT_EQ(testsupport::readFileBytes(path("set.pfd")), "old");
    // After No nothing may be written under the bare name either.
    EXPECT_FALSE(QFileInfo::exists(path("set")));
    // Yes replaces it.
    prompts.answerFile(path("set"));
    prompts.answerMessage(mca::MsgAnswer::Yes);
    d.Button3->click();
    EXPECT_EQ(testsupport::readFileBytes(path("set.pfd")), kespa::formatPeakFindParFile(d.Fields()));
    EXPECT_TRUE(prompts.done());
}

TEST_F(PeakFindDialog, HandMadeFilesLoadAsTheyShould)
{
    struct Case {
        const char* what;
        QByteArray file;
        const char* edit1;
        const char* iso;
        int combo1, combo2, combo3;
    } cases[] = {
        {"CR LF", "30\r\n4000\r\n4.00\r\n6\r\n2\r\n3\r\n1\r\nx.eng\r\n1.5\r\n2\r\n100\r\n200\r\n1\r\nx.iso\r\n1.0\r\n", "30",
         "x.iso", 1, 1, 1},
        {"no final line end", "30\n4000\n4.00\n6\n2\n3\n1\nx.eng\n1.5\n2\n100\n200\n1\nx.iso\n1.0", "30", "x.iso", 1, 1, 1},
        {"quote-only lines and quoted names", "\"\"\n4000\n4.00\n6\n2\n3\n0\n\"x.eng\"\n1.5\n1\n100\n200\n0\n\"\"\"y.iso\"\n1.0\n",
         "", "y.iso", 0, 0, 0},
        {"bad indices and numbers keep their fields", "abc\n4000\n4.00\n6\n2\n3\n7\nx.eng\n1.5\n9\n100\n200\n-1\nx.iso\n1.0\n",
         "20", "x.iso", 0, 0, 0},
        {"a number too long for its edit", "123456\n", "20", "/data/mca.iso", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmPeakFind d;
        // Supplies the values that must survive: "20" and "/data/mca.iso" in the expectations come
        // from here.
        fill(d);
        ASSERT_TRUE(testsupport::writeFileBytes(path("hand.pfd"), c.file));
        // Even the files with bad or absent lines load with result 0; a single bad line is not an
        // error of the file.
        ASSERT_EQ(d.LoadParFile(path("hand.pfd")), 0);
        EXPECT_EQ(d.Edit1->text(), c.edit1);
        EXPECT_EQ(d.editIsoFName->text(), c.iso);
        EXPECT_EQ(d.ComboBox1->currentIndex(), c.combo1);
        EXPECT_EQ(d.ComboBox2->currentIndex(), c.combo2);
        EXPECT_EQ(d.ComboBox3->currentIndex(), c.combo3);
    }
    // The last line without its line end keeps its last character.
    TfrmPeakFind d;
    fill(d);
    ASSERT_TRUE(testsupport::writeFileBytes(path("last.pfd"), cases[1].file));
    ASSERT_EQ(d.LoadParFile(path("last.pfd")), 0);
    // Filled with "0.50" before the load, so "1.0" shows that the last line was read, and read to
    // its end.
    EXPECT_EQ(d.Edit10->text(), "1.0");
}

TEST_F(PeakFindDialog, FilesThatCannotBeOpenedShowTheErrorBoxes)
{
    ScriptedPrompts prompts;
    TfrmPeakFind d;
    fill(d);
    const QString before = d.Edit2->text();
    // The file box returns a name that does not exist, so the load fails at opening and shows one
    // box.
    prompts.answerFile(path("missing.pfd"));
    prompts.answerMessage(mca::MsgAnswer::Yes);
    d.Button2->click();
    // The directory does not exist, so the file cannot be created. There is no file to replace
    // either, so the single answer goes to the error box.
    prompts.answerFile(path("no/such/dir/x.pfd"));
    prompts.answerMessage(mca::MsgAnswer::Yes);
    d.Button3->click();
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].text, "Pead Find parameter file load\n\nThe error occurred!");
    EXPECT_EQ(prompts.messages()[1].text, "Pead Find parameter file save\nThe error occurred!");
    for (const auto& m : prompts.messages()) {
        EXPECT_EQ(m.icon, mca::MsgIcon::Critical);
        EXPECT_EQ(m.buttons, mca::MsgButtons::Yes);
    }
    // The failed load happens before any field is touched, so the edit keeps its text.
    EXPECT_EQ(d.Edit2->text(), before);
    EXPECT_EQ(d.result(), 0); // the dialog stays open
    EXPECT_TRUE(prompts.done());
}

} // namespace
