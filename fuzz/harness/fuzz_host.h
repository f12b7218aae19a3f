#pragma once
// The host of the native fuzz targets: the host layer's API object, with what the component's
// input code asks of a host. Title formatting is host.exe's own; the rest is this host's:
// - a console that keeps its lines;
// - a file system that shows a file:// location as the path after it, as the player's does;
// - a search filter whose query is a field's name: a track matches when it has a value for that
//   field; a query that begins with '!' is refused, as a query with a syntax error is.
#include <string>
#include <vector>

// Once, before the first input.
void start_fuzz_host();

// The console lines since the last call.
std::vector<std::string> take_console_lines();
