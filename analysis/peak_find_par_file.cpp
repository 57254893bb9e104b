/*
 * Converts the peak-search dialog's fields to and from a text file in which a line's position
 * alone says which field it is. Writing is one step, formatPeakFindParFile. Reading takes three,
 * in order: readPeakFindParHead limits the bytes, peakFindParLines cuts them into cleaned texts,
 * and applyPeakFindParLines assigns those by index to a field set that keeps its values where a
 * line is absent or refused.
 */
#include "analysis/peak_find_par_file.h"

#include "core/scan_number.h"
#include "core/scan_real.h"
#include "platform/seams/codepage.h"

#include <QIODevice>

#include <cstdio>

namespace kespa {

namespace {

QByteArray line(const QString& text) { return mca::toSjis(text) + '\n'; }
QByteArray line(int value) { return QByteArray::number(value) + '\n'; }

// "%-4.2f" in the C locale (QByteArray::number does not follow the user's locale).
QByteArray sensitivityLine(const QString& text)
{
    const double v = scanReal(text).value_or(0.0);
    QByteArray s = QByteArray::number(v, 'f', 2);
    // A finite value with two decimals already has four characters or more, as "0.00" has; the
    // padding matters only for a shorter text.
    while (s.size() < 4)
        s += ' ';
    return s + '\n';
}

// The list index a line names, when it parses and lies in first..last.
std::optional<int> listValue(const QString& text, int first, int last)
{
    const std::optional<int> v = mca::scanInt(text);
    if (!v || *v < first || *v > last)
        return std::nullopt;
    return v;
}

} // namespace

QByteArray formatPeakFindParFile(const PeakFindParFields& f)
{
    QByteArray out;
    out += line(f.lowCh);
    out += line(f.highCh);
    out += sensitivityLine(f.sensitivity);
    out += line(f.estFwhm);
    out += line(f.filterWidth);
    out += line(f.recognizedCh);
    out += line(f.engCalibSwitch);
    out += line(f.engFileName);
    out += line(f.engDifference);
    // The file counts types from 1, the list from 0: index 0 is written as "1", and reading takes
    // the 1 off again.
    out += line(f.calibType + 1);
    out += line(f.knownCh);
    out += line(f.knownEnergy);
    out += line(f.reportChoice);
    out += line(f.isoFileName);
    out += line(f.isoDifference);
    return out;
}

QByteArray readPeakFindParHead(QIODevice& file)
{
    // The one byte past the limit is there only to show that the file goes on.
    QByteArray head = file.read(kPfdReadLimit + 1);
    // The cut falls just after the last line end within the limit. If there is none, lastIndexOf
    // gives -1 and the head becomes empty.
    if (head.size() > kPfdReadLimit) // the file goes on: keep only whole lines
        head.truncate(head.lastIndexOf('\n', kPfdReadLimit - 1) + 1);
    return head;
}

QStringList peakFindParLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype pos = 0;
    while (pos < bytes.size() && lines.size() < kPfdLines) {
        qsizetype end = bytes.indexOf('\n', pos);
        QByteArray l = end < 0 ? bytes.mid(pos) : bytes.mid(pos, end - pos);
        // A last line without a line end is taken to the end of the bytes, while a final "\n" adds
        // no empty line after it.
        pos = end < 0 ? bytes.size() : end + 1;
        // The line end, and any carriage return before it (or ending the file).
        while (l.endsWith('\r'))
            l.chop(1);
        // Cutting at the quotes turns "abc"def into abc, and a line of quotes alone into an empty
        // text.
        qsizetype start = 0;
        while (start < l.size() && l[start] == '"')
            ++start;
        l = l.mid(start);
        const qsizetype quote = l.indexOf('"');
        if (quote >= 0)
            l.truncate(quote);
        QString text = mca::fromSjis(l);
        while (text.endsWith(QLatin1Char('\r'))) // a text ends before a carriage return, as a line does
            text.chop(1);
        lines << text;
    }
    return lines;
}

void applyPeakFindParLines(const QStringList& lines, PeakFindParFields& f)
{
    // The null entries at 6, 9 and 12 are the list lines, handled by their own cases below. The
    // default case dereferences its entry unchecked, so table and cases must change together.
    QString* texts[kPfdLines] = {&f.lowCh,   &f.highCh,      &f.sensitivity,   &f.estFwhm,  &f.filterWidth,
                                 &f.recognizedCh, nullptr,   &f.engFileName,   &f.engDifference, nullptr,
                                 &f.knownCh, &f.knownEnergy, nullptr,          &f.isoFileName, &f.isoDifference};
    for (int n = 0; n < lines.size() && n < kPfdLines; ++n) {
        const QString& t = lines[n];
        switch (n) {
        case 6:
            if (auto v = listValue(t, 0, 1))
                f.engCalibSwitch = *v;
            break;
        case 9:
            if (auto v = listValue(t, 1, 2))
                f.calibType = *v - 1;
            break;
        case 12:
            if (auto v = listValue(t, 0, 2))
                f.reportChoice = *v;
            break;
        default:
            *texts[n] = t;
        }
    }
}

} // namespace kespa
