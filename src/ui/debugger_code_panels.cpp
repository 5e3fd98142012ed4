// The Debugger window's disassembly and registers panels.

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/debug/disassembler.h"
#include "core/debug/expression.h"
#include "core/debug/memory_areas.h"
#include "core/log/mnemonics.h"
#include "core/session/recording.h"
#include "ui/debugger_window.h"

namespace k8::ui {

namespace {

// Shows the Z80's code and registers in two panels and turns what the user types or clicks there
// into changes of the machine and of the breakpoint list. Both panels redraw from the current
// state in refresh; the disassembly also keeps in shown_ the address behind each row, on which the
// cursor and the follow-PC test depend. The register fields are driven by one table, whose index
// ties an edit box to the cells that store writes. Register and flag changes go through
// editMachine, while breakpoints are changed directly in the Debugger.
QFont fixedFont() {
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

// Only the address is compared, so nothing else about a breakpoint affects its mark in the
// listing.
bool hasBreakpointAt(const Debugger& d, int32_t address) {
    for (const Breakpoint& b : d.breakpoints) {
        if (b.address == address) {
            return true;
        }
    }
    return false;
}

// The register fields: their name, the cell (or the high and low cells of a pair).
struct RegisterField {
    const char* name;
    int32_t CpuState::*high;
    int32_t CpuState::*low;  // null: a cell alone
};

// A field's position here is also its index in fields_ and the argument of store, and it fixes the
// grid place. BC, DE and HL read the same cells as the single registers above, so both views show
// one value.
const RegisterField kRegisterFields[] = {
    {"A", &CpuState::a, nullptr},       {"B", &CpuState::b, nullptr},
    {"C", &CpuState::c, nullptr},       {"D", &CpuState::d, nullptr},
    {"E", &CpuState::e, nullptr},       {"H", &CpuState::h, nullptr},
    {"L", &CpuState::l, nullptr},       {"A'", &CpuState::aAlt, nullptr},
    {"B'", &CpuState::bAlt, nullptr},   {"C'", &CpuState::cAlt, nullptr},
    {"D'", &CpuState::dAlt, nullptr},   {"E'", &CpuState::eAlt, nullptr},
    {"H'", &CpuState::hAlt, nullptr},   {"L'", &CpuState::lAlt, nullptr},
    {"IX", &CpuState::ix, nullptr},     {"IY", &CpuState::iy, nullptr},
    {"SP", &CpuState::sp, nullptr},     {"PC", &CpuState::pc, nullptr},
    {"I", &CpuState::i, nullptr},       {"R", &CpuState::r, nullptr},
    {"IM", &CpuState::im, nullptr},     {"BC", &CpuState::b, &CpuState::c},
    {"DE", &CpuState::d, &CpuState::e}, {"HL", &CpuState::h, &CpuState::l},
};

// Decides both the width shown (four hex digits or two) and the highest value store accepts. Pairs
// are known by their low cell, the 16-bit registers held in one cell by their name, so a new one
// of that kind must be added here.
bool isWord(const RegisterField& field) {
    const std::string name = field.name;
    return field.low != nullptr || name == "IX" || name == "IY" || name == "SP" || name == "PC";
}

// A pair is joined from its two byte cells: B = 0x12 and C = 0x34 give 0x1234.
int fieldValue(const CpuState& c, const RegisterField& field) {
    return field.low == nullptr ? c.*field.high : (c.*field.high << 8) | c.*field.low;
}

const char* const kFlagNames[8] = {"C", "N", "P/V", "3", "H", "5", "Z", "S"};  // by bit

// The flags are separate cells, not bits of one byte. The order here must match kFlagNames, bit 0
// (C) first and bit 7 (S) last.
uint8_t Flags::*flagCell(int bit) {
    static uint8_t Flags::*const cells[8] = {&Flags::c, &Flags::n,  &Flags::pv, &Flags::f3,
                                             &Flags::h, &Flags::f5, &Flags::z,  &Flags::s};
    return cells[bit];
}

}  // namespace

DisassemblyPanel::DisassemblyPanel(Machine& m, QWidget* parent) : QWidget(parent), m_(m) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    goTo_ = new QLineEdit(this);
    goTo_->setPlaceholderText("go to address or label");
    connect(goTo_, &QLineEdit::returnPressed, this, &DisassemblyPanel::goToText);
    followPc_ = new QCheckBox("Follow PC", this);
    followPc_->setChecked(true);
    top->addWidget(goTo_);
    top->addWidget(followPc_);
    layout->addLayout(top);
    auto* body = new QHBoxLayout;
    lines_ = new QListWidget(this);
    lines_->setFont(fixedFont());
    connect(lines_, &QListWidget::itemDoubleClicked, this, [this] { toggleBreakpointAtCursor(); });
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setRange(0, 0xFFFF);
    // The comparison ignores a value that is already the top address; showFrom would otherwise
    // switch off Follow PC without the user having scrolled.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != top_) {
            showFrom(value);
        }
    });
    body->addWidget(lines_);
    body->addWidget(scroll_);
    layout->addLayout(body);
}

