/*
 * Turns a language file into captions and hints on a window's controls and into two parallel
 * message lists. LoadLanguageFile finds the file, cuts it into pieces, checks the first one and
 * then consumes the rest strictly in order: captions, messages, one last control. Meaning comes
 * from position alone, so the control table, the line counts and the cutting rule must agree with
 * the file's layout. Controls are looked up by object name, and one name may match several objects
 * or none. A file that is absent, unopenable or wrongly headed leads to filler text in both lists
 * and one warning.
 */
#include "core/lng_file.h"

#include "core/comdata.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QWidget>

namespace kespa {

namespace {

// The reader's buffer: one read takes at most this many bytes of a line.
constexpr int kLineBuffer = 127;
constexpr int kCaptionLines = 107;   // file lines 2-108
constexpr int kMessageEnd = 238;     // caption lines + 131 messages

// Caption lines: the controls, separated by blanks, and the hint's control
// when it is another one.
struct ControlEntry {
    // Every name in this blank-separated list gets the caption, and also the hint when the hint
    // field is null.
    const char* captions;
    const char* hint;
};

// Entry i belongs to file line i + 2. Inserting, removing or reordering an entry moves the
// captions of all later entries to other controls.
const ControlEntry kControls[kCaptionLines] = {
    {"FIleF1", nullptr},                    // 2
    {"ReadSpectrum1", nullptr},
    {"WriteViewSpectrum1", nullptr},
    {"DisplayMCA1", nullptr},
    {"DisplayMEM1", nullptr},
    {"MCAtoMEM1", nullptr},
    {"Printmen", nullptr},
    {"Hard1", nullptr},
    {"PlotData1", nullptr},                 // 10
    {"PlotData21", nullptr},
    {"DataCounts1", nullptr},
    {"RoiInfo1", nullptr},
    {"MCASetup1", nullptr},
    {"PrinterSetup1", nullptr},
    {"Exit1", nullptr},
    {"Edit1", nullptr},
    {"CopyBitmapData1", nullptr},
    {"CopyTextData1", nullptr},
    {"CopyDataFile1", nullptr},             // 20
    {"PasteDataFile1", nullptr},
    {"ConfigC1", nullptr},
    {"IPAddress1", nullptr},
    {"SetupMCA1", nullptr},
    {"MCAClearQuick1", nullptr},
    {"MeasureM1", nullptr},
    {"MCAStart1", nullptr},
    {"MCAStopP1", nullptr},
    {"MCAClear1", nullptr},
    {"Jobcon1", nullptr},                   // 30
    {"CursJump1", nullptr},
    {"Connect1", nullptr},
    {"Unconnect1", nullptr},
    {"CalcC1", nullptr},
    {"PeakFind1", nullptr},
    {"EnergyCalib1", nullptr},
    {"AutoCalib1 AutoCalibA1", nullptr},
    {"ManualCalib2 ManualCalib1", nullptr},
    {"N2Point1 TwoPoint", nullptr},
    {"N320Point1 ManyPoint", nullptr},      // 40
    {"UserEngTable1", nullptr},
    {"ANA1", nullptr},
    {"Ivrane1", nullptr},
    {"Gantro1", nullptr},
    {"ANAExec1", nullptr},
    {"NaI1", nullptr},
    {"NaIExec1", nullptr},
    {"STRPExec1", nullptr},
    {"GFncExec1", nullptr},
    {"FWHM1 FWHM2", nullptr},               // 50
    {"PeakCh1 PeackCh1", nullptr},
    {"AdditionD1 AdditionD2", nullptr},
    {"Constant1 Constant2", nullptr},
    {"MCA1 MCA3", nullptr},
    {"ReadFile1 ReadFile3", nullptr},
    {"Smoothing1 Smoothing2", nullptr},
    {"N3Points1 N3Points2", nullptr},
    {"N5Points1 N5Points2", nullptr},
    {"N7Points1 N7Points2", nullptr},
    {"N9Points1 N9Points2", nullptr},       // 60
    {"Overlap1 OverLap2", nullptr},
    {"MCA2 MCA4", nullptr},
    {"MEM1 MEM2", nullptr},
    {"ReadFile2 ReadFile4", nullptr},
    {"ROI1", nullptr},
    {"ROIONOFF1", nullptr},
    {"ROIAttr1", nullptr},
    {"ROIClear1", nullptr},
    {"ROIRead1", nullptr},
    {"ROIWrite1", nullptr},                 // 70
    {"Misc1", nullptr},
    {"ColorSet1", nullptr},
    {"FrameONOFF1", nullptr},
    {"RefInterval1", nullptr},
    {"RefBeepONOFF1", nullptr},
    {"Unit1", nullptr},
    {"ChangeStatus1", nullptr},
    {"RightButtonFunc1", nullptr},
    {"ROISet1", nullptr},
    {"Marker1", nullptr},                   // 80
    {"SetMarker1", nullptr},
    {"ClearMarker1", nullptr},
    {"Spccursmove1", nullptr},
    {"CalcMenu", nullptr},
    {"Help1", nullptr},
    {"Help2", nullptr},
    {"menADC", nullptr},
    {"btnADCClose", nullptr},
    {"About1", nullptr},
    {"GroupBox1", nullptr},                 // 90
    {"GroupBox4", nullptr},
    {"Label6", nullptr},
    {"Label7", nullptr},
    {"Button15", nullptr},
    {"Button16", nullptr},
    {"Button17", nullptr},
    {"Button2", nullptr},
    {"Button3", nullptr},
    {"Button4", nullptr},
    {"Button18", nullptr},                  // 100
    {"Button19", nullptr},
    {"Button1", nullptr},
    {"grpROI", "ComboBox1"},
    {"AutoRoiCheck", nullptr},
    {"Label5", "DispLchEdit"},
    {"Label4", "DispRchEdit"},
    {"Button5", nullptr},
    {"Button6", nullptr},                   // 108
};

const char kVerticalScroll[] = "VerticalScrollOnOff1";
const char kImageWrite[] = "ImageWrite1";
const char kImageWriteCaption[] = "ImageWrite";
const char kImageWriteHint[] = "Checked : Save Binary file with SPC image file";
// The order is the search order: the first name that exists as a file wins, even if its content is
// rejected later.
const char* const kFileNames[] = {"DEVAVERI.VUV", "YOLTAUSA.LNG", "YOLTAJPN.LNG"};

// Controls of the window under root: objects inside another window (a dialog
// owned by the main window) carry names of their own and are left alone.
// Menus are pop-up windows but belong to the window that holds them.
bool belongsTo(QObject* object, QObject* root)
{
    // Climbs from the object towards root and fails at the first window in between. Root itself is
    // not tested, since it is normally a window too.
    for (QObject* p = object; p && p != root; p = p->parent()) {
        auto* w = qobject_cast<QWidget*>(p);
        if (w && w->isWindow() && !qobject_cast<QMenu*>(w))
            return false;
    }
    return true;
}

QList<QObject*> controlsNamed(QWidget* root, const QString& name)
{
    QList<QObject*> found;
    if (!root || name.isEmpty())
        return found;
    // findChildren does not return the object it is called on, so root's own name is compared
    // separately.
    if (root->objectName() == name)
        found.append(root);
    for (QObject* o : root->findChildren<QObject*>(name))
        if (belongsTo(o, root))
            found.append(o);
    return found;
}

void setTips(QObject* o, const QString& shortTip, const QString& longTip)
{
    // A QMenu is also a QWidget, so it must be tested before the widget branch. Its tips go to the
    // action that stands for it in the parent menu or menu bar.
    if (auto* menu = qobject_cast<QMenu*>(o)) {
        menu->menuAction()->setToolTip(shortTip);
        menu->menuAction()->setStatusTip(longTip);
    } else if (auto* action = qobject_cast<QAction*>(o)) {
        action->setToolTip(shortTip);
        action->setStatusTip(longTip);
    } else if (auto* w = qobject_cast<QWidget*>(o)) {
        w->setToolTip(shortTip);
        w->setStatusTip(longTip);
    }
}

void fillMissing(QListWidget* list, int count)
{
    if (!list)
        return;
    for (int i = 0; i < count; ++i)
        list->addItem(QString::fromLatin1(kLngMissingText));
}

void clearList(QListWidget* list)
{
    if (list)
        list->clear();
}

void addItem(QListWidget* list, const QString& text)
{
    if (list)
        list->addItem(text);
}

// Goes through the data module's message function when that module exists, and otherwise asks the
// prompt service directly, so the warning works without ComData.
void warnMissingFile()
{
    const QString text = QStringLiteral("Copy *.LNG from VEXO FD or CD-ROM");
    const QString caption = QStringLiteral("???.LNG FILE");
    if (ComData) {
        ComData->ShowMsg(text, caption, 'W');
        return;
    }
    mca::MessageRequest r;
    r.title = caption;
    r.text = text;
    r.icon = mca::MsgIcon::Warning;
    r.buttons = mca::MsgButtons::Ok;
    mca::Prompts::instance().message(r);
}

void applyLine(QWidget* root, const LngControlLine& line, const QString& caption, const QString& hint)
{
    for (const QString& name : line.captionTargets)
        ApplyCaption(root, name, caption);
    for (const QString& name : line.hintTargets)
        ApplyHint(root, name, hint);
}

} // namespace

const std::vector<LngControlLine>& LanguageControlTable()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The split turns "FWHM1 FWHM2" into two targets that share one line.
    static const std::vector<LngControlLine> table = [] {
        std::vector<LngControlLine> t;
        t.reserve(kCaptionLines);
        for (const ControlEntry& e : kControls) {
            LngControlLine line;
            line.captionTargets = QString::fromLatin1(e.captions).split(u' ', Qt::SkipEmptyParts);
            line.hintTargets = e.hint ? QStringList{QString::fromLatin1(e.hint)} : line.captionTargets;
            t.push_back(line);
        }
        return t;
    }();
    return table;
}

