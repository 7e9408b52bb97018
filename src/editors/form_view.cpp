/*
 * Builds a table editor's window from a FormEditorModel: an optional entry list with Add and
 * Delete, and group boxes of fields created once from the model's first FormState. The constructor
 * makes the sections, build() creates one control per field and files it by field id, and retext()
 * then reload() fill in the values. User edits go to the model, and apply() reloads the list and
 * form and reports the result to CDocHub. A new image, a changed table of this kind or a language
 * change all lead back to reload().
 */
#include "editors/form_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "widgets/field_line_edit.h"

namespace dmrcps {
namespace {

// Picks a text field's key filter from its input kind; ToneSequence and ToneCode get their own
// radio filters, while Digits and Any fall through to the default.
InputFilter filterFor(FormInput input) {
    switch (input) {
        case FormInput::ToneSequence:
            return InputFilter::radio(3);
        case FormInput::ToneCode:
            return InputFilter::radio(4);
        case FormInput::Digits:
        case FormInput::Any:
            break;
    }
    // A mode outside 1..7 takes digits only.
    return InputFilter::radio(0);
}

QStringList toStrings(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& t : texts) {
        list << QString::fromStdString(t);
    }
    return list;
}

// Items are cleared and re-added only when the options differ in count or in any text, so an
// unchanged list is kept as it is. For options {"Off","On"} on a box already holding them, only
// the placeholder and the current entry are set.
void fillBox(QComboBox* box, const FormField& f) {
    const QStringList entries = toStrings(f.options);
    bool same = box->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i) {
        same = box->itemText(i) == entries[i];
    }
    if (!same) {
        box->clear();
        box->addItems(entries);
    }
    box->setPlaceholderText(QString::fromStdString(f.placeholder));
    box->setCurrentIndex(f.entry);
}

}  // namespace

CFormView::CFormView(CDocHub& hub, std::unique_ptr<FormEditorModel> model, const QString& className,
                     QWidget* parent)
    : QWidget(parent), hub_(hub), model_(std::move(model)) {
    setObjectName(className);
    auto* layout = new QHBoxLayout(this);

    // The entry list and its buttons exist only for models with a list; otherwise list_, add_ and
    // delete_ stay nullptr, which showList, retext and sizeHint check.
    if (model_->hasList()) {
        auto* left = new QVBoxLayout;
        list_ = new QTableWidget(0, 1, this);
        list_->setSelectionBehavior(QAbstractItemView::SelectRows);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list_->verticalHeader()->hide();
        list_->horizontalHeader()->setStretchLastSection(true);
        list_->setFixedWidth(170);
        add_ = new QPushButton(QStringLiteral("Add"), this);
        setResourceId(add_, kAddId);
        delete_ = new QPushButton(QStringLiteral("Delete"), this);
        setResourceId(delete_, kDeleteId);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(add_);
        buttons->addWidget(delete_);
        left->addWidget(list_);
        left->addLayout(buttons);
        layout->addLayout(left);

        connect(add_, &QPushButton::clicked, this, &CFormView::onAdd);
        connect(delete_, &QPushButton::clicked, this, &CFormView::onDelete);
        auto* insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), list_);
        insertKey->setContext(Qt::WidgetShortcut);
        connect(insertKey, &QShortcut::activated, this, &CFormView::onAdd);
        auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), list_);
        deleteKey->setContext(Qt::WidgetShortcut);
        connect(deleteKey, &QShortcut::activated, this, &CFormView::onDelete);
        // A user selection of another row selects that entry in the model and shows its fields;
        // row -1 (no current row) and the already selected row change nothing.
        connect(list_, &QTableWidget::currentCellChanged, this, [this](int row) {
            if (row >= 0 && static_cast<std::size_t>(row) != model_->selected()) {
                model_->select(static_cast<std::size_t>(row));
                showForm(model_->load());
            }
        });
    }

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    page_ = page;
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);
    auto* columns = new QGridLayout(page);
    columns->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    const FormState form = model_->load();
    // rows holds the next free grid row of each column, so sections fill their columns top-down in
    // table order: sections in columns 0, 1, 0 land in cells (0,0), (0,1) and (1,0).
    std::vector<int> rows;
    for (const FormSection& s : form.sections) {
        auto* box = new QGroupBox(QString::fromLatin1(s.fallback), page);
        if (s.captionId != 0) {
            setResourceId(box, s.captionId);
        }
        new QFormLayout(box);
        if (static_cast<std::size_t>(s.column) >= rows.size()) {
            rows.resize(static_cast<std::size_t>(s.column) + 1, 0);
        }
        columns->addWidget(box, rows[static_cast<std::size_t>(s.column)]++, s.column, Qt::AlignTop);
        sections_.push_back(box);
    }
    // build runs only after every section exists, since each field finds its box by section index
    // with at().
    build(form);

    connect(&hub_, &CDocHub::imageReplaced, this, &CFormView::reload);
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        // Reloads for a change announced to every view or to this model's own kind of table.
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(model_->kind())) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CFormView::retext);
    // retext also reloads, which puts the first values into the freshly built controls.
    retext();
}

