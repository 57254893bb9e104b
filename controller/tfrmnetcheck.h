#pragma once
// TfrmNetCheck: the "Check Connect" notice shown while units are connected.

#include <QDialog>

namespace kespamon {

class TfrmNetCheck : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNetCheck(QWidget* parent = nullptr);
};

extern TfrmNetCheck* frmNetCheck;

} // namespace kespamon
