/*
 * Keeps the radio buttons, their ids in the button group and the selected index in step; a
 * button's id is its position in buttons_. A user's toggle arrives in buttonToggled, which stores
 * the index and emits both signals. setItemIndex checks the button itself with programChange_
 * raised, so buttonToggled ignores the echo and clicked stays silent. New items or a new column
 * count place the buttons again through relayout.
 */
#include "core/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace mca {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent)
{
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    layout_ = new QGridLayout(this);
    layout_->setContentsMargins(6, 2, 6, 2);
    layout_->setSpacing(2);
    connect(group_, &QButtonGroup::idToggled, this, &RadioGroup::buttonToggled);
}

RadioGroup::RadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : RadioGroup(parent)
{
    setTitle(title);
    setItems(items);
}

void RadioGroup::setItems(const QStringList& items)
{
    programChange_ = true;
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    programChange_ = false;
    bool changed = index_ != -1;
    index_ = -1;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        buttons_.push_back(b);
    }
    relayout();
    // Emitted last, so a handler already finds the new buttons in place; nothing is emitted when
    // no button was selected before.
    if (changed)
        emit itemIndexChanged(-1);
}

QStringList RadioGroup::items() const
{
    QStringList list;
    for (const QRadioButton* b : buttons_)
        list << b->text();
    return list;
}

QRadioButton* RadioGroup::button(int index) const
{
    return index >= 0 && index < count() ? buttons_[static_cast<size_t>(index)] : nullptr;
}

void RadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= count())
        index = -1;
    if (index == index_)
        return;
    programChange_ = true;
    if (index < 0) {
        // An exclusive group keeps one button checked; lift that to clear it.
        group_->setExclusive(false);
        for (QRadioButton* b : buttons_)
            b->setChecked(false);
        group_->setExclusive(true);
    } else {
        buttons_[static_cast<size_t>(index)]->setChecked(true);
    }
    programChange_ = false;
    index_ = index;
    emit itemIndexChanged(index_);
}

void RadioGroup::setColumns(int columns)
{
    columns_ = columns < 1 ? 1 : columns;
    relayout();
}

void RadioGroup::relayout()
{
    for (QRadioButton* b : buttons_)
        layout_->removeWidget(b);
    // Rounded up: 5 buttons in 2 columns give (5 + 2 - 1) / 2 = 3 rows, and button 3 goes to row 0
    // of column 1.
    int perColumn = (count() + columns_ - 1) / columns_;
    if (perColumn < 1)
        perColumn = 1;
    for (int i = 0; i < count(); ++i)
        layout_->addWidget(buttons_[static_cast<size_t>(i)], i % perColumn, i / perColumn);
}

void RadioGroup::buttonToggled(int id, bool checked)
{
    // Selecting another button also toggles the old one off; only the toggle to checked counts.
    if (!checked || programChange_ || id == index_)
        return;
    index_ = id;
    emit itemIndexChanged(index_);
    emit clicked(index_);
}

} // namespace mca
