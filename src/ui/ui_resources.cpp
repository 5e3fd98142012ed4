#include "ui/ui_resources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE names a function in the global namespace, so it is called from out here.
static void registerFromGlobalNamespace() {
    Q_INIT_RESOURCE(ui_resources);
}

namespace k8::ui {

void registerUiResources() {
    registerFromGlobalNamespace();
}

}  // namespace k8::ui
