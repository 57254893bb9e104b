#pragma once
// The two-field channel or ROI range question of the Print and Edit menus,
// asked with TfrmCopyTextData in the layout the caller gives.

#include <QString>

class QWidget;

namespace kespa {

struct RangeDialogLayout {
    QString caption, firstLabel, secondLabel;
    int width = 195;       // outer width, as the original frame counts it
    int bevelWidth = 168;
    int editLeft = 92, editWidth = 65, maxLength = 4;
    int okLeft = 12, cancelLeft = 100;
};

// The channel range layout (counts, text copy) and the ROI range layout.
RangeDialogLayout ChannelRangeLayout(const QString& caption, const QString& first, const QString& second);
RangeDialogLayout RoiRangeLayout(const QString& caption, const QString& first, const QString& second);

// True on OK, with the two values as the dialog read them (-1 for an empty edit).
bool AskRange(QWidget* owner, const RangeDialogLayout& layout, int& first, int& second);

// The ranges the reports and the text copy accept; the callers refuse any
// other with message 10 and copy or print nothing. An empty edit (-1) lies
// outside both, and so does a reversed range, which would give an empty
// report that looks like a success.
// Channels: 0 <= first <= last <= n - 1 (n the slot's channel count), at most 8191.
bool ChannelRangeValid(int first, int last, int channels);
// ROI numbers: 1 <= first <= last <= 99.
bool RoiRangeValid(int first, int last);

} // namespace kespa
