// The Expressions tab: the bar, the rows of the list (kept by line id and
// updated in place), the typing hint and, while the list is one empty line,
// examples to start from.
#pragma once

#include "app/list/expression_list.h"
#include "app/qt/side/row_input.h"
#include "app/qt/side/style_menu.h"
#include "app/state/settings_store.h"
#include "engine/display/number_form.h"
#include "engine/eval/engine_settings.h"
#include "graph/sliders/slider.h"
#include "input/keypad/keypad_keys.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <set>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace app {

class LinesToolbar;
class RowStack;
class SliderPlayer;
class RowWidget;

class LinesTab : public QWidget, private RowOwner {
    Q_OBJECT
public:
    LinesTab(ExpressionList& list, engine::LineProgram& program, std::vector<HistoryEntry>& history,
             QWidget* parent = nullptr);

    void setTexts(const Catalogue& main, const std::string& language);
    void setCalculation(const engine::EngineSettings& settings, engine::NumberForm form);
    void setAlgebraReady(bool ready);
    // Brings every row in step (texts, palette, settings).
    void refresh();
    // The list changed: only the rows of the changed lines, and rows whose
    // place, colour or notes moved with them, get their new input.
    void refresh(const ListChange& change);
    // Carries out the list's focus request once its rows are in step.
    void carryOutFocusRequest();
    // Puts the caret at the end of the line's row (the Names tab's way to a definition).
    void focusLine(const std::string& id);
    // A keypad key for the line whose field had the focus last.
    void keypadKey(const input::KeyAction& action);
    // The keypad is on and the pointer is touch-first: fields ask for no system keyboard.
    void setPointerOnly(bool on);
    // Where recent custom colours are kept (none: not kept).
    void setStore(SettingsStore* store) { m_store = store; }
    StyleMenu* styleMenu() const { return m_styleMenu; }
    SliderPlayer* sliderPlayer() const { return m_player; }

    LinesToolbar* toolbar() const { return m_toolbar; }
    QScrollArea* scrollArea() const { return m_scroll; }
    RowWidget* row(const std::string& id) const;
    std::vector<RowWidget*> rows() const; // the rows in and near view, in list order
    const std::vector<QPushButton*>& exampleButtons() const { return m_examples; }
    QLabel* hint() const { return m_hint; }

signals:
    void historyChanged();
    void refreshed(int rowsUpdated); // once per refresh, with the rows that got new input

protected:
    void changeEvent(QEvent* event) override;

private:
    void rowTextEdited(const std::string& id, const std::string& text) override;
    void rowEnter(const std::string& id) override;
    void rowBackspaceOnEmpty(const std::string& id) override;
    void rowMoveOut(const std::string& id, Direction direction) override;
    void rowMoveLine(const std::string& id, int delta) override;
    void rowFocused(const std::string& id) override;
    void rowDelete(const std::string& id) override;
    void rowDefine(const std::string& id, const std::string& name) override;
    void rowSwitchOperation(const std::string& id, const std::string& word) override;
    void rowNoteEdited(const std::string& id, const std::string& note) override;
    void rowFolderChanged(const std::string& id, const Folder& folder) override;
    void rowTableEdited(const std::string& id, const Table& table) override;
    void rowFit(const std::string& id, FitModel model) override;
    void rowSlide(const std::string& id, const std::string& name, double value) override;
    void rowPlay(const std::string& id, bool play) override;
    void rowSliderSettings(const std::string& id, std::optional<SliderSettings> settings) override;
    void rowSetLook(const std::string& id, std::optional<Look> look) override;
    std::vector<std::string> recentColours() const override;
    void rememberColour(const std::string& hex) override;
    void rowDropLine(int from, int to) override;

    // What the rows' inputs share, worked out once per refresh.
    struct RowContext {
        struct Line {
            int index = 0; // in the list
            bool hidden = false;
            std::string pendingNote;
            int folderCount = 0;
        };
        std::vector<Line> lines; // per shown row
        std::set<std::string> points, fillable;
        std::map<std::string, std::string> ranges;
        bool dark = false;
        QColor ink, error;
    };
    // What a row's input takes from outside its line: a row whose key
    // changed is updated even when its line did not.
    struct RowKey {
        int index = 0;
        bool hidden = false, point = false, fillable = false, playing = false;
        std::optional<int> slot;
        std::optional<std::string> graphIssue; // it may follow other lines' changes
        std::string pendingNote, range;
        int folderCount = 0;
        friend bool operator==(const RowKey&, const RowKey&) = default;
    };
    // What every row's input shares: a change of it updates every row.
    struct SharedKey {
        bool dark = false, pointerOnly = false;
        QRgb ink = 0, error = 0;
        engine::NumberForm form = engine::NumberForm::Exact;
        std::string language;
        const Catalogue* texts = nullptr;
        friend bool operator==(const SharedKey&, const SharedKey&) = default;
    };
    void update(const ListChange* change); // null: every row
    RowKey keyOf(const RowContext& context, std::size_t k, const std::string& id) const;
    RowInput inputFor(const RowContext& context, std::size_t k) const;
    RowWidget* makeRow(RowKind kind, const std::string& id, QWidget* parent);
    QColor errorColour() const;

    ExpressionList& m_list;
    engine::LineProgram& m_program;
    std::vector<HistoryEntry>& m_history;
    const Catalogue* m_texts = nullptr;
    std::string m_language = "en";
    engine::NumberForm m_form = engine::NumberForm::Exact;
    bool m_algebraReady = false;

    LinesToolbar* m_toolbar = nullptr;
    QScrollArea* m_scroll = nullptr;
    void openStyleMenu(RowWidget* row);
    std::optional<graph::SliderRange> sliderRange(const std::string& id) const;

    RowStack* m_stack = nullptr;
    SettingsStore* m_store = nullptr;
    QPointer<StyleMenu> m_styleMenu;
    std::string m_styleMenuLine;
    SliderPlayer* m_player = nullptr; // sliders playing
    bool m_pointerOnly = false;
    std::vector<std::pair<std::string, RowKind>> m_shownEntries;
    std::map<std::string, RowKey> m_keys;
    std::optional<SharedKey> m_sharedKey;
    QLabel* m_hint = nullptr;
    QWidget* m_try = nullptr;
    QLabel* m_tryTitle = nullptr;
    std::vector<QPushButton*> m_examples;
};

} // namespace app
