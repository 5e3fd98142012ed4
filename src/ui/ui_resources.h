#pragma once
// The window pictures compiled into the programs (ui_resources.qrc). The resources live in a
// static library, so they must be registered once before the first window uses them.

namespace k8::ui {
void registerUiResources();
}
