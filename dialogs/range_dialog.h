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

} // namespace kespa
