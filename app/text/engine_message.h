// The engine's error sentences are English; in another language the common
// ones are said again from the catalogue, the rest shown as written.
#pragma once

#include "app/text/catalogue.h"

#include <string>

namespace app {

// `message` as the person's catalogue says it (keys `errNotDefined`,
// `errArgCount`, `errArgsAtLeast`, `errUnmatched`, `errMissing`,
// `errEndsEarly`); in English, or when no key fits, the message as written.
std::string engineMessageText(const std::string& message, const Catalogue& texts, Language language);

} // namespace app
