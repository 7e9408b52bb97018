/*
 * Builds two widgets on SignallingView: the DTMF encode-system editor, with an entry list on the
 * left and timing spins, button combos and code fields on the right, and the phone-list table.
 * Both send every edit to their model and pass the ChangeResult to apply(); reload() then reads
 * the model again and refills the widgets. Each constructor calls start() last, after all of its
 * connections exist. The code fields keep shownCodes_, so a commit writes only text that differs
 * from what reload() last showed.
 */
#include "editors/dtmf_views.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "widgets/radio_edit.h"
#include "widgets/span_edit.h"

namespace dmrcps {
namespace {

constexpr int kCodeLength = 16;
constexpr int kNameLength = 16;
// Input mode given to CRadioEdit for DTMF digits.
constexpr int kDtmfDigitMode = 2;  // digits, A to F and P

struct Caption {
    int id;
    const char* fallback;
};

// Indexed by the DtmfTiming value, so its order must follow that enum.
constexpr Caption kTimingCaptions[kDtmfTimingCount] = {
    {27001, "Digit Duration [ms]"},
    {27002, "Digit Interval Duration [ms]"},
    {27003, "Pause Digit Duration [ms]"},
    {27004, "Pretime [ms]"},
    {27005, "Hold Time [ms]"},
    {27006, "Live Dial Digit Duration [ms]"},
};

// The buddy makes the label's mnemonic move focus to its field.
QLabel* caption(const Caption& c, QWidget* parent, QWidget* buddy) {
    auto* label = new QLabel(QString::fromLatin1(c.fallback), parent);
    setResourceId(label, c.id);
    label->setBuddy(buddy);
    return label;
}

// Items 0..n-1 of a language section, in order.
QStringList titles(CDocHub& hub, const char* section, int n) {
    QStringList list;
    for (int i = 0; i < n; ++i) {
        list << hub.item(section, i);
    }
    return list;
}

}  // namespace

// ---------------------------------------------------------------------------
// CDtmfEncodeSystemView

CDtmfEncodeSystemView::CDtmfEncodeSystemView(CDocHub& hub, QWidget* parent)
    : SignallingView(hub, ViewKind::DtmfEncodeSystem, parent), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CDtmfEncodeSystemView"));
    // System names are limited to 16 characters in the list.
    list_ = new EntryList(kNameLength, this);
    list_->setMinimumWidth(240);
    list_->setMaximumWidth(320);

    group_ = new QGroupBox(this);
    auto* form = new QFormLayout(group_);
    for (int t = 0; t < kDtmfTimingCount; ++t) {
        const SpinRange range = dtmfTimingRange(static_cast<DtmfTiming>(t));
        auto* spin = new CSpanEdit(group_);
        // Range and step come from dtmfTimingRange; four characters fit the largest maximum, 5000.
        spin->setRange(range.minimum, range.maximum);
        spin->setStepSize(range.step);
        spin->setMaxLength(4);
        timings_[static_cast<std::size_t>(t)] = spin;
        form->addRow(caption(kTimingCaptions[t], group_, spin), spin);
        // The timing index is captured by value, so each spin writes its own field.
        connect(spin, &CSpanEdit::valueEdited, this, [this, t](int value) {
            apply(model_.setTiming(static_cast<DtmfTiming>(t), value));
        });
    }
    accessButton_ = new QComboBox(group_);
    deaccessButton_ = new QComboBox(group_);
    accessCode_ = new CRadioEdit(kDtmfDigitMode, group_);
    deaccessCode_ = new CRadioEdit(kDtmfDigitMode, group_);
    for (CRadioEdit* edit : {accessCode_, deaccessCode_}) {
        // Codes are limited to 16 characters, the stored field's size.
        edit->setMaxLength(kCodeLength);
    }
    form->addRow(caption({27007, "Access Code Button"}, group_, accessButton_), accessButton_);
    form->addRow(caption({27009, "Access Code"}, group_, accessCode_), accessCode_);
    form->addRow(caption({27008, "De-access Code Button"}, group_, deaccessButton_),
                 deaccessButton_);
    form->addRow(caption({27010, "De-access Code"}, group_, deaccessCode_), deaccessCode_);

