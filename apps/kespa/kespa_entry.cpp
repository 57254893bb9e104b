#include "apps/kespa/kespa_entry.h"

#include "core/comdata.h"
#include "mainwindow/tmainform.h"
#include "platform/seams/prompts.h"

#include <QApplication>
#include <exception>

namespace kespa {

int KespaMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        McaNoText = QStringLiteral("1");
        if (argc < 2) {
            auto answer = mca::Prompts::instance().input(
                {QStringLiteral("MCA ** App Initialyze **"), QStringLiteral("MCA No."), McaNoText});
            if (!answer)
                return 0;
            McaNoText = *answer;
        }
        QApplication::setApplicationName(QStringLiteral("KESPA"));
        MainForm = new TMainForm;
        ComData = new TComData(&app);
        MainForm->show();
        int rc = app.exec();
        delete MainForm;
        (void)rc;
        return 0;
    } catch (const std::exception& e) {
        mca::showPlain(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        mca::showPlain(QString());
    }
    return 0;
}

} // namespace kespa
