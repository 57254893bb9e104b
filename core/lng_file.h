#pragma once
// The language file (YOLTAUSA.LNG, YOLTAJPN.LNG): captions and hints of the
// main window's controls and the message table, read once at start.
//
// Layout: line 1 "YOLTALNG"; lines 2-108 "caption;hint;" for the controls of
// LanguageControlTable() in order; lines 109-239 "message;hint;" for messages
// 0-130; line 240 the caption and hint of VerticalScrollOnOff1. Lines are read
// through a 127-byte buffer, so a line of 126 bytes or more (line break
// included) is read in several pieces and shifts every later line.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class QListWidget;
class QWidget;

namespace kespa {

// The message table always ends with padding up to this many counted lines.
constexpr int kLngTableLines = 267;
// Text of the padding items and of every item when no usable file exists.
inline constexpr char kLngMissingText[] = "Check *.LNG file !";

// One caption line: the controls that take its caption, and the controls
// that take its hint (the same ones unless the line names another control).
struct LngControlLine {
    QStringList captionTargets;
    QStringList hintTargets;
};

// The 107 caption lines (file lines 2-108) in file order.
const std::vector<LngControlLine>& LanguageControlTable();

// The file's pieces as the original reader's 127-byte buffer sees them: at
// most 126 bytes each, a piece ends after its line break. "\r\n" counts as
// one line break.
std::vector<QByteArray> LanguageFilePieces(const QByteArray& content);

// Splits a piece into its first two ';'-separated fields (a field running to
// the end of the piece loses its line break), decoded from Shift-JIS.
void SplitLanguageFields(const QByteArray& piece, QString& first, QString& second);

// Applies a caption and a "short|long" hint to the controls named under root.
void ApplyCaption(QWidget* root, const QString& objectName, const QString& caption);
void ApplyHint(QWidget* root, const QString& objectName, const QString& hint);

// The first existing of DEVAVERI.VUV, YOLTAUSA.LNG, YOLTAJPN.LNG in dataDir,
// or an empty text.
QString LanguageFilePath(const QString& dataDir);

// Loads the language file of dataDir: captions and hints of the controls
// under root (found by objectName; missing controls are skipped), and the
// message table into the two lists. Without a file, or with a file whose
// first line is not "YOLTALNG", both lists get 267 items "Check *.LNG file !"
// and one warning box is shown. Returns true when a file was applied.
bool LoadLanguageFile(QWidget* root, const QString& dataDir, QListWidget* lstboxMsg, QListWidget* lstboxHint);

// Message n of the table (item n of the list), or "" when there is none.
QString MessageText(const QListWidget* list, int n);

} // namespace kespa
