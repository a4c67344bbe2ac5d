// Test doubles for the rows: ids counted from 0, line records from texts,
// and an owner that writes down everything a row tells it.
#pragma once

#include "app/qt/side/row_input.h"
#include "app/state/state_record.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app::testing {

// Surrounds a row widget with just enough to run it alone: predictable ids, line records made from
// plain texts, and an owner whose overrides append what they receive to public vectors. A test
// hands the owner to a row, drives the widget, then compares the vectors, whose order is the order
// of the calls. Some overrides have empty bodies, so a call to one of them leaves no trace.
// Nothing clears the vectors, so counts add up over the life of one owner.
class CountingIds final : public IdSource {
public:
    std::string newId() override { return "id" + std::to_string(m_next++); }

private:
    int m_next = 0;
};

// Fills in the text and leaves the other members value-initialised. The braces are positional, so
// a member added to or moved within LineRecord changes what they mean here.
inline std::vector<LineRecord> records(const std::vector<std::string>& texts) {
    std::vector<LineRecord> out;
    for (const auto& text : texts) out.push_back(LineRecord{{}, text, {}, {}, {}, {}, {}});
    return out;
}

// The lines' texts, in order.
inline std::vector<std::string> sourcesOf(const std::vector<LineRecord>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line.source);
    return out;
}

struct Slide {
    std::string id, name;
    double value = 0;
};

class RecordingOwner final : public RowOwner {
public:
    std::vector<std::string> edits;
    std::vector<std::string> enters;
    std::vector<std::pair<int, int>> drops;
    std::vector<Table> tables;
    std::vector<std::pair<std::string, FitModel>> fits;
    std::vector<Slide> slides;
    std::vector<std::pair<std::string, bool>> plays;
    // Grows in step with `settings`: the same index in both belongs to one call. A stored nullopt
    // is a call too, so it counts towards the size. `lookIds` and `looks` pair up in the same way.
    std::vector<std::string> settingsIds;
    std::vector<std::optional<SliderSettings>> settings;
    std::vector<std::string> lookIds;
    std::vector<std::optional<Look>> looks;
    std::vector<std::string> recent;

    // The id is dropped, so when two rows share an owner the edits don't tell which one spoke.
    void rowTextEdited(const std::string&, const std::string& text) override { edits.push_back(text); }
    void rowEnter(const std::string& id) override { enters.push_back(id); }
    void rowBackspaceOnEmpty(const std::string&) override {}
    void rowMoveOut(const std::string&, Direction) override {}
    void rowMoveLine(const std::string&, int) override {}
    void rowFocused(const std::string&) override {}
    void rowDelete(const std::string&) override {}
    void rowDefine(const std::string&, const std::string&) override {}
    void rowSwitchOperation(const std::string&, const std::string&) override {}
    void rowNoteEdited(const std::string&, const std::string&) override {}
    void rowFolderChanged(const std::string&, const Folder&) override {}
    void rowTableEdited(const std::string&, const Table& table) override { tables.push_back(table); }
    void rowFit(const std::string& id, FitModel model) override { fits.emplace_back(id, model); }
    void rowSlide(const std::string& id, const std::string& name, double value) override {
        slides.push_back({id, name, value});
    }
    void rowPlay(const std::string& id, bool play) override { plays.emplace_back(id, play); }
    void rowSliderSettings(const std::string& id, std::optional<SliderSettings> chosen) override {
        settingsIds.push_back(id);
        settings.push_back(std::move(chosen));
    }
    void rowSetLook(const std::string& id, std::optional<Look> look) override {
        lookIds.push_back(id);
        looks.push_back(std::move(look));
    }
    std::vector<std::string> recentColours() const override { return recent; }
    // Newest first, with no cap and no check for repeats: remembering a, b, a leaves a, b, a.
    void rememberColour(const std::string& hex) override { recent.insert(recent.begin(), hex); }
    void rowDropLine(int from, int to) override { drops.emplace_back(from, to); }
};

} // namespace app::testing
