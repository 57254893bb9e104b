// The language loader against a small window of named controls: captions and
// hints by the control table, the message table and its padding, the 127-byte
// reader's line shift, the magic line, the file choice and the warning.
#include "core/comdata.h"
#include "core/lng_file.h"
#include "platform/seams/codepage.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_files.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kespa::LoadLanguageFile;
using kespa::MessageText;

const QString kMissing = QStringLiteral("Check *.LNG file !");

// A synthetic file: caption line k is "cap<k>;short<k>|long<k>;", message n
// "msg<n>;hint<n>;", line 240 "vscroll;vshort|vlong;". captionLines and
// messages cut the file short.
QByteArray languageFile(int captionLines = 107, int messages = 131, bool withLine240 = true)
{
    QByteArray out = "YOLTALNG\n";
    for (int line = 2; line < 2 + captionLines; ++line)
        out += "cap" + QByteArray::number(line) + ";short" + QByteArray::number(line) + "|long" +
               QByteArray::number(line) + ";\n";
    for (int n = 0; n < messages; ++n)
        out += "msg" + QByteArray::number(n) + ";hint" + QByteArray::number(n) + ";\n";
    if (withLine240)
        out += "vscroll;vshort|vlong;\n";
    return out;
}

// Replaces file line `line` (1-based) of a file.
QByteArray withLine(const QByteArray& file, int line, const QByteArray& text)
{
    // A file ending in a line feed splits into one extra empty element, and join puts that last
    // line feed back. The line must already exist, and text must hold no line feed, or later lines
    // would move.
    QByteArrayList lines = file.split('\n');
    lines[line - 1] = text;
    return lines.join('\n');
}

// A few controls of each kind under one window, named as the main window names them.
struct Window {
    QWidget root;
    QMenu* fileMenu;
    QAction* exit;
    QAction* hard;
    QAction* plot;
    QAction* plot2;
    QAction* counts;
    QAction* writeView;
    QAction* imageWrite;
    QAction* autoCalib;
    QAction* autoCalibA;
    QAction* vscroll;
    QPushButton* start;
    QGroupBox* grpRoi;
    QComboBox* roiNumber;
    QLabel* label5;
    QLineEdit* lowEdit;
    QCheckBox* autoRoi;
    QLabel* dialogLabel5;

    // The loader finds controls by object name, so a control left unnamed would keep its designed
    // text. Returning the pointer lets creation and naming share one statement.
    template <class T> T* named(T* o, const char* name)
    {
        o->setObjectName(QString::fromLatin1(name));
        return o;
    }
    Window()
    {
        root.setObjectName(QStringLiteral("MainForm"));
        // Containers are built before the controls that take them as parent. The menu becomes the
        // parent of its actions and the group box holds four controls, so the loader has to look
        // below root's direct children.
        fileMenu = named(new QMenu(QStringLiteral("designed file"), &root), "FIleF1");
        exit = named(fileMenu->addAction(QStringLiteral("designed exit")), "Exit1");
        hard = named(fileMenu->addAction(QStringLiteral("designed hard")), "Hard1");
        plot = named(fileMenu->addAction(QStringLiteral("designed plot")), "PlotData1");
        plot2 = named(fileMenu->addAction(QStringLiteral("designed plot2")), "PlotData21");
        counts = named(fileMenu->addAction(QStringLiteral("designed counts")), "DataCounts1");
        writeView = named(fileMenu->addAction(QStringLiteral("designed write")), "WriteViewSpectrum1");
        imageWrite = named(fileMenu->addAction(QStringLiteral("&Image Write")), "ImageWrite1");
        autoCalib = named(new QAction(QStringLiteral("designed calib"), &root), "AutoCalib1");
        autoCalibA = named(new QAction(QStringLiteral("designed calib popup"), &root), "AutoCalibA1");
        vscroll = named(new QAction(QStringLiteral("designed vscroll"), &root), "VerticalScrollOnOff1");
        start = named(new QPushButton(QStringLiteral("designed start"), &root), "Button15");
        grpRoi = named(new QGroupBox(QStringLiteral("designed roi"), &root), "grpROI");
        roiNumber = named(new QComboBox(grpRoi), "ComboBox1");
        label5 = named(new QLabel(QStringLiteral("designed label5"), grpRoi), "Label5");
        lowEdit = named(new QLineEdit(grpRoi), "DispLchEdit");
        autoRoi = named(new QCheckBox(QStringLiteral("designed auto"), grpRoi), "AutoRoiCheck");
        // A dialog owned by the window has controls of the same names.
        auto* dialog = new QDialog(&root);
        // A plain recursive search from root for Label5 would meet this label as well as the one
        // in the group box.
        dialogLabel5 = named(new QLabel(QStringLiteral("dialog label"), dialog), "Label5");
    }
};

