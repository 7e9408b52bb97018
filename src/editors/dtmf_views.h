/*
 * Declares two editor panes built on SignallingView. The DTMF encode system pane pairs a
 * DtmfSystemModel with a system list, one span edit per DtmfTiming value, access and deaccess
 * button combos and code edits, and a button that opens the phone list. The phone list pane pairs
 * a PhoneListModel with an editable table and add and delete buttons. Both panes override reload
 * and retext from the base, and their accessors hand out the child widgets they hold.
 */
#pragma once

#include <QWidget>
#include <array>

#include "editors/dtmf_models.h"
#include "editors/signalling_view_support.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QTableWidget;

namespace dmrcps {

class CDocHub;
class CRadioEdit;
class CSpanEdit;

// The DTMF encode systems: the list of systems and the selected one's
// timing, buttons and access codes. Opens the phone list.
class CDtmfEncodeSystemView : public SignallingView {
    Q_OBJECT
public:
    CDtmfEncodeSystemView(CDocHub& hub, QWidget* parent = nullptr);

    DtmfSystemModel& model() { return model_; }
    EntryList* list() const { return list_; }
    // Indexes timings_ by the enum's value, so the value must be below kDtmfTimingCount.
    CSpanEdit* timing(DtmfTiming t) const { return timings_[static_cast<std::size_t>(t)]; }
    // Passing true picks the deaccess widget and false the access one; code() below follows the
    // same rule.
    QComboBox* button(bool deaccess) const { return deaccess ? deaccessButton_ : accessButton_; }
    CRadioEdit* code(bool deaccess) const { return deaccess ? deaccessCode_ : accessCode_; }
    QGroupBox* group() const { return group_; }
    QPushButton* phoneListButton() const { return phoneList_; }

protected:
    void reload() override;
    void retext() override;

private:
    void commitCode(bool deaccess);

    DtmfSystemModel model_;
    EntryList* list_ = nullptr;
    QGroupBox* group_ = nullptr;
    // Holds one edit per DtmfTiming value, and the braces set every slot to null.
    std::array<CSpanEdit*, kDtmfTimingCount> timings_{};
    QComboBox* accessButton_ = nullptr;
    QComboBox* deaccessButton_ = nullptr;
    CRadioEdit* accessCode_ = nullptr;
    CRadioEdit* deaccessCode_ = nullptr;
    QPushButton* phoneList_ = nullptr;
    std::string shownCodes_[2];
};

// The phone list: named DTMF numbers, edited in place.
class CPhoneListView : public SignallingView {
    Q_OBJECT
public:
    CPhoneListView(CDocHub& hub, QWidget* parent = nullptr);

    PhoneListModel& model() { return model_; }
    QTableWidget* table() const { return table_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }

protected:
    void reload() override;
    void retext() override;

private:
    void onAdd();
    void onDelete();

    PhoneListModel model_;
    QTableWidget* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    bool filling_ = false;
};

}  // namespace dmrcps
