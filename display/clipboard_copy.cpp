/*
 * Asks which picture to copy and puts pictures or file references on the system clipboard.
 */
#include "display/clipboard_copy.h"

#include "dialogs/tclearroidlg.h"
#include "display/clipboard_report.h"
#include "platform/seams/prompts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRect>

namespace kespa {

std::optional<char> AskBitmapArea(QWidget* owner, const QString& caption, const QString& window,
                                  const QString& area)
{
    TClearRoiDlg dlg(owner);
    dlg.SetTexts(caption, window, area);
    if (mca::execDialog(dlg) != QDialog::Accepted)
        return std::nullopt;
    return dlg.AllRoi == 1 ? 'F' : 'S';
}

void CopyBitmapToClipboard(char area, const std::function<QImage()>& windowImage, const QImage& plot,
                           const QSize& paintBox)
{
    // Any area but 'F' takes the plot, and windowImage is then not called. Where the paint box is
    // larger than the plot, QImage::copy fills the excess with zero pixels, so the picture still
    // has the paint box's size.
    const QImage picture = area == 'F' ? windowImage() : plot.copy(QRect(QPoint(0, 0), paintBox));
    if (!picture.isNull())
        QGuiApplication::clipboard()->setImage(picture);
}

void CopyClipRefToClipboard(const QString& path)
{
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    clip->setText(ClipRefText(path));
}

} // namespace kespa