std::vector<QByteArray> LanguageFilePieces(const QByteArray& content)
{
    QByteArray text = content;
    // Done before cutting, so a carriage return neither uses up a byte of the piece limit nor
    // remains at the end of a field.
    text.replace("\r\n", "\n");
    std::vector<QByteArray> pieces;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        end = end < 0 ? text.size() : end + 1;
        // A piece holds at most 126 bytes, line break included. A line of 130 bytes becomes pieces
        // of 126 and 4, and the second then counts as a line of its own. Each pass advances by at
        // least one byte, so the loop ends.
        end = std::min<qsizetype>(end, pos + (kLineBuffer - 1));
        pieces.push_back(text.mid(pos, end - pos));
        pos = end;
    }
    return pieces;
}

void SplitLanguageFields(const QByteArray& piece, QString& first, QString& second)
{
    QByteArray line = piece;
    if (line.endsWith('\n'))
        line.chop(1);
    // The search runs on the raw bytes before decoding. This works because 0x3B, the semicolon, is
    // never the second byte of a Shift-JIS character.
    const qsizetype a = line.indexOf(';');
    if (a < 0) {
        first = mca::fromSjis(line);
        second.clear();
        return;
    }
    first = mca::fromSjis(line.left(a));
    // Without a second semicolon the field runs to the end of the piece. For "Open;Open a file;x",
    // a is 4 and b is 16, so the second field is the 11 bytes from 5 to 15 and the rest is
    // dropped.
    const qsizetype b = line.indexOf(';', a + 1);
    second = mca::fromSjis(b < 0 ? line.mid(a + 1) : line.mid(a + 1, b - a - 1));
}

