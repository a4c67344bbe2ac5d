// Membership tests over the parenless function names.
#include "engine/syntax/parenless_functions.h"

#include <algorithm>

namespace engine {

bool isParenlessFunction(std::string_view name) {
    return std::find(kParenlessFunctions.begin(), kParenlessFunctions.end(), name) !=
           kParenlessFunctions.end();
}

bool isBasicTrigFunction(std::string_view name) {
    return name == "sin" || name == "cos" || name == "tan" || name == "sec" || name == "csc" || name == "cot";
}

} // namespace engine
