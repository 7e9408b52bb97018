/*
 * Shows the paged channel list in Qt and turns user actions into calls on a ChannelListModel.
 * ChannelGridModel presents the cached rows to a QTableView, and ChannelCellDelegate supplies the
 * cell editors: a frequency edit, a drop-down box, or a name field limited in length. CDchView
 * owns both, together with the paging controls and the Add, Delete, Import and Export buttons. A
 * cell edit travels from the delegate through setData to the list model; the returned ChangeResult
 * goes to apply(), which refreshes the buttons, tells the hub which views changed and announces
 * the selected channel. Hub signals for a new image, a table change, a language change or a
 * selected channel make the view reload or turn pages.
 */
#include "editors/channel_list_view.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "codeplug/channels.h"
#include "codeplug/scan_lists.h"
#include "editors/channel_editor_model.h"
#include "editors/import_preview.h"
#include "editors/import_preview_dlg.h"
#include "editors/option_list.h"
#include "exchange/chirp_csv.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "resources/language.h"
#include "widgets/add_box.h"
#include "widgets/freq_edit.h"
#include "widgets/view_support.h"

namespace dmrcps {
namespace {

using L = ChannelListModel;

// These are the drop-down columns, whose edits arrive as entry indexes and not as text.
bool isChoiceColumn(int column) {
    return column == L::kRxGroup || column == L::kPower || column == L::kType;
}

// Both frequency columns use the same frequency editor and the same replaced-text message.
bool isFrequencyColumn(int column) {
    return column == L::kRxFrequency || column == L::kTxFrequency;
}

// The parent owns the button.
QToolButton* pageButton(const char* text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(QString::fromLatin1(text));
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::StrongFocus);  // in the Tab order
    return button;
}

}  // namespace

// ---------------------------------------------------------------------------
// ChannelGridModel

ChannelGridModel::ChannelGridModel(ChannelListModel& list, ChangeHandler onChange, QObject* parent)
    : QAbstractTableModel(parent), list_(list), onChange_(std::move(onChange)) {}

int ChannelGridModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : list_.rowCount();
}

int ChannelGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : L::kColumnCount;
}

// The display and edit roles both give the cached cell text; the background and text colour roles
// grey out cells that cannot transmit.
QVariant ChannelGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const int row = index.row();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return QString::fromStdString(list_.cellText(row, column));
        case Qt::TextAlignmentRole:
            // The number and ">>" cells are centred; all others are left-aligned and vertically
            // centred.
            return column == L::kNumber || column == L::kOpen
                       ? QVariant(Qt::AlignCenter)
                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (list_.isGrey(row, column)) {
                // The button colour of the application palette marks grey cells, and the disabled
                // text colour draws their text.
                return QApplication::palette().color(QPalette::Button);
            }
            return {};
        case Qt::ForegroundRole:
            if (list_.isGrey(row, column)) {
                return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
            }
            return {};
        default:
            return {};
    }
}

// Only the horizontal header takes titles from titles_, which stays empty until setTitles runs;
// row numbers and other roles come from the base class.
QVariant ChannelGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < titles_.size()) {
        return titles_[section];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ChannelGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without the editable flag Qt opens no editor, so number, ">>" and grey cells never reach
    // setData.
    if (!list_.isReadOnly(index.row(), index.column())) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool ChannelGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    const int row = index.row();
    const int column = index.column();
    // For a text cell, closing the field unchanged stores nothing, gives no change result and
    // shows no replaced notice. Choice cells always go through because their value is an index,
    // not text.
    if (!isChoiceColumn(column) &&
        value.toString() == QString::fromStdString(list_.cellText(row, column))) {
        return false;  // the field closed unchanged
    }
    // The drop-down delegate passes the entry index, read here with toInt.
    const ChangeResult result =
        isChoiceColumn(column) ? list_.chooseOption(row, column, value.toInt())
                               : list_.setCellText(row, column, value.toString().toStdString());
    // A cell edit never changes the number of rows, and the rows may all
    // have changed (an emptied receive frequency renames the channel).
    if (rowCount() > 0) {
        emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, L::kColumnCount - 1));
    }
    if (onChange_) {
        // The result is handed over even when it is a refusal, so the view can show its message.
        onChange_(result);
    }
    // After a stored text edit, the typed text and the text the cell now holds (the name or
    // frequency as the image keeps it) go to the replaced handler.
    if (!result.refused && !isChoiceColumn(column) && onReplaced_) {
        onReplaced_(column, value.toString(), QString::fromStdString(list_.cellText(row, column)));
    }
    // false tells Qt that the edit was not stored.
    return !result.refused;
}