void ApplyCaption(QWidget* root, const QString& objectName, const QString& caption)
{
    // Each kind of control keeps its caption in a different property, hence the chain of casts.
    // Check boxes and radio buttons are covered by QAbstractButton; an object of another kind
    // keeps its text.
    for (QObject* o : controlsNamed(root, objectName)) {
        if (auto* menu = qobject_cast<QMenu*>(o))
            menu->setTitle(caption);
        else if (auto* action = qobject_cast<QAction*>(o))
            action->setText(caption);
        else if (auto* button = qobject_cast<QAbstractButton*>(o))
            button->setText(caption);
        else if (auto* label = qobject_cast<QLabel*>(o))
            label->setText(caption);
        else if (auto* group = qobject_cast<QGroupBox*>(o))
            group->setTitle(caption);
    }
}

void ApplyHint(QWidget* root, const QString& objectName, const QString& hint)
{
    // Only the first bar divides the hint: "a|b|c" gives the short tip "a" and the long tip "b|c".
    // Without a bar both tips get the whole text.
    const qsizetype bar = hint.indexOf(u'|');
    const QString shortTip = bar < 0 ? hint : hint.left(bar);
    const QString longTip = bar < 0 ? hint : hint.mid(bar + 1);
    for (QObject* o : controlsNamed(root, objectName))
        setTips(o, shortTip, longTip);
}

