#pragma once

#include <QWidget>

#include "editors/information_model.h"
#include "widgets/printable.h"

class QComboBox;
class QLineEdit;

namespace dmrcps {

class CDocHub;

// The radio information view: the identity of the codeplug and the choice
// of the frequency-band models.
class CInformationView : public QWidget, public PrintableView {
    Q_OBJECT
public:
    // Form and control identifiers of its texts (section "Resource").
    static constexpr int kFormId = 150;
    static constexpr int kIdentityGroupId = 1500;
    static constexpr int kModelCodeId = 1501;
    static constexpr int kSerialNumberId = 1502;
    static constexpr int kVersionId = 1503;
    static constexpr int kRangeAId = 1504;
    static constexpr int kRangeBId = 1505;
    static constexpr int kDateId = 1506;
    static constexpr int kBandGroupId = 1507;

    CInformationView(CDocHub& hub, QWidget* parent = nullptr);

    // Shows the document's fields again.
    void reload();

    QComboBox* rangeA() const { return rangeA_; }
    QComboBox* rangeB() const { return rangeB_; }
    QLineEdit* serialNumber() const { return serial_; }

    PrintTable printTable() const override;

private:
    void onModelChosen();
    void onSerialEdited();
    void retext();

    CDocHub& hub_;
    InformationModel model_;
    QLineEdit* modelCode_ = nullptr;
    QLineEdit* serial_ = nullptr;
    QLineEdit* version_ = nullptr;
    QLineEdit* date_ = nullptr;
    QComboBox* rangeA_ = nullptr;
    QComboBox* rangeB_ = nullptr;
};

}  // namespace dmrcps