// An empty reset makes the table re-query row count and cells after the list model has rebuilt its
// page, whose row count can differ from before.
void ChannelGridModel::reset() {
    beginResetModel();
    endResetModel();
}

void ChannelGridModel::setTitles(const QStringList& titles) {
    titles_ = titles;
    // Every column title may have changed, so the whole horizontal header is repainted.
    emit headerDataChanged(Qt::Horizontal, 0, L::kColumnCount - 1);
}

// ---------------------------------------------------------------------------
// ChannelCellDelegate

ChannelCellDelegate::ChannelCellDelegate(const ChannelListModel& list, QObject* parent)
    : QStyledItemDelegate(parent), list_(list) {}

QWidget* ChannelCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    const int column = index.column();
    if (isFrequencyColumn(column)) {
        auto* edit = new CFreqEdit(parent);
        // Enter and Escape belong to the grid: it commits or drops the cell.
        edit->setLeaveKeysHandled(false);
        return edit;
    }
    if (isChoiceColumn(column)) {
        auto* box = new CAddBox(parent);
        QStringList entries;
        for (const std::string& entry : list_.options(column)) {
            entries << QString::fromStdString(entry);
        }
        box->setEntries(entries);
        // A choice takes effect as soon as it is made.
        connect(box, &QComboBox::activated, this, [this, box] {
            // createEditor is const, while Qt's commitData and closeEditor signals need a
            // non-const delegate.
            auto* self = const_cast<ChannelCellDelegate*>(this);
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
        return box;
    }
    if (column == L::kName) {
        auto* edit = new QLineEdit(parent);
        // The field allows at most kChannelNameInput characters, the limit the stored name can
        // hold.
        edit->setMaxLength(kChannelNameInput);
        edit->setFrame(false);
        return edit;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void ChannelCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    // The frequency and drop-down editors open over their own geometry with the cell text; a plain
    // line edit gets the text fully selected, so typing replaces it.
    if (auto* freq = qobject_cast<CFreqEdit*>(editor)) {
        freq->openOver(freq->geometry(), text);
    } else if (auto* box = qobject_cast<CAddBox*>(editor)) {
        box->openOver(box->geometry(), text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
        edit->selectAll();
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void ChannelCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
    if (auto* box = qobject_cast<CAddBox*>(editor)) {
        // With no entry selected (-1), nothing is stored.
        if (box->currentIndex() >= 0) {
            model->setData(index, box->currentIndex(), Qt::EditRole);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // The text is passed as typed; the list model fits or refuses it.
        model->setData(index, edit->text(), Qt::EditRole);
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

void ChannelCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    // A 2-pixel frame, inset by 1 pixel, marks the focused cell on top of the normal painting.
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Active, QPalette::Text), 2));
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }
}

// ---------------------------------------------------------------------------
// CDchView

CDchView::CDchView(CDocHub& hub, QWidget* parent)
    : QWidget(parent), hub_(hub), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CDchView"));

    grid_ = new ChannelGridModel(
        model_, [this](const ChangeResult& result) { apply(result); }, this);
    // Frequency columns and text columns use different message keys for the notice.
    grid_->setReplacedHandler([this](int column, const QString& typed, const QString& stored) {
        const bool frequency = column == L::kRxFrequency || column == L::kTxFrequency;
        hub_.noticeReplaced(typed, stored, frequency ? "IDS_REPLACED_FREQ" : "IDS_REPLACED_TEXT");
    });
    table_ = new QTableView(this);
    table_->setModel(grid_);
    // The delegate is parented to the table and is deleted with it.
    table_->setItemDelegate(new ChannelCellDelegate(model_, table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Edits start on a double-click, on a click on the selected cell, or on the platform's edit
    // key.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    table_->verticalHeader()->hide();
    // Tab leaves the grid for the page controls and the buttons.
    table_->setTabKeyNavigation(false);
    // The filter below catches Insert, Delete, Enter, Space and Ctrl+PageUp/PageDown before the
    // table handles them.
    table_->installEventFilter(this);
    table_->horizontalHeader()->setHighlightSections(false);

    first_ = pageButton("|<", this);
    previous_ = pageButton("<", this);
    next_ = pageButton(">", this);
    last_ = pageButton(">|", this);
    page_ = new QLineEdit(this);
    // The validator allows only digits up to 9999; enterPage clamps the number into the real page
    // range.
    page_->setValidator(new QIntValidator(0, 9999, page_));
    page_->setMaximumWidth(48);
    page_->setAlignment(Qt::AlignRight);
    total_ = new QLabel(this);
    auto* pageLabel = new QLabel(QStringLiteral("Page"), this);
    // The widget is tagged with its resource id; the English literal stands until the language is
    // applied to it.
    setResourceId(pageLabel, kPageId);
    add_ = new QPushButton(QStringLiteral("Add"), this);
    setResourceId(add_, kAddId);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    setResourceId(delete_, kDeleteId);
    import_ = new QPushButton(QStringLiteral("Import..."), this);
    setResourceId(import_, kImportId);
    export_ = new QPushButton(QStringLiteral("Export..."), this);
    setResourceId(export_, kExportId);

    auto* controls = new QHBoxLayout;
    controls->addWidget(first_);
    controls->addWidget(previous_);
    controls->addWidget(pageLabel);
    controls->addWidget(page_);
    controls->addWidget(total_);
    controls->addWidget(next_);
    controls->addWidget(last_);
    controls->addStretch();
    controls->addWidget(add_);
    controls->addWidget(delete_);
    controls->addWidget(import_);
    controls->addWidget(export_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(controls);
    // Small enough for Window > Tile to share the area; the grid scrolls.
    setMinimumSize(kMinimumViewSize);

    // Each paging button changes the model's page, then redraws the grid and the controls.
    connect(first_, &QToolButton::clicked, this, [this] {
        model_.firstPage();
        showPage();
    });
    connect(previous_, &QToolButton::clicked, this, [this] {
        model_.previousPage();
        showPage();
    });
    connect(next_, &QToolButton::clicked, this, [this] {
        model_.nextPage();
        showPage();
    });
    connect(last_, &QToolButton::clicked, this, [this] {
        model_.lastPage();
        showPage();
    });
    // Enter or leaving the field turns to the typed page.
    connect(page_, &QLineEdit::editingFinished, this, &CDchView::onPageEntered);
    connect(add_, &QPushButton::clicked, this, &CDchView::onAdd);
    connect(delete_, &QPushButton::clicked, this, &CDchView::onDelete);
    connect(import_, &QPushButton::clicked, this, &CDchView::onImport);
    connect(export_, &QPushButton::clicked, this, &CDchView::onExport);
    // A single click is enough in the ">>" column, unlike the editable columns.
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == L::kOpen) {
            openEditor(index.row());
        }
    });
    // The model records the current row, so Delete and the hub announcement act on the row the
    // user sees.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    model_.selectRow(current.row());
                }
            });

    // A replaced image calls for a full reload of counts, names and pages.
    connect(&hub_, &CDocHub::imageReplaced, this, &CDchView::reload);
    // Table changes for other views are ignored here.
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(ViewKind::ChannelList)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::channelSelected, this, [this](int index, QObject* sender) {
        // Announcements sent by this view are ignored; so are negative indexes and those
        // showChannel refuses, such as the VFOs.
        if (sender != this && index >= 0 && model_.showChannel(static_cast<std::size_t>(index))) {
            showPage();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CDchView::retext);
    // retext runs last, once the grid and controls exist; it sets the titles and widths and loads
    // the first page.
    retext();
}