void DisassemblyPanel::goToText() {
    int32_t address = 0;
    std::string problem;
    if (parseAddress(goTo_->text().toStdString(), debuggerOf(m_).symbols, address, problem)) {
        showFrom(address);
    } else {
        goTo_->selectAll();
    }
}

// Follow PC has to go off before the refresh, or the refresh would jump back to PC whenever PC is
// outside the rows shown. The address wraps to 16 bits, so 0x12345 becomes 0x2345.
void DisassemblyPanel::showFrom(int32_t address) {
    followPc_->setChecked(false);
    top_ = address & 0xFFFF;
    refresh();
}

void DisassemblyPanel::refresh() {
    const Debugger& d = debuggerOf(m_);
    const int32_t pc = m_.state.cpu.pc & 0xFFFF;
    // Tests the rows of the previous refresh, as shown_ is not rebuilt yet. PC on the last row
    // counts as not shown, so the listing moves on while stepping before the next instruction
    // drops out of sight. On the first refresh shown_ is empty and the find fails, so back() is
    // not reached.
    const bool pcShown =
        std::find(shown_.begin(), shown_.end(), pc) != shown_.end() && pc != shown_.back();
    if (followPc_->isChecked() && !pcShown) {
        top_ = pc;
    }
    // Clearing the list loses the selection, so the row number is kept and set again below; it is
    // the row that stays, not the address.
    const int row = lines_->currentRow();
    lines_->clear();
    shown_.clear();
    int32_t address = top_;
    for (int k = 0; k < kDisassemblyLines; ++k) {
        const Instruction instruction = disassembleAt(m_, address, &d.symbols);
        const std::string label = labelAt(d.symbols, address);
        QString text = QString(address == pc ? "\u25B6" : " ") +
                       (hasBreakpointAt(d, address) ? "\u25CF " : "  ") +
                       QString::fromStdString(hexWord(address) + "  ") +
                       QString::fromStdString(bytesText(instruction)).leftJustified(10) +
                       QString::fromStdString(label.empty() ? "" : label + ": ") +
                       QString::fromStdString(instruction.text);
        lines_->addItem(text);
        shown_.push_back(address);
        // Instruction lengths differ, so each address follows from the one before. Past the top of
        // memory it wraps: a 2-byte instruction at 0xFFFF is followed by 0x0001.
        address = (address + instruction.length) & 0xFFFF;
    }
    if (row >= 0 && row < lines_->count()) {
        lines_->setCurrentRow(row);
    }
    scroll_->blockSignals(true);
    scroll_->setValue(top_);
    scroll_->blockSignals(false);
}

// Gives -1 when no row is selected, which cannot be mistaken for an address because shown_ holds
// only 0 to 0xFFFF.
int32_t DisassemblyPanel::cursorAddress() const {
    const int row = lines_->currentRow();
    return row >= 0 && row < static_cast<int>(shown_.size()) ? shown_[row] : -1;
}

void DisassemblyPanel::toggleBreakpointAtCursor() {
    const int32_t address = cursorAddress();
    if (address < 0) {
        return;
    }
    Debugger& d = debuggerOf(m_);
    for (const Breakpoint& b : d.breakpoints) {
        if (b.address == address) {
            // The loop must end right after the removal, since it is walking the list that the
            // removal changes.
            removeById(d, b.id);
            refresh();
            return;
        }
    }
    addBreakpoint(d, address, {});
    refresh();
}

