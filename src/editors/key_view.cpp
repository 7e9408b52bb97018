/*
 * Builds the key settings form plus two grids of combo boxes for the one-touch tables, and wires
 * them to KeyModel. Activating any combo calls chooseOneTouch or chooseOneTouch2 and passes the
 * result to apply. reload refreshes the form, then copies every cell from loadOneTouch into its
 * combo. retext fills the header and row captions from the hub's language lists before the base
 * class retexts the rest.
 */
#include "editors/key_view.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {
namespace {

// The box's signals are blocked while it is refilled and set to the cell's selection and enabled
// state.
void showCell(QComboBox* box, const OneTouchCell& cell) {
    const QSignalBlocker blocker(box);
    QStringList items;
    items.reserve(static_cast<qsizetype>(cell.options.size()));
    for (const std::string& option : cell.options) {
        items.append(QString::fromStdString(option));
    }
    // Refilled only when the entries changed: the contact lists are long.
    bool same = box->count() == items.size();
    for (int i = 0; same && i < box->count(); ++i) {
        same = box->itemText(i) == items[i];
    }
    if (!same) {
        box->clear();
        box->addItems(items);
    }
    // A selected value of -1 leaves the box with no current entry.
    box->setCurrentIndex(cell.selected);
    box->setEnabled(cell.editable);
}

// An open list shows at most 20 entries, and the box sizes to at least 12 characters instead of to
// its longest entry.
QComboBox* makeCell(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setMaxVisibleItems(20);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

}  // namespace

// keys_ is the base class's model cast back to KeyModel; the cast holds because this constructor
// creates that model as a KeyModel.
CKeyView::CKeyView(CDocHub& hub, QWidget* parent)
    : CSettingsFormView(hub, std::make_unique<KeyModel>(hub.doc(), hub.lang()), ViewKind::Key, 2,
                        parent),
      keys_(static_cast<KeyModel*>(model_.get())) {
    setObjectName(QStringLiteral("CKeyView"));

    callsBox_ = new QGroupBox(QStringLiteral("One Touch Call"), this);
    setResourceId(callsBox_, kOneTouchGroupId);
    auto* grid = new QGridLayout(callsBox_);
    // Five headers: column 0 carries the row captions and columns 1..4 the cells.
    for (int c = 0; c < 5; ++c) {
        callHeaders_[static_cast<std::size_t>(c)] = new QLabel(callsBox_);
        grid->addWidget(callHeaders_[static_cast<std::size_t>(c)], 0, c);
    }
    for (std::size_t r = 0; r < calls_.size(); ++r) {
        const int gridRow = static_cast<int>(r) + 1;
        callRows_[r] = new QLabel(callsBox_);
        grid->addWidget(callRows_[r], gridRow, 0);
        // Each lambda captures its row and column, so every combo reports its own cell.
        for (int c = kCallModeColumn; c <= kMessageColumn; ++c) {
            QComboBox* box = makeCell(callsBox_);
            calls_[r][static_cast<std::size_t>(c - 1)] = box;
            grid->addWidget(box, gridRow, c);
            connect(box, &QComboBox::activated, this,
                    [this, r, c](int entry) { apply(keys_->chooseOneTouch(r, c, entry)); });
        }
    }
    // The message column takes the spare width.
    grid->setColumnStretch(kMessageColumn, 1);
    body()->addWidget(callsBox_);

    contactsBox_ = new QGroupBox(QStringLiteral("One Touch Access"), this);
    setResourceId(contactsBox_, kOneTouch2GroupId);
    auto* grid2 = new QGridLayout(contactsBox_);
    for (int c = 0; c < 2; ++c) {
        contactHeaders_[static_cast<std::size_t>(c)] = new QLabel(contactsBox_);
        grid2->addWidget(contactHeaders_[static_cast<std::size_t>(c)], 0, c);
    }
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        const int gridRow = static_cast<int>(i) + 1;
        contactRows_[i] = new QLabel(contactsBox_);
        grid2->addWidget(contactRows_[i], gridRow, 0);
        contacts_[i] = makeCell(contactsBox_);
        grid2->addWidget(contacts_[i], gridRow, 1);
        connect(contacts_[i], &QComboBox::activated, this,
                [this, i](int entry) { apply(keys_->chooseOneTouch2(i, entry)); });
    }
    // Column 2 holds no widgets; stretching it keeps the contact column at its natural width.
    grid2->setColumnStretch(2, 1);
    body()->addWidget(contactsBox_);
    // Captions stay empty until retext runs here.
    retext();
}

void CKeyView::retext() {
    for (std::size_t c = 0; c < callHeaders_.size(); ++c) {
        callHeaders_[c]->setText(hub_.item("OneTouchCall_List", static_cast<int>(c)));
    }
    for (std::size_t r = 0; r < callRows_.size(); ++r) {
        callRows_[r]->setText(hub_.item("OneTouchCall_Item", static_cast<int>(r)));
    }
    for (std::size_t c = 0; c < contactHeaders_.size(); ++c) {
        contactHeaders_[c]->setText(hub_.item("OneTouchCall_List2", static_cast<int>(c)));
    }
    for (std::size_t i = 0; i < contactRows_.size(); ++i) {
        contactRows_[i]->setText(hub_.item("OneTouchCall_Item2", static_cast<int>(i)));
    }
    CSettingsFormView::retext();
}

// The base reload runs first, then loadOneTouch, which may also write its corrections into the
// image.
void CKeyView::reload() {
    CSettingsFormView::reload();
    const OneTouchForm form = keys_->loadOneTouch();
    for (std::size_t r = 0; r < calls_.size(); ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            showCell(calls_[r][c], form.calls[r][c]);
        }
    }
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        showCell(contacts_[i], form.contacts[i]);
    }
}

}  // namespace dmrcps
