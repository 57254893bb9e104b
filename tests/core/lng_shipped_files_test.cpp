// The two language files we ship: layout, line lengths within the reader's
// buffer, code pages, and a load of each into a window.
#include "core/lng_file.h"
#include "platform/seams/codepage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads a file from the lang folder of the source tree. One that cannot be opened gives an empty
// array, so a caller notices the failure by the missing content.
QByteArray shipped(const char* name)
{
    QFile f(QDir(QStringLiteral(SOURCE_DIR "/lang")).filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

class ShippedLanguageFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedLanguageFile, LayoutFitsTheReader)
{
    const QByteArray content = shipped(GetParam());
    ASSERT_FALSE(content.isEmpty());
    ASSERT_TRUE(content.endsWith('\n'));
    EXPECT_FALSE(content.contains('\r'));

    QByteArrayList lines = content.split('\n');
    // The final line feed makes split() return an empty last element, which would bring the count
    // to 241. The 240 lines are the magic line, 107 captions, 131 messages and the scroll line.
    lines.removeLast();
    ASSERT_EQ(lines.size(), 240);
    EXPECT_EQ(lines[0], "YOLTALNG");
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& l = lines[i];
        // The added 1 is the line feed, so a line may hold up to 125 bytes. With one byte more the
        // reader would cut it in two and move the later texts to the wrong places.
        EXPECT_LT(l.size() + 1, 127) << "line " << i + 1 << " too long for the reader's buffer";
        EXPECT_TRUE(l.endsWith(';')) << "line " << i + 1;
        // Counting raw bytes works in Shift-JIS because ';' is 0x3B, while second bytes of a
        // character start at 0x40.
        EXPECT_EQ(l.count(';'), 2) << "line " << i + 1;
        QString first, second;
        // split() took the line feed off; it is put back so that the fields come from a line as
        // the reader hands it over. The second field may be empty, the first may not.
        kespa::SplitLanguageFields(l + '\n', first, second);
        EXPECT_FALSE(first.isEmpty()) << "line " << i + 1;
        EXPECT_FALSE(first.contains(QChar::ReplacementCharacter)) << "line " << i + 1;
        EXPECT_FALSE(second.contains(QChar::ReplacementCharacter)) << "line " << i + 1;
        // A text free of replacement characters is not enough: bytes can decode and still encode
        // differently, which this comparison finds.
        EXPECT_EQ(mca::toSjis(mca::fromSjis(l)), l) << "line " << i + 1 << " does not round-trip in Shift-JIS";
    }
    // Message 42 goes into a file filter, where '|' separates the parts.
    EXPECT_FALSE(lines[109 + 42 - 1].contains('|'));
    // The reader sees exactly the file's lines.
    EXPECT_EQ(kespa::LanguageFilePieces(content).size(), 240u);
}

TEST_P(ShippedLanguageFile, LoadsCompletely)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The copy puts one language file alone in a folder. In lang both are present, and the English
    // one would be chosen whatever the parameter.
    ASSERT_TRUE(QFile::copy(QStringLiteral(SOURCE_DIR "/lang/") + QString::fromLatin1(GetParam()),
                            QDir(dir.path()).filePath(QString::fromLatin1(GetParam()))));
    QWidget root;
    auto* exit = new QAction(QStringLiteral("designed"), &root);
    exit->setObjectName(QStringLiteral("Exit1"));
    QListWidget msg, hint;

    ASSERT_TRUE(kespa::LoadLanguageFile(&root, dir.path(), &msg, &hint)); // no prompt scripted: no warning
    ASSERT_EQ(msg.count(), 159);
    for (int n = 0; n <= 130; ++n)
        EXPECT_NE(kespa::MessageText(&msg, n), QString::fromLatin1(kespa::kLngMissingText)) << "message " << n;
    EXPECT_EQ(kespa::MessageText(&msg, 131), QString::fromLatin1(kespa::kLngMissingText));
    EXPECT_NE(exit->text(), QStringLiteral("designed"));
}

// Test names may hold letters, digits and underscores, so the name is cut before the dot:
// YOLTAUSA.LNG becomes YOLTAUSA.
INSTANTIATE_TEST_SUITE_P(Lang, ShippedLanguageFile, ::testing::Values("YOLTAUSA.LNG", "YOLTAJPN.LNG"),
                         [](const auto& info) { return std::string(info.param).substr(0, 8); });

