/*
 * Builds the Qt windows for the 2-tone systems and the 2-tone list over the models. Each window
 * sends a user edit to one model method and passes its ChangeResult to apply, which may reload the
 * window. C2TSystemView puts the entry list beside a scroll area holding the timing and tone
 * fields and a grid of four decode rows; reload rewrites every widget from model_.load without
 * emitting user signals. C2TListView shows a table whose cells open editors through CellEditors
 * according to the model's read-only state and options, with Add and Delete below it and the
 * Insert and Delete keys bound to them. Both constructors call start last, once their widgets
 * exist.
 */
#include "editors/two_tone_views.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "widgets/field_line_edit.h"
#include "widgets/span_edit.h"

namespace dmrcps {
namespace {

// Matches the 16-character limit the model passes to renameEntry.
constexpr int kNameLength = 16;
// Six characters hold the widest frequency, such as "3106.8".
constexpr int kFrequencyLength = 6;

// A resource id paired with the English text set when the widget is built.
struct Caption {
    int id;
    const char* fallback;
};

// Indexed by TwoToneTime, so the order must follow the enum.
constexpr Caption kTimeCaptions[kTwoToneTimeCount] = {
    {23801, "Pre-carrier Time [s]"},     {23802, "First Tone Duration [s]"},
    {23803, "Second Tone Duration [s]"}, {23804, "Long Tone Duration [s]"},
    {23805, "Interval Time [s]"},        {23806, "Polite Wait Time [s]"},
};

constexpr Caption kToneCaptions[kTwoToneToneCount] = {
    {23807, "Tone A [Hz]"},
    {23808, "Tone B [Hz]"},
    {23809, "Tone C [Hz]"},
    {23810, "Tone D [Hz]"},
};

// Sets the fallback text and registers the id, returning the widget so it can be built in one
// expression.
template <class W>
W* captioned(W* widget, const Caption& c) {
    widget->setText(QString::fromLatin1(c.fallback));
    setResourceId(widget, c.id);
    return widget;
}

// The buddy lets the label's mnemonic move the focus to its field.
QLabel* label(const Caption& c, QWidget* parent, QWidget* buddy) {
    auto* l = captioned(new QLabel(parent), c);
    l->setBuddy(buddy);
    return l;
}

// Shared by the four tone fields and the frequency cells of the list, so both edit tenths within
// the same range.
CSpanEdit* frequencySpin(QWidget* parent) {
    auto* spin = new CSpanEdit(parent);
    const SpinRange range = twoToneFrequencyRange();
    spin->setTenths(true);
    spin->setRange(range.minimum, range.maximum);
    spin->setStepSize(range.step);
    spin->setMaxLength(kFrequencyLength);
    return spin;
}

}  // namespace

// ---------------------------------------------------------------------------
// C2TSystemView

C2TSystemView::C2TSystemView(CDocHub& hub, QWidget* parent)
    : SignallingView(hub, ViewKind::TwoToneSystem, parent), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("C2TSystemView"));
    list_ = new EntryList(kNameLength, this);
    list_->setMinimumWidth(200);
    list_->setMaximumWidth(260);

    group_ = new QGroupBox;
    auto* columns = new QHBoxLayout(group_);
    auto* timing = new QFormLayout;
    for (int t = 0; t < kTwoToneTimeCount; ++t) {
        const SpinRange range = twoToneTimeRange(static_cast<TwoToneTime>(t));
        auto* spin = new CSpanEdit(group_);
        spin->setTenths(true);
        spin->setRange(range.minimum, range.maximum);
        spin->setStepSize(range.step);
        // Four characters fit the widest time, "10.0".
        spin->setMaxLength(4);
        times_[static_cast<std::size_t>(t)] = spin;
        timing->addRow(label(kTimeCaptions[t], group_, spin), spin);
        // t is captured by value, so each field calls setTime for its own time with the tenths it
        // reports.
        connect(spin, &CSpanEdit::valueEdited, this, [this, t](int value) {
            apply(model_.setTime(static_cast<TwoToneTime>(t), value));
        });
    }
    auto* tones = new QFormLayout;
    for (int k = 0; k < kTwoToneToneCount; ++k) {
        CSpanEdit* spin = frequencySpin(group_);
        tones_[static_cast<std::size_t>(k)] = spin;
        tones->addRow(label(kToneCaptions[k], group_, spin), spin);
        connect(spin, &CSpanEdit::valueEdited, this,
                [this, k](int value) { apply(model_.setTone(k, value)); });
    }
    idleReply_ = captioned(new QCheckBox(group_), {23811, "Idle Reply"});
    tones->addRow(idleReply_);
    // clicked comes only from the user, not from setChecked, so reload does not write back what it
    // shows.
    connect(idleReply_, &QCheckBox::clicked, this,
            [this](bool on) { apply(model_.checkIdleReply(on)); });
    columns->addLayout(timing);
    columns->addSpacing(16);
    columns->addLayout(tones);

    auto* decodes = new QGroupBox;
    setResourceId(decodes, 23812);
    decodes->setTitle(QStringLiteral("Decode"));
    auto* grid = new QGridLayout(decodes);
    grid->addWidget(captioned(new QLabel(decodes), {23813, "Format"}), 0, 1);
    grid->addWidget(captioned(new QLabel(decodes), {23814, "Call Type"}), 0, 2);
    grid->addWidget(captioned(new QLabel(decodes), {23815, "Reply"}), 0, 3);
    // Decode k sits on grid row k + 1 below the header labels on row 0.
    for (int k = 0; k < kTwoToneDecodeCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        formats_[i] = new QComboBox(decodes);
        callTypes_[i] = new QComboBox(decodes);
        replies_[i] = new QCheckBox(decodes);
        auto* number = new QLabel(QString::number(k + 1), decodes);
        number->setBuddy(formats_[i]);
        grid->addWidget(number, k + 1, 0);
        grid->addWidget(formats_[i], k + 1, 1);
        grid->addWidget(callTypes_[i], k + 1, 2);
        grid->addWidget(replies_[i], k + 1, 3);
        // activated is emitted only for a user choice, not when setOptions selects an entry.
        connect(formats_[i], &QComboBox::activated, this,
                [this, k](int entry) { apply(model_.chooseDecodeFormat(k, entry)); });
        connect(callTypes_[i], &QComboBox::activated, this,
                [this, k](int entry) { apply(model_.chooseCallType(k, entry)); });
        connect(replies_[i], &QCheckBox::clicked, this,
                [this, k](bool on) { apply(model_.checkReply(k, on)); });
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    auto* content = new QWidget;
    auto* right = new QVBoxLayout(content);
    right->addWidget(group_);
    right->addWidget(decodes);
    right->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(scroll, 1);
    setMinimumSize(680, 420);

    // Choosing a row only changes the selection and reloads, without going through apply.
    connect(list_, &EntryList::rowChosen, this, [this](int row) {
        model_.select(static_cast<std::size_t>(row));
        reload();
    });
    connect(list_, &EntryList::renamed, this, [this](int row, const QString& name) {
        apply(model_.rename(static_cast<std::size_t>(row), name.toStdString()));
    });
    connect(list_, &EntryList::addRequested, this, [this] { apply(model_.add()); });
    connect(list_, &EntryList::deleteRequested, this, [this] { apply(model_.removeSelected()); });
    // Called last because it wires the hub and shows the form, which needs the widgets built
    // above.
    start();
}

