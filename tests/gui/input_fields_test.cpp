/*
 * Exercises the custom input widgets with simulated keys, clipboard text and context menus.
 * CRadioEdit, CFreqEdit and CSpanEdit filter what is typed or pasted, and CSpanEdit also steps,
 * clamps, wraps and commits values. CAddBox and CCodeBox open over a cell or hold a code list. On
 * Enter or Escape the fields hand focus to an owner, to the next field or to their parent.
 * CFreqEdit, CRadioEdit and CAddBox signal finished with true for Escape and false for Enter. The
 * Form window makes these focus moves observable by being shown, active and focusable.
 */
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

#include "widgets/add_box.h"
#include "widgets/code_box.h"
#include "widgets/freq_edit.h"
#include "widgets/radio_edit.h"
#include "widgets/span_edit.h"

using dmrcps::CAddBox;
using dmrcps::CCodeBox;
using dmrcps::CFreqEdit;
using dmrcps::CRadioEdit;
using dmrcps::CSpanEdit;

namespace {

// A window holding an owner button, the field under test and a line field
// after it, shown and active so that focus moves can be observed.
class Form : public QWidget {
public:
    // StrongFocus lets the form itself take focus, which the tests check when a field without an
    // owner gives focus to its parent.
    Form() {
        setFocusPolicy(Qt::StrongFocus);
        layout_ = new QVBoxLayout(this);
        // The owner button comes first in the layout and is the focus target for fields that are
        // given it as owner.
        owner = new QPushButton(QStringLiteral("owner"), this);
        layout_->addWidget(owner);
    }
    // A floating field (one opened over a grid cell) is placed by hand and
    // stays out of the layout.
    void add(QWidget* field, bool floating = false) {
        if (!floating) {
            layout_->addWidget(field);
        }
        // Each call makes a new line field after the field under test, and after points at the
        // latest one: the place focus goes when a field moves on.
        after = new QLineEdit(this);
        layout_->addWidget(after);
    }
    bool showActive() {
        show();
        activateWindow();
        // Focus checks only hold in an active window, so callers verify this returned true before
        // going on.
        return QTest::qWaitForWindowActive(this);
    }

    QPushButton* owner = nullptr;
    QLineEdit* after = nullptr;

private:
    QVBoxLayout* layout_;
};

// Finds the context menu's paste entry by its text, mnemonic included, and returns null when no
// entry matches.
QAction* pasteAction(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->text() == QStringLiteral("&Paste")) {
            return a;
        }
    }
    return nullptr;
}

}  // namespace