// Gives each test its own folder, window and pair of lists. A test calls write(), then load(),
// then inspects the results; window and lists live on between several loads within one test.
class LngLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // ComData is global to the test program, so its value is kept here and put back in
        // TearDown, even after a test has pointed it at an object of its own.
        savedComData = kespa::ComData;
        kespa::ComData = nullptr; // the warning goes straight to the prompt seam
    }
    void TearDown() override { kespa::ComData = savedComData; }

    void write(const char* name, const QByteArray& content)
    {
        ASSERT_TRUE(testsupport::writeFileBytes(QDir(dir.path()).filePath(QString::fromLatin1(name)), content));
    }
    bool load() { return LoadLanguageFile(&w.root, dir.path(), &msg, &hint); }
    // Expected state after a failed load: 267 padding items in both lists. The counts are checked
    // first because the loop reads up to index 266, and ASSERT stops at the first wrong item.
    void expectAllMissing()
    {
        ASSERT_EQ(msg.count(), 267);
        ASSERT_EQ(hint.count(), 267);
        for (int i = 0; i < 267; ++i) {
            ASSERT_EQ(MessageText(&msg, i), kMissing);
            ASSERT_EQ(MessageText(&hint, i), kMissing);
        }
    }

    QTemporaryDir dir;
    Window w;
    QListWidget msg, hint;
    kespa::TComData* savedComData = nullptr;
};

TEST(LngTable, HoldsTheControlsInFileOrder)
{
    const auto& table = kespa::LanguageControlTable();
    ASSERT_EQ(table.size(), 107u);
    EXPECT_EQ(table[0].captionTargets, QStringList{QStringLiteral("FIleF1")});                 // line 2
    EXPECT_EQ(table[14].captionTargets, QStringList{QStringLiteral("Exit1")});                 // line 16
    EXPECT_EQ(table[35].captionTargets, (QStringList{"AutoCalib1", "AutoCalibA1"}));          // line 37
    EXPECT_EQ(table[101].captionTargets, QStringList{QStringLiteral("grpROI")});               // line 103
    EXPECT_EQ(table[101].hintTargets, QStringList{QStringLiteral("ComboBox1")});
    EXPECT_EQ(table[103].hintTargets, QStringList{QStringLiteral("DispLchEdit")});             // line 105
    EXPECT_EQ(table[104].hintTargets, QStringList{QStringLiteral("DispRchEdit")});             // line 106
    EXPECT_EQ(table[106].captionTargets, QStringList{QStringLiteral("Button6")});              // line 108
}