    phoneList_ = new QPushButton(QStringLiteral("Phone List..."), this);
    setResourceId(phoneList_, 27011);

    auto* right = new QVBoxLayout;
    right->addWidget(group_);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(phoneList_);
    right->addLayout(bottom);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(right, 1);

    connect(list_, &EntryList::rowChosen, this, [this](int row) {
        // Choosing a row only changes the selection and redraws; nothing is written.
        model_.select(static_cast<std::size_t>(row));
        reload();
    });
    connect(list_, &EntryList::renamed, this, [this](int row, const QString& name) {
        apply(model_.rename(static_cast<std::size_t>(row), name.toStdString()));
    });
    connect(list_, &EntryList::addRequested, this, [this] { apply(model_.add()); });
    connect(list_, &EntryList::deleteRequested, this, [this] { apply(model_.removeSelected()); });
    connect(accessButton_, &QComboBox::activated, this,
            [this](int entry) { apply(model_.chooseButton(false, entry)); });
    connect(deaccessButton_, &QComboBox::activated, this,
            [this](int entry) { apply(model_.chooseButton(true, entry)); });
    // Enter or leaving the field stores the code.
    for (const bool deaccess : {false, true}) {
        // Both the line edit's editingFinished and the field's finished signal lead to commitCode;
        // because commitCode compares the text with shownCodes_, the same text is never written
        // twice.
        CRadioEdit* edit = code(deaccess);
        connect(edit, &QLineEdit::editingFinished, this,
                [this, deaccess] { commitCode(deaccess); });
        connect(edit, &FieldLineEdit::finished, this, [this, deaccess](bool cancelled) {
            // A cancelled edit does not store the code.
            if (!cancelled) {
                commitCode(deaccess);
            }
        });
    }
    connect(phoneList_, &QPushButton::clicked, this,
            [this] { hub_.requestView(ViewKind::PhoneList); });
    start();
}

void CDtmfEncodeSystemView::retext() {
    // Two titles for the system list's columns.
    list_->setTitles(titles(hub_, "Phone_System_List", 2));
    SignallingView::retext();
}

void CDtmfEncodeSystemView::reload() {
    const DtmfSystemForm form = model_.load();
    list_->show(form.names, form.selected, form.canAdd, form.canDelete);
    group_->setTitle(QString::fromStdString(form.caption));
    for (int t = 0; t < kDtmfTimingCount; ++t) {
        timings_[static_cast<std::size_t>(t)]->setValue(form.timings[static_cast<std::size_t>(t)]);
    }
    setOptions(accessButton_, form.buttons, form.accessButton);
    setOptions(deaccessButton_, form.buttons, form.deaccessButton);
    // The codes as the image holds them; commitCode compares typed text against these.
    shownCodes_[0] = form.accessCode;
    shownCodes_[1] = form.deaccessCode;
    for (CRadioEdit* edit : {accessCode_, deaccessCode_}) {
        // The blocker keeps setText from emitting edit signals during the refill, and text that
        // already matches is not set again, so the cursor stays where it is.
        const QSignalBlocker blocker(edit);
        const std::string& shown = shownCodes_[edit == deaccessCode_ ? 1 : 0];
        if (edit->text().toStdString() != shown) {
            edit->setText(QString::fromStdString(shown));
        }
    }
}

void CDtmfEncodeSystemView::commitCode(bool deaccess) {
    const std::string text = code(deaccess)->text().toStdString();
    if (text != shownCodes_[deaccess ? 1 : 0]) {
        apply(model_.enterCode(deaccess, text));
    }
}

// ---------------------------------------------------------------------------
// CPhoneListView

