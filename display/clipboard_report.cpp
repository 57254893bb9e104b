/*
 * Builds the clipboard texts and takes a pasted file reference apart again. TextReport writes the
 * header lines and leaves the count table to AppendCountRows, which can also be called alone with
 * another separator. ClipRefText and ParseClipRef are counterparts: the path written by the first
 * is recovered by the second.
 */
#include "display/clipboard_report.h"

#include "platform/seams/clock.h"
#include "platform/seams/codepage.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace kespa {

QString TextReportTitle(const QString& slotLabel)
{
    // The clock is read once so that date and time belong to the same moment.
    const QDateTime now = mca::Clock::instance().localNow();
    return QString::asprintf("[ SPECTRUM DATA ]\tReport\t%02d/%02d/%02d\t%02d:%02d:%02d\t", now.date().year(),
                             now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
                             now.time().second()) +
           slotLabel;
}

QString TextReport(const TextReportSource& src, int first, int last, const QString& title)
{
    const mca::SpcStatus& s = *src.status;
    const int32_t* counts = src.counts;
    first = std::clamp(first, 0, mca::kChannels - 1);
    // -1 is allowed so that an empty range stays empty; with first 0 no count is written.
    last = std::clamp(last, -1, mca::kChannels - 1);
    // 64-bit values keep the multiplication by 100 from overflowing. Live 667 and real 1000 give
    // 33300 / 1000 = 33, the fraction dropped; a real time of 0 gives 0 instead of a division by
    // zero.
    const int64_t live = counts[0], real = counts[1];
    const int dead = real == 0 ? 0 : int((real - live) * 100 / real);

    QString out;
    out.reserve(256 + 12 * std::max(0, last - first + 10));
    out += title.isEmpty() ? TextReportTitle(src.slotLabel) : title;
    out += QLatin1Char('\n');
    out += QStringLiteral("Data File\t") + src.fileName + QLatin1Char('\n');
    out += QStringLiteral("Comment\t") + mca::fieldText(s.Comment) + QLatin1Char('\n');
    out += QString::asprintf("Date\t%02d/%02d/%02d\t%02d:%02d:%02d\n", s.StartDate[0], s.StartDate[1],
                             s.StartDate[2], s.StartDate[4], s.StartDate[5], s.StartDate[6]);
    out += QString::asprintf("Live Time\t%ld\tReal Time\t%ld\tPreset time\t%ld\tDead Time\t%d\t(%%)\n", long(live),
                             long(real), long(s.PresetTime), dead);
    out += QString::asprintf("Spectrum Data\tLch\t%d\tHch\t%d\n", first, last);
    out += QStringLiteral(" Ch\t0\t1\t2\t3\t4\t5\t6\t7\t8\t9\n");

    AppendCountRows(out, counts, first, last, QLatin1Char('\t'));
    return out;
}

void AppendCountRows(QString& out, const int32_t* counts, int first, int last, QChar separator)
{
    // Starts at the decade so that counts stay under their digit's column. For 13..21 the first
    // row is labelled 10 and has three empty cells before channel 13, and the second is labelled
    // 20 and holds two counts. When last ends in 9, the closing newline adds an empty line.
    for (int c = first - first % 10; c <= last; ++c) {
        if (c % 10 == 0)
            out += QString::number(c);
        out += separator;
        if (c >= first)
            out += QString::number(counts[c]);
        if (c % 10 == 9)
            out += QLatin1Char('\n');
    }
    out += QLatin1Char('\n');
}

QString ClipRefText(const QString& path)
{
    return QString::fromLatin1(kClipRefTag) + QLatin1Char('=') + path + QStringLiteral("(MCA #01)");
}

ClipRef ParseClipRef(const QString& text)
{
    ClipRef r;
    // Only the first "=" splits, so the path may contain more of them. The tag is returned without
    // being compared with kClipRefTag.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0) {
        r.tag = text;
        return r;
    }
    r.tag = text.left(eq);
    QString rest = text.mid(eq + 1);
    // The unit suffix that writers put after the path; a path may hold "("
    // itself only when the suffix is there to mark its end.
    static const QRegularExpression suffix(QStringLiteral("\\(MCA #\\d+\\)\\s*$"));
    // "C:\a(1).dat(MCA #01)" gives "C:\a(1).dat", while the same path without the suffix is cut at
    // its first "(" to "C:\a".
    const QRegularExpressionMatch m = suffix.match(rest);
    if (m.hasMatch())
        rest.truncate(m.capturedStart());
    else if (const qsizetype open = rest.indexOf(QLatin1Char('(')); open >= 0)
        rest.truncate(open);
    r.path = rest;
    return r;
}

QString FileInDir(const QString& dir, const QString& name)
{
    return dir.isEmpty() ? name : QDir(dir).filePath(name);
}

} // namespace kespa
