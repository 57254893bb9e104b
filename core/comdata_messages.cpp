// Questions and notices of Kespa: a text, a caption and a kind letter choose
// the box. MsgStyle, found by DetectOS, chooses its form: 0 a box with the
// caption as its title and the kind's icon; 1 the class library's dialog, in
// which the caption is part of the message; -1 no box at all.

#include "core/comdata.h"
#include "platform/seams/prompts.h"

#include <QApplication>
#include <optional>

namespace kespa {

namespace {

struct Kind {
    mca::MsgIcon boxIcon;    // style 0
    mca::MsgIcon dialogIcon; // style 1 (the dialog type)
};

// E or S error, I information, W warning, X confirmation; either case.
std::optional<Kind> kindOf(char kind)
{
    switch (kind) {
    case 'E': case 'e': case 'S': case 's': return Kind{mca::MsgIcon::Critical, mca::MsgIcon::Critical};
    case 'I': case 'i': return Kind{mca::MsgIcon::Information, mca::MsgIcon::Information};
    case 'W': case 'w': return Kind{mca::MsgIcon::Warning, mca::MsgIcon::Warning};
    case 'X': case 'x': return Kind{mca::MsgIcon::Warning, mca::MsgIcon::Question};
    default: return std::nullopt;
    }
}

mca::MsgAnswer box(const QString& title, const QString& text, mca::MsgIcon icon, mca::MsgButtons buttons)
{
    mca::MessageRequest r;
    r.title = title;
    r.text = text;
    r.icon = icon;
    r.buttons = buttons;
    return mca::Prompts::instance().message(r);
}

// The class library's dialog carries the application's title.
QString dialogTitle() { return QCoreApplication::applicationName(); }

QString joined(const QString& first, const QString& second) { return first + QStringLiteral("\n\n") + second; }

} // namespace

int32_t TComData::DetectOS()
{
    // The boxes of this system are shown and answered in the standard form
    // (title, text, icon and the usual buttons).
    MsgStyle = 0;
    return MsgStyle;
}

int32_t TComData::AskYesNoCancel(const QString& text, const QString& caption, char kind)
{
    if (MsgStyle != 0 && MsgStyle != 1)
        return -1;
    const std::optional<Kind> k = kindOf(kind);
    if (!k)
        return 0;
    mca::MsgAnswer a;
    if (MsgStyle == 0)
        a = box(caption, text, k->boxIcon, mca::MsgButtons::YesNoCancel);
    else
        a = box(dialogTitle(), joined(text, caption), k->dialogIcon, mca::MsgButtons::YesNoCancel);
    switch (a) {
    case mca::MsgAnswer::Cancel: return -1;
    case mca::MsgAnswer::Yes: return 1;
    default: return 0;
    }
}

bool TComData::AskYesNo(const QString& text, const QString& caption, char kind)
{
    if (MsgStyle != 0 && MsgStyle != 1)
        return false;
    const std::optional<Kind> k = kindOf(kind);
    if (!k)
        return false;
    if (MsgStyle == 0)
        return box(caption, text, k->boxIcon, mca::MsgButtons::OkCancel) == mca::MsgAnswer::Ok;
    return box(dialogTitle(), joined(text, caption), k->dialogIcon, mca::MsgButtons::YesNo) == mca::MsgAnswer::Yes;
}

void TComData::ShowMsg(const QString& text, const QString& caption, char kind)
{
    if (MsgStyle != 0 && MsgStyle != 1)
        return;
    const std::optional<Kind> k = kindOf(kind);
    if (!k)
        return;
    if (MsgStyle == 0)
        box(caption, text, k->boxIcon, mca::MsgButtons::Ok);
    else
        box(dialogTitle(), joined(caption, text), k->dialogIcon, mca::MsgButtons::Yes); // caption first
}

} // namespace kespa
