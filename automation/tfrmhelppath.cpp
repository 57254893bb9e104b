/*
 * Asks for a directory in an edit field and exchanges it with the caller through Rec, which is
 * loaded on show and written back by OK. The options fix the texts, button wiring and way of
 * browsing at construction. With the chooser, Button1Click only shows the shared TfrmSetDir and
 * returns; FormActivate collects the answer once this dialog is active again. The file dialog
 * instead delivers its answer within the same click.
 */
#include "automation/tfrmhelppath.h"

#include "automation/file_filter.h"
#include "automation/tfrmsetdir.h"
#include "core/dialog_size.h"
#include "core/named_control.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mca {

HelpPathOptions HelpPathOptions::kespa()
{
    HelpPathOptions o;
    o.caption = QStringLiteral(u"ﾍﾙﾌﾟﾊﾟｽ設定");
    o.client = {210, 104};
    o.labelText = QStringLiteral(u"ﾊﾟｽ名：");
    o.okName = "OKBtn";
    o.okText = QStringLiteral("OK");
    o.cancelName = "CancelBtn";
    o.cancelText = QStringLiteral(u"ｷｬﾝｾﾙ");
    o.browseName = "Button1";
    o.browseText = QStringLiteral(u"参照...");
    o.browse = Browse::Chooser;
    // The pointer is copied now, so frmSetDir must exist before the options are made; with null
    // the browse button does nothing.
    o.chooser = kespa::frmSetDir;
    return o;
}

HelpPathOptions HelpPathOptions::kespamon()
{
    HelpPathOptions o;
    o.caption = QStringLiteral("Setup Path");
    o.client = {236, 124};
    o.labelText = QStringLiteral("Path Name :");
    // Button1 means OK here but browse in kespa(), so a lookup by object name depends on the form.
    o.okName = "Button1";
    o.okText = QStringLiteral("OK");
    o.cancelName = "Button2";
    o.cancelText = QStringLiteral("CANCEL");
    o.browseName = "Button3";
    o.browseText = QStringLiteral("Ref. ...");
    o.tags = true;
    // Counted in Shift-JIS bytes, not characters: a kanji takes two.
    o.maxPathBytes = 255;
    o.browse = Browse::ExistingFile;
    o.fileDialogTitle = QStringLiteral("Setup Path");
    return o;
}

QString joinPath(const QString& dir, const QString& file)
{
    if (dir.isEmpty())
        return file;
    if (file.isEmpty())
        return dir;
    // "/a" and "/a/" joined with "b" both give "/a/b".
    return dir.endsWith('/') ? dir + file : dir + '/' + file;
}

TfrmHelpPath::TfrmHelpPath(QWidget* owner, const HelpPathOptions& options) : QDialog(owner), options_(options)
{
    setObjectName(QStringLiteral("frmHelpPath"));
    setWindowTitle(options_.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    Label1 = namedLabel(this, "Label1", options_.labelText);
    Edit1 = named(new QLineEdit(this), "Edit1");
    OKBtn = named(new QPushButton(options_.okText, this), options_.okName);
    OKBtn->setDefault(true);
    CancelBtn = named(new QPushButton(options_.cancelText, this), options_.cancelName);
    BrowseBtn = named(new QPushButton(options_.browseText, this), options_.browseName);
    Label1->setBuddy(Edit1);

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(BrowseBtn);
    auto* all = new QVBoxLayout(this);
    all->addStretch(1);
    all->addLayout(row);
    all->addStretch(1);
    all->addLayout(buttons);
    fixDialogSize(*this, options_.client.width(), options_.client.height());

    if (options_.tags) {
        int tag = 0;
        // The order of this list fixes the numbers ButtonClick switches on. The tag is read at
        // click time, so the property and not the button decides the action.
        for (QPushButton* b : {OKBtn, CancelBtn, BrowseBtn}) {
            b->setProperty("Tag", tag);
            connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b->property("Tag").toInt()); });
            ++tag;
        }
    } else {
        connect(OKBtn, &QPushButton::clicked, this, &TfrmHelpPath::OKBtnClick);
        connect(CancelBtn, &QPushButton::clicked, this, &TfrmHelpPath::CancelBtnClick);
        connect(BrowseBtn, &QPushButton::clicked, this, &TfrmHelpPath::Button1Click);
    }
}

void TfrmHelpPath::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow goes first because it loads Rec.Dir into the edit; run second, it would overwrite a
    // path that FormActivate took from the chooser.
    FormShow();
    FormActivate();
}

bool TfrmHelpPath::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // Activated again, typically when the chooser closes.
    if (event->type() == QEvent::WindowActivate && isVisible())
        FormActivate();
    return handled;
}

