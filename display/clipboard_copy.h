#pragma once
// The Edit menu's Copy Bitmap Data and Copy Data File, as both programs'
// spectrum windows do them:
//   Copy Bitmap Data asks which picture (the two-choice dialog: the whole
//   window 'F' or the spectrum area 'S'); the picture is taken at the next
//   redraw, once the dialog has gone, and replaces the clipboard's content.
//   Copy Data File writes the displayed spectrum to cliptemp.dat and puts the
//   file's reference (ClipRefText) on the emptied clipboard.
// The windows keep their own questions, messages and the redraw that takes
// the picture.

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kespa {

// 'F' (the window) or 'S' (the spectrum area); nothing when cancelled.
std::optional<char> AskBitmapArea(QWidget* owner, const QString& caption, const QString& window,
                                  const QString& area);

// Puts the chosen picture on the clipboard: the window's (made only then), or
// the top left of the plot image as large as the paint box. A null picture
// leaves the clipboard alone.
void CopyBitmapToClipboard(char area, const std::function<QImage()>& windowImage, const QImage& plot,
                           const QSize& paintBox);

// Empties the clipboard and puts the reference to the spectrum file on it.
void CopyClipRefToClipboard(const QString& path);

} // namespace kespa
