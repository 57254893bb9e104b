#pragma once
// Scripted answers for the prompt seam. A test queues what it expects, in
// order; each prompt takes the next entry. A prompt with nothing queued, or of
// another kind than the next entry, fails the test and is answered with Cancel.
//
//   testsupport::ScriptedPrompts prompts;          // installs itself
//   prompts.answerMessage(mca::MsgAnswer::Ok);
//   prompts.answerDialog([](QDialog& d) { setCombo(d, "cmbxCOMM", 4); return QDialog::Accepted; });
//   ... run the code ...
//   EXPECT_TRUE(prompts.done());

#include "platform/seams/prompts.h"

#include <QDialog>
#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <vector>

namespace testsupport {

class ScriptedPrompts : public mca::Prompts {
public:
    ScriptedPrompts();            // installs itself
    ~ScriptedPrompts() override;  // puts back the prompts it replaced

    void answerMessage(mca::MsgAnswer answer);
    void answerInput(std::optional<QString> answer);
    void answerFile(QString path);
    // The handler fills the dialog's controls (by objectName) and returns
    // QDialog::Accepted or QDialog::Rejected.
    void answerDialog(std::function<int(QDialog&)> handler);

    // Everything the code asked, in order.
    const std::vector<mca::MessageRequest>& messages() const { return messages_; }
    const std::vector<mca::InputRequest>& inputs() const { return inputs_; }
    const std::vector<QString>& dialogs() const { return dialogs_; } // objectName or class name
    const std::vector<mca::FileRequest>& files() const { return files_; }
    bool done() const { return queue_.empty(); }

    mca::MsgAnswer message(const mca::MessageRequest& request) override;
    std::optional<QString> input(const mca::InputRequest& request) override;
    QString fileName(const mca::FileRequest& request) override;
    int exec(QDialog& dialog) override;

private:
    enum class Kind { Message, Input, File, Dialog };
    struct Entry {
        Kind kind;
        mca::MsgAnswer msg = mca::MsgAnswer::Cancel;
        std::optional<QString> text;
        std::function<int(QDialog&)> dialog;
    };
    bool take(Kind kind, const QString& what, Entry& out);

    Prompts* previous_;
    std::deque<Entry> queue_;
    std::vector<mca::MessageRequest> messages_;
    std::vector<mca::InputRequest> inputs_;
    std::vector<QString> dialogs_;
    std::vector<mca::FileRequest> files_;
};

} // namespace testsupport

// Helpers for dialog handlers: find a control by objectName or fail the test.
#include <QWidget>
namespace testsupport {
template <class T> T* control(QObject& root, const char* name)
{
    T* w = root.findChild<T*>(QString::fromLatin1(name));
    if (!w)
        ADD_FAILURE_AT(__FILE__, __LINE__) << "no control " << name;
    return w;
}
} // namespace testsupport
