// One-shot timers for the algebra client on the Qt event loop.
#pragma once

#include "cas/core/algebra_transport.h"

#include <memory>

namespace cas {

class QtTimers final : public AlgebraTimers {
public:
    QtTimers();
    ~QtTimers() override;
    Id start(int ms, std::function<void()> fire) override;
    void cancel(Id id) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace cas
