/*
 * Runs the save dialog, converts the choice into the final name and asks about replacing only that
 * name. The extension overload just supplies the naming rule.
 */
#include "dialogs/save_name.h"

#include "core/file_names.h"

#include <QDir>
#include <QFileInfo>

namespace kespa {

QString AskSaveName(mca::FileRequest request, const SaveNameRule& nameOf)
{
    // The request is a by-value copy, so these settings do not reach the caller's.
    request.save = true;
    request.confirmOverwrite = false;
    const QString chosen = mca::Prompts::instance().fileName(request);
    if (chosen.isEmpty())
        return {};
    const QString path = nameOf(chosen);
    if (QFileInfo::exists(path)) {
        mca::MessageRequest q;
        q.title = request.title;
        q.text = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                     .arg(QDir::toNativeSeparators(QFileInfo(path).fileName()));
        q.icon = mca::MsgIcon::Warning;
        q.buttons = mca::MsgButtons::YesNo;
        if (mca::ask(q) != mca::MsgAnswer::Yes)
            return {};
    }
    return path;
}

QString AskSaveName(mca::FileRequest request, const QString& extension)
{
    // Only the file name counts: a dot in a directory's name does not.
    return AskSaveName(std::move(request), [&extension](const QString& chosen) {
        // Capturing the extension by reference is enough, as the rule runs before AskSaveName
        // returns.
        return WithDefaultExtension(chosen, extension);
    });
}

} // namespace kespa