class InputFieldsTest : public QObject {
    Q_OBJECT
private slots:
    // Each mode keeps its own set of characters and upper-cases letters. Mode 1 turns 12*#abcdEFp.
    // into 12*#ABCD, mode 4 differs from mode 3 by dropping s, mode 6 drops the f of abcdef, and
    // mode 7 keeps one point, so 1.2.3a becomes 1.23.
    void radioEditFilters_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mode 1") << 1 << "12*#abcdEFp."
                                << "12*#ABCD";
        QTest::newRow("mode 2") << 2 << "0aefpgs*"
                                << "0AEFP";
        QTest::newRow("mode 3") << 3 << "(a1)s(s2)gRp"
                                << "(A1)S(S2)GR";
        QTest::newRow("mode 4") << 4 << "(a1)s(g)r"
                                << "(A1)(G)R";
        QTest::newRow("mode 5") << 5 << "09afgz"
                                << "09AF";
        QTest::newRow("mode 6") << 6 << "abcdef"
                                << "ABCDE";
        QTest::newRow("mode 7") << 7 << "1.2.3a"
                                << "1.23";
    }
    void radioEditFilters() {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        CRadioEdit edit(mode);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), expected);
    }

    void radioEditModeChangeAndLimit() {
        CRadioEdit edit;
        QCOMPARE(edit.mode(), 1);
        edit.setMode(5);
        // In mode 5 with four characters at most, abcdef keeps only ABCD: the length cap stops e
        // and f, which the filter itself would take.
        edit.setMaxLength(4);
        QTest::keyClicks(&edit, "abcdef");
        QCOMPARE(edit.text(), QStringLiteral("ABCD"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, "e");
        QCOMPARE(edit.text(), QStringLiteral("ABCE"));
        QTest::keyClick(&edit, Qt::Key_Home);
        // Home then Delete removes the A, and the 1 typed in its place leaves the cursor right
        // after it, at position 1.
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, "1");
        QCOMPARE(edit.text(), QStringLiteral("1BCE"));
        QCOMPARE(edit.cursorPosition(), 1);
    }

    // At most five digits after the point, one point, no letters or signs, and nine digits when no
    // point is typed. So 438.500001 loses its last digit and 1234567890 loses its 0.
    void freqEditTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tenth digit refused") << "438.500001"
                                             << "438.50000";
        QTest::newRow("second point refused") << "4a3.8.5"
                                              << "43.85";
        QTest::newRow("signs refused") << "145-.5+e"
                                       << "145.5";
        QTest::newRow("nine digits without point") << "1234567890"
                                                   << "123456789";
    }
    void freqEditTyping() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        CFreqEdit edit;
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), expected);
    }

    void freqEditBackspaceAndReplaceSelection() {
        CFreqEdit edit;
        QTest::keyClicks(&edit, "438.5");
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, "6");
        QCOMPARE(edit.text(), QStringLiteral("438.6"));
        // The point selected and replaced by a point is no second point.
        edit.setSelection(3, 1);
        QTest::keyClicks(&edit, ".");
        QCOMPARE(edit.text(), QStringLiteral("438.6"));
        // The cursor sits just after the replaced point.
        QCOMPARE(edit.cursorPosition(), 4);
    }

    void freqEditOpensOverCellAndEscapeRestores() {
        Form form;
        form.resize(300, 200);
        auto* edit = new CFreqEdit(&form);
        // Starts hidden and disabled so the test can see openOver show it, enable it and give it
        // focus.
        edit->hide();
        edit->setEnabled(false);
        edit->setOwner(form.owner);
        form.add(edit, true);
        QVERIFY(form.showActive());
        QVERIFY(!edit->isVisible());
        const QRect cell(20, 30, 120, 22);
        // Opening places the field exactly on the cell and selects the given text, so the first
        // key typed replaces it.
        edit->openOver(cell, QStringLiteral("145.00000"));
        QVERIFY(edit->isVisible());
        QVERIFY(edit->isEnabled());
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->geometry(), cell);
        QCOMPARE(edit->selectedText(), QStringLiteral("145.00000"));
        QTest::keyClicks(edit, "4");
        QCOMPARE(edit->text(), QStringLiteral("4"));

        QSignalSpy finished(edit, &CFreqEdit::finished);
        // Escape puts back the text the field opened with, signals finished with true and gives
        // focus to the owner.
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QStringLiteral("145.00000"));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(form.owner->hasFocus());
    }

    void pasteGoesThroughTheFilter() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // 12x3.45.6789 loses the x, the second point and the digits past the fifth decimal, giving
        // 123.45678.
        clipboard->setText(QStringLiteral("12x3.45.6789"));
        CFreqEdit freq;
        QTest::keyClick(&freq, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(freq.text(), QStringLiteral("123.45678"));

        // Mode 2 keeps a, b and p, upper-cased, and drops the asterisk, the space and g.
        clipboard->setText(QStringLiteral("ab*p g"));
        CRadioEdit code(2);
        QTest::keyClick(&code, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(code.text(), QStringLiteral("ABP"));

        // The context menu's paste takes the same way.
        code.clear();
        // The menu is created with no parent, so the unique_ptr owns and deletes it.
        std::unique_ptr<QMenu> menu(code.createFieldContextMenu(nullptr));
        QAction* paste = pasteAction(menu.get());
        QVERIFY(paste != nullptr);
        QVERIFY(paste->isEnabled());
        paste->trigger();
        QCOMPARE(code.text(), QStringLiteral("ABP"));

        CSpanEdit span;
        // A whole-number CSpanEdit drops the point as well as the x, so 1x2.5 becomes 125.
        clipboard->setText(QStringLiteral("1x2.5"));
        QTest::keyClick(&span, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(span.text(), QStringLiteral("125"));
    }

    void pasteCanBeTurnedOff() {
        QGuiApplication::clipboard()->setText(QStringLiteral("1234"));
        CRadioEdit edit(5);
        // With paste turned off, the shortcut does nothing and the menu entry is present but
        // disabled; triggering it anyway still leaves the field empty.
        edit.setPasteAllowed(false);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString());
        std::unique_ptr<QMenu> menu(edit.createFieldContextMenu(nullptr));
        QAction* paste = pasteAction(menu.get());
        QVERIFY(paste != nullptr);
        QVERIFY(!paste->isEnabled());
        paste->trigger();
        QCOMPARE(edit.text(), QString());
    }

    void enterHandsFocusToOwnerOrParent() {
        Form form;
        auto* edit = new CRadioEdit(5, &form);
        form.add(edit);
        QVERIFY(form.showActive());

        edit->setOwner(form.owner);
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        QSignalSpy finished(edit, &CRadioEdit::finished);
        // Return with an owner set gives focus to the owner and signals finished with false.
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(form.owner->hasFocus());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);

        edit->setOwner(nullptr);
        edit->setFocus();
        // With no owner, Escape gives focus to the parent form.
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(form.hasFocus());
    }

    void radioEditMovesOnWhenOwnerIsGone() {
        Form form;
        auto* edit = new CRadioEdit(5, &form);
        form.add(edit);
        QVERIFY(form.showActive());
        auto* owner = new QPushButton(&form);
        edit->setOwner(owner);
        // Once its owner is deleted, Return moves focus on to the next field, form.after.
        delete owner;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(form.after->hasFocus());

        // Any other field whose owner has gone goes to its parent.
        auto* span = new CSpanEdit(&form);
        auto* spanOwner = new QPushButton(&form);
        span->setOwner(spanOwner);
        delete spanOwner;
        // Shown by hand, since a child made after its window is shown stays hidden until shown.
        span->show();
        span->setFocus();
        QTest::keyClick(span, Qt::Key_Escape);
        QVERIFY(form.hasFocus());
    }

    void spanEditStepsWholeNumbers() {
        CSpanEdit span;
        span.setRange(0, 255);
        span.setStepSize(5);
        QSignalSpy edited(&span, &CSpanEdit::valueEdited);
        // setValue emits no valueEdited; the Up key that follows emits it once, with the new
        // value.
        span.setValue(12);
        QCOMPARE(span.text(), QStringLiteral("12"));
        QCOMPARE(edited.count(), 0);
        // From 12 with step 5, Up lands on 15, the next multiple of 5, not on 17. Two Downs then
        // give 10 and 5.
        QTest::keyClick(&span, Qt::Key_Up);
        QCOMPARE(span.text(), QStringLiteral("15"));
        QCOMPARE(span.value(), 15);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(0).toInt(), 15);
        QTest::keyClick(&span, Qt::Key_Down);
        QTest::keyClick(&span, Qt::Key_Down);
        QCOMPARE(span.text(), QStringLiteral("5"));

        span.setValue(250);
        // From 250, two Ups stop at the upper limit of 255.
        QTest::keyClick(&span, Qt::Key_Up);
        QTest::keyClick(&span, Qt::Key_Up);
        QCOMPARE(span.text(), QStringLiteral("255"));

        span.field()->clear();
        // Letters and the point are refused but the minus sign stays, giving 12-. Return then
        // commits it as 10.
        QTest::keyClicks(&span, "1a2.-");
        QCOMPARE(span.text(), QStringLiteral("12-"));
        QTest::keyClick(&span, Qt::Key_Return);
        QCOMPARE(span.text(), QStringLiteral("10"));
        QCOMPARE(span.value(), 10);
    }

    void spanEditWrapsThroughTheSpecialValue() {
        CSpanEdit span;
        span.setRange(0, 255);
        span.setStepSize(5);
        span.setWrapping(true);
        // With wrapping and a special value of 256 shown as Off, stepping up past 255 goes to Off
        // and then around to 0, and Down retraces the same path.
        span.setSpecial(256, QStringLiteral("Off"));
        span.setValue(255);
        QTest::keyClick(&span, Qt::Key_Up);
        QCOMPARE(span.text(), QStringLiteral("Off"));
        QCOMPARE(span.value(), 256);
        QTest::keyClick(&span, Qt::Key_Up);
        QCOMPARE(span.text(), QStringLiteral("0"));
        QTest::keyClick(&span, Qt::Key_Down);
        QCOMPARE(span.text(), QStringLiteral("Off"));
        QTest::keyClick(&span, Qt::Key_Down);
        QCOMPARE(span.text(), QStringLiteral("255"));

        // Emptying the field and leaving it gives the special value.
        span.field()->clear();
        QTest::keyClick(&span, Qt::Key_Enter);
        QCOMPARE(span.text(), QStringLiteral("Off"));
        QCOMPARE(span.value(), 256);
    }

    void spanEditStepsTenths() {
        CSpanEdit span;
        // In tenths the range 5 to 100 shows as 0.5 to 10.0, and the step of 5 as 0.5; the field
        // holds four characters at most.
        span.setTenths(true);
        span.setRange(5, 100);
        span.setStepSize(5);
        span.setMaxLength(4);
        struct Case {
            int key;
            const char* expected;
        };
        const Case cases[] = {
            {Qt::Key_Up, "1.5"},
            {Qt::Key_Down, "0.5"},
            {Qt::Key_Return, "1.0"},
        };
        for (const auto& c : cases) {
            span.field()->clear();
            // The second point is refused, so each case starts from 1.2. From there Up goes to
            // 1.5, Down to 0.5, and Return commits 1.0.
            QTest::keyClicks(&span, "1..2");
            QCOMPARE(span.text(), QStringLiteral("1.2"));
            QTest::keyClick(&span, static_cast<Qt::Key>(c.key));
            QCOMPARE(span.text(), QString::fromLatin1(c.expected));
        }
        span.field()->clear();
        // The four-character cap cuts 10.05 to 10.0, which is already the upper limit, so Up
        // leaves it there.
        QTest::keyClicks(&span, "10.05");
        QCOMPARE(span.text(), QStringLiteral("10.0"));
        QTest::keyClick(&span, Qt::Key_Up);
        QCOMPARE(span.text(), QStringLiteral("10.0"));
        QCOMPARE(span.value(), 100);
        // PageDown moves the value from 100 down by 50, shown as 5.0.
        QTest::keyClick(&span, Qt::Key_PageDown);
        QCOMPARE(span.text(), QStringLiteral("5.0"));
    }

    void spanEditTakesTextWhenFocusLeaves() {
        Form form;
        auto* span = new CSpanEdit(&form);
        span->setRange(0, 255);
        span->setStepSize(5);
        form.add(span);
        QVERIFY(form.showActive());
        span->setFocus();
        QTest::keyClicks(span, "13");
        // The spy starts after typing, so it counts only the commit made when focus leaves: 13
        // becomes 10 and is emitted once.
        QSignalSpy edited(span, &CSpanEdit::valueEdited);
        form.after->setFocus();
        QCOMPARE(span->text(), QStringLiteral("10"));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(span->value(), 10);
    }

    void spanEditHexSetting() {
        CSpanEdit span;
        // By default the letters are refused and only 1 stays. After setHex, a is taken as A and G
        // is still refused.
        QTest::keyClicks(&span, "1aG");
        QCOMPARE(span.text(), QStringLiteral("1"));
        span.field()->clear();
        span.setHex(true);
        QTest::keyClicks(&span, "1aG");
        QCOMPARE(span.text(), QStringLiteral("1A"));
    }

    void addBoxSelectsExactEntry() {
        Form form;
        form.resize(300, 200);
        auto* box = new CAddBox(&form);
        box->setEntries(
            {QStringLiteral("None"), QStringLiteral("Zone 1"), QStringLiteral("Zone 2")});
        box->setOwner(form.owner);
        box->hide();
        form.add(box, true);
        QVERIFY(form.showActive());

        QVERIFY(!box->isVisible());
        const QRect cell(10, 40, 150, 24);
        // Text that matches no entry exactly selects nothing (index -1), even though Zone begins
        // two of the entries.
        box->openOver(cell, QStringLiteral("Zone"));
        QCOMPARE(box->currentIndex(), -1);
        box->openOver(cell, QStringLiteral("Zone 1"));
        QVERIFY(box->isVisible());
        QVERIFY(box->hasFocus());
        QCOMPARE(box->geometry(), cell);
        QCOMPARE(box->currentIndex(), 1);

        // Down moves to Zone 2. Escape then goes back to the entry the box was opened with and
        // signals finished with true.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentIndex(), 2);
        QSignalSpy finished(box, &CAddBox::finished);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(form.owner->hasFocus());

        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        // Down then Return keeps Zone 2, signals finished with false and returns focus to the
        // owner.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->currentText(), QStringLiteral("Zone 2"));
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1).at(0).toBool(), false);
        QVERIFY(form.owner->hasFocus());
    }

    void codeBoxListAndEscape() {
        Form form;
        auto* box = new CCodeBox(QStringLiteral("None"), &form);
        box->setOwner(form.owner);
        form.add(box);
        QVERIFY(form.showActive());

        // 259 items: the none text, then 50 tones from 67.0 to 254.1, then 104 codes ending in N
        // and 104 ending in I.
        QCOMPARE(box->count(), 259);
        QCOMPARE(box->itemText(0), QStringLiteral("None"));
        QCOMPARE(box->itemText(1), QStringLiteral("67.0"));
        QCOMPARE(box->itemText(50), QStringLiteral("254.1"));
        QCOMPARE(box->itemText(51), QStringLiteral("D023N"));
        QCOMPARE(box->itemText(154), QStringLiteral("D754N"));
        QCOMPARE(box->itemText(155), QStringLiteral("D023I"));
        QCOMPARE(box->itemText(258), QStringLiteral("D754I"));

        // A code text selects the matching item, here D023N at index 51.
        box->setCodeText(QStringLiteral("D023N"));
        QCOMPARE(box->currentIndex(), 51);
        box->setFocus();
        box->lineEdit()->selectAll();
        // Typing over the selected text changes the code text without choosing a list item, and
        // Escape brings back D023N.
        QTest::keyClicks(box, "88.5");
        QCOMPARE(box->codeText(), QStringLiteral("88.5"));
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->codeText(), QStringLiteral("D023N"));
        QVERIFY(form.owner->hasFocus());

        // Enter keeps a typed code and adds nothing to the list.
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, "D754I");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->codeText(), QStringLiteral("D754I"));
        QCOMPARE(box->count(), 259);
        QVERIFY(form.owner->hasFocus());

        box->setCodeText(QStringLiteral("None"));
        // Renaming the none entry also changes the code text shown while that entry is selected.
        box->setNoneText(QStringLiteral("Off"));
        QCOMPARE(box->codeText(), QStringLiteral("Off"));
        QCOMPARE(box->itemText(0), QStringLiteral("Off"));
    }
};

QTEST_MAIN(InputFieldsTest)
#include "input_fields_test.moc"