RegistersPanel::RegistersPanel(Machine& m, QWidget* parent) : QWidget(parent), m_(m) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int index = 0;
    for (const RegisterField& field : kRegisterFields) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString("register ") + field.name);
        edit->setFont(fixedFont());
        edit->setMaximumWidth(80);
        // The index is captured by value, because the counter goes on changing after the
        // connection is made.
        connect(edit, &QLineEdit::editingFinished, this, [this, index] { store(index); });
        // Four fields to a row, each a label and an edit box: index 5 (H) goes to row 1, columns 2
        // and 3.
        grid->addWidget(new QLabel(field.name, this), index / 4, (index % 4) * 2);
        grid->addWidget(edit, index / 4, (index % 4) * 2 + 1);
        fields_.push_back(edit);
        ++index;
    }
    layout->addLayout(grid);
    auto* flags = new QHBoxLayout;
    for (int bit = 7; bit >= 0; --bit) {
        flags_[bit] = new QCheckBox(kFlagNames[bit], this);
        // Uses clicked, which Qt sends for user actions but not for setChecked, so the refresh can
        // set the boxes without writing the flags back to the machine.
        connect(flags_[bit], &QCheckBox::clicked, this, [this, bit](bool on) {
            editMachine(m_, [&] { m_.state.cpu.f.*flagCell(bit) = on ? 1 : 0; });
        });
        flags->addWidget(flags_[bit]);
    }
    layout->addLayout(flags);
    paging_ = new QLabel(this);
    paging_->setObjectName("Paging");
    interrupts_ = new QLabel(this);
    interrupts_->setObjectName("Interrupts");
    layout->addWidget(paging_);
    layout->addWidget(interrupts_);
    layout->addStretch();
}

QLineEdit* RegistersPanel::field(const QString& name) const {
    for (std::size_t k = 0; k < fields_.size(); ++k) {
        if (name == kRegisterFields[k].name) {
            return fields_[k];
        }
    }
    return nullptr;
}

// Reads the text as hex and checks it against the field's range: 0xFFFF for words, 2 for IM and
// 0xFF for the rest. Text that fails changes no register.
void RegistersPanel::store(int index) {
    const RegisterField& field = kRegisterFields[index];
    bool ok = false;
    const int value = fields_[index]->text().toInt(&ok, 16);
    const int highest = isWord(field) ? 0xFFFF : std::string(field.name) == "IM" ? 2 : 0xFF;
    if (!ok || value < 0 || value > highest) {
        refresh();
        return;
    }
    editMachine(m_, [&] {
        CpuState& c = m_.state.cpu;
        if (field.low == nullptr) {
            c.*field.high = value;
        } else {
            // Splits a pair back into its bytes: 0x1234 stores 0x12 in the high cell and 0x34 in
            // the low one. The range check above keeps the high part within a byte.
            c.*field.high = value >> 8;
            c.*field.low = value & 0xFF;
        }
    });
}

void RegistersPanel::refresh() {
    const CpuState& c = m_.state.cpu;
    for (std::size_t k = 0; k < fields_.size(); ++k) {
        // A field being edited is left alone, or a periodic refresh would overwrite the half-typed
        // text.
        if (fields_[k]->hasFocus()) {
            continue;
        }
        const RegisterField& field = kRegisterFields[k];
        const int value = fieldValue(c, field);
        fields_[k]->setText(
            QString::fromStdString(isWord(field) ? hexWord(value) : hexByte(value)));
    }
    for (int bit = 0; bit < 8; ++bit) {
        flags_[bit]->setChecked(c.f.*flagCell(bit) != 0);
    }
    QString pages = "Pages:";
    for (int page = 0; page < 4; ++page) {
        pages += QString("  %1: %2").arg(page).arg(QString::fromStdString(pageShows(m_, page)));
    }
    paging_->setText(pages);
    const LoopValues& loop = m_.state.loop;
    // Each arg call fills the lowest-numbered marker still left, so the calls must stay in the
    // order of the markers.
    interrupts_->setText(QString("IFF1 %1  IFF2 %2  IM %3  request %4  %5 frame %6 / %7")
                             .arg(c.iff1)
                             .arg(c.iff2)
                             .arg(c.im)
                             .arg(loop.intRequest)
                             .arg(c.halted ? "halted " : "")
                             .arg(loop.frameCounter)
                             .arg(loop.framePeriod));
}

}  // namespace k8::ui
