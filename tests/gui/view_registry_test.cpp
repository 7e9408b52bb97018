// Every node of the tree opens a real editor: the registry has a factory for
// every view kind, and each one builds its window over a new document.
#include <QtTest>
#include <memory>

#include "app/view_registry.h"
#include "gui_support.h"
#include "image/view_kind.h"

namespace dmrcps {

class ViewRegistryTest : public QObject {
    Q_OBJECT

private slots:
    void everyViewKindHasItsEditor() {
        guitest::isolateUserSettings();
        guitest::DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        const ViewRegistry registry = defaultViewRegistry();
        for (int k = 0; k < kViewKindCount; ++k) {
            const auto kind = static_cast<ViewKind>(k);
            QVERIFY2(registry.has(kind), viewClassName(kind));
            std::unique_ptr<QWidget> view(registry.create(kind, hub, nullptr));
            QVERIFY2(view != nullptr, viewClassName(kind));
        }
    }
};

}  // namespace dmrcps

QTEST_MAIN(dmrcps::ViewRegistryTest)
#include "view_registry_test.moc"
