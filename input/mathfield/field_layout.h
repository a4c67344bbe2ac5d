// The field's screen layout, a piece at a time: a long line is cut into runs
// of top-level atoms laid out on their own and kept, so a key lays out only
// the run it changed. Short lines are laid out whole.
#pragma once

#include "input/mathfield/atom.h"
#include "input/mathfield/atom_tex.h"

#include "typeset/layout/formula_layout.h"
#include "typeset/layout/math_box.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace input {

class FieldLayout {
public:
    struct Result {
        std::shared_ptr<const typeset::MathBox> box;
        ScreenTex screen; // marks and holes numbered as the box's ids; tex is a key, not for layout
    };

    // Lays `root` out with caret marks (and the gap at the caret, if any);
    // what was laid out before with the same TeX is reused. The options must
    // stay the same between calls (drop the layout when they change);
    // `options.fieldCommands` is turned on.
    Result layout(const Branch& root, const std::optional<ScreenGap>& gap, typeset::LayoutOptions options);

    // Lines with more top-level atoms than this are laid out in runs.
    static constexpr std::size_t kWholeLimit = 300;

private:
    std::unordered_map<std::string, std::shared_ptr<const typeset::MathBox>> m_runs;
    std::string m_wholeTex;
    std::shared_ptr<const typeset::MathBox> m_whole;
};

} // namespace input