void CDchView::retext() {
    applyLanguage(this, hub_.lang());
    QStringList titles;
    for (const std::string& title : model_.columnTitles()) {
        titles << QString::fromStdString(title);
    }
    // The frequencies are typed and shown in MHz; the header says so.
    for (const int c : {L::kRxFrequency, L::kTxFrequency}) {
        if (c < titles.size()) {
            // The unit text, in parentheses, is appended to both frequency titles.
            titles[c] += QStringLiteral(" (") + hub_.text("IDS_UNIT_MHZ") + QLatin1Char(')');
        }
    }
    grid_->setTitles(titles);
    const std::vector<int> widths = model_.columnWidths();
    for (int c = 0; c < L::kColumnCount; ++c) {
        // A width of 0 (missing or unreadable) keeps the table's default width for that column.
        if (widths[static_cast<std::size_t>(c)] > 0) {
            // Never narrower than the header's own text, so no title is cut.
            const int header = table_->horizontalHeader()->sectionSizeHint(c);
            table_->setColumnWidth(c, std::max(widths[static_cast<std::size_t>(c)], header));
        }
    }
    // The column and drop-down texts come from the language, so the rows are rebuilt too.
    reload();
}

PrintTable CDchView::printTable() const {
    PrintTable table;
    table.title = hub_.resource(kFormId);
    // The ">>" column is left out; the printed columns run from number through type.
    for (int c = 0; c < L::kOpen; ++c) {
        table.headers << grid_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // A model of its own walks the pages; the window's page stays.
    ChannelListModel all(hub_.doc(), hub_.lang());
    // Each page's rows are taken before turning; for example, 60 channels are printed as pages of
    // 25, 25 and 10 rows.
    all.firstPage();
    while (true) {
        for (int row = 0; row < all.rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < L::kOpen; ++c) {
                cells << QString::fromStdString(all.cellText(row, c));
            }
            table.rows.push_back(cells);
        }
        if (!all.canGoForward()) {
            break;
        }
        all.nextPage();
    }
    return table;
}

