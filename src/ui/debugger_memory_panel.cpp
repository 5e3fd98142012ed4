// The Debugger window's memory panel: 16 rows of 16 bytes of one area, as hex and characters;
// the edit line writes hex bytes from the address shown, the search finds a hex byte string.

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QStringList>
#include <QVBoxLayout>

#include "core/debug/expression.h"
#include "core/debug/memory_areas.h"
#include "core/log/mnemonics.h"
#include "core/session/recording.h"
#include "ui/debugger_window.h"

namespace k8::ui {

namespace {

// "3E 01 ff" as bytes; false on anything else.
bool hexBytes(const QString& text, std::vector<uint8_t>& bytes) {
    // On failure the vector may hold the words before the bad one: "3E 1FF" leaves 3E behind.
    // Callers must use it only when the result is true.
    bytes.clear();
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = word.toInt(&ok, 16);
        if (!ok || value < 0 || value > 255) {
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(value));
    }
    // Blank text counts as a failure, so a write or a search has at least one byte to work with.
    return !bytes.empty();
}

// The index must be a valid position in memoryAreas(). The combo box is filled in that same order,
// so its current index can be used directly.
const MemoryArea& areaAt(int index) {
    return memoryAreas()[static_cast<std::size_t>(index)];
}

}  // namespace

MemoryPanel::MemoryPanel(Machine& m, Debugger& d, QWidget* parent) : QWidget(parent), m_(m), d_(d) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    area_ = new QComboBox(this);
    for (const MemoryArea& area : memoryAreas()) {
        area_->addItem(area.name);
    }
    address_ = new QLineEdit("0x0000", this);
    address_->setToolTip("address of the first row: decimal, 0x hex, 0C000H or a label");
    // Connected only after the areas are added: the first item added to a combo box changes its
    // index, and a refresh at that moment would use address_ and dump_ before they exist.
    connect(area_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(address_, &QLineEdit::returnPressed, this, [this] { refresh(); });
    top->addWidget(area_);
    top->addWidget(address_);
    layout->addLayout(top);
    dump_ = new QPlainTextEdit(this);
    dump_->setReadOnly(true);
    dump_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(dump_);
    auto* editRow = new QHBoxLayout;
    edit_ = new QLineEdit(this);
    edit_->setPlaceholderText("hex bytes to write at the address");
    connect(edit_, &QLineEdit::returnPressed, this, [this] { writeBytes(); });
    search_ = new QLineEdit(this);
    search_->setPlaceholderText("hex bytes to find");
    connect(search_, &QLineEdit::returnPressed, this, [this] { search(); });
    editRow->addWidget(edit_);
    editRow->addWidget(search_);
    layout->addLayout(editRow);
    note_ = new QLabel(this);
    layout->addWidget(note_);
}

// Text that does not parse counts as address 0. Larger addresses wrap into the area: with a size
// of 0x4000, 0xC123 gives 0x0123.
int32_t MemoryPanel::start() const {
    const MemoryArea& area = areaAt(area_->currentIndex());
    int32_t address = 0;
    std::string problem;
    if (!parseAddress(address_->text().toStdString(), d_.symbols, address, problem)) {
        return 0;
    }
    return address % area.size;
}

void MemoryPanel::refresh() {
    const MemoryArea& area = areaAt(area_->currentIndex());
    QString text;
    const int32_t first = start();
    for (int row = 0; row < kMemoryRows; ++row) {
        const int32_t at = (first + row * 16) % area.size;
        QString hex;
        QString chars;
        for (int k = 0; k < 16; ++k) {
            // Wraps inside a row too: in an area of 0x4000 bytes, a row at 0x3FF8 shows eight
            // bytes up to 0x3FFF and then those from 0x0000.
            const int value = areaByte(m_, area, (at + k) % area.size);
            hex += QString::fromStdString(hexByte(value)) + ' ';
            chars += value >= 0x20 && value < 0x7F ? QChar(value) : QChar('.');
        }
        text += QString::fromStdString(hexWord(at)) + "  " + hex + " " + chars + "\n";
    }
    // Setting the text again would reset the scroll position and the selection, so an unchanged
    // dump is left as it is.
    if (dump_->toPlainText() != text) {
        dump_->setPlainText(text);
    }
}

bool MemoryPanel::writeBytes() {
    std::vector<uint8_t> bytes;
    if (!hexBytes(edit_->text(), bytes)) {
        note_->setText("write: give hex bytes, such as 3E 01");
        return false;
    }
    const MemoryArea& area = areaAt(area_->currentIndex());
    const int32_t first = start();
    // The whole byte string is one edit of the machine. It wraps at the end of the area: 3E 01
    // written at the last byte puts 01 at address 0.
    editMachine(m_, [&] {
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            writeAreaByte(m_, area, (first + static_cast<int32_t>(k)) % area.size, bytes[k]);
        }
    });
    note_->setText(QString("%1 bytes written").arg(bytes.size()));
    refresh();
    return true;
}

bool MemoryPanel::search() {
    std::vector<uint8_t> bytes;
    if (!hexBytes(search_->text(), bytes)) {
        note_->setText("find: give hex bytes, such as CD 00 1A");
        return false;
    }
    const MemoryArea& area = areaAt(area_->currentIndex());
    // Starts one byte after the address shown, so pressing Return again looks for the next match
    // instead of finding the same one.
    const std::optional<int32_t> found = findBytes(m_, area, (start() + 1) % area.size, bytes);
    if (!found) {
        note_->setText("not found");
        return false;
    }
    // The match becomes the new start address, for the dump as well as for the next write or
    // search. The 0x prefix is needed because the field takes plain digits as decimal: 1000 would
    // not mean 0x1000.
    address_->setText(QString::fromStdString("0x" + hexWord(*found)));
    note_->setText(QString("found at %1").arg(QString::fromStdString(hexWord(*found))));
    refresh();
    return true;
}

}  // namespace k8::ui