void TfrmHelpPath::FormShow()
{
    Edit1->setText(Rec.Dir);
    // Cleared on show because Esc calls reject() without passing through CancelBtnClick; the
    // caller then still reads 0.
    Rec.Ok = 0;
    Edit1->setToolTip(Rec.Dir);
}

void TfrmHelpPath::FormActivate()
{
    if (options_.browse != HelpPathOptions::Browse::Chooser || !options_.chooser)
        return;
    TfrmSetDir& c = *options_.chooser;
    // SetDirResult keeps the last answer, so it cannot tell a new one from an old one. Done can:
    // the chooser sets it on OK and Cancel, and it is cleared at the end here. The path is thus
    // taken over once, and later activations leave alone what the user has typed since.
    if (c.SetDirResult == 1) {
        if (c.Rec.Done)
            Edit1->setText(c.Rec.Dir);
        Edit1->setToolTip(c.Rec.Dir);
        // The chooser lives for the whole run: its file-name text of the last
        // OK stays until the user browses again.
        if (Rec.FileMode)
            Rec.FileName = c.FNameEdit->text();
    }
    c.Rec.Done = 0;
}

void TfrmHelpPath::Button1Click()
{
    if (options_.browse == HelpPathOptions::Browse::ExistingFile) {
        browseExistingFile();
        return;
    }
    if (!options_.chooser)
        return;
    TfrmSetDir& c = *options_.chooser;
    // The typed directory is tested, not entered: the process's current
    // directory stays where it is.
    const QString typed = Edit1->text();
    // If FallbackDir is no directory either, the chooser's setDirectory stays where it last was.
    c.Rec.Dir = (!typed.isEmpty() && QFileInfo(typed).isDir()) ? typed : Rec.FallbackDir;
    // Directory, filter and ShowFileName must be set before show(), because the chooser's FormShow
    // builds its lists and name field from them.
    c.SetFilter(Rec.Filter);
    c.ShowFileName = Rec.FileMode != 0;
    // The order matches Rec.BrowserTexts. An empty entry puts the chooser's own text back, which
    // is needed because the shared chooser keeps the labels of its previous caller.
    const QString* own[5] = {&TfrmSetDir::kCaption, &TfrmSetDir::kFileNameText, &TfrmSetDir::kCapacityText,
                             &TfrmSetDir::kUsedText, &TfrmSetDir::kFreeText};
    auto text = [&](int i) { return Rec.BrowserTexts[i].isEmpty() ? *own[i] : Rec.BrowserTexts[i]; };
    c.setWindowTitle(text(0));
    c.Label7->setText(text(1));
    c.Label6->setText(text(2));
    c.Label1->setText(text(3));
    c.Label2->setText(text(4));
    // Shown without waiting; it stays above this dialog until OK or Cancel.
    c.setWindowModality(Qt::ApplicationModal);
    // Returns at once, so there is no answer to read here.
    c.show();
    c.raise();
    c.activateWindow();
}

void TfrmHelpPath::browseExistingFile()
{
    FileRequest r;
    r.parent = this;
    r.title = options_.fileDialogTitle;
    r.directory = joinPath(Edit1->text(), Rec.DefaultName);
    r.filter = qtFileFilter(Rec.Filter);
    r.save = false; // the file must exist
    const QString chosen = Prompts::instance().fileName(r);
    // With no file chosen, the edit and its tooltip keep what they had.
    if (chosen.isEmpty())
        return;
    // "/opt/app/x.exe" leaves "/opt/app". Rec is not touched until OK, so Cancel can still drop
    // the choice.
    QString dir = QFileInfo(chosen).absolutePath();
    if (options_.maxPathBytes > 0)
        dir = cutToSjisBytes(dir, options_.maxPathBytes);
    Edit1->setText(dir);
    Edit1->setToolTip(dir);
}

void TfrmHelpPath::OKBtnClick()
{
    QString text = Edit1->text();
    // Cut here as well, since typed text has not passed through browseExistingFile.
    if (options_.maxPathBytes > 0)
        text = cutToSjisBytes(text, options_.maxPathBytes);
    // Rec is filled before accept(), which ends the modal loop and lets the caller read it.
    Rec.Dir = text;
    Rec.Ok = 1;
    accept();
}

void TfrmHelpPath::CancelBtnClick()
{
    // Rec.Dir still holds the caller's value here; Ok alone tells that nothing was chosen.
    Rec.Ok = 0;
    reject();
}

void TfrmHelpPath::ButtonClick(int tag)
{
    switch (tag) {
    case 0: OKBtnClick(); break;
    case 1: CancelBtnClick(); break;
    case 2: Button1Click(); break;
    default: break;
    }
}

} // namespace mca
