# The library headers that many units read, precompiled once per group of targets whose flags
# are the same (target_precompile_headers with REUSE_FROM; GCC warns, and so under -Werror fails,
# when a reused header was compiled with other flags). Only headers outside the tree: the two
# cores differ, these do not.
# The test programs (tests/CMakeLists.txt): GoogleTest and the standard headers they use most.
set(K8_TEST_PRECOMPILED_HEADERS <gtest/gtest.h> <algorithm> <array> <cstdint> <cstring>
  <filesystem> <fstream> <functional> <map> <memory> <sstream> <string> <vector>)
# The window libraries (src/ui) and, with QTest and the headers above, the window tests
# (tests/ui): the Qt headers they use most.
set(K8_UI_PRECOMPILED_HEADERS <QAction> <QApplication> <QCheckBox> <QDir> <QFile> <QFileInfo>
  <QFontDatabase> <QGuiApplication> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget>
  <QMenu> <QMenuBar> <QPainter> <QPushButton> <QScreen> <QString> <QStringList> <QTimer>
  <QVBoxLayout> <QWidget> <algorithm> <functional> <memory> <string> <vector>)
