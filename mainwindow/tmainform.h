#pragma once
// TMainForm: Kespa's main window. Its methods are spread over a few files by
// concern (start-up and close, measurement, plot, labels).

#include <QMainWindow>

namespace kespa {

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Start-up sequence of the first show (queued after the show event).
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};

extern TMainForm* MainForm;

} // namespace kespa
