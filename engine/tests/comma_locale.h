// A test's C locale switched to one that writes decimals with a comma, as Qt does for a German
// system (setlocale from the environment): numbers the cores write or read must not follow it.
#pragma once

#include <clocale>
#include <optional>
#include <string>

namespace engine::testing {

class CommaLocale {
public:
    CommaLocale() {
        if (const char* now = std::setlocale(LC_ALL, nullptr)) m_saved = now;
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252", "de-DE"}) {
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
                m_active = true;
                return;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, m_saved ? m_saved->c_str() : "C"); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False where the system has no such locale (a bare Debian has only C and POSIX).
    bool active() const { return m_active; }

private:
    std::optional<std::string> m_saved;
    bool m_active = false;
};

} // namespace engine::testing
