/*
 * Maps each ViewKind to a factory that builds its editor widget, and to the class name used as
 * that widget's object name. ViewRegistry stores factories in an array indexed by the kind's
 * integer value. create() uses the registered factory, builds a PendingView placeholder when a
 * valid kind has none, and returns nullptr only for an out-of-range kind. defaultViewRegistry()
 * registers the ready editors. The 5-tone kinds go through addFiveToneViews, which puts most of
 * their models into the shared CFormView.
 */
#include "app/view_registry.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/first_view.h"
#include "app/tree_model.h"
#include "editors/analog_emergency_view.h"
#include "editors/channel_edit_view.h"
#include "editors/channel_list_view.h"
#include "editors/dtmf_views.h"
#include "editors/information_view.h"
#include "editors/scan_view.h"
#include "editors/zone_view.h"
#include "editors/personality_views.h"
#include "editors/two_tone_views.h"
#include "editors/dmr_emergency_view.h"
#include "editors/encrypt_key_view.h"
#include "editors/five_tone_list_view.h"
#include "editors/five_tone_models.h"
#include "editors/form_view.h"
#include "editors/information_view.h"
#include "editors/quick_text_view.h"
#include "hub/doc_hub.h"

namespace dmrcps {
namespace {

// Indexed by the ViewKind's integer value, so the order must match the enum. More entries than
// kViewKindCount fail to compile; fewer leave the last kinds with null pointers.
constexpr std::array<const char*, kViewKindCount> kClassNames{
    "CFirstView",
    "CInformationView",
    "CDchView",
    "CDchEditView",
    "CZoneView",
    "CParameterView",
    "CKeyView",
    "CMenuView",
    "CAlertView",
    "CAccessoriesView",
    "CNetworkView",
    "CDMREncryptView",
    "CDMRContactView",
    "CDMRRXGroupListView",
    "CDMRQuickTextView",
    "CLoneWorkerView",
    "CDMREmergencyView",
    "CEmergencyView",
    "CManDownView",
    "CScanView",
    "C2TSystemView",
    "C2TListView",
    "CPersonalityView",
    "CSignalingConfigurationView",
    "C5TEncoderSequencesView",
    "C5TEncoderTelegramsView",
    "CMuticallView",
    "C5TDecodeDefinitionView",
    "C5TAutoAcknowledgeView",
    "C5TCodeSystemView",
    "C5TUserSystemView",
    "C5TContactListView",
    "C5TStatusListView",
    "CDtmfEncodeSystemView",
    "CPhoneListView",
};

// Guards every index into factories_ and kClassNames. A kind cast from a negative integer, or one
// at or above kViewKindCount, is rejected instead of read past the array.
bool valid(ViewKind kind) {
    const int k = static_cast<int>(kind);
    return k >= 0 && k < kViewKindCount;
}

// Stands in for an editor that is not built yet: names it, and says so.
class PendingView : public QWidget {
public:
    PendingView(ViewKind kind, CDocHub& hub, QWidget* parent)
        : QWidget(parent), kind_(kind), hub_(hub) {
        setObjectName(QString::fromLatin1(viewClassName(kind)));
        auto* layout = new QVBoxLayout(this);
        name_ = new QLabel(this);
        QFont font = name_->font();
        // Makes the heading bold and 1.4 times the default size; for example, a 9 pt font becomes
        // 12.6 pt.
        font.setPointSizeF(font.pointSizeF() * 1.4);
        font.setBold(true);
        name_->setFont(font);
        note_ = new QLabel(this);
        note_->setWordWrap(true);
        layout->addWidget(name_);
        layout->addWidget(note_);
        layout->addStretch();
        setMinimumSize(420, 160);
        // retext() runs once now and again on each languageChanged, so both labels follow a
        // language switch.
        retext();
        connect(&hub_, &CDocHub::languageChanged, this, &PendingView::retext);
    }

private:
    void retext() {
        // Prefers the node title from viewTitle(). Where that is empty (the welcome window, or a
        // node without text), the class name is shown instead.
        QString title = QString::fromStdString(viewTitle(hub_.lang(), kind_));
        if (title.isEmpty()) {
            title = QString::fromLatin1(viewClassName(kind_));
        }
        name_->setText(title);
        note_->setText(hub_.text("IDS_VIEW_PENDING"));
    }

