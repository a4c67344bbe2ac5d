// What a line row is given to show (its record, result and surroundings) and
// the owner it reports to. Rows keep only view state; every change goes back
// through the owner to the expression list.
#pragma once

#include "app/list/expression_list.h"
#include "app/qt/side/steps_section.h"
#include "app/state/state_record.h"
#include "app/text/catalogue.h"
#include "engine/display/number_form.h"
#include "engine/program/line_result.h"
#include "graph/sliders/slider.h"

#include <QColor>

#include <optional>
#include <string>
#include <vector>

namespace app {

enum class SwatchKind { None, Colour, Point };

struct RowInput {
    int index = 0; // shown as index + 1
    LineRecord line;
    engine::LineResult result;
    std::optional<std::string> graphIssue;
    SwatchKind swatch = SwatchKind::None;
    QColor swatchColour;
    bool hiddenFromGraph = false; // by its look or its folder
    std::string pendingNote;      // empty: none
    std::string rangeText;        // "0 ≤ t ≤ 2π" for parametric and polar curves
    int folderCount = 0;          // folder rows: lines inside
    engine::NumberForm form = engine::NumberForm::Exact;
    std::string language = "en";
    const Catalogue* texts = nullptr;
    QColor errorColour;
    // A slider line whose result is a value: its slider row stands in for the result.
    std::optional<graph::Slider> slider;
    bool playing = false;            // the slider is playing (the owner runs the clock)
    bool drawsPoint = false;         // the style menu leaves out the line settings
    bool fillable = false;           // inequalities and polygons offer a fill
    int slot = 0;                    // the colour slot in use (chip shown pressed)
    bool dark = false;               // dark theme (custom colours are lightened)
    bool pointerOnly = false;        // the keypad asks fields not to open a system keyboard
    std::optional<StepsOffer> steps; // a diff, integrate or solve line offers "Show steps"
};

enum class RowKind { Math, Table, Note, Folder };
RowKind rowKind(const LineRecord& line);

class RowOwner {
public:
    virtual ~RowOwner() = default;
    virtual void rowTextEdited(const std::string& id, const std::string& text) = 0;
    virtual void rowEnter(const std::string& id) = 0;
    virtual void rowBackspaceOnEmpty(const std::string& id) = 0;
    virtual void rowMoveOut(const std::string& id, Direction direction) = 0;
    virtual void rowMoveLine(const std::string& id, int delta) = 0;
    virtual void rowFocused(const std::string& id) = 0;
    virtual void rowDelete(const std::string& id) = 0;
    virtual void rowDefine(const std::string& id, const std::string& name) = 0;
    virtual void rowSwitchOperation(const std::string& id, const std::string& word) = 0;
    virtual void rowNoteEdited(const std::string& id, const std::string& note) = 0;
    virtual void rowFolderChanged(const std::string& id, const Folder& folder) = 0;
    virtual void rowTableEdited(const std::string& id, const Table& table) = 0;
    virtual void rowFit(const std::string& id, FitModel model) = 0;
    // Slider: a new value from the range control (stops playback), play or
    // pause, and the person's range settings (nothing: back to the defaults).
    virtual void rowSlide(const std::string& id, const std::string& name, double value) = 0;
    virtual void rowPlay(const std::string& id, bool play) = 0;
    virtual void rowSliderSettings(const std::string& id, std::optional<SliderSettings> settings) = 0;
    // The style menu: the new look (nothing: no style left), and the recent
    // custom colours, newest first.
    virtual void rowSetLook(const std::string& id, std::optional<Look> look) = 0;
    virtual std::vector<std::string> recentColours() const = 0;
    virtual void rememberColour(const std::string& hex) = 0;
    // A line number dropped on this row: move the line at `from` to `to`.
    virtual void rowDropLine(int from, int to) = 0;
};

} // namespace app
