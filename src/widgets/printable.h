#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QPrinter;
class QWidget;

namespace dmrcps {

// An editor's whole content as one table, for printing: every row, not only
// the part the window shows (every page of a paged list).
struct PrintTable {
    QString title;
    QStringList headers;
    std::vector<QStringList> rows;
};

// A view that can be printed offers its content as a table; the main window
// asks the active editor for it (File > Print, with a preview, to paper or
// PDF). A view joins by deriving from this and implementing printTable().
class PrintableView {
public:
    virtual ~PrintableView() = default;
    virtual PrintTable printTable() const = 0;
};

// Adds the rows of every form layout under `root`, in the order they were
// made: a caption and its field's value (a line field's text, a list's
// chosen entry), a check box's text and `on` or `off`. Rows hidden in the
// form are left out. A form view prints itself with this one call.
void addFormRows(const QWidget* root, PrintTable& table, const QString& on, const QString& off);

// The table as HTML: a caption, a header row that repeats on every page, and
// the rows, texts escaped.
QString printHtml(const PrintTable& table);

// Lays the table out on the printer's pages and prints it.
void printTable(const PrintTable& table, QPrinter& printer);

}  // namespace dmrcps