CPhoneListView::CPhoneListView(CDocHub& hub, QWidget* parent)
    : SignallingView(hub, ViewKind::PhoneList, parent), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CPhoneListView"));
    table_ = new QTableWidget(0, PhoneListModel::kColumnCount, this);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(PhoneListModel::kNumber, 48);
    table_->setColumnWidth(PhoneListModel::kName, 180);
    table_->setTabKeyNavigation(false);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setItemDelegate(new CellEditors(
        [](QWidget* p, const QModelIndex& index) -> QWidget* {
            QLineEdit* edit = nullptr;
            if (index.column() == PhoneListModel::kName) {
                edit = new QLineEdit(p);
            } else if (index.column() == PhoneListModel::kPhone) {
                edit = new CRadioEdit(kDtmfDigitMode, p);
                static_cast<CRadioEdit*>(edit)->setLeaveKeysHandled(false);
            }
            if (edit != nullptr) {
                // Both editors accept at most 16 characters.
                edit->setMaxLength(kCodeLength);
                edit->setFrame(false);
            }
            return edit;
        },
        [this](QWidget* editor, const QModelIndex& index) {
            const QString text = static_cast<QLineEdit*>(editor)->text();
            // A cell left with its text unchanged writes nothing.
            if (text != index.data().toString()) {
                apply(model_.setCellText(index.row(), index.column(), text.toStdString()));
            }
        },
        table_));
    add_ = new QPushButton(QStringLiteral("Add"), this);
    setResourceId(add_, kAddButtonId);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    setResourceId(delete_, kDeleteButtonId);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    setMinimumSize(480, 360);

    connect(add_, &QPushButton::clicked, this, &CPhoneListView::onAdd);
    connect(delete_, &QPushButton::clicked, this, &CPhoneListView::onDelete);
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        // During reload(), changing the row count and calling setCurrentCell also emit
        // currentCellChanged; filling_ keeps those from overwriting the model's selection.
        if (!filling_ && row >= 0) {
            model_.selectRow(row);
        }
    });
    addListKeys(
        table_,
        [this] {
            // The keys test canAdd and canDelete themselves, since the buttons' enabled state does
            // not cover them.
            if (model_.canAdd()) {
                onAdd();
            }
        },
        [this] {
            if (model_.canDelete()) {
                onDelete();
            }
        });
    start();
}

void CPhoneListView::retext() {
    QStringList list;
    for (const std::string& title : model_.columnTitles()) {
        list << QString::fromStdString(title);
    }
    table_->setHorizontalHeaderLabels(list);
    SignallingView::retext();
}

void CPhoneListView::reload() {
    filling_ = true;
    model_.refresh();
    const int n = model_.rowCount();
    if (table_->rowCount() != n) {
        // Rows are resized only when the count changed, so items that are already there are
        // reused.
        table_->setRowCount(n);
    }
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < PhoneListModel::kColumnCount; ++column) {
            QTableWidgetItem* item = table_->item(row, column);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                // Number items lack Qt::ItemIsEditable, which makes that column read-only.
                if (column == PhoneListModel::kNumber) {
                    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                    item->setTextAlignment(Qt::AlignCenter);
                }
                table_->setItem(row, column, item);
            }
            item->setText(QString::fromStdString(model_.cellText(row, column)));
        }
    }
    const int row = static_cast<int>(model_.selected());
    // The current cell is not moved while editingCell reports an open editor.
    if (!editingCell(table_) && table_->currentRow() != row) {
        table_->setCurrentCell(row, PhoneListModel::kName);
    }
    add_->setEnabled(model_.canAdd());
    delete_->setEnabled(model_.canDelete());
    filling_ = false;
}

void CPhoneListView::onAdd() {
    apply(model_.add());
    // After apply() redraws the table, it scrolls to the new entry, which add() has selected.
    table_->scrollToItem(table_->item(static_cast<int>(model_.selected()), 0));
}

void CPhoneListView::onDelete() {
    apply(model_.removeSelected());
}

}  // namespace dmrcps
