/*
 * Turns an editor's forms into a PrintTable and prints such a table. addFormRows walks every form
 * layout under a widget and appends one caption/value row per visible field. printHtml escapes
 * each title, header and cell into an HTML table, and printTable hands that HTML to a
 * QTextDocument, which lays it out on the printer's pages.
 */
#include "widgets/printable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTextDocument>
#include <QWidget>

namespace dmrcps {

namespace {

// What a field shows as text.
QString shownValue(const QWidget* field, const QString& on, const QString& off) {
    // A check box is tested first because its value is the caller's on or off text rather than
    // text read from the widget.
    if (const auto* check = qobject_cast<const QCheckBox*>(field)) {
        return check->isChecked() ? on : off;
    }
    if (const auto* list = qobject_cast<const QComboBox*>(field)) {
        return list->currentText();
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(field)) {
        return line->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(field)) {
        return label->text();
    }
    // Any other widget type gives an empty value cell.
    return {};
}

QString captionText(const QWidget* caption) {
    if (const auto* label = qobject_cast<const QLabel*>(caption)) {
        return label->text();
    }
    return {};
}

}  // namespace

void addFormRows(const QWidget* root, PrintTable& table, const QString& on, const QString& off) {
    // findChildren searches recursively, so forms nested inside other widgets are included too.
    for (const QFormLayout* form : root->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem* fieldItem = form->itemAt(row, QFormLayout::FieldRole);
            const QLayoutItem* spanItem = form->itemAt(row, QFormLayout::SpanningRole);
            const QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
            // The field role is tried before the spanning role; a row with neither, or whose item
            // holds a layout rather than a widget, is skipped.
            const QWidget* field = fieldItem != nullptr  ? fieldItem->widget()
                                   : spanItem != nullptr ? spanItem->widget()
                                                         : nullptr;
            if (field == nullptr || field->isHidden()) {
                continue;
            }
            QString caption = labelItem != nullptr ? captionText(labelItem->widget()) : QString();
            // A check box that has no label beside it uses its own text as the caption.
            if (const auto* check = qobject_cast<const QCheckBox*>(field);
                caption.isEmpty() && check) {
                caption = check->text();
            }
            // Every '&' is removed so accelerator markers do not appear on paper.
            caption.remove(QLatin1Char('&'));
            // Each row has two cells, caption and value; headers are left to the caller.
            table.rows.push_back({caption, shownValue(field, on, off)});
        }
    }
}

QString printHtml(const PrintTable& table) {
    QString html = QStringLiteral("<html><body><h3>%1</h3>").arg(table.title.toHtmlEscaped());
    html += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>");
    for (const QString& header : table.headers) {
        html += QStringLiteral("<th>%1</th>").arg(header.toHtmlEscaped());
    }
    html += QStringLiteral("</tr></thead><tbody>");
    for (const QStringList& row : table.rows) {
        html += QStringLiteral("<tr>");
        for (const QString& cell : row) {
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</tbody></table></body></html>");
    return html;
}

void printTable(const PrintTable& table, QPrinter& printer) {
    QTextDocument document;
    document.setHtml(printHtml(table));
    // QTextDocument::print does the page breaking.
    document.print(&printer);
}

}  // namespace dmrcps
