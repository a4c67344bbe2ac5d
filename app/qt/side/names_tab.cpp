// NamesTab: rebuilt only when the definitions changed, which is rare while
// typing inside an expression.
#include "app/qt/side/names_tab.h"

#include "app/qt/side/entry_column.h"

#include "app/qt/side/entry_button.h"
#include "engine/syntax/statement.h"
#include "typeset/qt/math_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

namespace {

// Lists the program's definitions as clickable entries and reports the line id of the one chosen.
// A refresh fetches the definitions, compares them with the ones shown last by id, name, kind and
// source, and rebuilds the entries only on a difference. Callers can ask affectedBy first, to
// learn whether a change of lines concerns the tab. A new catalogue empties the remembered state,
// which forces the next comparison to rebuild.
bool sameDefinitions(const std::vector<engine::Definition>& a, const std::vector<engine::Definition>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].name != b[i].name || a[i].isMutable != b[i].isMutable ||
            a[i].source != b[i].source)
            return false;
    return true;
}

} // namespace

// Keeps a name that merely starts with a keyword: in "letter = 3" the character after "let" is no
// blank, so the text comes back whole. Leading blanks are dropped in either case, and a blank
// source gives an empty string.
std::string withoutKeyword(const std::string& source) {
    std::size_t i = source.find_first_not_of(" \t");
    if (i == std::string::npos) return {};
    for (const std::string keyword : {"let", "const"}) {
        if (source.compare(i, keyword.size(), keyword) != 0) continue;
        const std::size_t after = i + keyword.size();
        if (after < source.size() && (source[after] == ' ' || source[after] == '\t'))
            return source.substr(source.find_first_not_of(" \t", after));
    }
    return source.substr(i);
}

NamesTab::NamesTab(engine::LineProgram& program, QWidget* parent) : QWidget(parent), m_program(program) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const EntryColumn column = makeEntryColumn(this, 8);
    m_list = column.entries;
    m_empty = column.empty;
    outer->addWidget(column.scroll);
}

// Keeps a pointer to the catalogue, which must therefore outlive its use here.
void NamesTab::setTexts(const Catalogue& main) {
    m_texts = &main;
    m_empty->setText(QString::fromStdString(main.text("noDefinitions")));
    // Entries carry translated words, yet the definitions may be unchanged. With m_entries empty,
    // refresh cannot take its early return and builds them anew.
    m_shown.clear();
    for (QWidget* w : m_entries) w->deleteLater();
    m_entries.clear();
    refresh();
}

// Two tests are needed: the shown list catches lines that stopped defining a name or were deleted,
// and the program catches lines that define one only now. The has check comes first because a
// changed id may no longer exist.
bool NamesTab::affectedBy(const engine::LineIds& ids) const {
    for (const std::string& id : ids) {
        if (std::any_of(m_shown.begin(), m_shown.end(),
                        [&](const engine::Definition& d) { return d.id == id; }))
            return true;
        const engine::Statement* statement = m_program.has(id) ? m_program.statement(id) : nullptr;
        if (statement && statement->as<engine::DefineStatement>()) return true;
    }
    return false;
}

void NamesTab::refresh() {
    // Sent before the comparison, so listeners hear of refreshes that rebuild nothing, and they
    // run while the old entries are still in place.
    emit refreshed();
    std::vector<engine::Definition> definitions = m_program.definitions();
    m_empty->setVisible(definitions.empty());
    if (!m_entries.empty() && sameDefinitions(definitions, m_shown)) {
        m_shown = std::move(definitions);
        return;
    }
    clearEntries(m_list, m_entries);
    // Stands in until setTexts has run; it is static so that the reference stays valid.
    static const Catalogue none;
    const Catalogue& texts = m_texts ? *m_texts : none;
    for (const engine::Definition& d : definitions) {
        auto* entry = new EntryButton(this);
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(10);
        auto* tag =
            new QLabel(QString::fromStdString(texts.text(d.isMutable ? "changeable" : "locked")), entry);
        tag->setForegroundRole(QPalette::PlaceholderText);
        tag->setMinimumWidth(40);
        QFont mono = tag->font();
        mono.setFamilies({QStringLiteral("IBM Plex Mono"), QStringLiteral("monospace")});
        tag->setFont(mono);
        auto* math = new typeset::MathLabel(entry);
        math->setMathText(QString::fromStdString(withoutKeyword(d.source)));
        math->setPointSize(13);
        row->addWidget(tag);
        row->addWidget(math, 1, Qt::AlignLeft | Qt::AlignVCenter);
        const QString label = QString::fromStdString(texts.fill("goToLine", {{"name", d.name}}));
        entry->setAccessibleName(label);
        entry->setToolTip(label);
        // The handler needs its own copy, since d refers to a vector local to this call.
        const std::string id = d.id;
        connect(entry, &EntryButton::clicked, this, [this, id] { emit lineChosen(id); });
        m_list->addWidget(entry);
        m_entries.push_back(entry);
    }
    // Moved only after the loop, which still reads from it.
    m_shown = std::move(definitions);
}

} // namespace app
