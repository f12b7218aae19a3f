/*
 * Turns each non-empty callback into a main_loop task holding its own reference.
 */
#include "main_thread_callback_queue.h"

#include "main_loop.h"

void main_thread_callback_queue::add_callback(const main_thread_callback::ptr& callback) {
    if (callback.is_empty()) return;
    m_loop.post([callback] { callback->callback_run(); });
}
