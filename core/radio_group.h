#pragma once
// RadioGroup: a titled group of exclusive radio buttons addressed by index,
// the way the station's dialogs and windows use their option groups.
//
//   auto* g = new mca::RadioGroup(tr("MCA Mode"), {"1.PHA", "2.MCS"}, this);
//   g->setObjectName("MCAModeGrp");
//   g->setItemIndex(1);
//   connect(g, &mca::RadioGroup::clicked, this, &Dlg::MCAModeGrpClick);
//
// itemIndex() is -1 while no button is checked; setItemIndex() with an index
// outside the items unchecks them all. `clicked` reports a selection that the
// user changed (mouse or arrow keys); `itemIndexChanged` reports every change,
// program-made ones included, so a handler that corrects the selection from
// `clicked` does not call itself again.

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace mca {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);
    RadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    // Replaces the buttons (the selection becomes -1).
    void setItems(const QStringList& items);
    QStringList items() const;
    int count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* button(int index) const;

    int itemIndex() const { return index_; }
    void setItemIndex(int index);

    // Buttons are laid out column by column, as many rows as needed.
    void setColumns(int columns);
    int columns() const { return columns_; }

signals:
    void clicked(int index);
    void itemIndexChanged(int index);

private:
    void relayout();
    void buttonToggled(int id, bool checked);

    QButtonGroup* group_;
    QGridLayout* layout_;
    std::vector<QRadioButton*> buttons_;
    int index_ = -1;
    int columns_ = 1;
    bool programChange_ = false;
};

} // namespace mca