TEST(ShippedLanguageFiles, EnglishIsAsciiWithTheMenuCaptions)
{
    // Plain ASCII, except the triangles of the scale buttons, which are
    // Shift-JIS like every text the loader reads.
    QByteArray content = shipped("YOLTAUSA.LNG");
    const QByteArray up = mca::toSjis(QString::fromUtf8(u8"\u25B3 &up;"));
    const QByteArray down = mca::toSjis(QString::fromUtf8(u8"\u25BD &dn;"));
    ASSERT_EQ(content.count(up), 1);
    ASSERT_EQ(content.count(down), 1);
    // The two captions are taken out of this copy in memory, so the loop below can demand ASCII of
    // the rest. The load further down reads the file itself.
    content.replace(up, "").replace(down, "");
    for (char c : content)
        ASSERT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << "non-ASCII byte in the English file";

    QTemporaryDir dir;
    QFile::copy(QStringLiteral(SOURCE_DIR "/lang/YOLTAUSA.LNG"), QDir(dir.path()).filePath("YOLTAUSA.LNG"));
    QWidget root;
    auto named = [&root](QAction* a, const char* name) { a->setObjectName(QString::fromLatin1(name)); return a; };
    QAction* exit = named(new QAction(&root), "Exit1");
    QAction* start = named(new QAction(&root), "MCAStart1");
    QAction* imageWrite = named(new QAction(QStringLiteral("&Image Write"), &root), "ImageWrite1");
    auto* setup = new QMenu(&root);
    setup->setObjectName(QStringLiteral("ConfigC1"));
    auto* button = new QPushButton(&root);
    button->setObjectName(QStringLiteral("Button15"));
    auto* scaleUp = new QPushButton(&root);
    scaleUp->setObjectName(QStringLiteral("Button3"));
    auto* scaleDown = new QPushButton(&root);
    scaleDown->setObjectName(QStringLiteral("Button4"));
    QListWidget msg, hint;
    ASSERT_TRUE(kespa::LoadLanguageFile(&root, dir.path(), &msg, &hint));

    EXPECT_EQ(exit->text(), QStringLiteral("E&xit..."));
    EXPECT_EQ(start->text(), QStringLiteral("MCA &Start"));
    EXPECT_EQ(setup->title(), QStringLiteral("Setup(&p)"));
    EXPECT_EQ(button->text(), QStringLiteral("St&art"));
    EXPECT_EQ(scaleUp->text(), QString::fromUtf8(u8"\u25B3 &up"));
    EXPECT_EQ(scaleDown->text(), QString::fromUtf8(u8"\u25BD &dn"));
    EXPECT_EQ(imageWrite->text(), QStringLiteral("ImageWrite")); // line 4 is "File &Write"
    EXPECT_EQ(kespa::MessageText(&msg, 76), QStringLiteral("All ROI"));
    EXPECT_EQ(kespa::MessageText(&msg, 77), QStringLiteral("Current ROI"));
}

TEST(ShippedLanguageFiles, JapaneseTextsRoundTripThroughShiftJis)
{
    QTemporaryDir dir;
    QFile::copy(QStringLiteral(SOURCE_DIR "/lang/YOLTAJPN.LNG"), QDir(dir.path()).filePath("YOLTAJPN.LNG"));
    QWidget root;
    auto* exit = new QAction(&root);
    exit->setObjectName(QStringLiteral("Exit1"));
    auto* fileMenu = new QMenu(&root);
    fileMenu->setObjectName(QStringLiteral("FIleF1"));
    QListWidget msg, hint;
    ASSERT_TRUE(kespa::LoadLanguageFile(&root, dir.path(), &msg, &hint));

    EXPECT_EQ(exit->text(), QString::fromUtf8(u8"終了(&X)..."));
    EXPECT_EQ(exit->statusTip(), QString::fromUtf8(u8"プログラムを終了します"));
    EXPECT_EQ(fileMenu->title(), QString::fromUtf8(u8"ファイル(&F)"));
    EXPECT_EQ(kespa::MessageText(&msg, 0), QString::fromUtf8(u8"ファイルコメントの設定"));
    // In Shift-JIS the second byte of ポ is 0x7C, the code of '|', so a split at bars in the raw
    // bytes would break this text.
    EXPECT_EQ(kespa::MessageText(&msg, 16), QString::fromUtf8(u8"I/Oポート番号設定"));
    // The file really is in Shift-JIS: the caption's bytes are code page 932.
    EXPECT_TRUE(shipped("YOLTAJPN.LNG").contains(mca::toSjis(QString::fromUtf8(u8"終了(&X)..."))));
}

} // namespace
