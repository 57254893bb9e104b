/*
 * Stands in for the user: while a ScriptedPrompts object is installed, prompts raised through the
 * seam are answered from a queue filled beforehand by the answer functions. Each prompt function
 * records its request and then calls take(), which hands over the front entry if its kind fits.
 * Otherwise take() reports a test failure and the caller returns its cancel value, so the code
 * under test carries on.
 */
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace testsupport {

// previous_ is read before install() runs; the other way round it would point to this object.
ScriptedPrompts::ScriptedPrompts() : previous_(&mca::Prompts::instance()) { mca::Prompts::install(this); }

ScriptedPrompts::~ScriptedPrompts()
{
    // Prompts installed later by someone else are left in place.
    if (&mca::Prompts::instance() == this)
        mca::Prompts::install(previous_ == this ? nullptr : previous_);
}

void ScriptedPrompts::answerMessage(mca::MsgAnswer answer) { queue_.push_back({Kind::Message, answer, {}, {}}); }
void ScriptedPrompts::answerInput(std::optional<QString> answer)
{
    queue_.push_back({Kind::Input, mca::MsgAnswer::Cancel, std::move(answer), {}});
}
void ScriptedPrompts::answerFile(QString path)
{
    queue_.push_back({Kind::File, mca::MsgAnswer::Cancel, std::move(path), {}});
}
void ScriptedPrompts::answerDialog(std::function<int(QDialog&)> handler)
{
    queue_.push_back({Kind::Dialog, mca::MsgAnswer::Cancel, {}, std::move(handler)});
}

bool ScriptedPrompts::take(Kind kind, const QString& what, Entry& out)
{
    if (queue_.empty()) {
        ADD_FAILURE() << "unexpected prompt: " << what.toStdString();
        return false;
    }
    if (queue_.front().kind != kind) {
        ADD_FAILURE() << "prompt of another kind than scripted: " << what.toStdString();
        // The unfit entry is dropped too: with File and Message queued, an input prompt uses up
        // File and a following message still gets its answer.
        queue_.pop_front();
        return false;
    }
    out = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

mca::MsgAnswer ScriptedPrompts::message(const mca::MessageRequest& r)
{
    // Recorded before take(), so unexpected prompts are listed as well.
    messages_.push_back(r);
    Entry e;
    if (!take(Kind::Message, "message \"" + r.title + "\": " + r.text, e))
        return mca::MsgAnswer::Cancel;
    return e.msg;
}

std::optional<QString> ScriptedPrompts::input(const mca::InputRequest& r)
{
    inputs_.push_back(r);
    Entry e;
    if (!take(Kind::Input, "input \"" + r.title + "\": " + r.label, e))
        return std::nullopt;
    return e.text;
}

QString ScriptedPrompts::fileName(const mca::FileRequest& r)
{
    files_.push_back(r);
    Entry e;
    if (!take(Kind::File, "file dialog \"" + r.title + "\"", e))
        return {};
    return e.text.value_or(QString());
}

int ScriptedPrompts::exec(QDialog& dialog)
{
    QString name = dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                                 : dialog.objectName();
    dialogs_.push_back(name);
    Entry e;
    if (!take(Kind::Dialog, "dialog " + name, e))
        return QDialog::Rejected;
    // The handler may close the dialog itself (clicking OKBtn); when it did
    // not, close it by the role it returned, so the dialog's own close
    // handling runs as it would at the end of exec().
    dialog.setResult(-1);
    int rc = e.dialog ? e.dialog(dialog) : QDialog::Rejected;
    if (dialog.result() == -1) {
        if (rc == QDialog::Accepted)
            dialog.accept();
        else
            dialog.reject();
    }
    // The dialog's own result counts, not rc: a handler that clicks OK but returns Rejected still
    // yields Accepted.
    return dialog.result();
}

} // namespace testsupport
