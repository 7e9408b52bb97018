/*
 * Builds the Qt face of the scan list editor around a ScanEditorModel: the list grid with Add and
 * Delete, the member grids panel and a form of parameter controls. Each user action calls one
 * model method and hands the returned ChangeResult to apply(), which redraws everything from the
 * model and then either warns or reports the edit to the hub. Hub signals for a replaced image, a
 * changed scan or all-views table, or a new language make the model refresh before the redraw.
 * Redraws block the controls' signals so that filling them never calls back into the model.
 */
#include "editors/scan_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "editors/member_grids_view.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "widgets/span_edit.h"

namespace dmrcps {
namespace {

// Ties a parameter field to the caption its label shows before the language file replaces it.
struct FieldSpec {
    ScanField field;
    const char* caption;  // the English text, until the language file's applies
};

// Every ScanField must appear here once, since buildForm() creates controls only for these entries
// and control(field) stays null for any field left out; the order sets both the form rows and the
// tab order.
constexpr std::array<FieldSpec, kScanFieldCount> kFields{{
    {ScanField::CtcssScanMode, "CTCSS/CDCSS Scan Mode"},
    {ScanField::ScanTxMode, "Scan TX Mode"},
    {ScanField::DesignatedChannel, "Designated TX Channel"},
    {ScanField::DwellTime, "Dwell Time [s]"},
    {ScanField::Priority1, "Priority Channel 1"},
    {ScanField::Priority2, "Priority Channel 2"},
    {ScanField::RevertTime, "Priority Revert Time [s]"},
    {ScanField::Talkback, "Talkback"},
    {ScanField::ScanBackStatus, "Scan Back Status"},
}};

// Column widths of the list grid; retext() also derives the grid's fixed width from them.
constexpr int kListNameWidth = 140;
constexpr int kListNumberWidth = 40;
// The first size: the window fits the main window's work area at its first
// size; the grids take what the user gives more.
constexpr int kViewWidth = 720;
constexpr int kViewHeight = 600;

}  // namespace

// The model member refreshes as it is built; the view's first full display comes from the retext()
// call at the end of this constructor.
CScanView::CScanView(CDocHub& hub, QWidget* parent)
    : QWidget(parent), hub_(hub), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CScanView"));

    // The grid's name edits go to model_.rename() and its results come back through apply(), just
    // like button actions.
    grid_ = new ListGridModel(
        [this](int row, const QString& name) {
            return model_.rename(static_cast<std::size_t>(row), name.toStdString());
        },
        [this](const ChangeResult& result) { apply(result); }, this);
    lists_ = makeListGrid(grid_, ScanEditorModel::kNameInput, this);
    add_ = new QPushButton(QStringLiteral("Add"), this);
    setResourceId(add_, kAddId);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    setResourceId(delete_, kDeleteId);

    heading_ = new QLabel(this);
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    panel_ = new MemberGridsPanel(kAvailableId, kMembersId, this);
    auto* parameters = new QGroupBox(QStringLiteral("Scan Parameters"), this);
    setResourceId(parameters, kParametersId);
    buildForm(parameters);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    auto* left = new QVBoxLayout;
    left->addWidget(lists_);
    left->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(heading_);
    right->addWidget(panel_, 1);
    right->addWidget(parameters);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    setMinimumSize(600, 480);

    // Tab order runs list grid, Add, Delete, the available table, the member table, then the
    // parameter controls in kFields order.
    setTabOrder(lists_, add_);
    setTabOrder(add_, delete_);
    setTabOrder(delete_, panel_->availableTable());
    QWidget* previous = panel_->memberTable();
    for (const FieldSpec& spec : kFields) {
        QWidget* next = control(spec.field);
        setTabOrder(previous, next);
        previous = next;
    }