// Creates one control per field in its section's form layout and wires it to the matching model
// call. The control is stored in fields_ and its caption widget in labels_, both keyed by field
// id, for showForm and the accessors.
void CFormView::build(const FormState& form) {
    for (const FormField& f : form.fields) {
        QGroupBox* box = sections_.at(static_cast<std::size_t>(f.section));
        auto* rows = static_cast<QFormLayout*>(box->layout());
        const QString caption = QString::fromLatin1(f.fallback);
        const int id = f.id;
        switch (f.kind) {
            // A check box carries its own caption, so it is its own labels_ entry and continue
            // skips the separate QLabel below.
            case FormFieldKind::Check: {
                auto* check = new QCheckBox(caption, box);
                setResourceId(check, f.captionId);
                rows->addRow(check);
                connect(check, &QCheckBox::clicked, this,
                        [this, id](bool on) { apply(model_->check(id, on)); });
                fields_[id] = check;
                labels_[id] = check;
                continue;
            }
            case FormFieldKind::Choice: {
                auto* combo = new QComboBox(box);
                combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                // activated fires only on a user choice, not on setCurrentIndex in fillBox.
                connect(combo, &QComboBox::activated, this,
                        [this, id](int entry) { apply(model_->choose(id, entry)); });
                fields_[id] = combo;
                break;
            }
            case FormFieldKind::Text: {
                auto* edit = new FieldLineEdit(filterFor(f.input), box);
                if (f.maxLength > 0) {
                    edit->setMaxLength(f.maxLength);
                }
                edit->setMinimumWidth(160);
                // Enter and leaving the field commit, once, and only a change.
                connect(edit, &QLineEdit::editingFinished, this, [this, id, edit] {
                    const FormState now = model_->load();
                    const FormField* shown = now.find(id);
                    if (shown == nullptr || edit->text().toStdString() == shown->text) {
                        return;
                    }
                    const FormChange change = model_->enterText(id, edit->text().toStdString());
                    apply(change.result, change.noticeKey);
                });
                // Escape puts the stored text back before the field is left.
                connect(edit, &FieldLineEdit::finished, this, [this, id, edit](bool cancelled) {
                    if (cancelled) {
                        // The state outlives the field found in it.
                        const FormState now = model_->load();
                        if (const FormField* shown = now.find(id)) {
                            edit->setText(QString::fromStdString(shown->text));
                        }
                    }
                });
                fields_[id] = edit;
                break;
            }
            case FormFieldKind::Bits: {
                // Eight boxes a row keep the form narrow.
                auto* frame = new QWidget(box);
                auto* line = new QGridLayout(frame);
                line->setContentsMargins(0, 0, 0, 0);
                line->setHorizontalSpacing(2);
                // Bit b goes to row b / 8, column b % 8, captioned b + 1: with 12 bits, b = 8 is
                // box 9 at row 1, column 0.
                for (int b = 0; b < f.bitCount; ++b) {
                    auto* check = new QCheckBox(QString::number(b + 1), frame);
                    line->addWidget(check, b / 8, b % 8);
                    connect(check, &QCheckBox::clicked, this,
                            [this, id, b](bool on) { apply(model_->checkBit(id, b, on)); });
                    bits_[id].push_back(check);
                }
                // The stretch in column 8 keeps the boxes packed to the left.
                line->setColumnStretch(8, 1);
                fields_[id] = frame;
                break;
            }
        }
        auto* label = new QLabel(caption, box);
        setResourceId(label, f.captionId);
        label->setBuddy(fields_[id]);
        rows->addRow(label, fields_[id]);
        labels_[id] = label;
    }
}

// Width is the page's hint plus a scroll bar and 8 pixels, plus the list's fixed 170 and the
// spacing when there is a list. Height is the page's plus margins and 8, capped at 600, so a page
// hinting 900 high gives 600 and scrolls.
QSize CFormView::sizeHint() const {
    constexpr int kTallest = 600;
    const QSize form = page_->sizeHint();
    int width = form.width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    if (list_ != nullptr) {
        width += list_->maximumWidth() + layout()->spacing();
    }
    const QMargins margins = layout()->contentsMargins();
    return {width + margins.left() + margins.right(),
            std::min(form.height() + margins.top() + margins.bottom() + 8, kTallest)};
}

QWidget* CFormView::field(int id) const {
    const auto it = fields_.find(id);
    return it == fields_.end() ? nullptr : it->second;
}

