#pragma once
// Whether the desktop program has a display to open its windows on. Qt ends a program that has
// none with an abort and advice that does not fit ("Reinstalling the application may fix this
// problem"); the program asks first and says what to do instead.

#include <string>

namespace k8::ui {

// Empty when a window can be opened (the X server in DISPLAY answers, a Wayland display is named,
// or QT_QPA_PLATFORM names a platform that needs neither); otherwise the one line to print.
std::string missingDisplayMessage(const char* program, const char* headlessProgram);

}  // namespace k8::ui
