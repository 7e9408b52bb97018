/*
 * Shows how the open document differs from another codeplug. A list of record words picks the
 * editor, and so the title, for each table. Helpers turn one difference into a table title, a
 * record label and before and after texts. The dialog keeps its own copy of the differences and
 * builds a tree from it: one group per title, one row per record, and field rows under those
 * records. Each row stores the index of its difference, so that activating the row can hand that
 * difference to the opener.
 */
#include "app/compare_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <map>
#include <utility>

#include "app/tree_model.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {
namespace {

// Pairs a record word with the editor that shows its table. Several words share one editor:
// "channel" and "VFO" both open the channel editor.
struct TableView {
    std::string_view word;
    ViewKind kind;
};

// The record words of the declared tables and the editors that show them.
constexpr std::array kTableViews{
    TableView{"channel", ViewKind::ChannelEdit},
    TableView{"VFO", ViewKind::ChannelEdit},
    TableView{"zone", ViewKind::Zone},
    TableView{"contact", ViewKind::Contact},
    TableView{"RX group list", ViewKind::RxGroupList},
    TableView{"scan list", ViewKind::Scan},
    TableView{"scan settings", ViewKind::Scan},
    TableView{"quick text", ViewKind::QuickText},
    TableView{"radio information", ViewKind::Information},
    TableView{"general settings", ViewKind::Parameter},
    TableView{"key settings", ViewKind::Key},
    TableView{"one-touch call", ViewKind::Key},
    TableView{"menu settings", ViewKind::Menu},
    TableView{"alert settings", ViewKind::Alert},
    TableView{"GPS system", ViewKind::Accessories},
    TableView{"network settings", ViewKind::Network},
    TableView{"encryption key", ViewKind::Encrypt},
    TableView{"lone worker settings", ViewKind::LoneWorker},
    TableView{"DMR emergency system", ViewKind::DmrEmergency},
    TableView{"analog emergency system", ViewKind::Emergency},
    TableView{"2-tone system", ViewKind::TwoToneSystem},
    TableView{"2-tone list entry", ViewKind::TwoToneList},
    TableView{"personality", ViewKind::Personality},
    TableView{"address selection", ViewKind::Personality},
    TableView{"status selection", ViewKind::Personality},
    TableView{"signalling configuration", ViewKind::SignalingConfiguration},
    TableView{"encoder sequence", ViewKind::FiveToneEncoderSequences},
    TableView{"encoder telegram", ViewKind::FiveToneEncoderTelegrams},
    TableView{"decode definition", ViewKind::FiveToneDecodeDefinition},
    TableView{"auto acknowledge", ViewKind::FiveToneAutoAcknowledge},
    TableView{"code system", ViewKind::FiveToneCodeSystem},
    TableView{"user system", ViewKind::FiveToneUserSystem},
    TableView{"5-tone contact", ViewKind::FiveToneContactList},
    TableView{"5-tone status", ViewKind::FiveToneStatusList},
    TableView{"DTMF system", ViewKind::DtmfEncodeSystem},
    TableView{"phone list entry", ViewKind::PhoneList},
};

// Every record and field row holds its difference's index in differences_ under this role. Group
// rows hold none, and chosen() uses that to ignore them.
constexpr int kIndexRole = Qt::UserRole;
// Long byte runs show their first bytes only.
constexpr qsizetype kShownHex = 32;

// The table's name as the user knows it: the title of its editor (the
// channel list for channels), else the record word.
QString tableTitle(CDocHub& hub, const std::string& word) {
    // An empty record word marks a raw byte run, which has no table.
    if (word.empty()) {
        return hub.text("IDS_CMP_RAW");
    }
    if (const auto kind = differenceViewKind(word)) {
        // Channels are titled by the channel list, not the single-channel editor. A word with no
        // editor, or an editor with an empty title, falls back to the word itself.
        const ViewKind shown = *kind == ViewKind::ChannelEdit ? ViewKind::ChannelList : *kind;
        if (const std::string title = viewTitle(hub.lang(), shown); !title.empty()) {
            return QString::fromStdString(title);
        }
    }
    return QString::fromStdString(word);
}

// Raw runs get an inclusive hex range padded to five digits: offset 0x100 with length 16 gives
// "0x00100..0x0010f". Record 0 stands for the table as a whole and takes the table title. Other
// records give their number, plus the name in quotes when there is one: record 3 named Home gives
// "3 'Home'".
QString recordLabel(CDocHub& hub, const FieldDifference& d) {
    if (d.table.empty()) {
        return QStringLiteral("0x%1..0x%2")
            .arg(d.offset, 5, 16, QLatin1Char('0'))
            .arg(d.offset + d.length - 1, 5, 16, QLatin1Char('0'));
    }
    if (d.record == 0) {
        return tableTitle(hub, d.table);
    }
    QString label = QString::number(d.record);
    if (!d.recordName.empty()) {
        label += QStringLiteral(" '") + QString::fromStdString(d.recordName) + QLatin1Char('\'');
    }
    return label;
}

// A record row with no field carries use state, so its value only tells whether it is empty. For
// raw runs, values longer than 32 characters keep their first 32 and gain an ellipsis.
QString valueText(CDocHub& hub, const FieldDifference& d, const std::string& value) {
    if (!d.table.empty() && d.field.empty()) {
        // A record taken into or out of use.
        return hub.text(value.empty() ? "IDS_CMP_NOT_IN_USE" : "IDS_CMP_IN_USE");
    }
    if (value.empty()) {
        return hub.text("IDS_CMP_EMPTY");  // an erased value, never a blank cell
    }
    QString text = QString::fromStdString(value);
    if (d.table.empty() && text.size() > kShownHex) {
        text = text.left(kShownHex) + QStringLiteral("…");
    }
    return text;
}

}  // namespace