QString LanguageFilePath(const QString& dataDir)
{
    const QDir dir(dataDir);
    for (const char* name : kFileNames) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // A directory with a matching name is passed over, and the search goes on to the next
        // name.
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

bool LoadLanguageFile(QWidget* root, const QString& dataDir, QListWidget* lstboxMsg, QListWidget* lstboxHint)
{
    // Shared exit for every failure. Clearing first makes the lists hold exactly kLngTableLines
    // filler items each, even after a repeated load; the controls have not been touched at this
    // point.
    auto giveUp = [&] {
        clearList(lstboxMsg);
        clearList(lstboxHint);
        fillMissing(lstboxMsg, kLngTableLines);
        fillMissing(lstboxHint, kLngTableLines);
        warnMissingFile();
        return false;
    };

    const QString path = LanguageFilePath(dataDir);
    if (path.isEmpty())
        return giveUp();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return giveUp();
    const std::vector<QByteArray> pieces = LanguageFilePieces(file.readAll());
    file.close();

    // Line 1: the magic text; the reader drops the last character, which is
    // the line break of a proper first line.
    size_t next = 0;
    if (pieces.empty())
        return giveUp();
    QByteArray magic = pieces[next++];
    // The comparison needs an exact match after the cut: "YOLTALNG" with a line break passes,
    // while the same text ending the file without one loses its G and is rejected.
    magic.chop(1);
    if (magic != "YOLTALNG")
        return giveUp();

    int counter = 0;
    const std::vector<LngControlLine>& table = LanguageControlTable();
    QString first, second;
    // A file that ends early just stops the loop, and the remaining controls keep the captions
    // they had.
    for (int i = 0; i < kCaptionLines && next < pieces.size(); ++i) {
        const QByteArray& piece = pieces[next++];
        SplitLanguageFields(piece, first, second);
        applyLine(root, table[size_t(i)], first, second);
        // Tests the raw first byte of the piece for index 2, since this control has no line in the
        // table. With any other first byte its caption and hint stay as they are.
        if (i == 2 && piece.startsWith('F')) { // file line 4
            ApplyCaption(root, QString::fromLatin1(kImageWrite), QString::fromLatin1(kImageWriteCaption));
            ApplyHint(root, QString::fromLatin1(kImageWrite), QString::fromLatin1(kImageWriteHint));
        }
        ++counter;
    }

    clearList(lstboxMsg);
    clearList(lstboxHint);
    // Message n is read when the counter is 107 + n. Both lists get an item for each piece, even
    // an empty one, so one index fits message and hint alike.
    while (counter < kMessageEnd && next < pieces.size()) {
        SplitLanguageFields(pieces[next++], first, second);
        addItem(lstboxMsg, first);
        addItem(lstboxHint, second);
        ++counter;
    }

    // Pieces can only be left over here once the counter has reached kMessageEnd, so this is the
    // one after the last message. Anything beyond it is ignored.
    if (next < pieces.size()) {
        SplitLanguageFields(pieces[next++], first, second);
        ApplyCaption(root, QString::fromLatin1(kVerticalScroll), first);
        ApplyHint(root, QString::fromLatin1(kVerticalScroll), second);
        ++counter;
    }

    // The padding counts consumed lines, not list items. A full file arrives here with 239, so 28
    // items are added and each list ends with 131 + 28 = 159.
    for (; counter < kLngTableLines; ++counter) {
        addItem(lstboxMsg, QString::fromLatin1(kLngMissingText));
        addItem(lstboxHint, QString::fromLatin1(kLngMissingText));
    }
    return true;
}

QString MessageText(const QListWidget* list, int n)
{
    // The bounds check comes first because QListWidget::item returns null for a row outside the
    // list.
    if (!list || n < 0 || n >= list->count())
        return QString();
    return list->item(n)->text();
}

} // namespace kespa
