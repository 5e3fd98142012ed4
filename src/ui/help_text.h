#pragma once
// The user help of the help panel, in English and Hungarian, and the panel's fixed captions.

#include <string>

namespace k8::ui {

// "KESTREL8  V.1.11b" in the full program, "KESTREL8  V.1.0" in the small one.
const char* helpTitle();
inline constexpr const char* kHelpSubtitle = "Videoton TV Computer emulator";

// The whole help text, each program's own: the small program's has no line about F9, no floppy
// paragraph and no breakpoint or single step; each names its own program on the command line and
// says how its default snapshot appears in the file panel.
std::string helpText();

}  // namespace k8::ui