    connect(add_, &QPushButton::clicked, this, &CScanView::onAdd);
    connect(delete_, &QPushButton::clicked, this, &CScanView::onDelete);
    connect(
        lists_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            // When selectList() refuses the row, nothing is redrawn; the list grid itself is not
            // redrawn because the selection change came from it.
            if (current.isValid() && model_.selectList(static_cast<std::size_t>(current.row()))) {
                heading_->setText(QString::fromStdString(model_.heading()));
                showMembers();
                showForm();
            }
        });
    // Catches Insert, Delete and Enter typed into the list grid (see eventFilter).
    lists_->installEventFilter(this);
    connect(panel_, &MemberGridsPanel::availableSelected, this, [this](int row) {
        model_.selectAvailable(row);
        panel_->showButtons(model_.grids());
    });
    connect(panel_, &MemberGridsPanel::memberSelected, this, [this](int row) {
        model_.selectMember(row);
        panel_->showButtons(model_.grids());
    });
    connect(panel_, &MemberGridsPanel::addRequested, this, [this] { apply(model_.addMember()); });
    connect(panel_, &MemberGridsPanel::removeRequested, this,
            [this] { apply(model_.removeMember()); });
    connect(panel_, &MemberGridsPanel::upRequested, this, [this] { apply(model_.moveUp()); });
    connect(panel_, &MemberGridsPanel::downRequested, this, [this] { apply(model_.moveDown()); });
    connect(panel_, &MemberGridsPanel::openRequested, this, &CScanView::openChannel);

    connect(&hub_, &CDocHub::imageReplaced, this, &CScanView::reload);
    // Only changes to the scan table or to all views reload this editor.
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(ViewKind::Scan)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CScanView::retext);
    retext();
}

void CScanView::buildForm(QGroupBox* box) {
    // One field a row: the form then fits beside the list grid at the
    // window's first size, in either language.
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const FieldSpec& spec : kFields) {
        const auto slot = static_cast<std::size_t>(spec.field);
        auto* label = new QLabel(QString::fromLatin1(spec.caption), box);
        setResourceId(label, captionId(spec.field));
        QWidget* widget = nullptr;
        // The dwell edit works in tenths: 5 to 100 in steps of 5, and four characters are enough
        // for the longest text, "10.0".
        if (spec.field == ScanField::DwellTime) {
            auto* span = new CSpanEdit(box);
            span->setTenths(true);
            span->setRange(kDwellMinimum, kDwellMaximum);
            span->setStepSize(kDwellStep);
            span->setMaxLength(4);
            connect(span, &CSpanEdit::valueEdited, this,
                    [this](int tenths) { apply(model_.setDwellTime(tenths)); });
            widget = span;
        } else if (spec.field == ScanField::Talkback) {
            auto* check = new QCheckBox(box);
            // clicked comes only from the user, not from setChecked() in showForm(), so redraws do
            // not feed back into the model.
            connect(check, &QCheckBox::clicked, this,
                    [this](bool on) { apply(model_.check(ScanField::Talkback, on)); });
            widget = check;
        } else {
            auto* combo = new QComboBox(box);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(12);
            const ScanField field = spec.field;
            // activated fires only on a user choice, not on setCurrentIndex() during a redraw.
            connect(combo, &QComboBox::activated, this,
                    [this, field](int entry) { apply(model_.choose(field, entry)); });
            widget = combo;
        }
        label->setBuddy(widget);
        captions_[slot] = label;
        controls_[slot] = widget;
        form->addRow(label, widget);
    }
}

QSize CScanView::sizeHint() const {
    return {kViewWidth, kViewHeight};
}

