// Texts of the "Type in words" box under the lines, English and Korean.
#include "app/text/text_tables.h"

namespace app::tables {

// A key needs its twin in formulasKo(), or the other language shows the bare key. The sample
// inputs are plain text without {name} slots, so text() is enough.
CatalogueTable formulasEn() {
    return CatalogueTable{
        {"wordsLabel", "Type in words"},
        {"wordsPlaceholder", "e.g. derivative of sin x squared"},
        {"wordsReadsAs", "Reads as"},
        {"wordsUnreadable", "Couldn’t read that as math yet. Try “integral of x squared from 0 to 2” or "
                            "“x^2-5x+6=0 풀어”."},
        {"wordsAdd", "Add as a line"},
    };
}

// Same five keys as the English table; the sample phrases differ to suit how each language words
// them.
CatalogueTable formulasKo() {
    return CatalogueTable{
        {"wordsLabel", "말로 입력하기"},
        {"wordsPlaceholder", "예: sin x 제곱 미분"},
        {"wordsReadsAs", "이렇게 읽었어요"},
        {"wordsUnreadable",
         "아직 수식으로 읽지 못했어요. “x^2-5x+6=0 풀어” 또는 “x^2을 0부터 2까지 적분”처럼 "
         "써 보세요."},
        {"wordsAdd", "줄로 추가"},
    };
}

} // namespace app::tables
