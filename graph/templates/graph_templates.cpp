// The five templates as data; the lines are worksheet sources, so sliders
// of their `let` lines move each figure.
#include "graph/templates/graph_templates.h"

namespace graph {

const std::string& TwoLanguageText::in(std::string_view language) const {
    // Only the first two characters count and case matters: "ko-KR" gives Korean, while "KO" or an
    // empty code gives English. substr from position 0 is valid even for shorter texts.
    return language.substr(0, 2) == "ko" ? ko : en;
}

const std::vector<GraphTemplate>& graphTemplates() {
    // Built once on the first call and constant after that, so pointers into it stay valid. Points
    // are written as formulas of the sliders so they follow them: in "intersections", p and q are
    // the roots of x^2 = m x + c, which for m = 1 and c = 2 are -1 and 2, giving P = (-1, 1) and Q
    // = (2, 4). They are real only while m^2 + 4c is not negative.
    static const std::vector<GraphTemplate> templates{
        {"tangent",
         {"Tangent line", "접선"},
         {"A curve and its tangent at x = a", "곡선과 x = a에서의 접선"},
         {"let f(x) = x^3 - 3x", "let a = 2", "y = f'(a)(x - a) + f(a)", "let P = (a, f(a))"},
         {-3, 4, -4, 6},
         true},
        {"between",
         {"Area between curves", "두 곡선 사이의 넓이"},
         {"The region where f(x) ≥ g(x), shaded", "f(x) ≥ g(x)인 영역을 색칠"},
         {"let f(x) = -x^2 + 4", "let g(x) = x - 2", "y <= f(x) {y >= g(x)}"},
         {-4, 4, -6, 5},
         true},
        {"region",
         {"Region over an interval", "구간 위의 영역"},
         {"Under y = f(x) for a ≤ x ≤ b, with the edges marked", "a ≤ x ≤ b에서 y = f(x) 아래, 경계 표시"},
         {"let f(x) = x^2/4 + 1", "let a = 1", "let b = 3", "y <= f(x) {y >= 0, a <= x <= b}",
          "let A = (a, f(a))", "let B = (b, f(b))"},
         {-1, 5, -1, 5},
         true},
        {"intersections",
         {"Intersection points", "교점"},
         {"A parabola and a line, their meeting points with helper lines",
          "포물선과 직선, 보조선과 함께 그 교점"},
         {"let m = 1", "let c = 2", "y = x^2", "y = m x + c", "let p = (m - sqrt(m^2 + 4c))/2",
          "let q = (m + sqrt(m^2 + 4c))/2", "let P = (p, p^2)", "let Q = (q, q^2)"},
         {-3, 4, -2, 7},
         true},
        {"inscribed",
         {"Triangle in a circle", "원에 내접하는 삼각형"},
         {"Three points on a circle of radius r, moved by their angles",
          "반지름 r인 원 위의 세 점, 각으로 움직임"},
         {"let r = 3", "let s = 2", "let t = 3.8", "let u = 5.6", "circle((0, 0), r)",
          "let A = (r cos(s), r sin(s))", "let B = (r cos(t), r sin(t))", "let C = (r cos(u), r sin(u))",
          "polygon(A, B, C)", "let O = (0, 0)"},
         {-4.5, 4.5, -4, 4},
         false},
    };
    return templates;
}

// Compares ids exactly, in list order, so the first match would win if an id were repeated. The
// pointer refers to the shared list; the caller must not delete it.
const GraphTemplate* findGraphTemplate(std::string_view id) {
    for (const auto& t : graphTemplates())
        if (t.id == id) return &t;
    return nullptr;
}

} // namespace graph
