#pragma once
// Every modal prompt of the station goes through this seam: message boxes,
// input boxes, file dialogs and the exec() of our own dialogs (print dialogs
// included, being dialogs). The program installs WidgetPrompts, which shows
// the real boxes; tests install a script that answers them.

#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;

namespace mca {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, Yes };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

struct InputRequest {
    QString title;
    QString label;
    QString initial;
};

struct FileRequest {
    QWidget* parent = nullptr;
    QString title;
    QString directory;
    QString filter;      // "Spectrum (*.dat *.DAT)"
    bool save = false;
    bool confirmOverwrite = true; // save: ask before replacing a file
};

class Prompts {
public:
    virtual ~Prompts() = default;
    virtual MsgAnswer message(const MessageRequest& request) = 0;
    // std::nullopt when the user cancels.
    virtual std::optional<QString> input(const InputRequest& request) = 0;
    // Empty when the user cancels.
    virtual QString fileName(const FileRequest& request) = 0;
    // Runs a dialog modally; returns QDialog::Accepted or QDialog::Rejected.
    virtual int exec(QDialog& dialog) = 0;

    static Prompts& instance();
    // Installs a prompt handler (not owned); nullptr goes back to WidgetPrompts.
    static void install(Prompts* prompts);
};

// The real boxes: QMessageBox, QInputDialog, QFileDialog, QDialog::exec.
class WidgetPrompts : public Prompts {
public:
    MsgAnswer message(const MessageRequest& request) override;
    std::optional<QString> input(const InputRequest& request) override;
    QString fileName(const FileRequest& request) override;
    int exec(QDialog& dialog) override;
};

// Shorthands for the callers.
inline MsgAnswer ask(const MessageRequest& r) { return Prompts::instance().message(r); }
inline int execDialog(QDialog& d) { return Prompts::instance().exec(d); }
// The class library's simple message box: text only, one OK button.
void showPlain(const QString& text);
// A confirmation with a single Yes button, captioned with the program's name.
void confirmOnly(const QString& text);
// A warning box captioned "Warning" with one button, Yes unless told otherwise.
void warningBox(const QString& text, MsgButtons button = MsgButtons::Yes);

} // namespace mca
