#pragma once
// The folder of the host's executable, where the launched programs start.

// Makes it the process's current directory (the launched programs inherit it). Main thread.
void enter_host_program_folder();
