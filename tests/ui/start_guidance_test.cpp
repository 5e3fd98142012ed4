// Start-up guidance: without a display the program says so in one line, names the headless
// runner and ends with status 1 (not Qt's abort).

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kestrel8/build_config.h"
#include "support/process.h"
#include "ui/desktop_settings.h"
#include "ui/display_check.h"

namespace k8::ui::test {
namespace {

// Sets (or, with no value, removes) an environment variable for the life of the object.
class ScopedEnvironment {
public:
    // The old value is copied into before_ ahead of put(), because the pointer from getenv() may
    // stop being valid once the variable is changed. name_ keeps the caller's pointer, so the name
    // must outlive the object; the tests pass string literals.
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* before = std::getenv(name)) {
            before_ = before;
        }
        put(value);
    }
    ~ScopedEnvironment() { put(before_); }

private:
    // Serves both the change and the restoring. An empty optional removes the variable, which is
    // not the same as setting it to an empty string.
    void put(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    // Stays empty when the variable was not set, so the destructor removes it again.
    std::optional<std::string> before_;
};

TEST(MissingDisplay, SaidInOneLineNamingTheHeadlessProgram) {
    // Taken out so that a Wayland session of the caller cannot influence the result.
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", std::nullopt);
    const struct {
        std::optional<std::string> platform;
        std::optional<std::string> display;
        std::string message;
    } rows[] = {
        {std::nullopt, std::nullopt,
         "K: no display to open the window on (DISPLAY is not set); k-run runs the machine "
         "without one"},
        {"xcb", ":987",
         "K: no display to open the window on (the X server at DISPLAY :987 does not answer); "
         "k-run runs the machine without one"},
        {"offscreen", std::nullopt, ""},
    };
    for (const auto& row : rows) {
        // Built anew for each row and undone at the end of the pass, so one row's values do not
        // leak into the next.
        const ScopedEnvironment platform("QT_QPA_PLATFORM", row.platform);
        const ScopedEnvironment display("DISPLAY", row.display);
        EXPECT_EQ(missingDisplayMessage("K", "k-run"), row.message)
            << row.platform.value_or("-") << " " << row.display.value_or("-");
    }
}

TEST(MissingDisplay, TheProgramEndsWithStatusOne) {
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", std::nullopt);
    const ScopedEnvironment platform("QT_QPA_PLATFORM", std::nullopt);
    const ScopedEnvironment display("DISPLAY", std::nullopt);
    const std::string program = std::string(K8_BIN_DIR) + "/" + programName();
    const auto result = k8::test::runProgram(program, {});
    EXPECT_EQ(result.exitCode, 1);
    // The whole error output is compared, so an extra line or a missing newline fails too. The
    // runner's name follows kFullBuild.
    EXPECT_EQ(result.err, std::string(programName()) +
                              ": no display to open the window on (DISPLAY is not set); " +
                              (kFullBuild ? "kestrel8fd-run" : "kestrel8-run") +
                              " runs the machine without one\n");
}

}  // namespace
}  // namespace k8::ui::test