// Returns the box of bit b of a Bits field, or nullptr for an unknown id or a b outside the
// field's bit count.
QCheckBox* CFormView::bit(int id, int b) const {
    const auto it = bits_.find(id);
    if (it == bits_.end() || b < 0 || b >= static_cast<int>(it->second.size())) {
        return nullptr;
    }
    return it->second[static_cast<std::size_t>(b)];
}

QGroupBox* CFormView::section(int index) const {
    return index >= 0 && index < static_cast<int>(sections_.size())
               ? sections_[static_cast<std::size_t>(index)]
               : nullptr;
}

// The list header comes from the model rather than from a resource id, so it is set here after the
// language is applied.
void CFormView::retext() {
    applyLanguage(this, hub_.lang());
    if (list_ != nullptr) {
        list_->setHorizontalHeaderLabels({QString::fromStdString(model_->listTitle())});
    }
    reload();
}

void CFormView::reload() {
    showList();
    showForm(model_->load());
}

// Refills the entry names, reusing existing row items, with list_'s signals blocked so setRowCount
// and setCurrentCell do not reach the currentCellChanged handler. Add and Delete follow the
// model's canAdd and canDelete.
void CFormView::showList() {
    if (list_ == nullptr) {
        return;
    }
    const std::vector<std::string> names = model_->entryNames();
    const QSignalBlocker blocker(list_);
    list_->setRowCount(static_cast<int>(names.size()));
    for (int r = 0; r < static_cast<int>(names.size()); ++r) {
        QTableWidgetItem* item = list_->item(r, 0);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            list_->setItem(r, 0, item);
        }
        item->setText(QString::fromStdString(names[static_cast<std::size_t>(r)]));
    }
    list_->setCurrentCell(static_cast<int>(model_->selected()), 0);
    add_->setEnabled(model_->canAdd());
    delete_->setEnabled(model_->canDelete());
}

void CFormView::showForm(const FormState& form) {
    for (std::size_t s = 0; s < form.sections.size() && s < sections_.size(); ++s) {
        // Only sections without a caption id take their title from the state; captioned ones keep
        // the text the language gives them.
        if (form.sections[s].captionId == 0) {
            sections_[s]->setTitle(QString::fromStdString(form.sections[s].title));
        }
    }
    for (const FormField& f : form.fields) {
        QWidget* w = field(f.id);
        if (w == nullptr) {
            continue;
        }
        // The blocker keeps the programmatic updates below from emitting this control's signals.
        const QSignalBlocker blocker(w);
        switch (f.kind) {
            case FormFieldKind::Choice:
                fillBox(static_cast<QComboBox*>(w), f);
                break;
            case FormFieldKind::Check:
                static_cast<QCheckBox*>(w)->setChecked(f.checked);
                break;
            case FormFieldKind::Text:
                static_cast<QLineEdit*>(w)->setText(QString::fromStdString(f.text));
                break;
            // Bit b of f.bits checks box b and bit b of f.enabledBits enables it: bits 0b101 check
            // boxes 1 and 3. Each box gets its own blocker, since blocking the frame does not
            // block its children.
            case FormFieldKind::Bits: {
                const auto& boxes = bits_[f.id];
                for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
                    const QSignalBlocker bitBlocker(boxes[static_cast<std::size_t>(b)]);
                    boxes[static_cast<std::size_t>(b)]->setChecked((f.bits >> b) & 1U);
                    boxes[static_cast<std::size_t>(b)]->setEnabled((f.enabledBits >> b) & 1U);
                }
                break;
            }
        }
        // Enabled and visible apply to the control and, unless it is a check box serving as its
        // own label, to its label too.
        w->setEnabled(f.enabled);
        w->setVisible(f.visible);
        QWidget* label = labels_[f.id];
        if (label != w) {
            label->setEnabled(f.enabled);
            label->setVisible(f.visible);
        }
    }
}

// A refused Add changes nothing on screen and shows no message here; only an accepted change goes
// through apply.
void CFormView::onAdd() {
    const ChangeResult result = model_->add();
    if (!result.refused) {
        apply(result);
    }
}

void CFormView::onDelete() {
    const ChangeResult result = model_->removeSelected();
    if (!result.refused) {
        apply(result);
    }
}

// Reloads first, so the screen shows the model's state even after a refusal that kept the old
// value. A refusal shows its messageKey warning, if any, and stops; otherwise the hub gets the
// edit with the result's refresh, and a non-empty notice is shown as information.
void CFormView::apply(const ChangeResult& result, const std::string& notice) {
    reload();
    if (result.refused) {
        if (!result.messageKey.empty()) {
            hub_.prompt(this, QMessageBox::Warning, result.messageKey);
        }
        return;
    }
    hub_.edited(result.refresh);
    if (!notice.empty()) {
        hub_.prompt(this, QMessageBox::Information, notice);
    }
}

}  // namespace dmrcps
