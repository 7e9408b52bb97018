/*
 * Shows the codeplug's DMR contacts in an editable Qt grid and ties it to the document hub.
 * ContactGridModel adapts a ContactListModel to Qt's table interface: it passes cell edits and
 * sort requests to the list model and hands each ChangeResult to a handler. ContactCellDelegate
 * supplies the editor for each column. CDMRContactView owns the list model, builds the grid and
 * buttons, and routes changes from the grid, Add and Delete through apply(), which tells the hub
 * which other views to refresh and waits until any open field has closed before selecting a row or
 * showing a message. Spreadsheet and user database imports work on a copy of the image and store
 * it only on success.
 */
#include "editors/contact_view.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "codeplug/contacts.h"
#include "editors/import_preview.h"
#include "editors/import_preview_dlg.h"
#include "editors/option_list.h"
#include "exchange/contact_sheet.h"
#include "exchange/user_database.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "resources/language.h"
#include "widgets/add_box.h"

namespace dmrcps {
namespace {

using L = ContactListModel;

// Longest name, in characters, that the name cell's field accepts.
constexpr int kNameInput = 16;
// Longest ID string, in digits, that the ID cell's field accepts.
constexpr int kIdInput = 8;  // 16776415

// The list model's std::string text is read as UTF-8 when it becomes a QString.
QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// ---------------------------------------------------------------------------
// ContactGridModel

ContactGridModel::ContactGridModel(ContactListModel& list, ChangeHandler onChange, QObject* parent)
    : QAbstractTableModel(parent), list_(list), onChange_(std::move(onChange)) {}

int ContactGridModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invisible root has rows, so Qt's tree queries on a cell get
    // zero.
    return parent.isValid() ? 0 : list_.rowCount();
}

int ContactGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : L::kColumnCount;
}

QVariant ContactGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // Display and edit both read the list model's text, so a field opens with what the cell shows;
    // for the type column that is the type name, which setEditorData hands to the chooser.
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return fromUtf8(list_.cellText(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            // Number and ID columns are right-aligned like figures; every other column is
            // left-aligned.
            return index.column() == L::kNumber || index.column() == L::kId
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant ContactGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Titles come from setTitles; until retext has set them, or for a section past the list, Qt's
    // default header text is used.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < titles_.size()) {
        return titles_[section];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ContactGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Every valid cell can be selected; the list model decides for each row and column whether it
    // can be edited.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!list_.isReadOnly(index.row(), index.column())) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool ContactGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    const int row = index.row();
    const int column = index.column();
    ChangeResult result;
    // The type column carries an entry index from the chooser and the other columns carry text. An
    // equal value returns false before the list model is called, so a field closed without changes
    // neither touches the document nor reaches the view's handler.
    if (column == L::kType) {
        if (value.toInt() == list_.selectedType(row)) {
            return false;
        }
        result = list_.chooseType(row, value.toInt());
    } else {
        if (value.toString() == fromUtf8(list_.cellText(row, column))) {
            return false;  // the field closed unchanged
        }
        result = list_.setCellText(row, column, value.toString().toStdString());
    }
    // A cell edit never changes the number of rows, but a rename or a new ID
    // may move the row: every row is shown afresh.
    if (rowCount() > 0) {
        emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, L::kColumnCount - 1));
    }
    // The handler also gets refused results, so the view can show their message.
    if (onChange_) {
        onChange_(result);
    }
    // False tells Qt that a refused edit did not take.
    return !result.refused;
}

// QTableView calls this on a header click because sorting is enabled. The list model reorders its
// own rows, so grid row numbers stay the list model's row numbers. Every column other than ID and
// type, the number column included, sorts by name.
void ContactGridModel::sort(int column, Qt::SortOrder order) {
    const bool descending = order == Qt::DescendingOrder;
    switch (column) {
        case L::kId:
            list_.sortBy(L::SortKey::Id, descending);
            break;
        case L::kType:
            list_.sortBy(L::SortKey::Type, descending);
            break;
        default:
            list_.sortBy(L::SortKey::Name, descending);
            break;
    }
    // The whole order changed, so the grid is reset instead of moving rows; sorted() lets the view
    // restore the selection and buttons through showRows.
    reset();
    emit sorted();
}

void ContactGridModel::reset() {
    // The reset is empty because the list model already holds the new rows; begin and end make
    // attached views query rows, cells and selection afresh.
    beginResetModel();
    endResetModel();
}