// Linear search with an exact, case-sensitive match; the first entry with the word wins.
std::optional<ViewKind> differenceViewKind(std::string_view table) {
    for (const TableView& t : kTableViews) {
        if (t.word == table) {
            return t.kind;
        }
    }
    return std::nullopt;
}

// The record label is added only for raw runs and numbered records, so a table-wide setting
// (record 0) reads as its title alone. Example: zone record 2 named A, field Name, A to B, gives
// the zone editor's title, then "2 'A' Name: A → B".
QString differenceLine(CDocHub& hub, const FieldDifference& d) {
    QString line = tableTitle(hub, d.table);
    if (d.table.empty() || d.record > 0) {
        line += QLatin1Char(' ') + recordLabel(hub, d);
    }
    if (!d.field.empty()) {
        line += QLatin1Char(' ') + QString::fromStdString(d.field);
    }
    return line + QStringLiteral(": ") + valueText(hub, d, d.before) + QStringLiteral(" → ") +
           valueText(hub, d, d.after);
}

// The tree must exist before fill() runs. The summary counts differences, not tree rows, and the
// window title is set after applyLanguage has run over the widgets.
CCompareDlg::CCompareDlg(CDocHub& hub, std::vector<FieldDifference> differences,
                         const QString& otherName, Opener opener, QWidget* parent)
    : QDialog(parent), hub_(hub), differences_(std::move(differences)), opener_(std::move(opener)) {
    setObjectName(QStringLiteral("CCompareDlg"));
    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("differences"));
    tree_->setColumnCount(3);
    tree_->setHeaderLabels(
        {hub_.text("IDS_CMP_ITEM"), hub_.text("IDS_CMP_BEFORE"), hub_.text("IDS_CMP_AFTER")});
    tree_->header()->setSectionResizeMode(QHeaderView::Interactive);
    tree_->setAlternatingRowColors(true);
    layout->addWidget(tree_, 1);
    // itemActivated comes from a double-click or Enter on a row.
    connect(tree_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { chosen(item); });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close =
        buttons->addButton(hub_.text("IDS_CMP_CLOSE"), QDialogButtonBox::RejectRole);
    // Close only rejects; the dialog holds no edits to keep.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    fill();
    // With no differences, IDS_CMP_SAME names the other codeplug; otherwise IDS_CMP_COUNT gets the
    // count, then the name.
    summary_->setText(differences_.empty()
                          ? hub_.text("IDS_CMP_SAME").arg(otherName)
                          : hub_.text("IDS_CMP_COUNT").arg(differences_.size()).arg(otherName));
    applyLanguage(this, hub_.lang());
    setWindowTitle(hub_.text("IDS_CMP_TITLE"));
    resize(760, 520);
}

// Groups are found by title, so table words that show the same title share one group. Groups
// appear in the tree in the order of their first difference; the map serves only for lookup and
// the count pass.
void CCompareDlg::fill() {
    std::map<QString, QTreeWidgetItem*> groups;
    std::map<std::pair<QTreeWidgetItem*, std::size_t>, QTreeWidgetItem*> records;
    for (std::size_t i = 0; i < differences_.size(); ++i) {
        const FieldDifference& d = differences_[i];
        const QString title = tableTitle(hub_, d.table);
        QTreeWidgetItem*& group = groups[title];
        if (group == nullptr) {
            group = new QTreeWidgetItem(tree_, {title});
            group->setFirstColumnSpanned(true);
        }
        // Only a field of a table record nests under a record row. Raw runs and use-state changes
        // are single rows with their own values.
        const bool fieldRow = !d.table.empty() && !d.field.empty();
        // Field rows of one group share a record row keyed by record number. Every other
        // difference gets the key size()+i, which differs for each i, so it always gets a row of
        // its own: with 5 differences, i=2 gives key 7.
        QTreeWidgetItem*& record = records[{group, fieldRow ? d.record : differences_.size() + i}];
        if (record == nullptr) {
            record = new QTreeWidgetItem(group, {recordLabel(hub_, d)});
            // A shared record row keeps the index of the first difference that created it, so
            // activating it opens that difference's record.
            record->setData(0, kIndexRole, static_cast<qulonglong>(i));
        }
        if (fieldRow) {
            auto* field = new QTreeWidgetItem(
                record, {QString::fromStdString(d.field), valueText(hub_, d, d.before),
                         valueText(hub_, d, d.after)});
            field->setData(0, kIndexRole, static_cast<qulonglong>(i));
        } else {
            // The record row itself carries the values when it has no field rows.
            record->setText(1, valueText(hub_, d, d.before));
            record->setText(2, valueText(hub_, d, d.after));
        }
    }
    for (const auto& [title, group] : groups) {
        // The count is the number of record rows in the group, not the number of differences.
        group->setText(0, title + QStringLiteral(" (%1)").arg(group->childCount()));
    }
    tree_->expandAll();
    tree_->resizeColumnToContents(0);
    // Column 0 fits its contents but is never narrower than 220 pixels.
    tree_->setColumnWidth(0, std::max(tree_->columnWidth(0), 220));
    tree_->setColumnWidth(1, 220);
}

// Rows without an index, and a missing opener, do nothing. Raw runs have an index, but with no
// table there is no editor to open, so the opener is not called.
void CCompareDlg::chosen(QTreeWidgetItem* item) {
    const QVariant index = item->data(0, kIndexRole);
    if (!index.isValid() || !opener_) {
        return;
    }
    const FieldDifference& d = differences_[index.toULongLong()];
    if (!d.table.empty()) {
        opener_(d);
    }
}

}  // namespace dmrcps
