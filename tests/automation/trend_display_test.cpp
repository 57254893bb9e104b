// The trend window's display: view keys and buttons, the check list, Clear,
// and the Setup ROIMCS dialog's edits and exchange, on a connected window
// with ROIs 1, 2 and 5.
#include "automation/tfrmsetroimcs.h"
#include "automation/tfrmhelppath.h"
#include "automation/trend_paint_box.h"
#include "automation/trend_renderer.h"
#include "platform/seams/beep.h"
#include "tests/automation/trend_fixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace kespatest {
namespace {

using testsupport::control;

// Opens the trend window for each test. Sets[0] is the monitor set and Sets[1] the MEM set; the
// tests write into their headers and data directly and then trigger the handlers, buttons or
// dialogs that work on them.
class TrendDisplayTest : public TrendTest {
protected:
    void SetUp() override
    {
        TrendTest::SetUp();
        openTrend();
    }
    // A reference into the monitor set, so what a test assigns through it is seen by the window at
    // once.
    mca::TrendStatus& mon() { return trend->Sets[0].Header; }
};

TEST_F(TrendDisplayTest, ShowSetsTheViewFromTheHeaderAndDrawsTheMeasuredCurves)
{
    // The view covers all 64 slices with the cursor in the middle, at 64 / 2 = 32. Slices count
    // from 0, so the end label says 63.
    EXPECT_EQ(trend->View.AxisCopy, 64);
    EXPECT_EQ(trend->View.Width, 64);
    EXPECT_EQ(trend->View.Cursor, 32);
    EXPECT_EQ(trend->StrtChnLbl->text(), "0");
    EXPECT_EQ(trend->EndChnLbl->text(), "63");
    EXPECT_EQ(trend->ChnLbl->text(), "32");
    EXPECT_EQ(trend->lblSPCNum->text(), "1");
    // Curves 0 and 2 with data, curve 1 empty: the periodic redraw draws 0 and 2.
    auto& s = trend->Sets[0];
    s.Header.VertScaleCode = 3; // linear
    trend->View.Linear = 1;
    s.Header.LineStyle = '0';
    // Colours are indexed by ROI number and curves from 0, so curve 0 takes entry 1 and curve 2
    // takes entry 3.
    s.Header.RoiColor[1] = 5;  // yellow
    s.Header.RoiColor[3] = 11; // green
    // Curve 1 is ticked below but has no data, so being shown is not enough for a curve to be
    // drawn.
    s.HasData[0] = s.HasData[2] = 1;
    s.Shown[0] = s.Shown[1] = s.Shown[2] = 1;
    s.At(0, 10) = 10;
    s.At(2, 20) = 20;
    // The timer only has something to draw when a redraw is pending, so the flag is raised and the
    // handler then called by hand.
    trend->RedrawFlag = 1;
    trend->Timer1Timer();
    const QImage& img = trend->Image1;
    // Looks for one pixel of exactly this colour, which is enough to tell that a curve was drawn
    // wherever its line may lie.
    auto has = [&](QRgb c) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == c)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(cd->Colors[5].rgb()));
    EXPECT_TRUE(has(cd->Colors[11].rgb()));
}

