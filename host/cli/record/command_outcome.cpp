/*
 * Maps a command's record to its exit status by the first check that holds: a command both refused
 * and failed ends with 2.
 */
#include "command_outcome.h"

command_outcome outcome_of(const command_record& record) {
    if (record.refusal()) return {exit_status::usage, record.refusal()};
    if (record.has_failed()) return {exit_status::host_failed, record.failure()};
    if (record.was_interrupted()) return {exit_status::interrupted, std::nullopt};
    if (record.was_reported()) return {exit_status::component_reported, std::nullopt};
    return {exit_status::ran, std::nullopt};
}