void ContactGridModel::setTitles(const QStringList& titles) {
    titles_ = titles;
    // Tells the header that every column title may have changed.
    emit headerDataChanged(Qt::Horizontal, 0, L::kColumnCount - 1);
}

// ---------------------------------------------------------------------------
// ContactCellDelegate

ContactCellDelegate::ContactCellDelegate(const ContactListModel& list, QObject* parent)
    : QStyledItemDelegate(parent), list_(list) {}

// Builds one editor per column: a type chooser filled with the list model's type names, a
// frameless name field of at most kNameInput characters and a frameless ID field of at most
// kIdInput digits. Other columns get Qt's default editor.
QWidget* ContactCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    switch (index.column()) {
        case L::kType: {
            auto* box = new CAddBox(parent);
            QStringList entries;
            for (const std::string& entry : list_.typeNames()) {
                entries << fromUtf8(entry);
            }
            box->setEntries(entries);
            // Picking an entry commits and closes at once instead of waiting for focus to leave.
            // Emitting a signal needs a non-const object, hence the cast inside this const method.
            connect(box, &QComboBox::activated, this, [this, box] {
                auto* self = const_cast<ContactCellDelegate*>(this);
                emit self->commitData(box);
                emit self->closeEditor(box);
            });
            return box;
        }
        case L::kName: {
            auto* edit = new QLineEdit(parent);
            edit->setMaxLength(kNameInput);
            edit->setFrame(false);
            return edit;
        }
        case L::kId: {
            auto* edit = new QLineEdit(parent);
            edit->setMaxLength(kIdInput);
            // The pattern allows digits only and also an empty field; whether an empty ID is taken
            // is decided by the list model's setCellText.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), edit));
            edit->setFrame(false);
            return edit;
        }
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void ContactCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<CAddBox*>(editor)) {
        // The chooser gets its own geometry and the cell's current type name.
        box->openOver(box->geometry(), text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
        // The old text is selected so that typing replaces it.
        edit->selectAll();
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void ContactCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
    if (auto* box = qobject_cast<CAddBox*>(editor)) {
        // A chooser with no entry chosen (index -1) writes nothing.
        if (box->currentIndex() >= 0) {
            model->setData(index, box->currentIndex(), Qt::EditRole);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // Text is sent even when unchanged; setData itself drops equal values.
        model->setData(index, edit->text(), Qt::EditRole);
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

// ---------------------------------------------------------------------------
// CDMRContactView

CDMRContactView::CDMRContactView(CDocHub& hub, QWidget* parent)
    : QWidget(parent), hub_(hub), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CDMRContactView"));

    // The grid model and the delegate keep references to model_, which this view holds by value;
    // both are children of this view or its table, so they are deleted with it. The grid's change
    // handler is apply.
    grid_ = new ContactGridModel(
        model_, [this](const ChangeResult& result) { apply(result); }, this);
    table_ = new QTableView(this);
    table_->setModel(grid_);
    table_->setItemDelegate(new ContactCellDelegate(model_, table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A field opens on a double click, on a click in a selected cell or on the platform's edit
    // key; typing alone does not open one.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setSortIndicatorShown(true);
    // The indicator starts on name, ascending; setSortingEnabled then asks the model to sort by
    // that column at once, so the list opens sorted by name.
    table_->horizontalHeader()->setSortIndicator(L::kName, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    // The filter catches Insert and Delete on the grid; see eventFilter.
    table_->installEventFilter(this);

    add_ = new QPushButton(QStringLiteral("Add"), this);
    setResourceId(add_, kAddId);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    setResourceId(delete_, kDeleteId);
    export_ = new QPushButton(QStringLiteral("Export..."), this);
    setResourceId(export_, kExportId);
    import_ = new QPushButton(QStringLiteral("Import..."), this);
    setResourceId(import_, kImportId);
    importDb_ = new QPushButton(QStringLiteral("Import from user database..."), this);
    setResourceId(importDb_, kImportDbId);

    auto* controls = new QHBoxLayout;
    controls->addWidget(export_);
    controls->addWidget(import_);
    controls->addWidget(importDb_);
    controls->addStretch();
    controls->addWidget(add_);
    controls->addWidget(delete_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(controls);
    setMinimumSize(480, 360);
    // Focus runs from the grid through the buttons in their left-to-right layout order.
    setTabOrder(table_, export_);
    setTabOrder(export_, import_);
    setTabOrder(import_, importDb_);
    setTabOrder(importDb_, add_);
    setTabOrder(add_, delete_);

    connect(add_, &QPushButton::clicked, this, &CDMRContactView::onAdd);
    connect(delete_, &QPushButton::clicked, this, &CDMRContactView::onDelete);
    connect(export_, &QPushButton::clicked, this, &CDMRContactView::onExport);
    connect(import_, &QPushButton::clicked, this, &CDMRContactView::onImport);
    connect(importDb_, &QPushButton::clicked, this, &CDMRContactView::onImportDb);
    // After a header sort the view reselects the list model's selected row and updates the
    // buttons.
    connect(grid_, &ContactGridModel::sorted, this, &CDMRContactView::showRows);
    // Moving the grid's current row tells the list model which contact is selected; an invalid
    // index leaves the list model's choice as it was.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    model_.selectRow(current.row());
                }
            });

    connect(&hub_, &CDocHub::imageReplaced, this, &CDMRContactView::reload);
    // A change from another editor reloads the grid only when it names the contact view or all
    // views.
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(ViewKind::Contact)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CDMRContactView::retext);
    // This first retext also fills the titles and loads the rows.
    retext();
}

// The order matters: first the language, then titles taken from the list model in the new
// language, then a reload so the cell texts follow, and only then the column widths, measured from
// the new contents. The name column stays at least 160 pixels wide.
void CDMRContactView::retext() {
    applyLanguage(this, hub_.lang());
    QStringList titles;
    for (const std::string& title : model_.columnTitles()) {
        titles << fromUtf8(title);
    }
    grid_->setTitles(titles);
    reload();
    table_->resizeColumnsToContents();
    table_->setColumnWidth(L::kName, std::max(table_->columnWidth(L::kName), 160));
}

QSize CDMRContactView::sizeHint() const {
    return {560, 560};
}

void CDMRContactView::reload() {
    model_.refresh();
    showRows();
}

void CDMRContactView::showRows() {
    // The view's own row order is the model's: Qt must not sort on its own.
    grid_->reset();
    // The reset clears the selection, so it is restored afterwards, and the buttons follow the new
    // row count.
    selectCurrent();
    updateControls();
}

void CDMRContactView::selectCurrent() {
    // A field the user opened meanwhile keeps its cell.
    if (table_->indexWidget(table_->currentIndex()) != nullptr) {
        return;
    }
    // The list model's selected row is used only when it lies among the current rows; -1 or a row
    // past the end leaves the grid's selection alone.
    const int row = model_.selectedRow();
    if (row >= 0 && row < model_.rowCount()) {
        table_->selectRow(row);
        table_->scrollTo(grid_->index(row, 0));
    }
}

void CDMRContactView::updateControls() {
    add_->setEnabled(model_.canAdd());
    delete_->setEnabled(model_.canDelete());
}

bool CDMRContactView::eventFilter(QObject* watched, QEvent* event) {
    // An open cell field takes its own keys; these reach the grid only.
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Insert adds and Delete removes; returning true keeps the table from handling these keys
        // itself.
        if (key == Qt::Key_Insert) {
            onAdd();
            return true;
        }
        if (key == Qt::Key_Delete) {
            onDelete();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDMRContactView::onAdd() {
    if (!model_.canAdd()) {
        return;
    }
    const ChangeResult result = model_.add();
    // Rows are shown before apply so that apply's deferred selectCurrent finds the new contact
    // among the grid's rows.
    showRows();
    apply(result);
}

void CDMRContactView::onDelete() {
    if (!model_.canDelete()) {
        return;
    }
    const ChangeResult result = model_.removeSelected();
    // The rows are reset before apply, for the same reason as in onAdd.
    showRows();
    apply(result);
}

QString CDMRContactView::chooseFile(bool save, const QString& suggested) {
    // A chooser set by setFileChooser replaces both dialogs.
    if (chooser_) {
        return chooser_(save, suggested);
    }
    // Both dialogs start in the last data folder kept in the settings.
    const QString folder = QString::fromStdString(hub_.settings().lastDataDir().string());
    const QString filter = hub_.text("IDS_SHEET_FILES");
    if (save) {
        // A name typed without an extension becomes an .xlsx file.
        QFileDialog dialog(this, hub_.text("IDS_SaveExcel"), folder + QLatin1Char('/') + suggested,
                           filter + QStringLiteral(" (*.xlsx *.csv)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        // Cancel gives an empty name, which the callers take to mean no file.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
    // Opening also offers .xls and .ods, which the save dialog does not list.
    return QFileDialog::getOpenFileName(this, hub_.text("IDS_OpenExcel"), folder,
                                        filter + QStringLiteral(" (*.xlsx *.xls *.ods *.csv)"));
}

void CDMRContactView::onExport() {
    // One timestamp serves both the suggested file name, as compact digits, and the time written
    // into the export, so the two agree.
    const QDateTime now = QDateTime::currentDateTime();
    const std::string suggested = defaultExportName(
        hub_.lang(), now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString());
    const QString path = chooseFile(true, fromUtf8(suggested));
    if (path.isEmpty()) {
        return;
    }
    const auto error =
        exportContacts(hub_.doc().image(), hub_.lang(), path.toStdString(),
                       now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
    // A failure shows the message text for the error's key, followed by its detail on a new line;
    // success shows nothing.
    if (error) {
        hub_.error(this, hub_.text(error->messageKey.c_str()) + QLatin1Char('\n') +
                             fromUtf8(error->detail));
    }
}

void CDMRContactView::onImport() {
    const QString path = chooseFile(false, {});
    if (path.isEmpty()) {
        return;
    }
    // The import works on a copy: a refused file leaves the image untouched.
    CodeplugImage image = hub_.doc().image();
    const ContactImport result = importContacts(image, hub_.lang(), path.toStdString());
    if (result.error) {
        hub_.error(this, hub_.text(result.error->messageKey.c_str()) + QLatin1Char('\n') +
                             fromUtf8(result.error->detail));
        return;
    }
    // Only a successful import replaces the document's image with the changed copy.
    hub_.doc().image() = image;
    model_.refresh();
    showRows();
    // The other views that list or refer to contacts are told to refresh; this view has already
    // reloaded above.
    hub_.edited({ViewKind::ChannelList, ViewKind::ChannelEdit, ViewKind::RxGroupList, ViewKind::Key,
                 ViewKind::DmrEmergency});
    // The done message fills its four placeholders in order with result.taken, the number skipped,
    // result.repointed and result.cleared.
    hub_.ask(this, QMessageBox::Information, hub_.text("IDS_PROMPT"),
             hub_.text("IDS_IMPORT_DONE")
                 .arg(result.taken)
                 .arg(result.skipped.size())
                 .arg(result.repointed)
                 .arg(result.cleared),
             QMessageBox::Ok);
}

void CDMRContactView::onImportDb() {
    QString path;
    if (chooser_) {
        path = chooser_(false, {});
    } else {
        path = QFileDialog::getOpenFileName(
            this, hub_.resource(kImportDbId),
            QString::fromStdString(hub_.settings().lastDataDir().string()),
            hub_.text("IDS_CSV_FILES") + QStringLiteral(" (*.csv)"));
    }
    if (path.isEmpty()) {
        return;
    }
    CDMRDoc& doc = hub_.doc();
    // Free slots bound the limit box: with 10 free slots it runs from 1 to 10 and starts at 10.
    // With none, the import stops before any dialog opens.
    const std::size_t free = freeContactSlots(doc.image()).size();
    if (free == 0) {
        hub_.error(this, hub_.text("IDS_USERDB_NO_ROOM"));
        return;
    }
    // Each preview imports into a copy; the copy shown last is what Import
    // stores.
    CodeplugImage imported;
    std::optional<UserImport> result;
    CImportPreviewDlg dialog(hub_, hub_.text("IDS_USERDB_TITLE"), this);
    auto* countries = new QLineEdit(&dialog);
    auto* prefixes = new QLineEdit(&dialog);
    auto* ids = new QLineEdit(&dialog);
    auto* limit = new QSpinBox(&dialog);
    limit->setRange(1, static_cast<int>(free));
    limit->setValue(static_cast<int>(free));
    auto* form = new QComboBox(&dialog);
    for (std::size_t i = 0; i < kNameFormCount; ++i) {
        form->addItem(hub_.item("UserDbNameForm", static_cast<int>(i)));
    }
    // The name form starts at CallsignFirst; each entry index is a ContactNameForm value.
    form->setCurrentIndex(static_cast<int>(ContactNameForm::CallsignFirst));
    auto* apply = new QPushButton(hub_.text("IDS_USERDB_APPLY"), &dialog);
    QFormLayout* options = dialog.options();
    options->addRow(hub_.text("IDS_USERDB_COUNTRY"), countries);
    options->addRow(hub_.text("IDS_USERDB_PREFIX"), prefixes);
    options->addRow(hub_.text("IDS_USERDB_IDS"), ids);
    options->addRow(hub_.text("IDS_USERDB_LIMIT"), limit);
    options->addRow(hub_.text("IDS_USERDB_NAMEFORM"), form);
    options->addRow(QString(), apply);
    // Enter in a filter field applies the filters; it never confirms.
    dialog.importButton()->setAutoDefault(false);
    dialog.cancelButton()->setAutoDefault(false);
    apply->setDefault(true);

    // Each run rebuilds the filter from the fields and imports into a fresh copy of the document
    // image, so repeated previews never stack. ID text that cannot be read clears result and shows
    // the bad part, so Import cannot store an older copy.
    const auto preview = [&] {
        UserFilter filter;
        filter.countries = splitList(countries->text().toStdString());
        filter.prefixes = splitList(prefixes->text().toStdString());
        std::string bad;
        if (!addIdFilters(ids->text().toStdString(), filter, &bad)) {
            result.reset();
            ImportPreview refused;
            refused.summary = langText(hub_.lang(), "IDS_USERDB_BAD_IDS") + " " + bad;
            dialog.setPreview(refused);
            return;
        }
        filter.limit = static_cast<std::size_t>(limit->value());
        // An empty chooser (index -1) counts as entry 0.
        filter.nameForm = static_cast<ContactNameForm>(std::max(form->currentIndex(), 0));
        imported = doc.image();
        result = importUserDatabaseFile(imported, hub_.lang(), path.toStdString(), filter);
        dialog.setPreview(contactImportPreview(*result, hub_.lang()));
    };
    // The first preview runs before the dialog is shown and also finds files that cannot be used.
    preview();
    // A file that cannot be read or is no user database needs no preview.
    if (result && result->error && result->error->messageKey != "IDS_USERDB_EMPTY") {
        hub_.error(this, dialog.summary()->text());
        return;
    }
    connect(apply, &QPushButton::clicked, &dialog, [&] { preview(); });
    // A new name form previews at once; the text fields wait for Apply or Enter.
    connect(form, &QComboBox::currentIndexChanged, &dialog, [&] { preview(); });
    const bool confirmed =
        previewRunner_ ? previewRunner_(dialog) : dialog.exec() == QDialog::Accepted;
    // Storing needs a confirmed dialog and a last preview without an error, so bad IDs or an empty
    // match store nothing.
    if (!confirmed || !result || result->error) {
        return;
    }
    doc.image() = imported;
    model_.refresh();
    showRows();
    hub_.edited(
        {ViewKind::ChannelEdit, ViewKind::RxGroupList, ViewKind::Key, ViewKind::DmrEmergency});
    // The counts of taken contacts and skipped entries fill the done message's placeholders.
    hub_.notify(QString::fromStdString(fillArguments(
        langText(hub_.lang(), "IDS_USERDB_IMPORT_DONE"),
        {std::to_string(result->taken.size()), std::to_string(result->skippedCount)})));
}

// Runs for each grid edit, add and delete. The buttons update at once, and an accepted change
// sends its refresh list to the hub at once. A refused change shows its messageKey as a warning;
// an accepted one shows the list model's notice, if any, as information.
void CDMRContactView::apply(const ChangeResult& result) {
    updateControls();
    if (!result.refused) {
        hub_.edited(result.refresh);
    }
    // Called while a cell field may still be committing: the selection
    // follows the edited contact, and a message box opens, once the field
    // has closed.
    const bool refused = result.refused;
    // The values are copied into the queued call, since result may no longer exist when it runs;
    // an empty key shows no message.
    const std::string key = refused ? result.messageKey : model_.notice();
    QMetaObject::invokeMethod(
        this,
        [this, refused, key] {
            if (!refused) {
                selectCurrent();
            }
            if (!key.empty()) {
                hub_.prompt(this, refused ? QMessageBox::Warning : QMessageBox::Information, key);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace dmrcps
