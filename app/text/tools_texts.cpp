// Texts of the tool switch and the scientific calculator, English and Korean.
#include "app/text/text_tables.h"

namespace app::tables {

CatalogueTable toolsEn() {
    // A key entered twice would go unnoticed: the map keeps the first entry and drops the second.
    return CatalogueTable{
        {"tools", "Tool"},
        {"graph", "Graph"},
        {"calculator", "Calculator"},
        {"geometry", "Geometry"},
        {"worksheet", "Study"},
        {"input", "Calculation"},
        {"placeholder", "Type a calculation"},
        {"tape", "Earlier calculations"},
        {"emptyTape", "Results stay here. Use ans for the last one."},
        {"format", "Show as"},
        {"exact", "Exact"},
        {"ans", "ans"},
        {"ansLabel", "Insert the last answer"},
        {"copyLatex", "Copy LaTeX"},
        {"copied", "LaTeX copied"},
        {"copyFailed", "Copying was blocked; select the text and copy it instead."},
        {"sendToGraph", "Send to graph"},
        {"sentToGraph", "Added to the graph as a new line"},
        {"openGraph", "Open graph"},
        {"clear", "Clear tape"},
        {"reuse", "Edit {line} again"},
        {"waiting", "Working it out…"},
        {"insertBelow", "Add a line below"},
        {"deleteLine", "Delete this line"},
        {"editingLine", "Editing line {n}: Enter puts it back in place"},
        {"addingBelow", "Adding a line under line {n}"},
        {"cancel", "Cancel"},
        {"noAnswer", "There is no answer yet: ans stands for the last result on the tape."},
    };
}

// The slot names must match the English ones, since callers pass the same args for either
// language; a renamed slot would appear on screen as written. Where a slot stands is free, so {n}
// opens the sentence here. "ans" stays untranslated because it is what the person types.
CatalogueTable toolsKo() {
    return CatalogueTable{
        {"tools", "도구"},
        {"graph", "그래프"},
        {"calculator", "계산기"},
        {"geometry", "기하"},
        {"worksheet", "학습"},
        {"input", "계산식"},
        {"placeholder", "계산식을 입력하세요"},
        {"tape", "이전 계산"},
        {"emptyTape", "계산 결과가 여기에 남아요. 바로 앞의 결과는 ans로 쓸 수 있어요."},
        {"format", "표시 방법"},
        {"exact", "정확한 값"},
        {"ans", "ans"},
        {"ansLabel", "바로 앞의 결과 넣기"},
        {"copyLatex", "LaTeX 복사"},
        {"copied", "LaTeX를 복사했어요"},
        {"copyFailed", "복사하지 못했어요. 글자를 선택해서 직접 복사하세요."},
        {"sendToGraph", "그래프로 보내기"},
        {"sentToGraph", "그래프에 새 줄로 추가했어요"},
        {"openGraph", "그래프 열기"},
        {"clear", "계산 기록 지우기"},
        {"reuse", "{line} 다시 고치기"},
        {"waiting", "계산하는 중…"},
        {"insertBelow", "아래에 줄 추가"},
        {"deleteLine", "이 줄 삭제"},
        {"editingLine", "{n}번 줄을 고치는 중: Enter를 누르면 제자리에 들어가요"},
        {"addingBelow", "{n}번 줄 아래에 줄을 추가하는 중"},
        {"cancel", "취소"},
        {"noAnswer", "아직 결과가 없어요. ans는 계산 기록의 마지막 결과를 뜻해요."},
    };
}

} // namespace app::tables
