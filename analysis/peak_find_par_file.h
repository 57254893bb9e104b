#pragma once
// The peak-search parameter file (.pfd): text, 15 lines, each ending "\n",
// one per field of the peak-search dialog, in this order:
//    1 Low Ch              its text
//    2 High Ch             its text
//    3 Sensitivity         the value read as "%f", written "%-4.2f" (C locale);
//                          a text without a number is written "0.00"
//    4 Estimate FWHM       text
//    5 Filter Width        text
//    6 Recognized Ch       text
//    7 Eng. Calib Sw       list index, "%d" (0 No, 1 Yes)
//    8 Energy table file   text
//    9 Diff. energy (table) text
//   10 Calibration type    list index + 1, "%d" (1 or 2)
//   11 Known peak channel  text
//   12 Known energy        text
//   13 Print out switch    list index, "%d" (0 none, 1 printer, 2 clipboard)
//   14 Isotope table file  text
//   15 Diff. energy (iso)  text
// Texts are Shift-JIS, as other stations write them.
//
// Reading: each line loses its line end ("\n", with any "\r" before it; a
// "\r" ending the file), never a character of its text, then
// leading double quotes, then everything from the next double quote on (and
// a "\r" the text would then end with); a line is read whole however long. Lines after the 15th are ignored; a file
// of fewer lines sets the fields it has.
//
// A file is read only up to kPfdReadLimit bytes (the 15 lines of a dialog
// take a few hundred): a line that the limit cuts is dropped whole, never
// taken shortened, and so are the lines after it. A list line whose number does not
// parse or lies outside its list leaves that field as it was (see
// PeakFindParFields::apply).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class QIODevice;

namespace kespa {

struct PeakFindParFields {
    QString lowCh, highCh, sensitivity, estFwhm, filterWidth, recognizedCh;
    int engCalibSwitch = 0; // list index
    QString engFileName, engDifference;
    int calibType = 0;      // list index: 0 is type 1
    QString knownCh, knownEnergy;
    int reportChoice = 0;   // list index
    QString isoFileName, isoDifference;
};

constexpr int kPfdLines = 15;
constexpr qint64 kPfdReadLimit = 16 * 1024;

// The leading part of a file that reading takes: at most kPfdReadLimit
// bytes, ending after its last whole line when the file goes on.
QByteArray readPeakFindParHead(QIODevice& file);

// The file's bytes.
QByteArray formatPeakFindParFile(const PeakFindParFields& fields);
// The line texts of a file (at most 15), as reading takes them.
QStringList peakFindParLines(const QByteArray& bytes);
// Sets the fields that the lines give. A list line sets its field only when
// its number parses ("%d") and names an item: 0..1, type 1..2, 0..2.
void applyPeakFindParLines(const QStringList& lines, PeakFindParFields& fields);

} // namespace kespa