void CScanView::retext() {
    applyLanguage(this, hub_.lang());
    QStringList titles;
    for (const std::string& title : model_.listColumnTitles()) {
        titles << QString::fromStdString(title);
    }
    grid_->setTitles(titles);
    lists_->setColumnWidth(0, kListNumberWidth);
    lists_->setColumnWidth(1, kListNameWidth);
    // The grid is as wide as its two columns plus both frames, a vertical scroll bar and 2 spare
    // pixels; with a 1-pixel frame and a 16-pixel scroll bar that is 40+140+2+16+2 = 200.
    lists_->setFixedWidth(kListNumberWidth + kListNameWidth + 2 * lists_->frameWidth() +
                          lists_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
    panel_->setColumnTitle(QString::fromStdString(model_.memberColumnTitle()));
    reload();
}

void CScanView::reload() {
    // Refreshing first lets the model store its corrections before anything is drawn from it.
    model_.refresh();
    showAll();
}

void CScanView::showAll() {
    showLists();
    showMembers();
    showForm();
}

void CScanView::showLists() {
    QStringList names;
    for (std::size_t i = 0; i < model_.listCount(); ++i) {
        names << QString::fromStdString(model_.listName(i));
    }
    {
        // Replacing the rows would otherwise emit currentRowChanged and select a list from a
        // half-filled grid; the model's own selection is shown after the blocker ends.
        const QSignalBlocker blocker(lists_->selectionModel());
        grid_->setNames(names);
    }
    showSelectedRow(lists_, static_cast<int>(model_.selected()));
    heading_->setText(QString::fromStdString(model_.heading()));
    add_->setEnabled(model_.canAdd());
    delete_->setEnabled(model_.canDelete());
}

void CScanView::showMembers() {
    panel_->showGrids(model_.grids());
}

void CScanView::showForm() {
    const ScanForm& form = model_.form();
    for (const FieldSpec& spec : kFields) {
        const FieldState& state = form[spec.field];
        QWidget* widget = control(spec.field);
        // Blocks the control's signals while it is emptied and refilled, since clear() and
        // addItem() can change the current entry.
        const QSignalBlocker blocker(widget);
        widget->setEnabled(state.enabled);
        captions_[static_cast<std::size_t>(spec.field)]->setEnabled(state.enabled);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            combo->clear();
            for (const std::string& option : state.options) {
                combo->addItem(QString::fromStdString(option));
            }
            combo->setCurrentIndex(state.selected);
        } else if (auto* span = qobject_cast<CSpanEdit*>(widget)) {
            span->setValue(state.selected);
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            // The checkbox is ticked only when the stored choice is exactly 1.
            check->setChecked(state.selected == 1);
        }
    }
}

void CScanView::onAdd() {
    apply(model_.add());
}

void CScanView::onDelete() {
    apply(model_.removeSelected());
}

// An available row maps straight to a channel index, while member row k maps to entries[k] minus
// 1, so an entry of 5 opens channel index 4 and an entry of 0 gives -1 and opens nothing.
void CScanView::openChannel(bool member, int row) {
    const MemberGrids& grids = model_.grids();
    int index = -1;
    if (!member && row >= 0 && static_cast<std::size_t>(row) < grids.availableChannels.size()) {
        index = static_cast<int>(grids.availableChannels[static_cast<std::size_t>(row)]);
    } else if (member && row >= 1) {
        // Row 0 is the channel scanning starts on, not a channel of its own.
        const std::vector<unsigned> entries = model_.entries();
        if (static_cast<std::size_t>(row) < entries.size()) {
            index = static_cast<int>(entries[static_cast<std::size_t>(row)]) - 1;
        }
    }
    // The channel editor is requested first, then told which channel to show, with this view as
    // the sender.
    if (index >= 0) {
        hub_.requestView(ViewKind::ChannelEdit);
        hub_.selectChannel(index, this);
    }
}

// Redrawing comes first even on a refusal, so a control the user changed returns to the stored
// value.
void CScanView::apply(const ChangeResult& result) {
    showAll();
    // A refusal without a message key is silent; a success passes its refresh scope on to the hub.
    if (result.refused) {
        if (!result.messageKey.empty()) {
            hub_.prompt(this, QMessageBox::Warning, result.messageKey);
        }
        return;
    }
    hub_.edited(result.refresh);
}

bool CScanView::eventFilter(QObject* watched, QEvent* event) {
    // An open name field passes on the Enter it took; only keys typed into
    // the grid itself count here.
    if (watched == lists_ && event->type() == QEvent::KeyPress && lists_->hasFocus()) {
        // Returning true consumes the key, so the grid does not also act on it.
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Insert:
                onAdd();
                return true;
            case Qt::Key_Delete:
                onDelete();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter opens the editor on column 1, the name, of the model's selected row.
                lists_->edit(grid_->index(static_cast<int>(model_.selected()), 1));
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace dmrcps