TEST_F(TrendDisplayTest, KeysAndButtonsChangeTheView)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> check;
    };
    // A lambda can't capture a member by name, so the cases capture this local copy of the
    // pointer.
    auto* t = trend;
    t->View.Linear = 1;
    // Starting values that each case can visibly move away from. Without them a toggle or a step
    // might end where it began.
    t->View.ScaleIndex = 20;
    mon().AutoScale = 1;
    mon().RoiDisplay = 1;
    // The order matters, as each case starts from the view the one before left. The cursor goes
    // 32, 31, 32, 24, 32, since "<" and ">" step by 8. F6 halves the width around the cursor: 64
    // becomes 32, starting at 32 - 16 = 16. Up lowers ScaleIndex while the scale is linear, and
    // after F8 the up button lowers LogDecades instead. A case put in between has to leave the
    // state as it found it.
    const Case cases[] = {
        {",", [t] { t->FormKeyPress(QLatin1Char(',')); }, [t] { return t->View.Cursor == 31; }},
        {".", [t] { t->FormKeyPress(QLatin1Char('.')); }, [t] { return t->View.Cursor == 32; }},
        {"<", [t] { t->FormKeyPress(QLatin1Char('<')); }, [t] { return t->View.Cursor == 24; }},
        {">", [t] { t->FormKeyPress(QLatin1Char('>')); }, [t] { return t->View.Cursor == 32; }},
        {"o", [t] { t->FormKeyPress(QLatin1Char('o')); }, [t] { return t->Sets[0].Header.AutoScale == 0; }},
        {"Left", [t] { t->ListBox1KeyDown(Qt::Key_Left, {}); }, [t] { return t->View.Cursor == 31; }},
        {"Right", [t] { t->ListBox1KeyDown(Qt::Key_Right, {}); }, [t] { return t->View.Cursor == 32; }},
        {"Up", [t] { t->ListBox1KeyDown(Qt::Key_Up, {}); }, [t] { return t->View.ScaleIndex == 19; }},
        {"Down", [t] { t->ListBox1KeyDown(Qt::Key_Down, {}); }, [t] { return t->View.ScaleIndex == 20; }},
        {"PgUp", [t] { t->FormKeyUp(Qt::Key_PageUp, {}); }, [t] { return t->View.ScaleIndex == 19; }},
        {"PgDn", [t] { t->FormKeyUp(Qt::Key_PageDown, {}); }, [t] { return t->View.ScaleIndex == 20; }},
        {"pad /", [t] { t->FormKeyUp(Qt::Key_Slash, Qt::KeypadModifier); },
         [t] { return t->Sets[0].Header.AutoScale == 1; }},
        {"pad *", [t] { t->ListBox1KeyDown(Qt::Key_Asterisk, Qt::KeypadModifier); },
         [t] { return t->Sets[0].Header.RoiDisplay == 0; }},
        {"F6", [t] { t->FormKeyUp(Qt::Key_F6, {}); }, [t] { return t->View.Width == 32 && t->View.Start == 16; }},
        {"F7", [t] { t->FormKeyUp(Qt::Key_F7, {}); }, [t] { return t->View.Width == 64 && t->View.Start == 0; }},
        {"F8", [t] { t->FormKeyUp(Qt::Key_F8, {}); }, [t] { return t->View.Linear == 0 && t->Sets[0].Header.LogDecades == 6; }},
        {"up button", [t] { t->Button3->click(); }, [t] { return t->Sets[0].Header.LogDecades == 5; }},
        {"down button", [t] { t->Button4->click(); }, [t] { return t->Sets[0].Header.LogDecades == 6; }},
        {"Log/Linear", [t] { t->Button2->click(); }, [t] { return t->View.Linear == 1 && t->Sets[0].Header.AutoScale == 1; }},
        {"exp", [t] { t->Button18->click(); }, [t] { return t->View.Width == 32 && t->Sets[0].Header.AutoScale == 0; }},
        {"cmp", [t] { t->Button19->click(); }, [t] { return t->View.Width == 64; }},
        {"Line/Dot", [t] { t->Button1->click(); }, [t] { return t->Sets[0].Header.LineStyle == '1'; }},
        {"Line/Dot again", [t] { t->Button1->click(); }, [t] { return t->Sets[0].Header.LineStyle == '0'; }},
        {"start label", [t] { t->StrtChnLblClick(); }, [t] { return t->View.Cursor == 31; }},
        {"end label", [t] { t->EndChnLblClick(); }, [t] { return t->View.Cursor == 32 && t->ChnLbl->text() == "32"; }},
        {"Delete does nothing", [t] { t->FormKeyUp(Qt::Key_Delete, {}); }, [t] { return t->View.Cursor == 32; }},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_TRUE(c.check()) << c.what;
    }
    // The cursor stops at the ends of the axis.
    trend->View.Cursor = 0;
    trend->ListBox1KeyDown(Qt::Key_Left, {});
    EXPECT_EQ(trend->View.Cursor, 0);
    // The last slice of 64, where another step would leave the axis.
    trend->View.Cursor = 63;
    trend->ListBox1KeyDown(Qt::Key_Right, {});
    EXPECT_EQ(trend->View.Cursor, 63);
}

