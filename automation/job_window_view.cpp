/*
 * Carries out display and timer requests on the job window's controls, and reads the grid back for
 * one question, whether the job starts with END. It works directly on the window's widgets, which
 * must exist before a call.
 */
#include "automation/job_window_view.h"

#include <QLabel>
#include <QPalette>
#include <QStatusBar>
#include <QTimer>

namespace mca {

void JobWindowView::setTimer(JobTimer timer, bool on)
{
    QTimer* t = timer == JobTimer::Jobcon ? w_.JobconTimer : timer == JobTimer::Wait ? w_.WaitTimer : w_.CheckStatTimer;
    // Starting a timer that already runs begins its interval again.
    if (on)
        t->start();
    else
        t->stop();
}

void JobWindowView::setMeasModeLabel(const QString& text) { w_.MeasModeLbl->setText(text); }

void JobWindowView::setLoopLabels(int32_t total, int32_t now)
{
    w_.SetLoopLbl->setText(QString::number(total));
    w_.NowLoopLbl->setText(QString::number(now));
}

void JobWindowView::setLoopColour(const QColor& colour)
{
    for (QLabel* l : {w_.SetLoopLbl, w_.NowLoopLbl}) {
        // Changing a copy of the label's own palette leaves its other colours as they were.
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
    }
}

void JobWindowView::setStatusText(const QString& text) { w_.StatusBar1->showMessage(text); }

bool JobWindowView::firstRowIsEnd() const { return rows_.grid().cell(1, 0).startsWith(QLatin1String("END")); }

} // namespace mca