TEST(LngPieces, ReadsThroughA127ByteBuffer)
{
    // The buffer takes 126 bytes and a terminator. With 125 letters the line feed is byte 126 and
    // still fits; with 126 letters it is left over and becomes a piece of its own, which counts as
    // a line. 200 letters give 126, then 74 with the line feed. A carriage return before the line
    // feed is dropped, and a last line without a line feed is still returned.
    struct {
        QByteArray content;
        std::vector<QByteArray> pieces;
    } cases[] = {
        {QByteArray(125, 'a') + "\n", {QByteArray(125, 'a') + "\n"}},
        {QByteArray(126, 'a') + "\n", {QByteArray(126, 'a'), "\n"}},
        {QByteArray(200, 'b') + "\nx\n", {QByteArray(126, 'b'), QByteArray(74, 'b') + "\n", "x\n"}},
        {"a;b;\r\nc;d;\r\n", {"a;b;\n", "c;d;\n"}},
        {"last", {"last"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kespa::LanguageFilePieces(c.content), c.pieces) << c.content.left(20).toStdString();
}

TEST_F(LngLoader, CompleteFileAppliesCaptionsHintsAndMessages)
{
    write("YOLTAUSA.LNG", languageFile());
    ASSERT_TRUE(load());

    // Menus, actions, buttons, labels, group boxes.
    EXPECT_EQ(w.fileMenu->title(), QStringLiteral("cap2"));
    // A menu's tips are kept on its menuAction. The part of the hint before '|' becomes the tool
    // tip, the part after it the status tip.
    EXPECT_EQ(w.fileMenu->menuAction()->toolTip(), QStringLiteral("short2"));
    EXPECT_EQ(w.fileMenu->menuAction()->statusTip(), QStringLiteral("long2"));
    EXPECT_EQ(w.exit->text(), QStringLiteral("cap16"));
    EXPECT_EQ(w.exit->toolTip(), QStringLiteral("short16"));
    EXPECT_EQ(w.exit->statusTip(), QStringLiteral("long16"));
    EXPECT_EQ(w.autoCalib->text(), QStringLiteral("cap37"));
    EXPECT_EQ(w.autoCalibA->text(), QStringLiteral("cap37"));
    EXPECT_EQ(w.start->text(), QStringLiteral("cap94"));
    EXPECT_EQ(w.start->statusTip(), QStringLiteral("long94"));
    EXPECT_EQ(w.autoRoi->text(), QStringLiteral("cap104"));
    EXPECT_EQ(w.vscroll->text(), QStringLiteral("vscroll"));
    EXPECT_EQ(w.vscroll->statusTip(), QStringLiteral("vlong"));

    // Lines whose hint belongs to another control.
    EXPECT_EQ(w.grpRoi->title(), QStringLiteral("cap103"));
    EXPECT_EQ(w.grpRoi->toolTip(), QString());
    EXPECT_EQ(w.roiNumber->toolTip(), QStringLiteral("short103"));
    EXPECT_EQ(w.roiNumber->statusTip(), QStringLiteral("long103"));
    EXPECT_EQ(w.label5->text(), QStringLiteral("cap105"));
    EXPECT_EQ(w.lowEdit->toolTip(), QStringLiteral("short105"));

    // A dialog's control of the same name is not the window's.
    EXPECT_EQ(w.dialogLabel5->text(), QStringLiteral("dialog label"));

    // Line 4 does not begin with 'F': the image-write item keeps its text.
    EXPECT_EQ(w.writeView->text(), QStringLiteral("cap4"));
    EXPECT_EQ(w.imageWrite->text(), QStringLiteral("&Image Write"));

    // 131 messages, then 28 padding items.
    ASSERT_EQ(msg.count(), 159);
    // The counts expected after a good magic line fit one sum: messages read plus 268 less the
    // lines read. Here that is 131 + (268 - 240) = 159.
    ASSERT_EQ(hint.count(), 159);
    EXPECT_EQ(MessageText(&msg, 0), QStringLiteral("msg0"));
    EXPECT_EQ(MessageText(&msg, 130), QStringLiteral("msg130"));
    EXPECT_EQ(MessageText(&hint, 57), QStringLiteral("hint57"));
    EXPECT_EQ(MessageText(&msg, 131), kMissing);
    EXPECT_EQ(MessageText(&hint, 158), kMissing);
    // Index 159 is one past the last item. An index outside the list, or a null list, gives an
    // empty string, which differs from the padding text.
    EXPECT_EQ(MessageText(&msg, 159), QString());
    EXPECT_EQ(MessageText(&msg, -1), QString());
    EXPECT_EQ(MessageText(nullptr, 0), QString());
}

TEST_F(LngLoader, HintWithoutBarGoesToBothTips)
{
    write("YOLTAUSA.LNG", withLine(languageFile(), 16, "E&xit...;End the program;"));
    ASSERT_TRUE(load());
    EXPECT_EQ(w.exit->text(), QStringLiteral("E&xit..."));
    EXPECT_EQ(w.exit->toolTip(), QStringLiteral("End the program"));
    EXPECT_EQ(w.exit->statusTip(), QStringLiteral("End the program"));
}

TEST_F(LngLoader, LineFourBeginningWithFNamesTheImageWriteItem)
{
    write("YOLTAUSA.LNG", withLine(languageFile(), 4, "File &Write;Write|Write a file;"));
    ASSERT_TRUE(load());
    EXPECT_EQ(w.writeView->text(), QStringLiteral("File &Write"));
    EXPECT_EQ(w.imageWrite->text(), QStringLiteral("ImageWrite"));
    EXPECT_EQ(w.imageWrite->toolTip(), QStringLiteral("Checked : Save Binary file with SPC image file"));
    EXPECT_EQ(w.imageWrite->statusTip(), QStringLiteral("Checked : Save Binary file with SPC image file"));
}

TEST_F(LngLoader, LongLineShiftsEveryLaterLine)
{
    // Line 10 (PlotData1) is 200 characters: it is read in two pieces.
    write("YOLTAUSA.LNG", withLine(languageFile(), 10, QByteArray(200, 'L')));
    ASSERT_TRUE(load());
    // The long text has no ';', so each piece as a whole is a caption. The line feed after the
    // other 74 letters does not become part of it.
    EXPECT_EQ(w.plot->text(), QString(126, u'L'));
    EXPECT_EQ(w.plot2->text(), QString(74, u'L')); // the rest lands on line 11's control
    EXPECT_EQ(w.counts->text(), QStringLiteral("cap11"));
    EXPECT_EQ(w.exit->text(), QStringLiteral("cap15"));
    EXPECT_EQ(w.hard->text(), QStringLiteral("cap9")); // before the long line: unchanged order

    // The last caption line becomes message 0, the last message goes to line 240's control.
    ASSERT_EQ(msg.count(), 159);
    EXPECT_EQ(MessageText(&msg, 0), QStringLiteral("cap108"));
    EXPECT_EQ(MessageText(&msg, 130), QStringLiteral("msg129"));
    EXPECT_EQ(w.vscroll->text(), QStringLiteral("msg130"));
}

TEST_F(LngLoader, ShortFileKeepsDesignedCaptionsAndPadsTheTable)
{
    write("YOLTAUSA.LNG", languageFile(10, 0, false)); // lines 2-11 only
    ASSERT_TRUE(load());
    EXPECT_EQ(w.plot2->text(), QStringLiteral("cap11"));
    EXPECT_EQ(w.counts->text(), QStringLiteral("designed counts"));
    EXPECT_EQ(w.exit->text(), QStringLiteral("designed exit"));
    EXPECT_EQ(w.vscroll->text(), QStringLiteral("designed vscroll"));
    // No messages and 11 lines read: 0 + (268 - 11) = 257.
    ASSERT_EQ(msg.count(), 257);
    EXPECT_EQ(MessageText(&msg, 0), kMissing);

    // The same lists are filled again. Now 208 lines are read, which gives 100 + (268 - 208) = 160
    // items; if the 257 old ones stayed, the count would be 417.
    write("YOLTAUSA.LNG", languageFile(107, 100, false)); // messages 0-99 only
    ASSERT_TRUE(load());
    ASSERT_EQ(msg.count(), 160);
    EXPECT_EQ(MessageText(&msg, 99), QStringLiteral("msg99"));
    EXPECT_EQ(MessageText(&msg, 100), kMissing);
}

TEST_F(LngLoader, MagicLineWithCrLfIsAccepted)
{
    QByteArray crlf = languageFile();
    crlf.replace("\n", "\r\n");
    write("YOLTAUSA.LNG", crlf);
    ASSERT_TRUE(load());
    EXPECT_EQ(w.exit->statusTip(), QStringLiteral("long16")); // no stray '\r'
    ASSERT_EQ(msg.count(), 159);
    EXPECT_EQ(MessageText(&msg, 130), QStringLiteral("msg130"));
}

TEST_F(LngLoader, BadMagicOrMissingFileWarnsOnceAndFillsTheTable)
{
    // The magic line needs its line break, so the bare eight letters are refused. In the third
    // case mid(9) drops the good magic line with its line feed, leaving a complete body behind a
    // magic line with one wrong letter.
    struct {
        const char* what;
        QByteArray content; // empty name: no file at all
        bool present;
    } cases[] = {
        {"no file", {}, false},
        {"magic without line break", "YOLTALNG", true},
        {"other magic", "YOLTALNX\n" + languageFile().mid(9), true},
        {"empty file", "", true},
    };
    for (const auto& c : cases) {
        QFile::remove(QDir(dir.path()).filePath(QStringLiteral("YOLTAUSA.LNG")));
        if (c.present)
            write("YOLTAUSA.LNG", c.content);
        // This old item must be gone after the load. If it stayed, the first pass would count 268
        // items instead of 267.
        msg.addItem(QStringLiteral("stale"));
        // The script is new for each case, so one message below means one warning per load. Its
        // answer must be queued before load() asks.
        testsupport::ScriptedPrompts prompts;
        prompts.answerMessage(mca::MsgAnswer::Ok);

        EXPECT_FALSE(load()) << c.what;
        ASSERT_EQ(prompts.messages().size(), 1u) << c.what;
        EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("???.LNG FILE"));
        EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Copy *.LNG from VEXO FD or CD-ROM"));
        EXPECT_EQ(prompts.messages()[0].icon, mca::MsgIcon::Warning);
        expectAllMissing();
        EXPECT_EQ(w.exit->text(), QStringLiteral("designed exit")) << c.what;
    }
}

TEST_F(LngLoader, WarningGoesThroughTheDataModuleWhenThereIsOne)
{
    kespa::TComData data;
    kespa::ComData = &data;
    testsupport::ScriptedPrompts prompts;
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_FALSE(load());
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("???.LNG FILE"));
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Copy *.LNG from VEXO FD or CD-ROM"));
    EXPECT_EQ(prompts.messages()[0].icon, mca::MsgIcon::Warning);
    // The global must not outlive data, which ends with this test body. If ASSERT_EQ returns
    // early, TearDown replaces the pointer instead.
    kespa::ComData = nullptr;
}