TEST_F(TrendDisplayTest, DragPlacesTheCursorUnderTheMouse)
{
    // The plot is 3 pixels narrower than the box, and the 64 slices are spread over those w - 3
    // pixels.
    const int w = trend->SPCPntBox->width();
    ASSERT_GT(w, 10);
    QTest::mousePress(trend->SPCPntBox, Qt::LeftButton, {}, QPoint(0, 5));
    QTest::mouseMove(trend->SPCPntBox, QPoint((w - 3) / 2, 5));
    // Passed straight to the handler with the left button marked as held, which is what makes a
    // move part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF((w - 3) / 2, 5), QPointF(), Qt::NoButton, Qt::LeftButton, {});
    trend->SPCPntBoxMouseMove(&move);
    // The same integer halving as in the event. With w = 402 the mouse is at 399 / 2 = 199, and 64
    // / 399 * 199 = 31.9 gives slice 31.
    EXPECT_EQ(trend->View.Cursor, int(64.0 / (w - 3) * ((w - 3) / 2)));
    // The release places the cursor once more, here at x = 0, before the drag ends.
    QTest::mouseRelease(trend->SPCPntBox, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_EQ(trend->View.Cursor, 0);
    EXPECT_EQ(trend->View.Drag, 0);
    // Right button in mode '2' steps one slice towards the mouse.
    mon().RightButtonMode = '2';
    trend->View.Cursor = 32;
    // The mouse is close to the right end, near slice 63, yet the cursor moves only from 32 to 33.
    QTest::mouseRelease(trend->SPCPntBox, Qt::RightButton, {}, QPoint(w - 4, 5));
    EXPECT_EQ(trend->View.Cursor, 33);
}

TEST_F(TrendDisplayTest, CheckListBeepsOrUnticksForAnUndefinedRoi)
{
    mca::resetBeepCount();
    // Rows count from 0 and ROIs from 1, so row 3 is ROI 4.
    trend->CheckListBox1Click(3); // ROI 4 is not defined
    EXPECT_EQ(mca::beepCount(), 1);
    EXPECT_EQ(trend->View.SelectedCurve, 0);
    // The tick is taken back while setCheckState is still running, so the very next line already
    // finds the box unticked and the shown flag untouched.
    trend->CheckListBox1->item(3)->setCheckState(Qt::Checked);
    EXPECT_EQ(trend->CheckListBox1->item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(trend->Sets[0].Shown[3], 0);
    // ROI 5 is defined: selected, and its tick sets the shown flag.
    trend->CheckListBox1Click(4);
    // The view keeps the curve, counted from 0, and the header keeps the ROI number, so the same
    // choice reads 4 here and 5 there.
    EXPECT_EQ(trend->View.SelectedCurve, 4);
    EXPECT_EQ(mon().SelectedRoi, 5);
    EXPECT_EQ(trend->lblSPCNum->text(), "5");
    trend->CheckListBox1->item(4)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(trend->Sets[0].Shown[4], 0);
    trend->CheckListBox1->item(4)->setCheckState(Qt::Checked);
    EXPECT_EQ(trend->Sets[0].Shown[4], 1);
    // The MEM set answers for its own ROIs (those of its file).
    auto& mem = trend->Sets[1];
    // An upper limit in the MEM header is enough to define ROI 4 for that set, while the monitor
    // set still has none.
    mem.Header.RoiHigh[4] = 300;
    mem.HasData[3] = mem.Shown[3] = 1;
    // Switching sets loads the ticks from the new set's shown flags, so row 3 is now ticked.
    trend->ShowDispSet(1);
    EXPECT_EQ(trend->CheckListBox1->item(3)->checkState(), Qt::Checked);
    trend->CheckListBox1->item(3)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(mem.Shown[3], 0);
    mca::resetBeepCount();
    trend->CheckListBox1Click(3);
    // The same click that beeped for the monitor set is accepted here and selects the curve.
    EXPECT_EQ(mca::beepCount(), 0);
    EXPECT_EQ(trend->View.SelectedCurve, 3);
}

TEST_F(TrendDisplayTest, ClearAsksForTheMonitorSetOnly)
{
    auto& m = trend->Sets[0];
    m.HasData[0] = m.Shown[0] = 1;
    m.At(0, 3) = 7;
    // Cancel is tried first, while there is still a count that could be lost.
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    trend->btnClear->click();
    EXPECT_EQ(m.At(0, 3), 7);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    trend->btnClear->click();
    EXPECT_EQ(m.At(0, 3), 0);
    // Clearing also drops the data flag, so the curve counts as empty and not as a row of zeros.
    EXPECT_EQ(m.HasData[0], 0);
    // MEM: no question.
    trend->ShowDispSet(1);
    // No answer is queued for this click, since MEM is cleared without a question.
    trend->Sets[1].At(2, 2) = 9;
    trend->btnClear->click();
    EXPECT_EQ(trend->Sets[1].At(2, 2), 0);
    EXPECT_EQ(trend->grpRoi->title(), "MEM Information");
}

// ---- Setup ROIMCS -------------------------------------------------------------

TEST_F(TrendDisplayTest, SettingsDialogEdgeCases)
{
    // edit works on the open dialog before OK is pressed; check then sees the stored header and
    // the number of beeps.
    struct Case {
        const char* what;
        std::function<void(kespa::TfrmSetROIMCS&)> edit;
        std::function<bool(const mca::TrendStatus&, int beeps)> check;
    };
    auto typeInto = [](QLineEdit* e, const QString& text) {
        // Keys only act as typed input once the edit has the focus. They arrive one at a time, so
        // limits are applied while typing, as they would be for a user.
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, text);
    };
    const QString longName = QStringLiteral("abcdefghijklmnopqrst"); // 20
    // Preset is held to 1 to 65000 and the slice count to 1 to 8192, whether typed or set by code.
    // The axis follows the slice count but doesn't go below 64 for 5 slices. Typing "2x0" drops
    // the x with one beep and leaves 20, and "123456" stops after five digits at 12345.
    const Case cases[] = {
        {"preset 10, 5 slices", [&](auto& d) { typeInto(d.edtPSet, "10"); typeInto(d.edtMeasCnt, "5"); },
         [](const auto& h, int) { return h.Preset == 10 && h.SliceCount == 5 && h.SliceAxis == 64; }},
        {"65001 beeps and stores 65000", [&](auto& d) { typeInto(d.edtPSet, "65001"); },
         [](const auto& h, int b) { return h.Preset == 65000 && b == 1; }},
        {"a sixth digit is not taken", [&](auto& d) { typeInto(d.edtPSet, "123456"); },
         [](const auto& h, int) { return h.Preset == 12345; }},
        {"0 beeps and stores 1", [&](auto& d) { typeInto(d.edtPSet, "0"); },
         [](const auto& h, int b) { return h.Preset == 1 && b == 1; }},
        {"9000 slices beep and store 8192", [&](auto& d) { typeInto(d.edtMeasCnt, "9000"); },
         [](const auto& h, int b) { return h.SliceCount == 8192 && h.SliceAxis == 8192 && b == 1; }},
        {"letters beep and are dropped", [&](auto& d) { typeInto(d.edtPSet, "2x0"); },
         [](const auto& h, int b) { return h.Preset == 20 && b == 1; }},
        {"text set by code is held to the range", [&](auto& d) { d.edtPSet->setText("99999"); d.edtMeasCnt->setText("-4"); },
         [](const auto& h, int) { return h.Preset == 65000 && h.SliceCount == 1; }},
        {"empty edits keep the stored values", [&](auto& d) { d.edtPSet->clear(); d.edtMeasCnt->clear(); },
         [](const auto& h, int) { return h.Preset == 10 && h.SliceCount == 5; }},
        {"Continue beeps and Clear is stored",
         [&](auto& d) { d.rgrpMDataClear.buttons->button(0)->click(); },
         [](const auto& h, int b) { return h.ClearMode == '1' && b == 1; }},
        {"20-character name stores its first 15", [&](auto& d) { d.edtFName->setText(longName); },
         [](const auto& h, int) { return QByteArray(h.ResultName) == "abcdefghijklmno"; }},
        {"modes, unit and save", [&](auto& d) {
             // Being the last case, this one also supplies the values expected in the file below;
             // a case added after it would change those checks.
             d.rgrpRorL.buttons->button(1)->click();
             d.rgrpNetGross.buttons->button(1)->click();
             d.TUnitComb->setCurrentIndex(2);
             d.ckbxMCASave->setChecked(false);
             d.edtFName->setText("run.asc");
             d.edtFPath->setText("/data/trend");
         },
         [](const auto& h, int) {
             return h.StopMode == 1 && h.RoiMode == 1 && h.TimeUnit == 2 && h.SliceSave == 0 &&
                    QByteArray(h.ResultName) == "run.asc" && QByteArray(h.SavePath) == "/data/trend";
         }},
    };
    for (const Case& c : cases) {
        // Known values before each case, so that cases don't build on each other. They are also
        // what the empty edits must leave in place.
        mon().Preset = 10;
        mon().SliceCount = 5;
        mon().ClearMode = '0';
        prompts.answerDialog([&](QDialog& dlg) {
            auto& d = static_cast<kespa::TfrmSetROIMCS&>(dlg);
            // The header was just given '0', yet the dialog opens on the other choice.
            EXPECT_EQ(d.rgrpMDataClear.itemIndex(), 1) << "Clear whatever the header holds";
            // Reset after the dialog has opened, so only beeps from the edit and from OK are
            // counted.
            mca::resetBeepCount();
            c.edit(d);
            d.OKBtn->click();
            return QDialog::Accepted;
        });
        trend->MesureParameter();
        EXPECT_TRUE(c.check(mon(), mca::beepCount())) << c.what;
    }
    // OK wrote ROIMCS.INF with the last values.
    const QByteArray inf = testsupport::readFileBytes(fileInDir("ROIMCS.INF"));
    ASSERT_EQ(inf.size(), 1024);
    // The closing zero is compared too: 11 characters and the terminator make 12 bytes, so nothing
    // of a longer earlier text can follow unseen.
    EXPECT_EQ(inf.mid(896, 12), QByteArray("/data/trend\0", 12));
    // The cases before stored a 15-character name, so the zero after run.asc shows that its tail
    // is cut off.
    EXPECT_EQ(inf.mid(1007, 8), QByteArray("run.asc\0", 8));
    EXPECT_EQ(inf.at(864), '1');
}

TEST_F(TrendDisplayTest, SettingsRefuseAPathThatDoesNotFitAndANameWithASlash)
{
    // A copy of the text, as the header itself is what the dialog might change.
    const QByteArray before(mon().SavePath);
    // 71 characters with the slash. It is refused whole and not shortened, unlike a result name
    // that is too long.
    const QString longPath = QStringLiteral("/") + QString(70, QLatin1Char('d'));
    prompts.answerDialog([&](QDialog& dlg) {
        auto& d = static_cast<kespa::TfrmSetROIMCS&>(dlg);
        d.edtFPath->setText(longPath);
        d.OKBtn->click(); // refused: the message, the dialog stays
        EXPECT_EQ(d.OkFlag, 0);
        d.edtFPath->setText("/ok");
        d.edtFName->setText("a/b.dat");
        d.OKBtn->click();
        EXPECT_EQ(d.OkFlag, 0);
        // A blank is treated as no name at all.
        d.edtFName->setText(" "); // no result name: no name for the copy
        d.OKBtn->click();
        EXPECT_EQ(d.OkFlag, 0);
        d.CancelBtn->click();
        return QDialog::Rejected;
    });
    // One answer for each of the three refused OKs, queued before the dialog opens because the
    // messages appear while it is running.
    prompts.answerMessage(mca::MsgAnswer::Ok);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    trend->MesureParameter();
    // The valid path "/ok" was typed in between, but it never reached the header because no OK
    // went through.
    EXPECT_EQ(QByteArray(mon().SavePath), before);
    ASSERT_EQ(prompts.messages().size(), 3u);
    EXPECT_EQ(prompts.messages()[2].text, QStringLiteral("Enter a file name for the results."));
}

TEST_F(TrendDisplayTest, NumericEditsRouteThroughTheDialogsHandlers)
{
    prompts.answerDialog([&](QDialog& dlg) {
        auto& d = static_cast<kespa::TfrmSetROIMCS&>(dlg);
        d.show();
        d.activateWindow();
        // Focus changes only take effect in the active window, and the handlers under test hang on
        // them.
        QApplication::setActiveWindow(&d);
        d.edtPSet->setText("10");
        d.edtMeasCnt->setText("5");
        d.edtPSet->setFocus(); // entering the edit keeps its text as the last good one
        EXPECT_EQ(d.LastGoodText, "10");
        // From the end of "10" the caret moves between 1 and 0. End is then discarded, so the 5
        // goes in at that place and gives "150", not "105".
        QTest::keyClick(d.edtPSet, Qt::Key_Left);
        EXPECT_EQ(d.Edited, 1) << "a key that may change the text marks the edit";
        QTest::keyClick(d.edtPSet, Qt::Key_End); // any other key is discarded
        QTest::keyClick(d.edtPSet, '5');
        EXPECT_EQ(d.edtPSet->text(), "150");
        EXPECT_EQ(d.LastGoodText, "150");
        // Once the change is accepted the marks are cleared again and "150" has become the text to
        // fall back on.
        EXPECT_EQ(d.Edited, 0);
        EXPECT_EQ(d.InChange, 0);
        QTest::keyClick(d.edtPSet, Qt::Key_Return); // Enter goes on to the next control
        EXPECT_FALSE(d.edtPSet->hasFocus());
        d.edtMeasCnt->setFocus();
        QTest::keyClick(d.edtMeasCnt, Qt::Key_Home); // discarded: the caret stays at the end
        QTest::keyClick(d.edtMeasCnt, '0');
        QTest::keyClick(d.edtMeasCnt, '0');
        // Had Home been obeyed, the two zeros would have landed in front and made "005".
        EXPECT_EQ(d.edtMeasCnt->text(), "500");
        d.OKBtn->setFocus();
        // Return in an edit only moves on, but on the button it presses OK.
        QTest::keyClick(d.OKBtn, Qt::Key_Return);
        return QDialog::Accepted;
    });
    trend->MesureParameter();
    EXPECT_EQ(mon().Preset, 150);
    EXPECT_EQ(mon().SliceCount, 500);
}

TEST_F(TrendDisplayTest, SettingsDialogControlsDoNotOverlap)
{
    kespa::TfrmSetROIMCS d(mon());
    // The dialog is built directly here and not through MesureParameter, so it has to be filled by
    // hand.
    d.FillFrom(mon());
    // Shown first, so that sizes and positions are the ones the user gets.
    d.show();
    EXPECT_GE(d.ckbxMCASave->width(), d.ckbxMCASave->sizeHint().width()) << "its text is cut";
    const QWidget* controls[] = {d.ckbxMCASave, d.OKBtn, d.CancelBtn, d.edtFPath, d.Button1};
    // geometry() is given in the parent's coordinates, so the controls can be compared with each
    // other and with the dialog's own rectangle as long as they are its direct children.
    for (const QWidget* a : controls) {
        EXPECT_TRUE(d.rect().contains(a->geometry())) << a->objectName().toStdString();
        for (const QWidget* b : controls)
            if (a != b)
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " / " << b->objectName().toStdString();
    }
}

TEST_F(TrendDisplayTest, APaintOfANewBoxSizeDrawsThePlotAtThatSize)
{
    // The frame has to be on, because the last check looks for one of its lines.
    mon().FrameDisplay = 1;
    // The resize only marks the plot for redrawing; the picture still has the old size until the
    // box is painted.
    trend->SPCPntBox->resize(trend->SPCPntBox->width() + 40, trend->SPCPntBox->height() + 20);
    ASSERT_EQ(trend->RedrawFlag, 1);
    (void)trend->SPCPntBox->grab(); // a paint of the box, as the window system asks for
    EXPECT_EQ(trend->RedrawFlag, 0) << "the paint drew the pending rescale";
    EXPECT_EQ(trend->Image1.size(), trend->SPCPntBox->size());
    const QImage& img = trend->Image1;
    // The middle of the bottom row lies on the frame only if the plot was drawn at the new height
    // and not just copied from the old picture.
    EXPECT_EQ(img.pixel(img.width() / 2, img.height() - 1), trend->Renderer->GridColour(trend->Sets[0], 0));
}

TEST_F(TrendDisplayTest, BrowseChangesTheHeaderAtOnceEvenWhenCancelled)
{
    prompts.answerDialog([&](QDialog& dlg) {
        auto& d = static_cast<kespa::TfrmSetROIMCS&>(dlg);
        // The inner script is queued while the outer one is running, and is used up by the click
        // on Button1 below.
        prompts.answerDialog([](QDialog& p) {
            auto& hp = static_cast<mca::TfrmHelpPath&>(p);
            EXPECT_EQ(hp.windowTitle(), "Setup ROIMCS File Path");
            EXPECT_EQ(hp.Label1->text(), "Path name");
            EXPECT_EQ(hp.BrowseBtn->text(), "&Refer...");
            EXPECT_EQ(hp.Rec.FileMode, 1);
            EXPECT_EQ(hp.Rec.BrowserTexts[0], "Setup path");
            EXPECT_TRUE(hp.Rec.Filter.startsWith("ROIMCS file (*.rmc)|*.rmc|"));
            // The trailing slash is deliberate: the edit must end up with "/data".
            hp.Rec.Dir = "/data/";
            hp.Rec.FileName = "slices.asc";
            // The script doesn't press OK in the path dialog, so it sets the mark that says the
            // answer counts.
            hp.Rec.Ok = 1;
            return QDialog::Accepted;
        });
        d.Button1->click();
        EXPECT_EQ(d.edtFPath->text(), "/data");
        EXPECT_EQ(d.edtFPath->toolTip(), "/data");
        EXPECT_EQ(d.edtFName->text(), "slices.asc");
        d.CancelBtn->click();
        return QDialog::Rejected;
    });
    trend->MesureParameter();
    // Browsing had already written path and name to the header, so Cancel in the outer dialog has
    // nothing left to hold back.
    EXPECT_EQ(QByteArray(mon().SavePath), "/data");
    EXPECT_EQ(QByteArray(mon().ResultName), "slices.asc");
}

} // namespace
} // namespace kespatest
