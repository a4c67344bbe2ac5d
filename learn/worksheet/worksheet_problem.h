// The worksheet's problem record and the sheet fields a source may set; the
// worksheet editor reads and writes these, the learning sources make them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace learn {

struct WorksheetFigure {
    std::vector<std::string> lines; // calculator line sources
    double xmin = -10, xmax = 10, ymin = -10, ymax = 10;
    bool axes = true;
    bool axisNumbers = false;
    bool curveLabels = true;
    double width = 0.85; // of the column width, 0.3 to 1
};

struct WorksheetProblem {
    std::string id;     // up to 8 base-36 characters
    std::string text;   // rich text
    std::string answer; // rich text, shown in the answer key
    double points = 0;  // at least 0
    int space = 4;      // lines of working space, 0 to 30
    std::optional<WorksheetFigure> figure;
};

// What making the mock exam sets on the sheet besides its problems.
struct MockSheetFields {
    std::string title;
    std::string subtitle;
    int columns = 2;
    bool answerKey = true;
};

} // namespace learn