TEST_F(LngLoader, FileChoiceByPrecedence)
{
    // The names rank DEVAVERI.VUV, YOLTAUSA.LNG, YOLTAJPN.LNG. The third case creates its files in
    // the opposite order, so the order of creation plays no part.
    struct {
        std::vector<const char*> files;
        const char* chosen; // nullptr: none
    } cases[] = {
        {{"DEVAVERI.VUV", "YOLTAUSA.LNG", "YOLTAJPN.LNG"}, "DEVAVERI.VUV"},
        {{"YOLTAUSA.LNG", "YOLTAJPN.LNG"}, "YOLTAUSA.LNG"},
        {{"YOLTAJPN.LNG", "DEVAVERI.VUV"}, "DEVAVERI.VUV"},
        {{"YOLTAJPN.LNG"}, "YOLTAJPN.LNG"},
        {{"yoltausa.lng"}, nullptr}, // the names are spelled exactly
        {{}, nullptr},
    };
    for (const auto& c : cases) {
        QTemporaryDir here;
        for (const char* name : c.files) {
            QFile f(QDir(here.path()).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(withLine(languageFile(), 109, QByteArray(name) + ";;"));
        }
        const QString expected = c.chosen ? QDir(here.path()).filePath(QString::fromLatin1(c.chosen)) : QString();
        EXPECT_EQ(kespa::LanguageFilePath(here.path()), expected);
        if (c.chosen) {
            ASSERT_TRUE(LoadLanguageFile(&w.root, here.path(), &msg, &hint));
            EXPECT_EQ(MessageText(&msg, 0), QString::fromLatin1(c.chosen));
        }
    }
}

TEST_F(LngLoader, ShiftJisTextsArriveDecoded)
{
    const QString caption = QString::fromUtf8(u8"終了(&X)...");
    const QString tip = QString::fromUtf8(u8"終了|プログラムを終了します");
    const QString message = QString::fromUtf8(u8"ファイルを読み込めません!");
    // The fields are joined as Unicode and then encoded together. The loader must bring back the
    // same characters and still divide them at ';' and '|'.
    QByteArray file = withLine(languageFile(), 16, mca::toSjis(caption + u';' + tip + u';'));
    file = withLine(file, 109 + 78, mca::toSjis(message + QStringLiteral(";;")));
    write("YOLTAJPN.LNG", file);
    ASSERT_TRUE(load());
    EXPECT_EQ(w.exit->text(), caption);
    EXPECT_EQ(w.exit->toolTip(), QString::fromUtf8(u8"終了"));
    EXPECT_EQ(w.exit->statusTip(), QString::fromUtf8(u8"プログラムを終了します"));
    EXPECT_EQ(MessageText(&msg, 78), message);
}

} // namespace
