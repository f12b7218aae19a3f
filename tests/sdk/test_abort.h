#pragma once
// An abort signal that a test fires by hand.
#include "sdk/abort_callback.h"

class test_abort final : public abort_callback {
public:
    bool is_aborting() const override { return m_aborting; }
    void fire() { m_aborting = true; }

private:
    bool m_aborting = false;
};
