/*
 * Splits a filter text at its bars into descriptions and masks, widens the masks for
 * case-sensitive names, and joins the result in Qt's form.
 */
#include "automation/file_filter.h"

namespace mca {

namespace {

QStringList masksOf(const QString& text)
{
    QStringList out;
    for (QString m : text.split(';', Qt::SkipEmptyParts)) {
        m = m.trimmed();
        if (m.isEmpty())
            continue;
        // A plain star also matches names without a dot, which "*.*" would miss.
        if (m == QLatin1String("*.*") || m == QLatin1String("*")) {
            out << QStringLiteral("*");
            continue;
        }
        // "*.Dat" yields three masks, "*.dat" only two, since repeats are dropped.
        for (const QString& v : {m, m.toLower(), m.toUpper()})
            if (!out.contains(v))
                out << v;
    }
    return out;
}

} // namespace

std::vector<FilterEntry> parseFilter(const QString& filter)
{
    std::vector<FilterEntry> out;
    const QStringList parts = filter.split('|');
    // Steps by pairs; a last description without masks is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        FilterEntry e{parts[i].trimmed(), masksOf(parts[i + 1])};
        if (!e.masks.isEmpty())
            out.push_back(e);
    }
    return out;
}

QString qtFileFilter(const QString& filter)
{
    QStringList items;
    for (const FilterEntry& e : parseFilter(filter))
        items << e.description + QStringLiteral(" (") + e.masks.join(' ') + QStringLiteral(")");
    return items.join(QStringLiteral(";;"));
}

} // namespace mca