    ViewKind kind_;
    CDocHub& hub_;
    QLabel* name_ = nullptr;
    QLabel* note_ = nullptr;
};

// The 5-tone table editors share one form view over their own models.
template <class Model>
void addFormView(ViewRegistry& registry, ViewKind kind) {
    // Each created view gets a new Model over the hub's document and language, passed to CFormView
    // as a unique_ptr. kind is captured by value, because the lambda outlives this call.
    registry.add(kind, [kind](CDocHub& hub, QWidget* parent) {
        return new CFormView(hub, std::make_unique<Model>(hub.doc(), hub.lang()),
                             QString::fromLatin1(viewClassName(kind)), parent);
    });
}

// Seven 5-tone kinds use CFormView; the contact and status lists each use CFiveToneListView over
// one FiveToneCodeListModel list.
void addFiveToneViews(ViewRegistry& registry) {
    addFormView<EncoderSequenceModel>(registry, ViewKind::FiveToneEncoderSequences);
    addFormView<EncoderTelegramModel>(registry, ViewKind::FiveToneEncoderTelegrams);
    addFormView<MulticallModel>(registry, ViewKind::Multicall);
    addFormView<DecodeDefinitionModel>(registry, ViewKind::FiveToneDecodeDefinition);
    addFormView<AutoAcknowledgeModel>(registry, ViewKind::FiveToneAutoAcknowledge);
    addFormView<CodeSystemModel>(registry, ViewKind::FiveToneCodeSystem);
    addFormView<UserSystemModel>(registry, ViewKind::FiveToneUserSystem);
    registry.add(ViewKind::FiveToneContactList, [](CDocHub& hub, QWidget* parent) {
        return new CFiveToneListView(hub, FiveToneCodeListModel::List::Contacts, parent);
    });
    registry.add(ViewKind::FiveToneStatusList, [](CDocHub& hub, QWidget* parent) {
        return new CFiveToneListView(hub, FiveToneCodeListModel::List::Status, parent);
    });
}

}  // namespace

void ViewRegistry::add(ViewKind kind, ViewFactory factory) {
    // Out-of-range kinds are ignored. A second add for the same kind replaces the earlier factory,
    // and an empty function leaves has() false for that kind.
    if (valid(kind)) {
        factories_[static_cast<std::size_t>(kind)] = std::move(factory);
    }
}

bool ViewRegistry::has(ViewKind kind) const {
    return valid(kind) && static_cast<bool>(factories_[static_cast<std::size_t>(kind)]);
}

// Gives one of three results: nullptr for an invalid kind, the factory's widget for a registered
// kind, or a PendingView for a valid kind without a factory. As a result, every valid kind opens
// some window.
QWidget* ViewRegistry::create(ViewKind kind, CDocHub& hub, QWidget* parent) const {
    if (!valid(kind)) {
        return nullptr;
    }
    if (has(kind)) {
        return factories_[static_cast<std::size_t>(kind)](hub, parent);
    }
    return new PendingView(kind, hub, parent);
}

const char* viewClassName(ViewKind kind) {
    // Returns an empty string, not a null pointer, for an out-of-range kind.
    return valid(kind) ? kClassNames[static_cast<std::size_t>(kind)] : "";
}

// Any kind not added here still opens, as a PendingView, through create().
ViewRegistry defaultViewRegistry() {
    ViewRegistry registry;
    registry.add(ViewKind::First,
                 [](CDocHub& hub, QWidget* parent) { return new CFirstView(hub, parent); });
    registry.add(ViewKind::Information,
                 [](CDocHub& hub, QWidget* parent) { return new CInformationView(hub, parent); });
    registry.add(ViewKind::ChannelList,
                 [](CDocHub& hub, QWidget* parent) { return new CDchView(hub, parent); });
    registry.add(ViewKind::ChannelEdit,
                 [](CDocHub& hub, QWidget* parent) { return new CDchEditView(hub, parent); });
    registry.add(ViewKind::Zone,
                 [](CDocHub& hub, QWidget* parent) { return new CZoneView(hub, parent); });
    registry.add(ViewKind::Scan,
                 [](CDocHub& hub, QWidget* parent) { return new CScanView(hub, parent); });
    registry.add(ViewKind::TwoToneSystem,
                 [](CDocHub& hub, QWidget* parent) { return new C2TSystemView(hub, parent); });
    registry.add(ViewKind::TwoToneList,
                 [](CDocHub& hub, QWidget* parent) { return new C2TListView(hub, parent); });
    registry.add(ViewKind::Personality,
                 [](CDocHub& hub, QWidget* parent) { return new CPersonalityView(hub, parent); });
    registry.add(ViewKind::SignalingConfiguration, [](CDocHub& hub, QWidget* parent) {
        return new CSignalingConfigurationView(hub, parent);
    });
    registry.add(ViewKind::DtmfEncodeSystem, [](CDocHub& hub, QWidget* parent) {
        return new CDtmfEncodeSystemView(hub, parent);
    });
    registry.add(ViewKind::PhoneList,
                 [](CDocHub& hub, QWidget* parent) { return new CPhoneListView(hub, parent); });
    registry.add(ViewKind::Encrypt,
                 [](CDocHub& hub, QWidget* parent) { return new CDMREncryptView(hub, parent); });
    registry.add(ViewKind::QuickText,
                 [](CDocHub& hub, QWidget* parent) { return new CDMRQuickTextView(hub, parent); });
    registry.add(ViewKind::DmrEmergency,
                 [](CDocHub& hub, QWidget* parent) { return new CDMREmergencyView(hub, parent); });
    registry.add(ViewKind::Emergency,
                 [](CDocHub& hub, QWidget* parent) { return new CEmergencyView(hub, parent); });
    addFiveToneViews(registry);
    return registry;
}

}  // namespace dmrcps
