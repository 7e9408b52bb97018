#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "exchange/text_form.h"
#include "image/view_kind.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace dmrcps {

class CDocHub;

// The editor window that shows the records a difference names, by the
// record word of its table; nothing for a table no editor shows.
std::optional<ViewKind> differenceViewKind(std::string_view table);

// One difference as a line in the user's language: the table by its
// editor's title, the record by number and name, the field, before → after.
QString differenceLine(CDocHub& hub, const FieldDifference& difference);

// The differences from the open document to another codeplug, grouped by
// table (raw byte runs under a group of their own), with their count. A
// double-click on a record or a field asks for the editor of that record
// (opener); the window is not modal and does not follow later edits.
class CCompareDlg : public QDialog {
    Q_OBJECT
public:
    using Opener = std::function<void(const FieldDifference&)>;

    CCompareDlg(CDocHub& hub, std::vector<FieldDifference> differences, const QString& otherName,
                Opener opener, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return tree_; }
    QLabel* summary() const { return summary_; }
    const std::vector<FieldDifference>& differences() const { return differences_; }

private:
    void fill();
    void chosen(QTreeWidgetItem* item);

    CDocHub& hub_;
    std::vector<FieldDifference> differences_;
    Opener opener_;
    QLabel* summary_ = nullptr;
    QTreeWidget* tree_ = nullptr;
};

}  // namespace dmrcps
