#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "image/view_kind.h"

namespace dmrcps {

class CDocHub;

// Makes the editor widget of one view kind over the document. The widget
// reads the document through the hub, listens to its signals and re-applies
// its texts on languageChanged(); the main window puts it in a child window
// and titles that window.
using ViewFactory = std::function<QWidget*(CDocHub& hub, QWidget* parent)>;

// One factory per view kind; create() gives nothing for a kind without one.
class ViewRegistry {
public:
    void add(ViewKind kind, ViewFactory factory);
    bool has(ViewKind kind) const;
    QWidget* create(ViewKind kind, CDocHub& hub, QWidget* parent) const;

private:
    std::array<ViewFactory, kViewKindCount> factories_;
};

// The class name of a kind's editor ("CInformationView", "CDchView", ...).
const char* viewClassName(ViewKind kind);

// The registry of every editor built so far. An editor joins by one
// registry.add(...) line in view_registry.cpp.
ViewRegistry defaultViewRegistry();

}  // namespace dmrcps