void C2TSystemView::retext() {
    // The entry list takes its two column titles from the "2TSystem_List" section before the
    // shared re-texting.
    list_->setTitles({hub_.item("2TSystem_List", 0), hub_.item("2TSystem_List", 1)});
    SignallingView::retext();
}

void C2TSystemView::reload() {
    // load normalises the image and clamps the selection, so the widgets show the stored state
    // after the decode chain.
    const TwoToneSystemForm form = model_.load();
    list_->show(form.names, form.selected, form.canAdd, form.canDelete);
    group_->setTitle(QString::fromStdString(form.caption));
    for (std::size_t t = 0; t < times_.size(); ++t) {
        times_[t]->setValue(form.times[t]);
    }
    for (std::size_t k = 0; k < tones_.size(); ++k) {
        tones_[k]->setValue(form.tones[k]);
    }
    {
        // Blocked so that setting the state from the form is not taken as a click.
        const QSignalBlocker blocker(idleReply_);
        idleReply_->setChecked(form.idleReply);
        idleReply_->setEnabled(form.idleReplyEnabled);
    }
    for (std::size_t k = 0; k < formats_.size(); ++k) {
        const TwoToneDecodeState& d = form.decodes[k];
        // setOptions refills a box only when its entries changed and selects without counting as a
        // choice.
        setOptions(formats_[k], form.formats, d.format);
        setOptions(callTypes_[k], form.callTypes, d.callType);
        callTypes_[k]->setEnabled(d.callTypeEnabled);
        const QSignalBlocker blocker(replies_[k]);
        replies_[k]->setChecked(d.reply);
        replies_[k]->setEnabled(d.replyEnabled);
    }
}

// ---------------------------------------------------------------------------
// C2TListView

