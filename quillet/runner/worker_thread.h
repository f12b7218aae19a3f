#pragma once
// The routine of one worker of a run: takes groups one at a time and launches their program.

// A _beginthreadex thread procedure; job is the threaded_process_callback_quillet of the run.
unsigned __stdcall worker_thread(void* job);
