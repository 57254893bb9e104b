// Lays out a manual written in Markdown as a PDF: make_manual IN.md OUT.PDF.
// The build runs it to put the station's manuals (PDF/KESPA.PDF and
// PDF/KESPAMON.pdf) beside the programs. The PDF's title is the text's first
// heading.

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_manual IN.md OUT.PDF\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_manual: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(QFileInfo(out).absolutePath());

    const QString text = QString::fromUtf8(in.readAll());
    QString title = text.section(QLatin1Char('\n'), 0, 0);
    if (title.startsWith(QLatin1Char('#')))
        title = title.mid(title.indexOf(QLatin1Char(' ')) + 1).trimmed();
    QTextDocument doc;
    doc.setMarkdown(text);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    doc.setDefaultFont(font);

    QPdfWriter pdf(out);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Kespa station build"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    doc.print(&pdf);
    return QFileInfo(out).size() > 0 ? 0 : 1;
}
