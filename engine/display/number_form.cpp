// The stored words of the number form.
#include "engine/display/number_form.h"

namespace engine {

std::string_view numberFormText(NumberForm form) {
    switch (form) {
    case NumberForm::Exact: return "exact";
    case NumberForm::Decimal: return "decimal";
    }
    return "exact";
}

NumberForm numberFormFromText(std::string_view text) {
    return text == "decimal" ? NumberForm::Decimal : NumberForm::Exact;
}

} // namespace engine
