/*
 * Adapts a general text-entry dialog to ask for a jump target, and turns the typed text into a
 * channel number. The two steps are separate: AskCursorJump returns the raw text, and
 * CursorJumpChannel interprets it with the record's calibration.
 */
#include "display/cursor_jump.h"

#include "core/scan_real.h"
#include "dialogs/tfrmcopytextdata.h"
#include "platform/seams/prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFrame>

#include <algorithm>
#include <cmath>

namespace kespa {

std::optional<QString> AskCursorJump(QWidget* parent, const QString& title, const QString& label)
{
    TfrmCopyTextData dlg(parent);
    dlg.setWindowTitle(title);
    // One line beside the edit, as wide as the caller's text needs: a
    // wrapped label would break a Japanese word anywhere.
    dlg.Label1->setText(label);
    dlg.Label1->setWordWrap(false);
    const int labelWidth = std::max(78, dlg.Label1->fontMetrics().horizontalAdvance(label));
    dlg.Label1->setGeometry(12, 19, labelWidth, dlg.Edit1->height());
    const int editLeft = std::max(92, 12 + labelWidth + 4);
    dlg.Edit1->setGeometry(editLeft, 19, 69, dlg.Edit1->height());
    // Everything gained by the label widens the dialog too: a label of 120 pixels puts the edit at
    // 136, so grown is 44 and the outer width 239.
    const int grown = editLeft - 92;
    dlg.setOuterSize(195 + grown, 116);
    dlg.Bevel1->resize(dlg.width() - 16, 41);
    dlg.OKBtn->move(12, 56);
    dlg.CancelBtn->move(100, 56);
    dlg.Edit1->setMaxLength(10);
    dlg.Edit1->show();
    dlg.DecimalMode = 1;
    dlg.Edit2->hide();
    dlg.Label2->hide();
    mca::execDialog(dlg);
    if (!dlg.OkFlag)
        return std::nullopt;
    return dlg.Edit1->text();
}

std::optional<int> CursorJumpChannel(const QString& text, const mca::SpcStatus& s)
{
    std::optional<double> ch = scanReal(text);
    if (ch && text.contains(QLatin1Char('.'))) {
        // An energy: the channel of E = A ch^2 + B ch + C.
        const double v = *ch, a = s.EngCoefA, b = s.EngCoefB, c = s.EngCoefC;
        // Cleared so that an energy without a solution is not taken as a channel number.
        ch.reset();
        if (a != 0) {
            const double disc = b * b - 4 * a * (c - v);
            // With A = 0.5, B = 2, C = 0 and energy 6, disc is 16 and the channel is (-2 + 4) *
            // 0.5 / 0.5 = 2.
            if (disc > 0)
                ch = (-b + std::sqrt(disc)) * 0.5 / a;
        } else if (b != 0) {
            ch = (v - c) / b;
        }
    }
    if (!ch || !std::isfinite(*ch))
        return std::nullopt;
    // Limited before the conversion, because a double outside int's range must not be cast. "9999"
    // gives 8192 and "-5" gives -1.
    return int(std::trunc(std::clamp(*ch, -1.0, double(mca::kChannels))));
}

} // namespace kespa
