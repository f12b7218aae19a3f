#include "shared.h"

namespace {
// Each tracker lives on its thread's stack, so the innermost one is this thread's own.
thread_local const char* t_current_step = nullptr;
}  // namespace

uCallStackTracker::uCallStackTracker(const char* name) : m_previous(t_current_step) { t_current_step = name; }

uCallStackTracker::~uCallStackTracker() { t_current_step = m_previous; }

const char* uCallStackTracker::current() { return t_current_step; }
