// What one change of the workspace touched, as its views hear it: the lines
// whose record or result changed and the kinds of other change, so that each
// view updates only what it shows of them.
#pragma once

#include "app/list/expression_list.h"

namespace app {

struct WorkspaceChange {
    ListChange lines;      // changed line ids; `order` when lines came, went or moved
    bool settings = false; // angle, number system or number form: results read anew
    bool figure = false;   // how the plane looks
    bool history = false;  // an entry added or the history cleared
    bool theme = false;
    bool language = false;
    bool keypad = false;
    bool tool = false;
    bool calculator = false; // its tape, or its results after answers or new settings
    bool geometry = false;   // the geometry board's document

    bool touchesLines() const { return !lines.empty() || settings; }
};

// Views of the workspace implement this; the workspace calls it after every change.
class WorkspaceListener {
public:
    virtual void workspaceChanged(const WorkspaceChange& change) = 0;

protected:
    ~WorkspaceListener() = default;
};

} // namespace app
