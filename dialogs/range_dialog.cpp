/*
 * Asks for two numbers in one shared dialog, reshaped for channels or ROI numbers by a layout
 * record, and offers the range checks separately. AskRange does not call the checks, so a true
 * result only means OK was pressed.
 */
#include "dialogs/range_dialog.h"

#include "dialogs/tfrmcopytextdata.h"
#include "platform/seams/prompts.h"

#include "core/spc_status.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace kespa {

RangeDialogLayout ChannelRangeLayout(const QString& caption, const QString& first, const QString& second)
{
    RangeDialogLayout l;
    l.caption = caption;
    l.firstLabel = first;
    l.secondLabel = second;
    return l;
}

RangeDialogLayout RoiRangeLayout(const QString& caption, const QString& first, const QString& second)
{
    RangeDialogLayout l = ChannelRangeLayout(caption, first, second);
    l.width = 233;
    l.bevelWidth = 209;
    l.editLeft = 160;
    l.editWidth = 41;
    l.maxLength = 2;
    l.okLeft = 35;
    l.cancelLeft = 115;
    return l;
}

bool ChannelRangeValid(int first, int last, int channels)
{
    // With 1024 channels the last valid one is 1023; with 0 the limit is -1 and no range passes.
    const int lastChannel = std::min(channels, mca::kChannels) - 1;
    return first >= 0 && first <= last && last <= lastChannel;
}

bool RoiRangeValid(int first, int last) { return first >= 1 && first <= last && last <= 99; }

bool AskRange(QWidget* owner, const RangeDialogLayout& l, int& first, int& second)
{
    TfrmCopyTextData dlg(owner);
    dlg.setWindowTitle(l.caption);
    // The default width of 195 gives a client area of 187 by 118 pixels.
    dlg.setOuterSize(l.width, 146);
    dlg.Bevel1->resize(l.bevelWidth, dlg.Bevel1->height());
    dlg.Label1->setText(l.firstLabel);
    dlg.Label2->setText(l.secondLabel);
    for (QLineEdit* e : {dlg.Edit1, dlg.Edit2}) {
        e->setGeometry(l.editLeft, e->y(), l.editWidth, e->height());
        e->setMaxLength(l.maxLength);
    }
    // The labels end two pixels before the edits, wherever the layout puts those.
    dlg.Label1->resize(l.editLeft - dlg.Label1->x() - 2, dlg.Label1->height());
    dlg.Label2->resize(l.editLeft - dlg.Label2->x() - 2, dlg.Label2->height());
    dlg.OKBtn->move(l.okLeft, dlg.OKBtn->y());
    dlg.CancelBtn->move(l.cancelLeft, dlg.CancelBtn->y());
    mca::execDialog(dlg);
    // On cancel the caller's two values stay as they were.
    if (!dlg.OkFlag)
        return false;
    first = dlg.StartCh;
    second = dlg.EndCh;
    return true;
}

} // namespace kespa