C2TListView::C2TListView(CDocHub& hub, QWidget* parent)
    : SignallingView(hub, ViewKind::TwoToneList, parent), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("C2TListView"));
    using L = TwoToneListModel;
    table_ = new QTableWidget(0, L::kColumnCount, this);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // Widths follow the Column order; the last section stretches to fill the window.
    const int widths[L::kColumnCount] = {44, 130, 110, 130, 100, 100};
    for (int c = 0; c < L::kColumnCount; ++c) {
        table_->setColumnWidth(c, widths[c]);
    }
    table_->setTabKeyNavigation(false);
    // Cells open only on a double click or the platform's edit key, not on typing.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table_->setItemDelegate(new CellEditors(
        [this](QWidget* p, const QModelIndex& index) -> QWidget* {
            const int row = index.row();
            const int column = index.column();
            if (model_.isReadOnly(row, column)) {
                return nullptr;
            }
            if (column == L::kName) {
                auto* edit = new QLineEdit(p);
                edit->setMaxLength(kNameLength);
                edit->setFrame(false);
                return edit;
            }
            if (column == L::kFormat || column == L::kSystem) {
                auto* box = new QComboBox(p);
                setOptions(box, model_.options(column), model_.selectedOption(row, column));
                return box;
            }
            CSpanEdit* spin = frequencySpin(p);
            // The spin starts from the shown text: "288.5" gives 2885.
            spin->setValue(parseTenths(model_.cellText(row, column)));
            spin->field()->setLeaveKeysHandled(false);
            return spin;
        },
        [this](QWidget* editor, const QModelIndex& index) {
            const int row = index.row();
            const int column = index.column();
            // A drop-down stores only a real entry that differs from the stored one, so closing it
            // unchanged creates no undo step.
            if (auto* box = qobject_cast<QComboBox*>(editor)) {
                if (box->currentIndex() >= 0 &&
                    box->currentIndex() != model_.selectedOption(row, column)) {
                    apply(model_.chooseOption(row, column, box->currentIndex()));
                }
                return;
            }
            QString text;
            if (auto* spin = qobject_cast<CSpanEdit*>(editor)) {
                spin->step(kSpinTakeText);
                text = QString::fromStdString(tenthsText(spin->value()));
            } else {
                text = static_cast<QLineEdit*>(editor)->text();
            }
            // Text equal to the cell's current text is not sent, so opening and closing an editor
            // stores nothing.
            if (text != index.data().toString()) {
                apply(model_.setCellText(row, column, text.toStdString()));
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
    setMinimumSize(640, 360);

    connect(add_, &QPushButton::clicked, this, &C2TListView::onAdd);
    connect(delete_, &QPushButton::clicked, this, &C2TListView::onDelete);
    // The row is ignored while reload fills the table, and when it is -1 because there is no
    // current cell.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_ && row >= 0) {
            model_.selectRow(row);
        }
    });
    // The keys test canAdd and canDelete themselves because disabled buttons do not stop them.
    addListKeys(
        table_,
        [this] {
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

void C2TListView::retext() {
    QStringList list;
    for (const std::string& title : model_.columnTitles()) {
        list << QString::fromStdString(title);
    }
    // The header titles come from the "2TList_List" section of the language.
    table_->setHorizontalHeaderLabels(list);
    SignallingView::retext();
}

void C2TListView::reload() {
    using L = TwoToneListModel;
    // filling_ stays set for the whole fill, so the row changes that setRowCount and
    // setCurrentCell cause do not overwrite the model's selection.
    filling_ = true;
    model_.refresh();
    const int n = model_.rowCount();
    // The row count is set only when it differs, so the existing items are kept.
    if (table_->rowCount() != n) {
        table_->setRowCount(n);
    }
    const QPalette palette = QApplication::palette();
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < L::kColumnCount; ++column) {
            QTableWidgetItem* item = table_->item(row, column);
            // Items are created only for cells that have none yet.
            if (item == nullptr) {
                item = new QTableWidgetItem;
                table_->setItem(row, column, item);
            }
            item->setText(QString::fromStdString(model_.cellText(row, column)));
            const bool readOnly = model_.isReadOnly(row, column);
            // Editability follows the model, which also decides through the delegate whether an
            // editor opens.
            item->setFlags(readOnly
                               ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                               : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            // A second tone the format does not send is greyed.
            const bool grey = readOnly && column != L::kNumber;
            item->setBackground(grey ? palette.color(QPalette::Button) : QBrush());
            item->setForeground(grey ? palette.color(QPalette::Disabled, QPalette::Text)
                                     : QBrush());
            if (column == L::kNumber) {
                item->setTextAlignment(Qt::AlignCenter);
            }
        }
    }
    const int row = static_cast<int>(model_.selected());
    // The current cell is not moved while an editor is open; otherwise the selected row becomes
    // current at its name column.
    if (!editingCell(table_) && table_->currentRow() != row) {
        table_->setCurrentCell(row, L::kName);
    }
    // The buttons follow the model's limits: full table, or a single entry left.
    add_->setEnabled(model_.canAdd());
    delete_->setEnabled(model_.canDelete());
    filling_ = false;
}

void C2TListView::onAdd() {
    apply(model_.add());
    // After a stored add the model's selection is the new row, and apply has reloaded the table,
    // so its item exists to scroll to.
    table_->scrollToItem(table_->item(static_cast<int>(model_.selected()), 0));
}

void C2TListView::onDelete() {
    apply(model_.removeSelected());
}

}  // namespace dmrcps