QSize CDchView::sizeHint() const {
    // The width is the sum of the frame, the vertical scroll bar, every column width and the
    // layout margins, but never less than the minimum width; the height is fixed at 560.
    int width = 2 * table_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < L::kColumnCount; ++c) {
        width += table_->columnWidth(c);
    }
    const QMargins margins = layout()->contentsMargins();
    return {std::max(width + margins.left() + margins.right(), minimumWidth()), 560};
}

bool CDchView::eventFilter(QObject* watched, QEvent* event) {
    // Keys typed into an open cell field go to that field, not to the table.
    if (watched != table_ || event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex current = table_->currentIndex();
    // The keypad modifier is ignored, so keypad Enter, Insert and Delete act like the main keys.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (key->key()) {
            case Qt::Key_Insert:
                // Insert and Delete follow the enabled state of their buttons and are consumed
                // either way, so the table never acts on them.
                if (add_->isEnabled()) {
                    onAdd();
                }
                return true;
            case Qt::Key_Delete:
                if (delete_->isEnabled()) {
                    onDelete();
                }
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
            case Qt::Key_F2:
                // On any other column these keys go on to the table, where the edit key starts a
                // cell edit.
                if (current.isValid() && current.column() == L::kOpen) {
                    openEditor(current.row());
                    return true;
                }
                break;
            default:
                break;
        }
    } else if (modifiers == Qt::ControlModifier &&
               (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
        // Clicking the button runs the same paging path as a mouse click.
        QToolButton* turn = key->key() == Qt::Key_PageUp ? previous_ : next_;
        if (turn->isEnabled()) {
            turn->click();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CDchView::reload() {
    // The refresh applies the channel corrections and recounts before the grid is redrawn.
    model_.refresh();
    showPage();
}

void CDchView::showPage() {
    // The grid is reset first, so the selected row exists before selectRow marks it and scrolls to
    // it.
    grid_->reset();
    const int row = model_.selectedRow();
    if (row >= 0) {
        table_->selectRow(row);
        table_->scrollTo(grid_->index(row, 0));
    }
    updateControls();
}

void CDchView::updateControls() {
    first_->setEnabled(model_.canGoBack());
    previous_->setEnabled(model_.canGoBack());
    next_->setEnabled(model_.canGoForward());
    last_->setEnabled(model_.canGoForward());
    // The field always shows the 1-based page the model settled on.
    page_->setText(QString::number(model_.page() + 1));
    total_->setText(QString::fromStdString(model_.pageTotalText()));
    add_->setEnabled(model_.canAdd());
    delete_->setEnabled(model_.canDelete());
}

void CDchView::onPageEntered() {
    // For example, "99" typed with 4 pages is clamped, and updateControls writes 4 back into the
    // field.
    model_.enterPage(page_->text().toStdString());
    showPage();
}

void CDchView::onAdd() {
    // The grid shows the new rows and selection before other views are told to reload.
    const ChangeResult result = model_.add();
    showPage();
    apply(result);
}

void CDchView::onDelete() {
    // showPage runs before apply, so the row that now holds the next channel is marked when the
    // hub is told.
    const ChangeResult result = model_.removeSelected();
    showPage();
    apply(result);
}

QString CDchView::chooseFile(bool save, const QString& suggested) {
    // When a chooser is set, it answers in place of the file dialogs.
    if (chooser_) {
        return chooser_(save, suggested);
    }
    const QString folder = QString::fromStdString(hub_.settings().lastDataDir().string());
    const QString filter = hub_.text("IDS_CSV_FILES") + QStringLiteral(" (*.csv)");
    if (save) {
        QFileDialog dialog(this, hub_.resource(kExportId), folder + QLatin1Char('/') + suggested,
                           filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        // The save dialog adds the csv suffix to a name typed without one; cancelling returns an
        // empty path.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
    return QFileDialog::getOpenFileName(this, hub_.resource(kImportId), folder, filter);
}

void CDchView::onExport() {
    const QString path = chooseFile(true, QStringLiteral("channels.csv"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) {
        return;
    }
    std::size_t written = 0;
    // An error carries a message key and a detail; on success, written holds the number of
    // channels exported.
    if (const auto error = exportChirpFile(hub_.doc().image(), path.toStdString(), &written)) {
        hub_.error(this, hub_.text(error->messageKey.c_str()) + QLatin1Char('\n') +
                             QString::fromStdString(error->detail));
        return;
    }
    hub_.notify(QString::fromStdString(
        fillArguments(langText(hub_.lang(), "IDS_CHIRP_EXPORT_DONE"), {std::to_string(written)})));
}

void CDchView::onImport() {
    const QString path = chooseFile(false, {});
    if (path.isEmpty()) {
        return;
    }
    CDMRDoc& doc = hub_.doc();
    // Each preview imports into a copy; the copy shown last is what Import
    // stores.
    CodeplugImage imported;
    std::optional<ChannelImport> result;
    CImportPreviewDlg dialog(hub_, hub_.text("IDS_CHIRP_IMPORT_TITLE"), this);
    auto* mode = new QComboBox(&dialog);
    mode->addItems({hub_.text("IDS_CHIRP_APPEND"), hub_.text("IDS_CHIRP_REPLACE")});
    auto* from = new QSpinBox(&dialog);
    // The start channel is 1-based and may be one past the last channel; with 40 channels the
    // range is 1..41.
    from->setRange(1, static_cast<int>(ChannelTable(doc.image()).count()) + 1);
    // The start is used only in the second mode (replace); in append mode options.from is 0.
    from->setEnabled(false);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(mode);
    modeRow->addWidget(from);
    modeRow->addStretch();
    auto* scan = new QComboBox(&dialog);
    // Entry 0 is none, so the combo index n is also the stored scan-list value.
    scan->addItem(hub_.text("IDS_NONE"));
    const ScanListTable lists(doc.image());
    const std::string scanLabel = langText(hub_.lang(), "IDS_SCANLIST");
    for (std::size_t i = 0; i < lists.count(); ++i) {
        scan->addItem(
            QString::fromStdString(entryText(displayName(lists.at(i).name()), scanLabel, i + 1)));
    }
    scan->setCurrentIndex(1);
    dialog.options()->addRow(modeRow);
    dialog.options()->addRow(hub_.text("IDS_CHIRP_SCANLIST"), scan);

    const auto preview = [&] {
        // Each preview starts again from a fresh copy of the document's image, so earlier previews
        // leave nothing behind.
        imported = doc.image();
        ChannelImportOptions options;
        options.from = mode->currentIndex() == 1 ? static_cast<std::size_t>(from->value()) : 0;
        options.scanList = static_cast<unsigned>(std::max(scan->currentIndex(), 0));
        result =
            importChirpFile(imported, doc.bandLimits(), hub_.lang(), path.toStdString(), options);
        dialog.setPreview(channelImportPreview(*result, hub_.lang()));
    };
    preview();
    // A file that cannot be read or holds no channel columns needs no preview.
    if (result->error && result->error->messageKey != "IDS_CHIRP_EMPTY") {
        hub_.error(this, dialog.summary()->text());
        return;
    }
    // These connections are made after the first preview; the by-reference captures hold because
    // the dialog runs within this function.
    connect(mode, &QComboBox::currentIndexChanged, &dialog, [&](int entry) {
        from->setEnabled(entry == 1);
        preview();
    });
    connect(from, &QSpinBox::valueChanged, &dialog, [&] { preview(); });
    connect(scan, &QComboBox::currentIndexChanged, &dialog, [&] { preview(); });
    // When a preview runner is set, it decides in place of the modal exec.
    const bool confirmed =
        previewRunner_ ? previewRunner_(dialog) : dialog.exec() == QDialog::Accepted;
    if (!confirmed || result->error) {
        return;
    }
    // The whole previewed copy replaces the image, then this list reloads and the other views that
    // offer channels are told.
    doc.image() = imported;
    reload();
    hub_.edited({ViewKind::ChannelEdit, ViewKind::Zone, ViewKind::Scan, ViewKind::DmrEmergency,
                 ViewKind::Accessories});
    // The notice reports the number of channels taken and the number skipped.
    hub_.notify(QString::fromStdString(fillArguments(
        langText(hub_.lang(), "IDS_CHIRP_IMPORT_DONE"),
        {std::to_string(result->taken.size()), std::to_string(result->skippedCount)})));
}

void CDchView::openEditor(int row) {
    if (row < 0 || row >= model_.rowCount()) {
        return;
    }
    // The row is selected first, so the model's selection matches the channel announced.
    model_.selectRow(row);
    const int index = static_cast<int>(model_.channelOfRow(row));
    // Opening windows is the main window's business; the editor then turns
    // to the channel the hub announces.
    hub_.requestView(ViewKind::ChannelEdit);
    hub_.selectChannel(index, this);
    // editorRequested carries the same channel index that the hub announces.
    emit editorRequested(index);
}

void CDchView::apply(const ChangeResult& result) {
    if (result.refused) {
        // A refusal without a message key stays silent.
        if (!result.messageKey.empty()) {
            hub_.prompt(this, QMessageBox::Warning, result.messageKey);
        }
        return;
    }
    // Add and Delete are enabled again to match the new count.
    updateControls();
    hub_.edited(result.refresh);
    // This view is passed as the sender, so its own channelSelected handler ignores the
    // announcement.
    hub_.selectChannel(static_cast<int>(model_.selected()), this);
}

}  // namespace dmrcps
